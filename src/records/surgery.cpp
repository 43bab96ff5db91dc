/*
 * Holds a surgery's details and day in plain fields, and its appointment back-links, which
 * LinkList keeps free of repeats: addLink refuses a listed path, removeLink drops every copy.
 */
#include "records/surgery.h"

#include "records/linklist.h"

Surgery::Surgery(QObject* parent) : QObject(parent) {}

QString Surgery::details() const
{
    return m_details;
}
void Surgery::setDetails(const QString& details)
{
    m_details = details;
}
QDate Surgery::date() const
{
    return m_date;
}
void Surgery::setDate(QDate date)
{
    m_date = date;
}

QStringList Surgery::links() const
{
    return m_links;
}
bool Surgery::addLink(const QString& appointment)
{
    return LinkList::addUnique(m_links, appointment);
}
bool Surgery::removeLink(const QString& appointment)
{
    return LinkList::removeAll(m_links, appointment);
}
