#ifndef DOVID_XVACCINE_H
#define DOVID_XVACCINE_H

#include <QObject>
#include <QString>

class Vaccine;

// The item file of a vaccine: root `Vaccine` with name, validity and date.
class XVaccine : public QObject
{
    Q_OBJECT

public:
    // The record stays the caller's; it must outlive this object.
    XVaccine(Vaccine* vaccine, const QString& path, QObject* parent = nullptr);

    // Replaces the file with the record; an unwritable file stays as it was.
    void write();
    // Fills the record from the file; a missing or unparsable file leaves it untouched.
    void read();

private:
    Vaccine* m_vaccine;
    QString m_path;
};

#endif
