// The keyword index reader, Engine::load. Whatever the "index" file holds,
// loading must not crash; a file that is damaged or cut short anywhere loads
// as an empty index, and a sound one loads exactly its pairs. Saving what was
// loaded shows both sides: the saved file holds the same records (the order
// across keys is the hash's own) or none at all, the kind filter survives the
// load, and the bytes of a damaged file are kept beside the new one.

#include "fuzzsupport.h"

#include "search-engine/engine.h"

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <optional>

namespace {

// Reads the index format straight from its description: quint32 N, then N
// records of key, qint32 Julian day, location, kind byte, disease; strings
// are a quint32 byte count (FF FF FF FF for null) and UTF-16 big-endian
// code units.
class IndexFormat {
public:
    explicit IndexFormat(const QByteArray& bytes) : m_bytes(bytes) {}

    // Each record's bytes, in file order; nothing when the file is damaged.
    std::optional<QList<QByteArray>> records()
    {
        QList<QByteArray> result;
        if (m_bytes.isEmpty())
            return result;
        quint32 count = 0;
        if (!number(count))
            return std::nullopt;
        for (quint32 i = 0; i < count; ++i) {
            const int start = m_pos;
            if (!string() || !skip(4) || !string() || !skip(1) || !string())
                return std::nullopt;
            // One hash key stands for the null and the empty key alike, so
            // the file may give back either form of it.
            QByteArray record = m_bytes.mid(start, m_pos - start);
            if (record.startsWith(QByteArray(4, '\xff')))
                record.replace(0, 4, QByteArray(4, '\0'));
            result.append(record);
        }
        return result;
    }

private:
    bool skip(qint64 n)
    {
        if (n > m_bytes.size() - m_pos)
            return false;
        m_pos += int(n);
        return true;
    }
    bool number(quint32& value)
    {
        if (!skip(4))
            return false;
        const auto* p = reinterpret_cast<const unsigned char*>(m_bytes.constData()) + m_pos - 4;
        value = quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
        return true;
    }
    bool string()
    {
        quint32 length = 0;
        if (!number(length))
            return false;
        if (length == 0xFFFFFFFFu)
            return true;
        // UTF-16 comes in whole code units; half of one is damage.
        return length % 2 == 0 && skip(length);
    }

    const QByteArray& m_bytes;
    int m_pos = 0;
};

int countKeys(const QList<QByteArray>& records, bool empty)
{
    // A record starts with its key's byte count: 0 is the key that the empty
    // query equals.
    return int(std::count_if(records.cbegin(), records.cend(),
                             [empty](const QByteArray& r) { return r.startsWith(QByteArray(4, '\0')) == empty; }));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = Fuzz::bytes(data, size);
    const QString dir = Fuzz::freshDir(QStringLiteral("index"));
    const QString path = dir + QStringLiteral("index");
    FUZZ_CHECK(Fuzz::writeFile(path, input));

    const std::optional<QList<QByteArray>> expected = IndexFormat(input).records();

    Engine engine(dir);
    engine.setFilter(0x55, true);
    engine.load();
    FUZZ_CHECK(engine.filter() == 0x55);
    engine.setFilter(0x55, false);

    // The empty query: exact search finds the pairs of the empty key, partial
    // search every other pair, each once.
    const QList<QByteArray> loaded = expected.value_or(QList<QByteArray>());
    FUZZ_CHECK(engine.exactSearch(QString()).size() == countKeys(loaded, true));
    FUZZ_CHECK(engine.partialSearch(QString()).size() == countKeys(loaded, false));

    engine.save();
    const QByteArray saved = Fuzz::readFile(path);
    std::optional<QList<QByteArray>> written = IndexFormat(saved).records();
    FUZZ_CHECK(written.has_value());
    qsizetype recordBytes = 0;
    for (const QByteArray& record : *written)
        recordBytes += record.size();
    FUZZ_CHECK(saved.size() == 4 + recordBytes);

    QList<QByteArray> want = loaded;
    std::sort(want.begin(), want.end());
    std::sort(written->begin(), written->end());
    FUZZ_CHECK(*written == want);

    if (!expected && !input.isEmpty())
        FUZZ_CHECK(Fuzz::readFile(path + QStringLiteral(".damaged")) == input);
    return 0;
}
