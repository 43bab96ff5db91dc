/*
 * A labelled date-time editor that starts at the current moment. The form reads its date and its
 * time separately.
 */
#include "ui/Appointment/add/appointmentdatetimewid.h"

#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>

AppointmentDateTimeWid::AppointmentDateTimeWid(QWidget* parent) : QWidget(parent)
{
    dateTimeEdit = new QDateTimeEdit(QDateTime::currentDateTime());
    label = new QLabel(tr("Date/Time"));
    layout = new QHBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(dateTimeEdit);
}

QDate AppointmentDateTimeWid::date() const
{
    return dateTimeEdit->date();
}

QTime AppointmentDateTimeWid::time() const
{
    return dateTimeEdit->time();
}

// Date and time are set in two calls, each read from the clock at reset.
void AppointmentDateTimeWid::reset()
{
    dateTimeEdit->setDate(QDate::currentDate());
    dateTimeEdit->setTime(QTime::currentTime());
}
