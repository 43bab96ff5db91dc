/*
 * Lets the user remove links of one kind from an appointment. The constructor copies that kind's
 * links, reads each linked file for a text and fills a multi-selection list. Delete removes the
 * selected rows from the appointment, the local link copy and the text list together. This keeps
 * row i matched to link i and text i.
 */
#include "ui/Appointment/edit/editlinksdialog.h"

#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>

#include "records/appointment.h"
#include "records/drug.h"
#include "records/investigation.h"
#include "records/surgery.h"
#include "records/symptom.h"
#include "records/xdrug.h"
#include "records/xinvestigation.h"
#include "records/xsurgery.h"
#include "records/xsymptom.h"

namespace
{

// The text of each linked item, read from its file; an unreadable file
// shows as an empty row.
template <class Record, class ItemFile, class Link>
QStringList itemTexts(const QList<Link>& links, QString (Record::*text)() const)
{
    QStringList result;
    for (const Link& link : links) {
        // A fresh record for each link, so a failed read never shows the previous item's text.
        Record record;
        ItemFile file(&record, link.file);
        // The result is not checked, so every link gets a row and the rows stay aligned with the
        // links.
        file.read();
        result.append((record.*text)());
    }
    return result;
}

// Takes the links of `rows` out of the appointment (each call removes the
// first equal link) and out of the dialog's own list.
template <class Link>
void removeRows(QList<Link>& links, const QList<int>& rows, Appointment* appointment,
                void (Appointment::*remove)(const Link&))
{
    // The links are removed from the appointment before the local list shrinks, so links.at(row)
    // still names the selected link.
    for (int row : rows)
        (appointment->*remove)(links.at(row));
    // Runs backwards so each removeAt leaves the rows still to go in place. For example, rows 1
    // and 3 of 5 remove 3, then 1.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        links.removeAt(*it);
}

} // namespace

EditLinksDialog::EditLinksDialog(Appointment* appointment, int kind, QWidget* parent)
    : QDialog(parent), appointment(appointment), kind(kind)
{
    // Flags 1, 4, 8 and 16 pick symptoms, drugs, investigations and surgeries. Any other flag
    // leaves the list empty.
    switch (kind) {
    case 1:
        symptomLinks = appointment->symptoms();
        texts = itemTexts<Symptom, XSymptom>(symptomLinks, &Symptom::description);
        break;
    case 4:
        drugLinks = appointment->drugs();
        texts = itemTexts<Drug, XDrug>(drugLinks, &Drug::name);
        break;
    case 8:
        investigationLinks = appointment->investigations();
        texts = itemTexts<Investigation, XInvestigation>(investigationLinks, &Investigation::details);
        break;
    case 16:
        surgeryLinks = appointment->surgeries();
        texts = itemTexts<Surgery, XSurgery>(surgeryLinks, &Surgery::details);
        break;
    default:
        break;
    }

    list = new QListWidget;
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    selectButton = new QPushButton(tr("Select all"));
    deleteButton = new QPushButton(tr("Delete selected links"));
    layout = new QGridLayout(this);
    layout->addWidget(list, 0, 0, 1, 2);
    layout->addWidget(selectButton, 1, 0);
    layout->addWidget(deleteButton, 1, 1);
    showTexts();

    connect(selectButton, &QPushButton::clicked, this, &EditLinksDialog::selectAll);
    connect(deleteButton, &QPushButton::clicked, this, &EditLinksDialog::performDelete);
}

void EditLinksDialog::showTexts()
{
    list->clear();
    list->addItems(texts);
}

void EditLinksDialog::selectAll()
{
    list->selectAll();
}

void EditLinksDialog::performDelete()
{
    QList<int> rows;
    // Scanning by row gives ascending rows, which both backward removals rely on.
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->isSelected())
            rows.append(row);
    }
    if (rows.isEmpty())
        return;

    switch (kind) {
    case 1:
        removeRows(symptomLinks, rows, appointment, &Appointment::removeSymptom);
        break;
    case 4:
        removeRows(drugLinks, rows, appointment, &Appointment::removeDrug);
        break;
    case 8:
        removeRows(investigationLinks, rows, appointment, &Appointment::removeInvestigation);
        break;
    case 16:
        removeRows(surgeryLinks, rows, appointment, &Appointment::removeSurgery);
        break;
    default:
        return;
    }
    // Same backward order as in removeRows, so texts stays aligned with the link copy.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        texts.removeAt(*it);
    showTexts();
}
