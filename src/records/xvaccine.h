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

    // Replaces the file with the record; false, with the file as it was, when
    // it cannot be written.
    bool write();
    // Fills the record from the file; false, with the record untouched, when the
    // file is missing or unparsable.
    bool read();

private:
    Vaccine* m_vaccine;
    QString m_path;
};

#endif
