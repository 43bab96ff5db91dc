/*
 * A row with a kind chooser and an Add Link button. A click emits addLinks with the chosen row,
 * which the form maps to a kind flag.
 */
#include "ui/Appointment/add/appointmentlinkwid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>

#include "ui/ItemSave/appointmentsave.h"
#include "ui/ItemSave/forminput.h"

AppointmentLinkWid::AppointmentLinkWid(QWidget* parent) : QWidget(parent)
{
    kindBox = new QComboBox;
    kindBox->addItems(AppointmentSave::kindNames());
    kindBox->setCurrentIndex(0);
    // The chooser is passed to FormInput::notInput, which keeps it apart from the form's input
    // fields.
    FormInput::notInput(kindBox);
    addButton = new QPushButton(tr("Add Link"));
    layout = new QHBoxLayout(this);
    layout->addWidget(kindBox);
    layout->addWidget(addButton);
    connect(addButton, &QPushButton::clicked, this, &AppointmentLinkWid::onButtonClicked);
}

void AppointmentLinkWid::onButtonClicked()
{
    emit addLinks(kindBox->currentIndex());
}
