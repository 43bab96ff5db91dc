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

namespace
{

// Takes the item at `item` out of every appointment in its back-links: each
// of the appointment's links of that kind to the item goes, whatever its
// dosage, date or duration; its other links stay.
template <class Record, class ItemFile, class Link>
void unlinkFromAppointments(const QString& item, QList<Link> (Appointment::*links)() const,
                            void (Appointment::*remove)(const Link&))
{
    Record record;
    ItemFile file(&record, item);
    if (!file.read())
        return;
    for (const QString& appointment : record.links()) {
        LinkedItem::update<Appointment, XAppointment>(appointment, [&](Appointment& linking) {
            const QList<Link> copy = (linking.*links)();
            for (const Link& link : copy) {
                if (link.file == item)
                    (linking.*remove)(link);
            }
        });
    }
}

// Removes `appointment` from the back-links of every item of `kind` that
// `links` names.
template <class Link>
void removeBackLinks(LinkedItem::LinkedKind kind, const QList<Link>& links, const QString& appointment)
{
    for (const Link& link : links)
        LinkedItem::removeBackLink(kind, link.file, appointment);
}

} // namespace

DeleteWid::DeleteWid(QString folder, IndexItem entry, QObject* parent) : QObject(parent), folder(folder)
{
    removeLinks(entry);
    m_deleted = removeEntryAndFile(entry);
}

void DeleteWid::removeLinks(const IndexItem& entry)
{
    const QString path = entry.location();
    switch (entry.type()) {
    case ItemButton::AppointmentItem: {
        Appointment appointment;
        XAppointment file(&appointment, path);
        if (!file.read())
            return;
        removeBackLinks(LinkedItem::Symptom, appointment.symptoms(), path);
        removeBackLinks(LinkedItem::Investigation, appointment.investigations(), path);
        removeBackLinks(LinkedItem::Drug, appointment.drugs(), path);
        removeBackLinks(LinkedItem::Surgery, appointment.surgeries(), path);
        return;
    }
    case ItemButton::SymptomItem:
        unlinkFromAppointments<Symptom, XSymptom>(path, &Appointment::symptoms, &Appointment::removeSymptom);
        return;
    case ItemButton::DrugItem:
        unlinkFromAppointments<Drug, XDrug>(path, &Appointment::drugs, &Appointment::removeDrug);
        return;
    case ItemButton::InvestigationItem:
        unlinkFromAppointments<Investigation, XInvestigation>(path, &Appointment::investigations,
                                                              &Appointment::removeInvestigation);
        return;
    case ItemButton::SurgeryItem:
        unlinkFromAppointments<Surgery, XSurgery>(path, &Appointment::surgeries, &Appointment::removeSurgery);
        return;
    default:
        // Allergens, family histories and vaccines are never linked.
        return;
    }
}

bool DeleteWid::removeEntryAndFile(const IndexItem& entry)
{
    Engine engine(folder + QLatin1Char('/'));
    engine.load();
    const QList<QString> keys = engine.keys(entry);
    for (const QString& key : keys)
        engine.removeItem(key, entry);
    if (!engine.save())
        return false;
    const QString path = entry.location();
    if (QFile::remove(path) || !QFileInfo::exists(path))
        return true;
    // The file stays, so it must stay findable: one pair again for each one
    // that went.
    for (const QString& key : keys)
        engine.addItem(key, entry);
    engine.save();
    return false;
}
