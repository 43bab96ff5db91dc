#ifndef DOVID_XINVESTIGATION_H
#define DOVID_XINVESTIGATION_H

#include <QObject>
#include <QString>

class Investigation;

// The item file of an investigation: date, time, type, details, report and back-links.
class XInvestigation : public QObject
{
    Q_OBJECT

public:
    // The record stays the caller's; it must outlive this object.
    XInvestigation(Investigation* investigation, const QString& path, QObject* parent = nullptr);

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
    Investigation* m_investigation;
    QString m_path;
};

#endif
