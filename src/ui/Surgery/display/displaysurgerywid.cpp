/*
 * Shows a surgery's date and details read-only. The Appointments button opens a ShowItemsDialog of
 * kind 0 over the surgery's links. An accepted pick has already written its path into chosenPath,
 * and displayAppointment() opens that appointment.
 */
#include "ui/Surgery/display/displaysurgerywid.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "records/surgery.h"
#include "ui/ShowItemsDialog/showitemsdialog.h"
#include "ui/displaywindow.h"

DisplaySurgeryWid::DisplaySurgeryWid(Surgery* surgery, QWidget* parent) : QWidget(parent), surgery(surgery)
{
    grid = DisplayWindow::scrollingGrid(this);
    grid->setVerticalSpacing(10);

    dateCaption = new QLabel(tr("Date"));
    dateValue = DisplayWindow::valueLabel(surgery->date().toString(Qt::TextDate));
    detailsCaption = new QLabel(tr("Details"));
    detailsValue = DisplayWindow::valueLabel(surgery->details());
    appointmentsButton = new QPushButton(tr("Appointments..."));

    grid->addWidget(dateCaption, 0, 0);
    grid->addWidget(dateValue, 0, 1);
    grid->addWidget(detailsCaption, 1, 0);
    grid->addWidget(detailsValue, 1, 1);
    grid->addWidget(appointmentsButton, 2, 0);
    grid->addWidget(new QLabel, 2, 1);

    connect(appointmentsButton, &QPushButton::clicked, this, &DisplaySurgeryWid::displaylinks);
}

void DisplaySurgeryWid::displaylinks()
{
    // A new dialog on each click, parented to this view. chosenPath is a member, so it outlives
    // the dialog that writes into it.
    ShowItemsDialog* dialog = new ShowItemsDialog(0, surgery->links(), &chosenPath, this);
    // Connected to accepted() only, so closing the dialog any other way opens nothing.
    connect(dialog, &QDialog::accepted, this, &DisplaySurgeryWid::displayAppointment);
    dialog->show();
}

void DisplaySurgeryWid::displayAppointment()
{
    DisplayWindow::openAppointment(chosenPath, this);
}
