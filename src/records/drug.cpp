/*
 * Stores a drug's name, day and number of days as given, with no checks; the back-links go through
 * LinkList, whose boolean answer each link method returns unchanged.
 */
#include "records/drug.h"

#include "records/linklist.h"

Drug::Drug(QObject* parent) : QObject(parent) {}

QString Drug::name() const
{
    return m_name;
}
void Drug::setName(const QString& name)
{
    m_name = name;
}
QDate Drug::date() const
{
    return m_date;
}
void Drug::setDate(QDate date)
{
    m_date = date;
}
quint16 Drug::duration() const
{
    return m_duration;
}
// Any quint16 is taken, zero included, which is also the value before any set.
void Drug::setDuration(quint16 days)
{
    m_duration = days;
}

QStringList Drug::links() const
{
    return m_links;
}
bool Drug::addLink(const QString& appointment)
{
    return LinkList::addUnique(m_links, appointment);
}
bool Drug::removeLink(const QString& appointment)
{
    return LinkList::removeAll(m_links, appointment);
}
