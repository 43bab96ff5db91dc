/*
 * Writes and reads the index's record layout by hand: big-endian quint32 numbers, strings as a
 * byte count followed by UTF-16 units high byte first, and records of key, Julian day, location,
 * one kind byte and disease. decode reads a leading record count and then that many records
 * through a Reader that keeps a position and an ok flag. A short or malformed read clears ok and
 * later reads give zero or null, so damage anywhere empties the whole result.
 */
#include "indexbytes.h"

namespace IndexBytes {

QByteArray u32(quint32 value)
{
    QByteArray bytes;
    // Highest byte first: 0x01020304 gives the bytes 01 02 03 04.
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(char((value >> shift) & 0xff));
    return bytes;
}

QByteArray string(const QString& text)
{
    if (text.isNull())
        return u32(0xffffffffu);
    // The count is in bytes, not characters: "ab" gives 00 00 00 04 00 61 00 62; a character
    // beyond 16 bits is written as its two UTF-16 units.
    QByteArray bytes = u32(quint32(text.size() * 2));
    for (QChar c : text) {
        bytes.append(char(c.unicode() >> 8));
        bytes.append(char(c.unicode() & 0xff));
    }
    return bytes;
}

QByteArray record(const QString& key, qint32 day, const QString& location, quint8 type, const QString& disease)
{
    return string(key) + u32(quint32(day)) + string(location) + QByteArray(1, char(type)) + string(disease);
}

QByteArray record(const QString& key, const IndexItem& entry)
{
    // An invalid date is written as day 0, which decode turns back into a null QDate.
    const qint32 day = entry.date().isValid() ? qint32(entry.date().toJulianDay()) : 0;
    return record(key, day, entry.location(), entry.type(), entry.disease());
}

namespace {

struct Reader {
    const QByteArray& bytes;
    qsizetype pos = 0;
    bool ok = true;

    quint32 u32()
    {
        if (pos + 4 > bytes.size()) {
            ok = false;
            return 0;
        }
        quint32 value = 0;
        for (int i = 0; i < 4; ++i)
            value = (value << 8) | quint8(bytes[pos + i]);
        pos += 4;
        return value;
    }
    quint8 u8()
    {
        if (pos + 1 > bytes.size()) {
            ok = false;
            return 0;
        }
        return quint8(bytes[pos++]);
    }
    QString string()
    {
        const quint32 length = u32();
        // A null string ends here; an empty non-null one has length 0 and gets the empty Latin-1
        // text below, so null and empty stay apart through a round trip.
        if (!ok || length == 0xffffffffu)
            return QString();
        // An odd count cannot hold whole UTF-16 units, and a length past the end of the bytes is
        // damage; both clear ok.
        if (length % 2 != 0 || pos + qsizetype(length) > bytes.size()) {
            ok = false;
            return QString();
        }
        QString text(QLatin1String(""));
        for (quint32 i = 0; i < length; i += 2)
            text.append(QChar(ushort(quint8(bytes[pos + i]) << 8 | quint8(bytes[pos + i + 1]))));
        pos += length;
        return text;
    }
};

} // namespace

QList<Pair> decode(const QByteArray& bytes, bool* ok)
{
    Reader in{bytes};
    QList<Pair> pairs;
    const quint32 count = in.u32();
    // The count is not checked against the size: a huge count only stops when a read fails, and
    // bytes after the last counted record are never read.
    for (quint32 i = 0; i < count && in.ok; ++i) {
        const QString key = in.string();
        const qint32 day = qint32(in.u32());
        const QString location = in.string();
        const quint8 type = in.u8();
        const QString disease = in.string();
        // A record is appended even when one of its reads failed, but the list is thrown away
        // below whenever ok is false.
        pairs.append({key, IndexItem(day == 0 ? QDate() : QDate::fromJulianDay(day), location, type, disease)});
    }
    *ok = in.ok;
    return in.ok ? pairs : QList<Pair>();
}

} // namespace IndexBytes
