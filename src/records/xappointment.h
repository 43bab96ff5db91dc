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

    // Replaces the file with the record; false, with the file as it was, when
    // it cannot be written.
    bool write();
    // Fills the record from the file; false, with the record untouched, when the
    // file is missing or unparsable.
    bool read();

    // The tag of the file's root element: what tells this kind's files from
    // the others', since read() takes the elements by position alone.
    static QString rootTag();

private:
    Appointment* m_appointment;
    QString m_path;
};

#endif
