// The reader of the record that a save of several files leaves while it
// runs (BatchRecord::carryOut, as the opening of a user folder calls it).
// Whatever the record holds, the opening must not crash, and it never
// touches a file that no record may name: a person's file of the folder,
// the data root's "config.xml", another user's index, a file outside the
// data root. A record whose bytes do not give the checksum it ends with
// changes nothing at all.
//
// The first byte of the input chooses: odd, the rest is a record's body and
// its checksum line is added here, so that the fuzzer reaches the lines;
// even, the rest is the whole file as it is.

#include "fuzzsupport.h"

#include "records/batchrecord.h"

#include <QCryptographicHash>
#include <QDir>
#include <QMap>

namespace
{

QMap<QString, QByteArray> filesOf(const QString& folder)
{
    QMap<QString, QByteArray> files;
    const QStringList names{QStringLiteral("user/index"),       QStringLiteral("user/sym1.xml"),
                            QStringLiteral("user/notes.txt"),   QStringLiteral("user/index.dovid-old"),
                            QStringLiteral("bob/index"),        QStringLiteral("config.xml"),
                            QStringLiteral("../outside.txt"),   QStringLiteral("user/.index.dovid-save-0123abcd"),
                            QStringLiteral("user/.dovid-batch")};
    for (const QString& name : names)
        files.insert(name, Fuzz::readFile(folder + name));
    return files;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool summedHere = (data[0] & 1) != 0;
    QByteArray record = Fuzz::bytes(data + 1, size - 1);
    if (summedHere)
        record += "end " + QCryptographicHash::hash(record, QCryptographicHash::Sha256).toHex() + '\n';

    const QString home = Fuzz::freshDir(QStringLiteral("batchrecord"));
    const QString root = home + QStringLiteral("root/");
    FUZZ_CHECK(QDir().mkpath(root + QStringLiteral("user")) && QDir().mkpath(root + QStringLiteral("bob")));
    FUZZ_CHECK(Fuzz::writeFile(root + QStringLiteral("user/index"), "old index"));
    FUZZ_CHECK(Fuzz::writeFile(root + QStringLiteral("user/sym1.xml"), "old symptom"));
    FUZZ_CHECK(Fuzz::writeFile(root + QStringLiteral("user/notes.txt"), "a person's notes"));
    FUZZ_CHECK(Fuzz::writeFile(root + QStringLiteral("user/index.dovid-old"), "old index"));
    FUZZ_CHECK(Fuzz::writeFile(root + QStringLiteral("user/.index.dovid-save-0123abcd"), "new index"));
    FUZZ_CHECK(Fuzz::writeFile(root + QStringLiteral("bob/index"), "bob's index"));
    FUZZ_CHECK(Fuzz::writeFile(root + QStringLiteral("config.xml"), "the users"));
    FUZZ_CHECK(Fuzz::writeFile(home + QStringLiteral("outside.txt"), "outside the data root"));
    FUZZ_CHECK(Fuzz::writeFile(root + QStringLiteral("user/.dovid-batch"), record));
    const QMap<QString, QByteArray> before = filesOf(root);

    const BatchRecord::Outcome outcome = BatchRecord::carryOut(root + QStringLiteral("user"), {});

    const QMap<QString, QByteArray> after = filesOf(root);
    for (const char* stays : {"user/notes.txt", "bob/index", "config.xml", "../outside.txt"})
        FUZZ_CHECK(after.value(QLatin1String(stays)) == before.value(QLatin1String(stays)));
    const qsizetype endAt = record.lastIndexOf("\nend ");
    const bool sumHolds =
        endAt >= 0 && record.mid(endAt + 5) ==
                          QCryptographicHash::hash(record.left(endAt + 1), QCryptographicHash::Sha256).toHex() + '\n';
    if (!sumHolds) {
        FUZZ_CHECK(outcome == BatchRecord::Outcome::Foreign);
        FUZZ_CHECK(after == before);
    }
    return 0;
}
