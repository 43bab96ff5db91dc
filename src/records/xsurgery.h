#ifndef DOVID_XSURGERY_H
#define DOVID_XSURGERY_H

#include <QObject>
#include <QString>

class Surgery;

// The item file of a surgery: date, details and its back-links.
class XSurgery : public QObject
{
    Q_OBJECT

public:
    // The record stays the caller's; it must outlive this object.
    XSurgery(Surgery* surgery, const QString& path, QObject* parent = nullptr);

    // Replaces the file with the record; an unwritable file stays as it was.
    void write();
    // Fills the record from the file; a missing or unparsable file leaves it untouched.
    void read();

private:
    Surgery* m_surgery;
    QString m_path;
};

#endif
