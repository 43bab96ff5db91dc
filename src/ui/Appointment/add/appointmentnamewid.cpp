/*
 * A labelled line edit for the doctor's name. The add form reads it on save and empties it on
 * reset.
 */
#include "ui/Appointment/add/appointmentnamewid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

AppointmentNameWid::AppointmentNameWid(QWidget* parent) : QWidget(parent)
{
    label = new QLabel(tr("Doctor's Name"));
    nameEdit = new QLineEdit;
    layout = new QHBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(nameEdit);
}

QString AppointmentNameWid::text() const
{
    return nameEdit->text();
}

void AppointmentNameWid::clear()
{
    nameEdit->clear();
}
