#include "ui/deletewid.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

#include "records/appointment.h"
#include "records/drug.h"
#include "records/investigation.h"
#include "records/linkeditem.h"
#include "records/surgery.h"
#include "records/symptom.h"
#include "records/xappointment.h"
#include "records/xdrug.h"
#include "records/xinvestigation.h"
#include "records/xsurgery.h"
#include "records/xsymptom.h"
#include "search-engine/engine.h"
#include "search-engine/widgets/itembutton.h"
#include "ui/ItemSave/itemsave.h"

namespace
{

// The files that a deletion has rewritten so far, each with what it held
// before, so that a deletion that cannot be finished can put them all back.
class Rewrites
{
public:
    // Runs `rewrite` on the file at `path`; false when it could not write it.
    template <class Rewrite> bool apply(const QString& path, Rewrite rewrite)
    {
        const ItemSave::OldFile old = ItemSave::keepOldFile(path);
        const LinkedItem::Outcome outcome = rewrite();
        if (outcome == LinkedItem::Outcome::Changed)
            m_files.append({path, old});
        return outcome != LinkedItem::Outcome::NotWritten;
    }

    void written(const QString& path, const ItemSave::OldFile& old) { m_files.append({path, old}); }

    // The last written first, so that a file rewritten twice ends with what
    // it held before the first time.
    void putBack() const
    {
        for (auto it = m_files.crbegin(); it != m_files.crend(); ++it)
            ItemSave::putBack(it->first, it->second);
    }

private:
    QList<QPair<QString, ItemSave::OldFile>> m_files;
};

// Takes the item at `item` out of every appointment in its back-links: each
// of the appointment's links of that kind to the item goes, whatever its
// dosage, date or duration; its other links stay.
template <class Record, class ItemFile, class Link>
bool unlinkFromAppointments(Rewrites& rewrites, const QString& item, QList<Link> (Appointment::*links)() const,
                            void (Appointment::*remove)(const Link&))
{
    Record record;
    ItemFile file(&record, item);
    if (!file.read())
        return true;
    for (const QString& appointment : record.links()) {
        const bool written = rewrites.apply(appointment, [&] {
            return LinkedItem::update<Appointment, XAppointment>(appointment, [&](Appointment& linking) {
                const QList<Link> copy = (linking.*links)();
                for (const Link& link : copy) {
                    if (link.file == item)
                        (linking.*remove)(link);
                }
            });
        });
        if (!written)
            return false;
    }
    return true;
}

// Removes `appointment` from the back-links of every item of `kind` that
// `links` names.
template <class Link>
bool removeBackLinks(Rewrites& rewrites, LinkedItem::LinkedKind kind, const QList<Link>& links,
                     const QString& appointment)
{
    for (const Link& link : links) {
        if (!rewrites.apply(link.file, [&] { return LinkedItem::unlinkAppointment(kind, link.file, appointment); }))
            return false;
    }
    return true;
}

// The link clean-up on the far side of the item; false when a linked file
// could not be written.
bool removeLinks(Rewrites& rewrites, const IndexItem& entry)
{
    const QString path = entry.location();
    switch (entry.type()) {
    case ItemButton::AppointmentItem: {
        Appointment appointment;
        XAppointment file(&appointment, path);
        if (!file.read())
            return true;
        return removeBackLinks(rewrites, LinkedItem::Symptom, appointment.symptoms(), path) &&
               removeBackLinks(rewrites, LinkedItem::Investigation, appointment.investigations(), path) &&
               removeBackLinks(rewrites, LinkedItem::Drug, appointment.drugs(), path) &&
               removeBackLinks(rewrites, LinkedItem::Surgery, appointment.surgeries(), path);
    }
    case ItemButton::SymptomItem:
        return unlinkFromAppointments<Symptom, XSymptom>(rewrites, path, &Appointment::symptoms,
                                                         &Appointment::removeSymptom);
    case ItemButton::DrugItem:
        return unlinkFromAppointments<Drug, XDrug>(rewrites, path, &Appointment::drugs, &Appointment::removeDrug);
    case ItemButton::InvestigationItem:
        return unlinkFromAppointments<Investigation, XInvestigation>(rewrites, path, &Appointment::investigations,
                                                                     &Appointment::removeInvestigation);
    case ItemButton::SurgeryItem:
        return unlinkFromAppointments<Surgery, XSurgery>(rewrites, path, &Appointment::surgeries,
                                                         &Appointment::removeSurgery);
    default:
        // Allergens, family histories and vaccines are never linked.
        return true;
    }
}

// Removes the entry's pairs from the index of `directory` and saves it.
bool removeEntry(Rewrites& rewrites, const QString& directory, const IndexItem& entry)
{
    const QString index = directory + QStringLiteral("index");
    const ItemSave::OldFile old = ItemSave::keepOldFile(index);
    Engine engine(directory);
    engine.load();
    // By the file: the hit's entry may be older than a link made since.
    for (const auto& [key, stored] : engine.pairsOf(entry.location()))
        engine.removeItem(key, stored);
    if (!engine.save())
        return false;
    rewrites.written(index, old);
    return true;
}

bool removeFile(const QString& path)
{
    return QFile::remove(path) || !QFileInfo::exists(path);
}

} // namespace

DeleteWid::DeleteWid(QString folder, IndexItem entry, QObject* parent) : QObject(parent), folder(folder)
{
    Rewrites rewrites;
    m_deleted = removeLinks(rewrites, entry) && removeEntry(rewrites, this->folder + QLatin1Char('/'), entry) &&
                removeFile(entry.location());
    if (!m_deleted)
        rewrites.putBack();
}
