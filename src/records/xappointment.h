#ifndef DOVID_XAPPOINTMENT_H
#define DOVID_XAPPOINTMENT_H

#include <QObject>
#include <QString>

class Appointment;

// The item file of an appointment: name, date, time and its four link sections.
class XAppointment : public QObject
{
    Q_OBJECT

public:
    // The record stays the caller's; it must outlive this object.
    XAppointment(Appointment* appointment, const QString& path, QObject* parent = nullptr);

    // Replaces the file with the record; an unwritable file stays as it was.
    void write();
    // Fills the record from the file; a missing or unparsable file leaves it untouched.
    void read();

private:
    Appointment* m_appointment;
    QString m_path;
};

#endif
