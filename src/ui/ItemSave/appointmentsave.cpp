#include "ui/ItemSave/appointmentsave.h"

#include <QStringList>

#include "records/appointment.h"
#include "records/appointmentmap.h"
#include "records/filebatch.h"
#include "records/linkeditem.h"
#include "records/xappointment.h"
#include "search-engine/indexfiling.h"
#include "search-engine/widgets/itembutton.h"
#include "ui/ItemSave/forminput.h"
#include "ui/ItemSave/itemsave.h"

namespace AppointmentSave
{

namespace
{

template <class Link> void appendItems(LinkedItems& items, int kind, const QList<Link>& links)
{
    for (const Link& link : links) {
        const QPair<int, QString> item(kind, link.file);
        if (!items.contains(item))
            items.append(item);
    }
}

// Changes the back-link to `appointment` of every item in `items` with
// `change` (LinkedItem::linkAppointment or unlinkAppointment). An item that
// cannot be read, or is of another kind, is skipped: there is nothing to
// change in it, and writing a blank record would destroy it. False when an
// item was read but could not be written.
template <class Change> bool changeBackLinks(const LinkedItems& items, const QString& appointment, Change change)
{
    for (const auto& item : items) {
        if (change(item.first, item.second, appointment) == LinkedItem::Outcome::NotWritten)
            return false;
    }
    return true;
}

// Moves the back-links from the items of `before` to those `record` links,
// writes the record at `path`, runs `fileIndex` and then `fileList` (which
// changes "appoint_list" or leaves it alone), all in one FileBatch; on any
// failure tells the user, and no file changed. An item linked before and
// after loses its back-link and gets it again at the end of its list (the
// second change reads the first from the batch).
template <class FileIndex, class FileList>
bool saveWhole(QWidget* form, Appointment& record, const QString& path, const QString& folder,
               const LinkedItems& before, FileIndex fileIndex, FileList fileList)
{
    FileBatch batch(folder);
    if (!changeBackLinks(before, path, LinkedItem::unlinkAppointment) ||
        !changeBackLinks(linkedItems(record), path, LinkedItem::linkAppointment)) {
        ItemSave::refuseBackLink(form);
        return false;
    }
    XAppointment file(&record, path);
    if (!file.write()) {
        ItemSave::refuseWrite(form);
        return false;
    }
    // No appointment may stand in its file that the index does not know as
    // it is.
    if (!fileIndex()) {
        ItemSave::refuseIndex(form);
        return false;
    }
    if (!fileList()) {
        ItemSave::refuseAppointmentList(form);
        return false;
    }
    if (batch.commit())
        return true;
    const QString failed = batch.failed();
    if (failed == path)
        ItemSave::refuseWrite(form, &batch);
    else if (failed == folder + QStringLiteral("index"))
        ItemSave::refuseIndex(form, &batch);
    else if (failed == folder + QStringLiteral("appoint_list"))
        ItemSave::refuseAppointmentList(form, &batch);
    else
        ItemSave::refuseBackLink(form, &batch);
    return false;
}

// The links of one kind as the form left them, applied to those of the file
// now: the links removed since opening go, the links added come last.
template <class Link>
void applyEdits(Appointment& now, const QList<Link>& atOpening, const QList<Link>& edited,
                bool (Appointment::*add)(const Link&), void (Appointment::*remove)(const Link&))
{
    for (const Link& link : atOpening) {
        if (!edited.contains(link))
            (now.*remove)(link);
    }
    for (const Link& link : edited) {
        if (!atOpening.contains(link))
            (now.*add)(link);
    }
}

} // namespace

QStringList kindNames()
{
    return {QStringLiteral("Symptom"), QStringLiteral("Drug"), QStringLiteral("Surgery"),
            QStringLiteral("Investigation")};
}

int kindBit(int row)
{
    static const int bits[] = {1, 4, 16, 8};
    return row >= 0 && row < 4 ? bits[row] : 0;
}

Links linksOf(const Appointment& appointment)
{
    return {appointment.symptoms(), appointment.investigations(), appointment.drugs(), appointment.surgeries()};
}

void holdLinks(QWidget* form, const Appointment& appointment)
{
    // One line per link with all that a save would store of it, kind by kind
    // in the order of the lists: equal texts are equal links.
    QStringList lines;
    const auto line = [&lines](const QStringList& fields) { lines << fields.join(QLatin1Char('\t')); };
    for (const SymptomLink& link : appointment.symptoms())
        line({QStringLiteral("symptom"), link.file, link.date.toString(Qt::ISODate), QString::number(link.duration)});
    for (const DrugLink& link : appointment.drugs())
        line({QStringLiteral("drug"), link.file, QString::number(link.dosage), QString::number(link.duration)});
    for (const SurgeryLink& link : appointment.surgeries())
        line({QStringLiteral("surgery"), link.file});
    for (const InvestigationLink& link : appointment.investigations())
        line({QStringLiteral("investigation"), link.file});
    FormInput::setHeld(form, QStringLiteral("links"), lines.join(QLatin1Char('\n')));
}

LinkedItems linkedItems(const Appointment& appointment)
{
    LinkedItems items;
    appendItems(items, LinkedItem::Symptom, appointment.symptoms());
    appendItems(items, LinkedItem::Investigation, appointment.investigations());
    appendItems(items, LinkedItem::Drug, appointment.drugs());
    appendItems(items, LinkedItem::Surgery, appointment.surgeries());
    return items;
}

bool saveNew(QWidget* form, Appointment* appointment, const QString& folder, const IndexItem& entry)
{
    return saveWhole(
        form, *appointment, entry.location(), folder, {},
        [&] { return IndexFiling::file(folder, entry, appointment->name()); },
        [&] {
            AppointmentMap list(folder + QStringLiteral("appoint_list"));
            list.load();
            list.insert(entry.date(), entry.location());
            return list.save();
        });
}

bool saveEdited(QWidget* form, const QString& folder, const IndexItem& opened, bool openedWhole, const Links& atOpening,
                const Appointment& edited)
{
    const QString path = opened.location();
    if (!ItemSave::mayRewrite(form, path, openedWhole))
        return false;
    Appointment now;
    XAppointment file(&now, path);
    if (!file.read()) {
        ItemSave::refuseUnread(form);
        return false;
    }
    const QString oldName = now.name();
    const LinkedItems before = linkedItems(now);
    now.setName(edited.name());
    now.setDate(edited.date());
    now.setTime(edited.time());
    applyEdits(now, atOpening.symptoms, edited.symptoms(), &Appointment::addSymptom, &Appointment::removeSymptom);
    applyEdits(now, atOpening.investigations, edited.investigations(), &Appointment::addInvestigation,
               &Appointment::removeInvestigation);
    applyEdits(now, atOpening.drugs, edited.drugs(), &Appointment::addDrug, &Appointment::removeDrug);
    applyEdits(now, atOpening.surgeries, edited.surgeries(), &Appointment::addSurgery, &Appointment::removeSurgery);

    const IndexItem entry(edited.date(), path, ItemButton::AppointmentItem, opened.disease());
    // The list of coming appointments files the appointment under its new
    // date; a map that does not hold it is left alone.
    auto moveInList = [&] {
        AppointmentMap list(folder + QStringLiteral("appoint_list"));
        list.load();
        return !list.move(path, now.date()) || list.save();
    };
    return saveWhole(
        form, now, path, folder, before, [&] { return IndexFiling::refileItem(folder, oldName, entry, now.name()); },
        moveInList);
}

} // namespace AppointmentSave
