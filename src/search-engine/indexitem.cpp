#include "search-engine/indexitem.h"

#include <QDataStream>

#include <utility>

IndexItem::IndexItem() : m_type(0) {}

IndexItem::IndexItem(QDate date, QString location, quint8 type, QString disease)
    : m_date(date), m_location(std::move(location)), m_disease(std::move(disease)), m_type(type)
{
}

bool IndexItem::operator==(const IndexItem& other) const
{
    // QString's == already treats null and "" alike.
    return m_type == other.m_type && m_date == other.m_date && m_location == other.m_location &&
           m_disease == other.m_disease;
}

QDataStream& operator<<(QDataStream& out, const IndexItem& item)
{
    // The date goes out as a 32-bit day number whatever the stream version,
    // as the index files of the Qt 4 builds hold it.
    const QDate date = item.date();
    out << qint32(date.isValid() ? date.toJulianDay() : 0);
    out << item.location();
    out << quint8(item.type());
    out << item.disease();
    return out;
}

QDataStream& operator>>(QDataStream& in, IndexItem& item)
{
    qint32 day = 0;
    QString location;
    quint8 type = 0;
    QString disease;
    in >> day >> location >> type >> disease;
    if (in.status() != QDataStream::Ok)
        return in;
    item = IndexItem(day == 0 ? QDate() : QDate::fromJulianDay(day), location, type, disease);
    return in;
}
