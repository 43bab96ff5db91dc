/*
 * Keeps a visit's name, date and time and four lists of links, each served by the same three
 * calls. Adds and removes pass the member list to the LinkList helpers, and each add returns what
 * LinkList::addUnique returns, so the caller learns whether the link went in.
 */
#include "records/appointment.h"

#include "records/linklist.h"

Appointment::Appointment(QObject* parent) : QObject(parent) {}

QString Appointment::name() const
{
    return m_name;
}
void Appointment::setName(const QString& name)
{
    m_name = name;
}
QDate Appointment::date() const
{
    return m_date;
}
void Appointment::setDate(QDate date)
{
    m_date = date;
}
QTime Appointment::time() const
{
    return m_time;
}
void Appointment::setTime(QTime time)
{
    m_time = time;
}

// Returned by value, so editing the result leaves the stored list as it was; changes go through
// addSurgery and removeSurgery.
QList<SurgeryLink> Appointment::surgeries() const
{
    return m_surgeries;
}
// The member list goes by reference, so the helper changes the stored list in place.
bool Appointment::addSurgery(const SurgeryLink& link)
{
    return LinkList::addUnique(m_surgeries, link);
}
void Appointment::removeSurgery(const SurgeryLink& link)
{
    LinkList::removeFirst(m_surgeries, link);
}

QList<InvestigationLink> Appointment::investigations() const
{
    return m_investigations;
}
bool Appointment::addInvestigation(const InvestigationLink& link)
{
    return LinkList::addUnique(m_investigations, link);
}
void Appointment::removeInvestigation(const InvestigationLink& link)
{
    LinkList::removeFirst(m_investigations, link);
}

QList<DrugLink> Appointment::drugs() const
{
    return m_drugs;
}
bool Appointment::addDrug(const DrugLink& link)
{
    return LinkList::addUnique(m_drugs, link);
}
void Appointment::removeDrug(const DrugLink& link)
{
    LinkList::removeFirst(m_drugs, link);
}

QList<SymptomLink> Appointment::symptoms() const
{
    return m_symptoms;
}
bool Appointment::addSymptom(const SymptomLink& link)
{
    return LinkList::addUnique(m_symptoms, link);
}
void Appointment::removeSymptom(const SymptomLink& link)
{
    LinkList::removeFirst(m_symptoms, link);
}
