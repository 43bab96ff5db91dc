#ifndef DOVID_XFAMILYHISTORY_H
#define DOVID_XFAMILYHISTORY_H

#include <QObject>
#include <QString>

class FamilyHistory;

// The item file of a family history: root `familyhistory` with name and members.
class XFamilyHistory : public QObject
{
    Q_OBJECT

public:
    // The record stays the caller's; it must outlive this object.
    XFamilyHistory(FamilyHistory* history, const QString& path, QObject* parent = nullptr);

    // Replaces the file with the record; false, with the file as it was, when
    // it cannot be written.
    bool write();
    // Fills the record from the file; false, with the record untouched, when the
    // file is missing or unparsable.
    bool read();

private:
    FamilyHistory* m_history;
    QString m_path;
};

#endif
