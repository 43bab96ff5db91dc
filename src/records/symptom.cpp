/*
 * Holds a symptom's description and characteristics as plain text beside its appointment
 * back-links. The links change only through LinkList: addLink gives false for a path already
 * listed, and removeLink takes out every copy.
 */
#include "records/symptom.h"

#include "records/linklist.h"

Symptom::Symptom(QObject* parent) : QObject(parent) {}

QString Symptom::description() const
{
    return m_description;
}
void Symptom::setDescription(const QString& description)
{
    m_description = description;
}
QString Symptom::characteristics() const
{
    return m_characteristics;
}
void Symptom::setCharacteristics(const QString& characteristics)
{
    m_characteristics = characteristics;
}

QStringList Symptom::links() const
{
    return m_links;
}
bool Symptom::addLink(const QString& appointment)
{
    return LinkList::addUnique(m_links, appointment);
}
bool Symptom::removeLink(const QString& appointment)
{
    return LinkList::removeAll(m_links, appointment);
}
