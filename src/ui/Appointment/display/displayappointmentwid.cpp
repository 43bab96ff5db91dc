/*
 * Shows an appointment's name, date and time in a scrolling grid. When links are asked for, it
 * adds buttons for linked symptoms, drugs, surgeries and investigations. Each button calls
 * showLinks with a kind, which gathers that kind's link files and opens a list dialog. When the
 * dialog is accepted, displayWidget reads chosenPath into a record of the matching type and opens
 * its view. listKind carries the kind from showLinks to displayWidget.
 */
#include "ui/Appointment/display/displayappointmentwid.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

#include "records/appointment.h"
#include "records/drug.h"
#include "records/investigation.h"
#include "records/surgery.h"
#include "records/symptom.h"
#include "records/xdrug.h"
#include "records/xinvestigation.h"
#include "records/xsurgery.h"
#include "records/xsymptom.h"
#include "ui/Drug/display/displaydrugwid.h"
#include "ui/Investigation/display/displayinvestigationwid.h"
#include "ui/ShowItemsDialog/showitemsdialog.h"
#include "ui/Surgery/display/displaysurgerywid.h"
#include "ui/Symptom/display/displaysymptomwid.h"
#include "ui/displaywindow.h"

namespace
{

// Local kind numbers, used for listKind and the switch cases. They are not the dialog's kind
// flags.
enum ListKind { Symptoms = 0, Drugs = 1, Surgeries = 2, Investigations = 3 };

// Collects each link's file path in link order; no links give an empty list.
template <typename Link> QStringList filesOf(const QList<Link>& links)
{
    QStringList files;
    for (const Link& link : links)
        files.append(link.file);
    return files;
}

} // namespace

DisplayAppointmentWid::DisplayAppointmentWid(bool withLinks, Appointment* appointment, QWidget* parent)
    : QWidget(parent), appointment(appointment)
{
    grid = DisplayWindow::scrollingGrid(this);

    nameCaption = new QLabel(tr("Name"));
    nameValue = DisplayWindow::valueLabel(appointment->name());
    dateCaption = new QLabel(tr("Date"));
    dateValue = DisplayWindow::valueLabel(appointment->date().toString(Qt::TextDate));
    timeCaption = new QLabel(tr("Time"));
    timeValue = DisplayWindow::valueLabel(appointment->time().toString(Qt::TextDate));

    grid->addWidget(nameCaption, 0, 0);
    grid->addWidget(nameValue, 0, 1);
    grid->addWidget(dateCaption, 1, 0);
    grid->addWidget(dateValue, 1, 1);
    grid->addWidget(timeCaption, 2, 0);
    grid->addWidget(timeValue, 2, 1);

    // Without links the grid holds only rows 0 to 2, and the four button fields stay null.
    if (!withLinks)
        return;
    symptomsButton = new QPushButton(tr("Symptoms.."));
    drugsButton = new QPushButton(tr("Drug.."));
    surgeryButton = new QPushButton(tr("Surgery"));
    investigationsButton = new QPushButton(tr("Investigations"));
    grid->addWidget(symptomsButton, 3, 0);
    grid->addWidget(drugsButton, 3, 1);
    grid->addWidget(surgeryButton, 4, 0);
    grid->addWidget(investigationsButton, 4, 1);

    connect(symptomsButton, &QPushButton::clicked, this, &DisplayAppointmentWid::showSymptoms);
    connect(drugsButton, &QPushButton::clicked, this, &DisplayAppointmentWid::showDrugs);
    connect(surgeryButton, &QPushButton::clicked, this, &DisplayAppointmentWid::showSurgery);
    connect(investigationsButton, &QPushButton::clicked, this, &DisplayAppointmentWid::showInvestigations);
}

void DisplayAppointmentWid::showSymptoms()
{
    showLinks(Symptoms);
}

void DisplayAppointmentWid::showDrugs()
{
    showLinks(Drugs);
}

void DisplayAppointmentWid::showSurgery()
{
    showLinks(Surgeries);
}

void DisplayAppointmentWid::showInvestigations()
{
    showLinks(Investigations);
}

void DisplayAppointmentWid::showLinks(int kind)
{
    // Stored before the dialog runs, because acceptance calls displayWidget, which needs the kind
    // to pick a record type.
    listKind = kind;
    QStringList files;
    int kindBit = 0;
    switch (kind) {
    case Symptoms:
        files = filesOf(appointment->symptoms());
        // The dialog takes a flag for each kind rather than the local number: symptoms 1, drugs 4,
        // surgeries 16, investigations 8.
        kindBit = 1;
        break;
    case Drugs:
        files = filesOf(appointment->drugs());
        kindBit = 4;
        break;
    case Surgeries:
        files = filesOf(appointment->surgeries());
        kindBit = 16;
        break;
    default:
        files = filesOf(appointment->investigations());
        kindBit = 8;
        break;
    }
    ShowItemsDialog* dialog = new ShowItemsDialog(kindBit, files, &chosenPath, this);
    // Connected before exec, so acceptance runs displayWidget while exec is still on the stack.
    connect(dialog, &QDialog::accepted, this, &DisplayAppointmentWid::displayWidget);
    dialog->exec();
}

void DisplayAppointmentWid::displayWidget()
{
    // The records stay with this view, so they outlive the windows that show them.
    QWidget* view = nullptr;
    switch (listKind) {
    case Symptoms:
        view = new DisplaySymptomWid(DisplayWindow::readRecord<Symptom, XSymptom>(chosenPath, this), this);
        break;
    case Drugs:
        view = new DisplayDrugWid(DisplayWindow::readRecord<Drug, XDrug>(chosenPath, this), this);
        break;
    case Surgeries:
        view = new DisplaySurgeryWid(DisplayWindow::readRecord<Surgery, XSurgery>(chosenPath, this), this);
        break;
    case Investigations:
        view = new DisplayInvestigationwid(
            DisplayWindow::readRecord<Investigation, XInvestigation>(chosenPath, this), this);
        break;
    default:
        // Before any list has been shown, listKind is -1 and no view opens.
        return;
    }
    DisplayWindow::open(view);
}
