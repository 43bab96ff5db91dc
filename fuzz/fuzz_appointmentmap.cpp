// The appointment map reader, AppointmentMap::load. Whatever "appoint_list"
// holds, loading must not crash. A file that breaks off loads the pairs
// stored whole before the break; a sound one loads exactly its pairs, in its
// order; one with bytes after its counted pairs loads those pairs. Every file that is not exactly
// its pairs is kept beside the new one when a pair is added, and the new
// file holds the old pairs and the new one.

#include "fuzzsupport.h"

#include "records/appointmentmap.h"

#include <QList>
#include <QPair>

#include <algorithm>

namespace
{

// One pair as the file stores it: the Julian day and the path's string
// bytes, its byte count included (FF FF FF FF alone for the null string).
using Pair = QPair<quint32, QByteArray>;

// Reads the format straight from its description: quint32 N, then N pairs
// of quint32 Julian day and a string (quint32 byte count, FF FF FF FF for
// null, then UTF-16 big-endian code units).
struct MapFormat {
    explicit MapFormat(const QByteArray& bytes) : bytes(bytes) {}

    // The pairs in file order, up to the first one that breaks off; `broken`
    // tells whether one did.
    QList<Pair> pairs()
    {
        QList<Pair> result;
        quint32 count = 0;
        if (!number(count)) {
            broken = true;
            return result;
        }
        for (quint32 i = 0; i < count; ++i) {
            quint32 day = 0;
            quint32 length = 0;
            broken = true;
            if (!number(day))
                return result;
            const int start = pos;
            if (!number(length))
                return result;
            if (length != 0xFFFFFFFFu) {
                if (length % 2 != 0 || length > quint32(bytes.size() - pos))
                    return result;
                pos += int(length);
            }
            broken = false;
            result.append({day, bytes.mid(start, pos - start)});
        }
        return result;
    }

    bool number(quint32& value)
    {
        if (bytes.size() - pos < 4)
            return false;
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + pos;
        value = quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
        pos += 4;
        return true;
    }

    const QByteArray& bytes;
    int pos = 0;
    bool broken = false;
};

QByteArray utf16(const QString& text)
{
    if (text.isNull())
        return QByteArray(4, '\xff');
    const quint32 length = quint32(text.size() * 2);
    QByteArray out;
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((length >> shift) & 0xff));
    for (QChar c : text) {
        out.append(char(c.unicode() >> 8));
        out.append(char(c.unicode() & 0xff));
    }
    return out;
}

// The map's pairs in the order the file stores them: its iteration order
// backwards.
QList<Pair> stored(const QMultiMap<QDate, QString>& map)
{
    QList<Pair> result;
    for (auto it = map.cend(); it != map.cbegin();) {
        --it;
        result.append({it.key().isValid() ? quint32(it.key().toJulianDay()) : 0u, utf16(it.value())});
    }
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = Fuzz::bytes(data, size);
    const QString dir = Fuzz::freshDir(QStringLiteral("appointmentmap"));
    const QString path = dir + QStringLiteral("appoint_list");
    FUZZ_CHECK(Fuzz::writeFile(path, input));

    MapFormat format(input);
    const QList<Pair> expected = format.pairs();
    const bool whole = !format.broken && format.pos == input.size();

    AppointmentMap map(path);
    const bool loaded = map.load();
    FUZZ_CHECK(loaded == whole);
    // The map orders by date, the latest first as stored, and keeps the
    // file's order among the pairs of one date.
    QList<Pair> want = expected;
    std::stable_sort(want.begin(), want.end(), [](const Pair& a, const Pair& b) { return a.first > b.first; });
    FUZZ_CHECK(stored(map.map()) == want);
    if (whole && want == expected)
        FUZZ_CHECK(AppointmentMap::toBytes(map.map()) == input);

    const QString added = QStringLiteral("/d/alice/app9.xml");
    map.insert(QDate(2011, 1, 1), added);
    FUZZ_CHECK(map.save());
    const QByteArray saved = Fuzz::readFile(path);
    MapFormat written(saved);
    const QList<Pair> after = written.pairs();
    FUZZ_CHECK(!written.broken && written.pos == saved.size());
    FUZZ_CHECK(after.size() == want.size() + 1);
    FUZZ_CHECK(after.contains(Pair{2455563u, utf16(added)}));
    for (const Pair& pair : want)
        FUZZ_CHECK(after.contains(pair));

    if (!whole && !input.isEmpty())
        FUZZ_CHECK(Fuzz::readFile(path + QStringLiteral(".damaged")) == input);
    else
        FUZZ_CHECK(Fuzz::readFile(path + QStringLiteral(".damaged")).isNull());
    return 0;
}
