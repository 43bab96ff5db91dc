/*
 * Plain accessors for a vaccine's name, validity in months (0 until set) and date; each setter
 * stores its value unchanged.
 */
#include "records/vaccine.h"

Vaccine::Vaccine(QObject* parent) : QObject(parent) {}

QString Vaccine::name() const
{
    return m_name;
}
void Vaccine::setName(const QString& name)
{
    m_name = name;
}
quint16 Vaccine::validity() const
{
    return m_validity;
}
void Vaccine::setValidity(quint16 months)
{
    m_validity = months;
}
QDate Vaccine::date() const
{
    return m_date;
}
void Vaccine::setDate(QDate date)
{
    m_date = date;
}
