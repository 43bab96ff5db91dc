#include "ui/ItemSave/appointmentsave.h"

#include <QFile>

#include "records/appointment.h"
#include "records/linkeditem.h"
#include "records/savefile.h"
#include "records/xappointment.h"
#include "search-engine/indexfiling.h"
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

void addBackLinks(const LinkedItems& items, const QString& appointment)
{
    for (const auto& item : items)
        LinkedItem::addBackLink(item.first, item.second, appointment);
}

void removeBackLinks(const LinkedItems& items, const QString& appointment)
{
    for (const auto& item : items)
        LinkedItem::removeBackLink(item.first, item.second, appointment);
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

LinkedItems linkedItems(const QList<SymptomLink>& symptoms, const QList<InvestigationLink>& investigations,
                        const QList<DrugLink>& drugs, const QList<SurgeryLink>& surgeries)
{
    LinkedItems items;
    appendItems(items, LinkedItem::Symptom, symptoms);
    appendItems(items, LinkedItem::Investigation, investigations);
    appendItems(items, LinkedItem::Drug, drugs);
    appendItems(items, LinkedItem::Surgery, surgeries);
    return items;
}

LinkedItems linkedItems(const Appointment& appointment)
{
    return linkedItems(appointment.symptoms(), appointment.investigations(), appointment.drugs(),
                       appointment.surgeries());
}

bool save(QWidget* form, Appointment* appointment, const QString& folder, const LinkedItems& before,
          const IndexItem& oldEntry, const QString& oldName, const IndexItem& newEntry)
{
    const QString path = newEntry.location();
    const LinkedItems after = linkedItems(*appointment);

    // What the file held, to put back should the index refuse the change.
    QFile old(path);
    const bool existed = old.open(QIODevice::ReadOnly);
    const QByteArray oldBytes = existed ? old.readAll() : QByteArray();
    old.close();

    // An item linked before and after loses its back-link and gets it again
    // at the end of its list.
    removeBackLinks(before, path);
    addBackLinks(after, path);

    auto undoBackLinks = [&] {
        removeBackLinks(after, path);
        addBackLinks(before, path);
    };

    XAppointment file(appointment, path);
    if (!file.write()) {
        undoBackLinks();
        ItemSave::refuseWrite(form);
        return false;
    }
    if (!IndexFiling::refile(folder, oldEntry, oldName, newEntry, appointment->name())) {
        // No appointment may stand in its file that the index does not know
        // as it is.
        if (existed)
            saveWholeFile(path, oldBytes);
        else
            QFile::remove(path);
        undoBackLinks();
        ItemSave::refuseIndex(form);
        return false;
    }
    return true;
}

} // namespace AppointmentSave
