/*
 * Shows one drug read-only, with values read from the record once while the view is built. Its
 * Appointments button opens a list of the drug's links, and accepting a pick opens that
 * appointment.
 */
#include "ui/Drug/display/displaydrugwid.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "records/drug.h"
#include "ui/ShowItemsDialog/showitemsdialog.h"
#include "ui/displaywindow.h"

DisplayDrugWid::DisplayDrugWid(Drug* drug, QWidget* parent) : QWidget(parent), drug(drug)
{
    grid = DisplayWindow::scrollingGrid(this);

    nameCaption = new QLabel(tr("Name of drug"));
    nameValue = DisplayWindow::valueLabel(drug->name());
    dateCaption = new QLabel(tr("Date"));
    dateValue = DisplayWindow::valueLabel(drug->date().toString(Qt::TextDate));
    durationCaption = new QLabel(tr("Duration"));
    durationValue = DisplayWindow::valueLabel(QString::number(drug->duration(), 10));
    appointmentsButton = new QPushButton(tr("Appointments..."));

    grid->addWidget(nameCaption, 0, 0);
    grid->addWidget(nameValue, 0, 1);
    grid->addWidget(dateCaption, 1, 0);
    grid->addWidget(dateValue, 1, 1);
    grid->addWidget(durationCaption, 2, 0);
    grid->addWidget(durationValue, 2, 1);
    grid->addWidget(appointmentsButton, 3, 0);
    // An empty label fills the cell beside the button so the last row has two columns like the
    // rows above it.
    grid->addWidget(new QLabel, 3, 1);

    connect(appointmentsButton, &QPushButton::clicked, this, &DisplayDrugWid::displayLinks);
}

void DisplayDrugWid::displayLinks()
{
    // Each click makes a new dialog owned by this view and gives it chosenPath's address.
    // displayAppointment reads that path only after the dialog is accepted.
    ShowItemsDialog* dialog = new ShowItemsDialog(0, drug->links(), &chosenPath, this);
    connect(dialog, &QDialog::accepted, this, &DisplayDrugWid::displayAppointment);
    dialog->show();
}

void DisplayDrugWid::displayAppointment()
{
    DisplayWindow::openAppointment(chosenPath, this);
}
