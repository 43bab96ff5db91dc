// The password file reader, PassMan::load. Whatever the file holds, loading
// must not crash; a file that ends early or holds what the stream cannot read
// loads as no user at all, and a sound one loads every name with its hash.
// Saving what was loaded shows it: the saved file lists the same names, each
// once, highest name first, each with a hash that the file gave that name;
// a damaged file's bytes are kept beside the new one.

#include "fuzzsupport.h"

#include "passman.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <algorithm>
#include <optional>

namespace {

using Entry = QPair<QString, QByteArray>;

// Reads the password file from its description: quint32 count, then count
// entries of a name (quint32 byte count, FF FF FF FF for null, UTF-16
// big-endian) and a hash (quint32 byte count, FF FF FF FF for null, bytes).
class PasswordFormat {
public:
    explicit PasswordFormat(const QByteArray& bytes) : m_bytes(bytes) {}

    std::optional<QList<Entry>> entries()
    {
        QList<Entry> result;
        quint32 count = 0;
        if (!number(count))
            return std::nullopt;
        for (quint32 i = 0; i < count; ++i) {
            QByteArray name;
            QByteArray hash;
            if (!block(name, true) || !block(hash, false))
                return std::nullopt;
            QString text(name.size() / 2, Qt::Uninitialized);
            for (int c = 0; c < text.size(); ++c)
                text[c] = QChar(ushort(uchar(name[2 * c]) << 8 | uchar(name[2 * c + 1])));
            result.append(Entry(text, hash));
        }
        return result;
    }

    int consumed() const { return m_pos; }

private:
    bool number(quint32& value)
    {
        if (m_bytes.size() - m_pos < 4)
            return false;
        const auto* p = reinterpret_cast<const unsigned char*>(m_bytes.constData()) + m_pos;
        value = quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
        m_pos += 4;
        return true;
    }
    bool block(QByteArray& out, bool utf16)
    {
        quint32 length = 0;
        if (!number(length))
            return false;
        if (length == 0xFFFFFFFFu)
            return true;
        if ((utf16 && length % 2 != 0) || length > quint32(m_bytes.size() - m_pos))
            return false;
        out = m_bytes.mid(m_pos, int(length));
        m_pos += int(length);
        return true;
    }

    const QByteArray& m_bytes;
    int m_pos = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = Fuzz::bytes(data, size);
    const QString path = Fuzz::freshDir(QStringLiteral("passman")) + QStringLiteral(".nurvopass");
    FUZZ_CHECK(Fuzz::writeFile(path, input));

    const std::optional<QList<Entry>> expected = PasswordFormat(input).entries();

    PassMan passwords(path);
    passwords.load();
    FUZZ_CHECK(passwords.save());

    const QByteArray saved = Fuzz::readFile(path);
    PasswordFormat savedFormat(saved);
    const std::optional<QList<Entry>> written = savedFormat.entries();
    FUZZ_CHECK(written.has_value());
    FUZZ_CHECK(savedFormat.consumed() == saved.size());

    if (!expected) {
        FUZZ_CHECK(written->isEmpty());
        // The damaged bytes are not lost: they stand beside the new file.
        FUZZ_CHECK(input.isEmpty() || Fuzz::readFile(path + QStringLiteral(".damaged")) == input);
        return 0;
    }
    // Every name of the file once, in descending order (a null and an empty
    // name are one name), each with one of the hashes the file gave it.
    for (int i = 1; i < written->size(); ++i)
        FUZZ_CHECK(written->at(i - 1).first > written->at(i).first);
    for (const Entry& entry : *expected) {
        const auto found = std::find_if(written->cbegin(), written->cend(),
                                        [&entry](const Entry& w) { return w.first == entry.first; });
        FUZZ_CHECK(found != written->cend());
    }
    for (const Entry& entry : *written)
        FUZZ_CHECK(std::find(expected->cbegin(), expected->cend(), entry) != expected->cend());
    return 0;
}
