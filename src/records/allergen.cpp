/*
 * Plain storage for an allergen's fields: each setter keeps its argument unchecked, and each
 * getter hands it back.
 */
#include "records/allergen.h"

Allergen::Allergen(QObject* parent) : QObject(parent) {}

QString Allergen::name() const
{
    return m_name;
}
void Allergen::setName(const QString& name)
{
    m_name = name;
}
QString Allergen::drugId() const
{
    return m_drugId;
}
void Allergen::setDrugId(const QString& drugId)
{
    m_drugId = drugId;
}
QDate Allergen::date() const
{
    return m_date;
}
void Allergen::setDate(QDate date)
{
    m_date = date;
}
int Allergen::type() const
{
    return m_type;
}
// Any int is kept, even one outside AllergenType; a new allergen starts as Drug (0).
void Allergen::setType(int type)
{
    m_type = type;
}
