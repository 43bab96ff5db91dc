#ifndef DOVID_FAMILYHISTORY_H
#define DOVID_FAMILYHISTORY_H

#include <QObject>
#include <QString>

// A disease that ran in the family, with the relatives who had it as a set of
// `FamilyMembers` bits.
class FamilyHistory : public QObject
{
    Q_OBJECT

public:
    enum FamilyMembers { Mother = 1, Father = 2, Brother = 4, Sister = 8, Grandfather = 16, Grandmother = 32 };

    explicit FamilyHistory(QObject* parent = nullptr);

    QString name() const;
    void setName(const QString& name);
    quint8 members() const;
    void setMembers(quint8 members);
    // ORs the low eight bits of `members` into the set.
    void addMembers(int members);

    bool hasMother() const;
    bool hasFather() const;
    bool hasBrother() const;
    bool hasSister() const;
    bool hasGrandfather() const;
    bool hasGrandmother() const;

private:
    QString m_name;
    quint8 m_members = 0;
};

#endif
