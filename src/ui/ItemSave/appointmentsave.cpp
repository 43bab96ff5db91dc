#include "ui/ItemSave/appointmentsave.h"

#include <QMap>
#include <QStringList>

#include "records/appointment.h"
#include "records/linkeditem.h"
#include "records/xappointment.h"
#include "search-engine/indexfiling.h"
#include "search-engine/widgets/itembutton.h"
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

// The files one save changes, each with what it held before its first
// change, so that a failed save can put every one of them back.
class Changes
{
public:
    // Keeps what `path` holds before a change that may touch it.
    void keep(const QString& path)
    {
        if (!old.contains(path))
            old.insert(path, ItemSave::keepOldFile(path));
    }
    void changed(const QString& path)
    {
        if (!written.contains(path))
            written.append(path);
    }
    // Puts every changed file back, the last changed first.
    void undo() const
    {
        for (auto it = written.crbegin(); it != written.crend(); ++it)
            ItemSave::putBack(*it, old.value(*it));
    }

private:
    QMap<QString, ItemSave::OldFile> old;
    QStringList written;
};

// Changes the back-link to `appointment` of every item in `items` with
// `change` (LinkedItem::linkAppointment or unlinkAppointment). An item that
// cannot be read, or is of another kind, is skipped: there is nothing to
// change in it, and writing a blank record would destroy it. False when an
// item was read but could not be written.
template <class Change>
bool changeBackLinks(const LinkedItems& items, const QString& appointment, Changes& changes, Change change)
{
    for (const auto& item : items) {
        changes.keep(item.second);
        const LinkedItem::Outcome outcome = change(item.first, item.second, appointment);
        if (outcome == LinkedItem::Outcome::Changed)
            changes.changed(item.second);
        else if (outcome == LinkedItem::Outcome::NotWritten)
            return false;
    }
    return true;
}

// Moves the back-links from the items of `before` to those `record` links,
// writes the record at `path` and runs `fileIndex`; on any failure tells the
// user and puts every file back. An item linked before and after loses its
// back-link and gets it again at the end of its list.
template <class FileIndex>
bool saveWhole(QWidget* form, Appointment& record, const QString& path, const LinkedItems& before, FileIndex fileIndex)
{
    Changes changes;
    if (!changeBackLinks(before, path, changes, LinkedItem::unlinkAppointment) ||
        !changeBackLinks(linkedItems(record), path, changes, LinkedItem::linkAppointment)) {
        changes.undo();
        ItemSave::refuseBackLink(form);
        return false;
    }
    changes.keep(path);
    XAppointment file(&record, path);
    if (!file.write()) {
        changes.undo();
        ItemSave::refuseWrite(form);
        return false;
    }
    changes.changed(path);
    // No appointment may stand in its file that the index does not know as
    // it is.
    if (!fileIndex()) {
        changes.undo();
        ItemSave::refuseIndex(form);
        return false;
    }
    return true;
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
    return saveWhole(form, *appointment, entry.location(), {},
                     [&] { return IndexFiling::file(folder, entry, appointment->name()); });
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
    return saveWhole(form, now, path, before,
                     [&] { return IndexFiling::refileItem(folder, oldName, entry, now.name()); });
}

} // namespace AppointmentSave
