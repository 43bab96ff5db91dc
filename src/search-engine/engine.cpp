#include "search-engine/engine.h"

#include <QByteArrayView>
#include <QDataStream>
#include <QFile>
#include <QHash>
#include <QtEndian>
#include <QSaveFile>

#include <vector>

namespace {

// Writes `bytes` as the whole file at `path`; the old file stays whole when
// anything fails.
bool writeWhole(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // Unbuffered, so that a short write (a full disk, a size limit) shows in
    // write()'s result: a buffered save file would flush part of the bytes at
    // commit() and still report success with the file cut short.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

// Reads an index file held in memory. It accepts and refuses exactly what
// a version 12 QDataStream reading the same records would, but decodes the
// strings in place and shares repeated ones: a key's records lie together
// in the file and an item's path comes once per keyword, so most strings of
// a big index are repeats.
class IndexReader {
public:
    explicit IndexReader(const QByteArray& bytes)
        : m_pos(reinterpret_cast<const uchar*>(bytes.constData())), m_end(m_pos + bytes.size())
    {
    }

    // False when the bytes run out or a string is malformed; `index` then
    // holds part of the file.
    bool read(QMultiHash<QString, IndexItem>& index)
    {
        quint32 count = 0;
        if (!number(count))
            return false;
        QString key;
        QByteArrayView keyBytes;
        for (quint32 i = 0; i < count; ++i) {
            QByteArrayView raw;
            bool isNull = false;
            if (!stringBytes(raw, isNull))
                return false;
            if (i == 0 || isNull != key.isNull() || raw != keyBytes) {
                key = decode(raw, isNull);
                keyBytes = raw;
            }
            quint32 day = 0;
            QString location;
            QString disease;
            if (!number(day) || !shared(location) || m_pos == m_end)
                return false;
            const quint8 type = *m_pos++;
            if (!shared(disease))
                return false;
            const qint32 julianDay = qint32(day);
            index.insert(key, IndexItem(julianDay == 0 ? QDate() : QDate::fromJulianDay(julianDay), location, type,
                                        disease));
        }
        return true;
    }

private:
    bool number(quint32& value)
    {
        if (m_end - m_pos < 4)
            return false;
        value = qFromBigEndian<quint32>(m_pos);
        m_pos += 4;
        return true;
    }

    // A string's UTF-16 bytes as stored: FF FF FF FF is the null string, an
    // odd byte count is refused as a stream would refuse it.
    bool stringBytes(QByteArrayView& raw, bool& isNull)
    {
        quint32 length = 0;
        if (!number(length))
            return false;
        isNull = length == 0xffffffffu;
        if (isNull) {
            raw = QByteArrayView();
            return true;
        }
        if ((length & 1) != 0 || quint64(m_end - m_pos) < length)
            return false;
        raw = QByteArrayView(m_pos, qsizetype(length));
        m_pos += length;
        return true;
    }

    static QString decode(QByteArrayView raw, bool isNull)
    {
        if (isNull)
            return QString();
        if (raw.isEmpty())
            return QString(QLatin1String(""));
        QString text(raw.size() / 2, Qt::Uninitialized);
        qFromBigEndian<char16_t>(raw.data(), raw.size() / 2, text.data());
        return text;
    }

    // Reads a string, handing out the same string object for the same bytes.
    bool shared(QString& text)
    {
        QByteArrayView raw;
        bool isNull = false;
        if (!stringBytes(raw, isNull))
            return false;
        if (raw.isEmpty()) {
            text = decode(raw, isNull);
            return true;
        }
        auto it = m_seen.constFind(raw);
        if (it == m_seen.cend())
            it = m_seen.insert(raw, decode(raw, false));
        text = it.value();
        return true;
    }

    const uchar* m_pos;
    const uchar* m_end;
    // Views into the file's bytes, which outlive the reader.
    QHash<QByteArrayView, QString> m_seen;
};

} // namespace

Engine::Engine(const QString& directory, QObject* parent)
    : QObject(parent), m_path(directory + QStringLiteral("index")), m_filter(0)
{
}

void Engine::create()
{
    writeWhole(m_path, QByteArray());
}

void Engine::load()
{
    m_index.clear();
    m_damaged.clear();

    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    file.close();
    if (bytes.isEmpty())
        return;

    QMultiHash<QString, IndexItem> index;
    if (!IndexReader(bytes).read(index)) {
        // A damaged or cut-short file loads as nothing at all, but its bytes
        // are kept for the next save to put aside.
        m_damaged = bytes;
        return;
    }
    m_index = std::move(index);
}

void Engine::save()
{
    // The file is written from the last pair back to the first, so that
    // reading it with multi-insertion gives each key its entries back newest
    // first. Hash iterators only go forward, hence the list of pairs.
    std::vector<QMultiHash<QString, IndexItem>::const_iterator> pairs;
    pairs.reserve(size_t(m_index.size()));
    for (auto it = m_index.cbegin(); it != m_index.cend(); ++it)
        pairs.push_back(it);

    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_4_6);
        out.setByteOrder(QDataStream::BigEndian);
        out << quint32(pairs.size());
        for (auto it = pairs.crbegin(); it != pairs.crend(); ++it)
            out << (*it).key() << (*it).value();
    }

    if (!m_damaged.isEmpty() && !keepDamagedFile())
        return;
    if (writeWhole(m_path, bytes))
        m_damaged.clear();
}

bool Engine::keepDamagedFile()
{
    // An earlier copy of other bytes is never overwritten: the next free
    // numbered name is taken instead.
    const QString base = m_path + QStringLiteral(".damaged");
    for (int n = 0; n < 1000; ++n) {
        const QString name = n == 0 ? base : base + QLatin1Char('.') + QString::number(n);
        QFile existing(name);
        if (!existing.exists())
            return writeWhole(name, m_damaged);
        if (existing.open(QIODevice::ReadOnly) && existing.readAll() == m_damaged)
            return true;
    }
    return false;
}

void Engine::addItem(const QString& key, const IndexItem& entry)
{
    m_index.insert(key, entry);
}

bool Engine::removeItem(const QString& key, const IndexItem& entry)
{
    return m_index.remove(key, entry) > 0;
}

QList<QString> Engine::keys(const IndexItem& entry) const
{
    QList<QString> result;
    for (auto it = m_index.cbegin(); it != m_index.cend(); ++it) {
        if (it.value() == entry)
            result.append(it.key());
    }
    return result;
}

bool Engine::passes(const IndexItem& entry) const
{
    if (m_filter == 0)
        return true;
    const quint8 type = entry.type();
    return type >= 1 && type <= 7 && (m_filter & (1u << (type - 1))) != 0;
}

QList<IndexItem> Engine::exactSearch(const QString& query) const
{
    QList<IndexItem> result;
    for (auto it = m_index.constFind(query); it != m_index.cend() && it.key() == query; ++it) {
        if (passes(it.value()))
            result.append(it.value());
    }
    return result;
}

QList<IndexItem> Engine::partialSearch(const QString& query) const
{
    // Each distinct key is tested once and a matching key's pairs are then
    // taken in one run. uniqueKeys() lists the keys in the order in which the
    // multi-hash walks its pairs, so the hits come in the index's own order.
    QList<IndexItem> result;
    const QList<QString> distinct = m_index.uniqueKeys();
    for (const QString& key : distinct) {
        if (key == query || !key.contains(query, Qt::CaseInsensitive))
            continue;
        auto it = m_index.constFind(key);
        const QString* const node = &it.key();
        for (; it != m_index.cend() && &it.key() == node; ++it) {
            if (passes(it.value()))
                result.append(it.value());
        }
    }
    return result;
}

void Engine::setFilter(int bit, bool on)
{
    if (on)
        m_filter = quint8(m_filter | bit);
    else
        m_filter = quint8(m_filter & ~bit);
}

quint8 Engine::filter() const
{
    return m_filter;
}
