#include "records/appointmentmap.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QtEndian>

#include "records/filebatch.h"
#include "records/savefile.h"

namespace
{

enum class Reading { Whole, Trailing, Broken };

// Walks the bytes with the checks of a version 12 stream reading quint32s
// and QStrings.
class MapReader
{
public:
    explicit MapReader(const QByteArray& bytes) : m_bytes(bytes) {}

    Reading read(QMultiMap<QDate, QString>* map)
    {
        quint32 count = 0;
        if (!number(count))
            return Reading::Broken;
        for (quint32 i = 0; i < count; ++i) {
            quint32 day = 0;
            QString path;
            if (!number(day) || !string(path))
                return Reading::Broken;
            const QDate date = day == 0 ? QDate() : QDate::fromJulianDay(qint64(day));
            // Inserted in file order, the pairs of a date come back newest
            // first, as they were held before the file was written. A file
            // in its own order brings every pair at or below the first one
            // held, so the front is where it goes; any other pair goes
            // before the pairs of its date as insert() puts it.
            if (!map->isEmpty() && !(map->firstKey() < date))
                map->insert(map->cbegin(), date, path);
            else
                map->insert(date, path);
        }
        return m_pos == m_bytes.size() ? Reading::Whole : Reading::Trailing;
    }

private:
    bool number(quint32& value)
    {
        if (m_bytes.size() - m_pos < 4)
            return false;
        value = qFromBigEndian<quint32>(m_bytes.constData() + m_pos);
        m_pos += 4;
        return true;
    }

    bool string(QString& text)
    {
        quint32 length = 0;
        if (!number(length))
            return false;
        if (length == 0xffffffffu) {
            text = QString();
            return true;
        }
        if ((length & 1) != 0 || qint64(length) > m_bytes.size() - m_pos)
            return false;
        if (length == 0) {
            // Empty, but not null: the two are written apart.
            text = QString(QLatin1String(""));
            return true;
        }
        text.resize(qsizetype(length / 2));
        qFromBigEndian<char16_t>(m_bytes.constData() + m_pos, qsizetype(length / 2), text.data());
        m_pos += qsizetype(length);
        return true;
    }

    const QByteArray& m_bytes;
    qsizetype m_pos = 0;
};

Reading readBytes(const QByteArray& bytes, QMultiMap<QDate, QString>* map)
{
    map->clear();
    const Reading result = MapReader(bytes).read(map);
    if (result == Reading::Broken)
        map->clear();
    return result;
}

} // namespace

AppointmentMap::AppointmentMap(const QString& path, QObject* parent) : QObject(parent), m_path(path) {}

bool AppointmentMap::load()
{
    m_map.clear();
    m_damaged.clear();
    m_unreadable = false;
    QByteArray bytes;
    if (const std::optional<QByteArray> staged = FileBatch::staged(m_path)) {
        bytes = *staged;
    } else {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly)) {
            m_unreadable = file.exists();
            return false;
        }
        bytes = file.readAll();
    }
    if (bytes.isEmpty())
        return false;
    // Unlike Qt's map reader, the pairs read whole before a break stay: the
    // next save writes them into the new file, so that the coming
    // appointments they name stay listed.
    if (MapReader(bytes).read(&m_map) == Reading::Whole)
        return true;
    // Whatever the file holds besides whole pairs goes aside before the next
    // save replaces it, so that no pair it may still hold is lost.
    m_damaged = bytes;
    return false;
}

void AppointmentMap::insert(QDate date, const QString& file)
{
    m_map.insert(date, file);
}

bool AppointmentMap::move(const QString& file, QDate date)
{
    const QList<QDate> dates = m_map.keys(file);
    if (dates.isEmpty() || (dates.size() == 1 && dates.first() == date))
        return false;
    for (auto it = m_map.begin(); it != m_map.end();) {
        if (it.value() == file)
            it = m_map.erase(it);
        else
            ++it;
    }
    m_map.insert(date, file);
    return true;
}

bool AppointmentMap::save()
{
    // A file that is there but could not be read may hold every pair; it is
    // never replaced by what this map holds.
    if (m_unreadable)
        return false;
    if (!m_damaged.isEmpty() && !keepDamagedCopy(m_path, m_damaged))
        return false;
    if (!FileBatch::save(m_path, toBytes(m_map)))
        return false;
    m_damaged.clear();
    return true;
}

QByteArray AppointmentMap::toBytes(const QMultiMap<QDate, QString>& map)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    out.setVersion(QDataStream::Qt_4_6);
    out.setByteOrder(QDataStream::BigEndian);
    out << quint32(map.size());
    // From the last pair back to the first: the latest date first, and a
    // date's pairs from the first added on.
    for (auto it = map.cend(); it != map.cbegin();) {
        --it;
        const QDate date = it.key();
        out << quint32(date.isValid() ? date.toJulianDay() : 0) << it.value();
    }
    return bytes;
}

bool AppointmentMap::fromBytes(const QByteArray& bytes, QMultiMap<QDate, QString>* map)
{
    return readBytes(bytes, map) == Reading::Whole;
}

bool AppointmentMap::read(const QString& path, QMultiMap<QDate, QString>* map)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return fromBytes(file.readAll(), map);
}

QStringList AppointmentMap::upcoming(const QMultiMap<QDate, QString>& map, QDate first, int days)
{
    QStringList paths;
    for (int day = 0; day < days; ++day)
        paths.append(map.values(first.addDays(day)));
    return paths;
}
