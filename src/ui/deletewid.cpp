#include "ui/deletewid.h"

#include <QDir>
#include <QFileInfo>
#include <QList>

#include "records/appointment.h"
#include "records/drug.h"
#include "records/filebatch.h"
#include "records/idgen.h"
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
#include "ui/Investigation/reportpictures.h"
#include "ui/ItemSave/itemsave.h"

namespace
{

// Takes the item at `item` out of every appointment in its back-links: each
// of the appointment's links of that kind to the item goes, whatever its
// dosage, date or duration; its other links stay.
template <class Record, class ItemFile, class Link>
bool unlinkFromAppointments(const QString& item, QList<Link> (Appointment::*links)() const,
                            void (Appointment::*remove)(const Link&))
{
    Record record;
    ItemFile file(&record, item);
    if (!file.read())
        return true;
    for (const QString& appointment : record.links()) {
        const LinkedItem::Outcome outcome =
            LinkedItem::update<Appointment, XAppointment>(appointment, [&](Appointment& linking) {
                const QList<Link> copy = (linking.*links)();
                for (const Link& link : copy) {
                    if (link.file == item)
                        (linking.*remove)(link);
                }
            });
        if (outcome == LinkedItem::Outcome::NotWritten)
            return false;
    }
    return true;
}

// Removes `appointment` from the back-links of every item of `kind` that
// `links` names.
template <class Link>
bool removeBackLinks(LinkedItem::LinkedKind kind, const QList<Link>& links, const QString& appointment)
{
    for (const Link& link : links) {
        if (LinkedItem::unlinkAppointment(kind, link.file, appointment) == LinkedItem::Outcome::NotWritten)
            return false;
    }
    return true;
}

// The link clean-up on the far side of the item; false when a linked file
// could not be written.
bool removeLinks(const IndexItem& entry)
{
    const QString path = entry.location();
    switch (entry.type()) {
    case ItemButton::AppointmentItem: {
        Appointment appointment;
        XAppointment file(&appointment, path);
        if (!file.read())
            return true;
        return removeBackLinks(LinkedItem::Symptom, appointment.symptoms(), path) &&
               removeBackLinks(LinkedItem::Investigation, appointment.investigations(), path) &&
               removeBackLinks(LinkedItem::Drug, appointment.drugs(), path) &&
               removeBackLinks(LinkedItem::Surgery, appointment.surgeries(), path);
    }
    case ItemButton::SymptomItem:
        return unlinkFromAppointments<Symptom, XSymptom>(path, &Appointment::symptoms, &Appointment::removeSymptom);
    case ItemButton::DrugItem:
        return unlinkFromAppointments<Drug, XDrug>(path, &Appointment::drugs, &Appointment::removeDrug);
    case ItemButton::InvestigationItem:
        return unlinkFromAppointments<Investigation, XInvestigation>(path, &Appointment::investigations,
                                                                     &Appointment::removeInvestigation);
    case ItemButton::SurgeryItem:
        return unlinkFromAppointments<Surgery, XSurgery>(path, &Appointment::surgeries, &Appointment::removeSurgery);
    default:
        // Allergens, family histories and vaccines are never linked.
        return true;
    }
}

// Removes the entry's pairs from the index of `directory` and saves it.
bool removeEntry(const QString& directory, const IndexItem& entry)
{
    Engine engine(directory);
    engine.load();
    // By the file: the hit's entry may be older than a link made since.
    for (const auto& [key, stored] : engine.pairsOf(entry.location()))
        engine.removeItem(key, stored);
    return engine.save();
}

// Whether the file at `location` may go with its entry: an item file of the
// user folder, named as IdGen names them, directly in the folder. An index
// edited by hand may name any file (the data root's "config.xml", another
// user's index, a file in the home folder); those stay. A link at an item
// file's name counts only while it leads to a file inside the folder, and
// then only the link goes. Nothing at the location counts too: there is
// nothing to remove.
bool isOwnItemFile(const QString& folder, const QString& location)
{
    const QFileInfo info(QDir::cleanPath(QFileInfo(location).absoluteFilePath()));
    if (!IdGen::isItemFileName(info.fileName()))
        return false;
    const QString inside = QFileInfo(folder).canonicalFilePath();
    if (inside.isEmpty() || QFileInfo(info.absolutePath()).canonicalFilePath() != inside)
        return false;
    // Looked at without following it (lstat).
    if (!info.isSymLink())
        return true;
    const QString target = info.canonicalFilePath();
    return !target.isEmpty() && target.startsWith(inside + QLatin1Char('/'));
}

// An investigation's report picture goes with it, unless another
// investigation names it too.
void removeReport(FileBatch& batch, const QString& folder, const IndexItem& entry)
{
    if (entry.type() != ItemButton::InvestigationItem)
        return;
    Investigation investigation;
    XInvestigation file(&investigation, entry.location());
    if (file.read())
        ReportPictures::removeWith(batch, folder, investigation.report(), entry.location());
}

} // namespace

DeleteWid::DeleteWid(QString folder, IndexItem entry, QObject* parent) : QObject(parent), folder(folder)
{
    FileBatch batch(this->folder);
    if (!removeLinks(entry) || !removeEntry(this->folder + QLatin1Char('/'), entry))
        return;
    const bool removable = isOwnItemFile(this->folder, entry.location());
    if (removable) {
        // A file that stays still names its picture.
        removeReport(batch, this->folder, entry);
        batch.remove(entry.location());
    }
    m_deleted = batch.commit();
    if (!m_deleted)
        m_message = ItemSave::unrestoredText(m_message, &batch);
    else if (removable)
        m_message = tr("File was successfully deleted.");
    else
        m_message = tr("The entry was deleted, but the file \"%1\" was not removed: it is not an item file of this "
                       "user's folder.")
                        .arg(entry.location());
}
