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

    // Replaces the file with the record; an unwritable file stays as it was.
    void write();
    // Fills the record from the file; a missing or unparsable file leaves it untouched.
    void read();

private:
    FamilyHistory* m_history;
    QString m_path;
};

#endif
