/*
 * A button row that turns Add and Reset clicks into sendAdd and sendReset. The add form connects
 * these signals to its save and reset slots.
 */
#include "ui/Appointment/add/appointmentbottombar.h"

#include <QHBoxLayout>
#include <QPushButton>

AppointmentBottomBar::AppointmentBottomBar(QWidget* parent) : QWidget(parent)
{
    addButton = new QPushButton(tr("Add"));
    resetButton = new QPushButton(tr("Reset"));
    layout = new QHBoxLayout(this);
    layout->addWidget(addButton);
    layout->addWidget(resetButton);
    connect(resetButton, &QPushButton::clicked, this, &AppointmentBottomBar::onResetPressed);
    connect(addButton, &QPushButton::clicked, this, &AppointmentBottomBar::onAddPressed);
}

void AppointmentBottomBar::onResetPressed()
{
    emit sendReset();
}

void AppointmentBottomBar::onAddPressed()
{
    emit sendAdd();
}
