/*
 * Holds a family disease's name and its relatives as bits of one byte; setMembers replaces the
 * whole set, addMembers only adds bits to it, and each has-method tests a single bit.
 */
#include "records/familyhistory.h"

FamilyHistory::FamilyHistory(QObject* parent) : QObject(parent) {}

QString FamilyHistory::name() const
{
    return m_name;
}
void FamilyHistory::setName(const QString& name)
{
    m_name = name;
}
quint8 FamilyHistory::members() const
{
    return m_members;
}
void FamilyHistory::setMembers(quint8 members)
{
    m_members = members;
}
void FamilyHistory::addMembers(int members)
{
    // Masking keeps bits above the eighth out: addMembers(0x105) adds only 0x05, Mother and
    // Brother.
    m_members |= static_cast<quint8>(members & 0xff);
}

bool FamilyHistory::hasMother() const
{
    return m_members & Mother;
}
bool FamilyHistory::hasFather() const
{
    return m_members & Father;
}
bool FamilyHistory::hasBrother() const
{
    return m_members & Brother;
}
bool FamilyHistory::hasSister() const
{
    return m_members & Sister;
}
bool FamilyHistory::hasGrandfather() const
{
    return m_members & Grandfather;
}
bool FamilyHistory::hasGrandmother() const
{
    return m_members & Grandmother;
}
