/*
 * Reads a keyword index file byte by byte for tests: a record count, then for each record a key, a
 * day number, a location, a kind byte and a disease, all big-endian. Reader keeps a position and a
 * failure flag that stays set, so after the first overrun every read gives zero or an empty
 * string. readIndexFile judges the whole file once, at the end.
 */
#include "indexfile.h"

#include <QtEndian>

#include "fileutil.h"

namespace
{

// A reader of the index file's big-endian fields that notes running past the end.
class Reader
{
public:
    explicit Reader(const QByteArray& bytes) : m_bytes(bytes) {}

    bool failed() const { return m_failed; }
    bool atEnd() const { return m_pos == m_bytes.size(); }

    quint32 u32()
    {
        if (!take(4))
            return 0;
        // take has already moved past the four bytes, so the value starts four bytes back.
        return qFromBigEndian<quint32>(m_bytes.constData() + m_pos - 4);
    }

    quint8 u8()
    {
        if (!take(1))
            return 0;
        return static_cast<quint8>(m_bytes.at(m_pos - 1));
    }

    // A string as a byte count and UTF-16 big-endian code units; the count
    // FF FF FF FF stands for the null string.
    QString string(bool* isNull)
    {
        const quint32 count = u32();
        *isNull = count == 0xFFFFFFFFu;
        if (*isNull || m_failed)
            return QString();
        // An odd byte count cannot hold whole UTF-16 units and marks the file bad; a count of 6
        // reads three characters.
        if (count % 2 != 0 || !take(count)) {
            m_failed = true;
            return QString();
        }
        QString text;
        for (quint32 i = 0; i < count; i += 2)
            text.append(QChar(qFromBigEndian<quint16>(m_bytes.constData() + m_pos - count + i)));
        return text;
    }

private:
    bool take(qint64 n)
    {
        if (m_failed || m_pos + n > m_bytes.size()) {
            m_failed = true;
            return false;
        }
        m_pos += n;
        return true;
    }

    QByteArray m_bytes;
    qint64 m_pos = 0;
    bool m_failed = false;
};

} // namespace

QList<IndexPair> readIndexFile(const QString& path, bool* ok)
{
    const QByteArray bytes = TestFiles::read(path);
    Reader in(bytes);
    QList<IndexPair> pairs;
    const quint32 count = in.u32();
    // A count larger than the records present stops at the first failed read instead of looping on
    // through zeros.
    for (quint32 i = 0; i < count && !in.failed(); ++i) {
        IndexPair pair;
        bool keyNull = false;
        pair.key = in.string(&keyNull);
        pair.julianDay = static_cast<qint32>(in.u32());
        bool locationNull = false;
        pair.location = in.string(&locationNull);
        pair.kind = in.u8();
        pair.disease = in.string(&pair.diseaseNull);
        pairs.append(pair);
    }
    *ok = !bytes.isEmpty() && !in.failed() && in.atEnd();
    return pairs;
}

QList<IndexPair> pairsOf(const QList<IndexPair>& pairs, const QString& key)
{
    QList<IndexPair> found;
    for (const IndexPair& pair : pairs) {
        if (pair.key == key)
            found.append(pair);
    }
    return found;
}
