/*
 * Shows one symptom read-only in a grid on a scrolling page, with a button that lists the
 * appointments in the symptom's back-links. Accepting that list opens the picked appointment in
 * its own window over this view; the picked path passes from one slot to the other through
 * chosenPath.
 */
#include "ui/Symptom/display/displaysymptomwid.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "records/symptom.h"
#include "ui/ShowItemsDialog/showitemsdialog.h"
#include "ui/displaywindow.h"

DisplaySymptomWid::DisplaySymptomWid(Symptom* symptom, QWidget* parent) : QWidget(parent), symptom(symptom)
{
    grid = DisplayWindow::scrollingGrid(this);
    grid->setVerticalSpacing(10);

    descriptionCaption = new QLabel(QStringLiteral("Description"));
    characteristicsCaption = new QLabel(QStringLiteral("Characteristics"));
    // Value labels show the stored text literally, so markup typed into a symptom is shown as
    // plain characters.
    descriptionValue = DisplayWindow::valueLabel(symptom->description());
    characteristicsValue = DisplayWindow::valueLabel(symptom->characteristics());
    appointmentsButton = new QPushButton(tr("Appointments..."));

    grid->addWidget(descriptionCaption, 0, 0);
    grid->addWidget(descriptionValue, 0, 1);
    grid->addWidget(characteristicsCaption, 1, 0);
    grid->addWidget(characteristicsValue, 1, 1);
    grid->addWidget(appointmentsButton, 2, 0);
    grid->addWidget(new QLabel, 2, 1);

    connect(appointmentsButton, &QPushButton::clicked, this, &DisplaySymptomWid::displaylinks);
}

void DisplaySymptomWid::displaylinks()
{
    // The dialog is handed the address of chosenPath, the member that displayAppointment opens
    // once the dialog is accepted.
    ShowItemsDialog* dialog = new ShowItemsDialog(0, symptom->links(), &chosenPath, this);
    connect(dialog, &QDialog::accepted, this, &DisplaySymptomWid::displayAppointment);
    dialog->show();
}

void DisplaySymptomWid::displayAppointment()
{
    DisplayWindow::openAppointment(chosenPath, this);
}
