#include "search-engine/engine.h"

#include "records/filebatch.h"
#include "records/savefile.h"

#include <QBuffer>
#include <QByteArrayView>
#include <QFile>
#include <QtEndian>

#include <vector>

namespace {

// Reads an index file. It accepts and refuses exactly what a version 12
// QDataStream reading the same records would, but reads the file in pieces
// into one reused buffer and decodes strings straight from it. A key's
// records lie together in the file, so one key string serves them all.
// (Sharing the item paths too, through a table, was measured slower: the
// table's look-ups miss the cache more than the allocations they save.)
class IndexReader {
public:
    IndexReader(QIODevice& device, qint64 size) : m_device(device), m_unread(size) {}

    // False when the bytes run out or a string is malformed; `index` then
    // holds part of the file.
    bool read(QMultiHash<QString, IndexItem>& index)
    {
        quint32 count = 0;
        if (!number(count))
            return false;
        QString key;
        for (quint32 i = 0; i < count; ++i) {
            QByteArrayView raw;
            bool isNull = false;
            if (!stringBytes(raw, isNull))
                return false;
            if (i == 0 || isNull != key.isNull() || raw != QByteArrayView(m_keyBytes)) {
                decode(raw, isNull, key);
                m_keyBytes = raw.toByteArray();
            }
            quint32 day = 0;
            QString location;
            QString disease;
            quint8 type = 0;
            if (!number(day) || !string(location) || !byte(type) || !diseaseName(disease))
                return false;
            const qint32 julianDay = qint32(day);
            const QDate date = julianDay == 0 ? QDate() : QDate::fromJulianDay(julianDay);
            index.insert(key, IndexItem(date, std::move(location), type, std::move(disease)));
        }
        return true;
    }

private:
    // Makes `n` bytes lie at m_pos, reading more of the file as needed; false
    // when the file ends first.
    bool ensure(qint64 n)
    {
        const qint64 have = m_buffer.size() - m_pos;
        if (have >= n)
            return true;
        if (n - have > m_unread)
            return false;
        m_buffer.remove(0, m_pos);
        m_pos = 0;
        const qint64 want = qMin(m_unread, qMax(n - have, qint64(1) << 20));
        m_buffer.resize(qsizetype(have + want));
        qint64 got = 0;
        while (got < want) {
            const qint64 r = m_device.read(m_buffer.data() + have + got, want - got);
            if (r <= 0)
                break;
            got += r;
        }
        m_unread -= got;
        m_buffer.resize(qsizetype(have + got));
        return got >= n - have;
    }

    bool number(quint32& value)
    {
        if (!ensure(4))
            return false;
        value = qFromBigEndian<quint32>(m_buffer.constData() + m_pos);
        m_pos += 4;
        return true;
    }

    bool byte(quint8& value)
    {
        if (!ensure(1))
            return false;
        value = quint8(m_buffer.at(m_pos++));
        return true;
    }

    // A string's UTF-16 bytes as stored, valid until the next read: FF FF FF
    // FF is the null string, an odd byte count is refused as a stream would
    // refuse it.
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
        if ((length & 1) != 0 || !ensure(length))
            return false;
        raw = QByteArrayView(m_buffer.constData() + m_pos, qsizetype(length));
        m_pos += length;
        return true;
    }

    static void decode(QByteArrayView raw, bool isNull, QString& text)
    {
        if (isNull) {
            text = QString();
        } else if (raw.isEmpty()) {
            text = QString(QLatin1String(""));
        } else {
            // A new string of exactly the size: growing an empty one with
            // resize() leaves half as much room again unused, in every path
            // of the index.
            text = QString(raw.size() / 2, Qt::Uninitialized);
            qFromBigEndian<char16_t>(raw.data(), raw.size() / 2, text.data());
        }
    }

    bool string(QString& text)
    {
        QByteArrayView raw;
        bool isNull = false;
        if (!stringBytes(raw, isNull))
            return false;
        decode(raw, isNull, text);
        return true;
    }

    // Disease names are few and come back all over the file, so the last
    // ones met are kept and handed out again rather than made anew for
    // every entry that carries one.
    bool diseaseName(QString& text)
    {
        QByteArrayView raw;
        bool isNull = false;
        if (!stringBytes(raw, isNull))
            return false;
        if (isNull || raw.isEmpty()) {
            decode(raw, isNull, text);
            return true;
        }
        for (const Recent& recent : m_diseases) {
            if (recent.raw == raw) {
                text = recent.text;
                return true;
            }
        }
        decode(raw, isNull, text);
        Recent& slot = m_diseases[m_nextDisease];
        m_nextDisease = (m_nextDisease + 1) % kRecentDiseases;
        slot.raw = raw.toByteArray();
        slot.text = text;
        return true;
    }

    struct Recent {
        QByteArray raw;
        QString text;
    };
    static constexpr int kRecentDiseases = 8;

    QIODevice& m_device;
    qint64 m_unread;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    QByteArray m_keyBytes;
    Recent m_diseases[kRecentDiseases];
    int m_nextDisease = 0;
};

// Writes index records in the form a version 12, big-endian QDataStream
// gives them, into one reused piece of memory that goes to the file whenever
// it fills: no copy of the whole file, and no stream call per field. The
// piece grows with what is written, up to about its flushing size, so that a
// small index costs a small piece rather than a megabyte made and cleared.
class IndexWriter {
public:
    explicit IndexWriter(QIODevice& device) : m_device(device) {}

    void number(quint32 value)
    {
        qToBigEndian(value, room(4));
        m_used += 4;
    }

    void byte(quint8 value)
    {
        *room(1) = char(value);
        m_used += 1;
    }

    // A null string is the byte count FF FF FF FF alone; any other is its
    // UTF-16 byte count and code units, big-endian.
    void string(const QString& text)
    {
        if (text.isNull()) {
            number(0xffffffffu);
            return;
        }
        const qsizetype units = text.size();
        number(quint32(units * 2));
        qToBigEndian<char16_t>(text.utf16(), units, room(size_t(units) * 2));
        m_used += size_t(units) * 2;
    }

    bool full() const { return m_used >= size_t(kPieceSize); }

    bool flush()
    {
        const qint64 length = qint64(m_used);
        m_used = 0;
        return m_device.write(m_piece.data(), length) == length;
    }

private:
    static constexpr qint64 kPieceSize = qint64(1) << 20;

    // Space for `n` more bytes. The vector's own growth doubles its room, so
    // the piece is made anew only a few times per save.
    char* room(size_t n)
    {
        if (m_used + n > m_piece.size())
            m_piece.resize(m_used + n);
        return m_piece.data() + m_used;
    }

    QIODevice& m_device;
    std::vector<char> m_piece;
    size_t m_used = 0;
};

} // namespace

Engine::Engine(const QString& directory, QObject* parent)
    : QObject(parent), m_path(directory + QStringLiteral("index")), m_filter(0)
{
}

void Engine::create()
{
    saveWholeFile(m_path, QByteArray());
}

void Engine::load()
{
    m_index.clear();
    m_damaged.clear();
    m_unreadable = false;

    // A file that a save of several files has changed already reads as it
    // will be.
    if (const std::optional<QByteArray> staged = FileBatch::staged(m_path)) {
        QBuffer file;
        file.setData(*staged);
        file.open(QIODevice::ReadOnly);
        read(file);
        return;
    }
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        m_unreadable = file.exists();
        return;
    }
    read(file);
}

void Engine::read(QIODevice& file)
{
    if (file.size() == 0)
        return;

    QMultiHash<QString, IndexItem> index;
    if (!IndexReader(file, file.size()).read(index)) {
        // A damaged or cut-short file loads as nothing at all, but its bytes
        // are kept for the next save to put aside.
        file.seek(0);
        m_damaged = file.readAll();
        return;
    }
    m_index = std::move(index);
}

bool Engine::save()
{
    // A file that is there but could not be read may hold every entry; it is
    // never replaced by what this engine holds.
    if (m_unreadable)
        return false;
    if (!m_damaged.isEmpty() && !keepDamagedFile())
        return false;
    if (FileBatch* batch = FileBatch::current()) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!write(buffer))
            return false;
        batch->write(m_path, bytes);
    } else {
        SaveFile file(m_path);
        if (!file.open() || !write(file.device()) || !file.commit())
            return false;
    }
    m_damaged.clear();
    return true;
}

bool Engine::write(QIODevice& file) const
{
    // The file is written from the last pair back to the first, so that
    // reading it with multi-insertion gives each key its entries back newest
    // first. Hash iterators only go forward, hence the list of pairs.
    std::vector<QMultiHash<QString, IndexItem>::const_iterator> pairs;
    pairs.reserve(size_t(m_index.size()));
    for (auto it = m_index.cbegin(); it != m_index.cend(); ++it)
        pairs.push_back(it);

    IndexWriter writer(file);
    writer.number(quint32(pairs.size()));
    for (auto it = pairs.crbegin(); it != pairs.crend(); ++it) {
        const IndexItem& entry = (*it).value();
        writer.string((*it).key());
        const QDate date = entry.date();
        writer.number(quint32(qint32(date.isValid() ? date.toJulianDay() : 0)));
        writer.string(entry.location());
        writer.byte(entry.type());
        writer.string(entry.disease());
        if (writer.full() && !writer.flush())
            return false;
    }
    return writer.flush();
}

bool Engine::keepDamagedFile()
{
    return keepDamagedCopy(m_path, m_damaged);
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

QList<QPair<QString, IndexItem>> Engine::pairsOf(const QString& location) const
{
    QList<QPair<QString, IndexItem>> result;
    for (auto it = m_index.cbegin(); it != m_index.cend(); ++it) {
        if (it.value().location() == location)
            result.append(qMakePair(it.key(), it.value()));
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
