// The data root's "config.xml": the readers Config::userList and
// Config::getId, and IdGen::generate, which reads a counter to hand out a new
// item file path. The input is the file, optionally followed by a NUL byte
// and a user name (UTF-8) for Config::addUser.
//
// Whatever the file holds: nothing crashes; the constructor and the readers
// leave an existing file byte for byte as it was; a file that does not parse
// gives no users and no counters and takes no change; a file that parses
// still parses after any change; and IdGen never hands out the path of an
// existing item file, nor the same path twice.

#include "fuzzsupport.h"

#include "records/config.h"
#include "records/idgen.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QEvent>
#include <QFileInfo>

namespace {

const char* const kCounters[] = {"appointment", "symptom", "allergen", "drug",
                                 "investigation", "surgery", "vaccine", "familyhistory"};
const char* const kPrefixes[] = {"app", "sym", "all", "dru", "inv", "sur", "vac", "fam"};

bool parses(const QByteArray& bytes)
{
    return QDomDocument().setContent(bytes);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // IdGen releases its Config with deleteLater(), which needs an
    // application object to deliver it.
    new QCoreApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = Fuzz::bytes(data, size);
    const int nul = input.indexOf('\0');
    const QByteArray file = nul < 0 ? input : input.left(nul);
    QString user = nul < 0 ? QStringLiteral("new user") : QString::fromUtf8(input.mid(nul + 1));

    const QString root = Fuzz::freshDir(QStringLiteral("root"));
    const QString path = root + QStringLiteral("config.xml");
    FUZZ_CHECK(Fuzz::writeFile(path, file));
    const bool sound = parses(file);

    {
        Config config(root);
        const QStringList users = config.userList();
        QStringList ids;
        for (const char* counter : kCounters)
            ids.append(config.getId(QString::fromLatin1(counter)));
        FUZZ_CHECK(Fuzz::readFile(path) == file);
        if (!sound) {
            FUZZ_CHECK(users.isEmpty());
            for (const QString& id : ids)
                FUZZ_CHECK(id.isEmpty());
        }

        const QString before = user;
        config.addUser(user);
        const QByteArray added = Fuzz::readFile(path);
        if (!sound) {
            FUZZ_CHECK(added == file);
            FUZZ_CHECK(user == before);
        } else {
            FUZZ_CHECK(parses(added));
            // A listed user shows there is a user list to add to.
            if (user != before && !users.isEmpty())
                FUZZ_CHECK(config.userList().contains(user));
        }
        config.removeUser(user);
        FUZZ_CHECK(sound ? parses(Fuzz::readFile(path)) : Fuzz::readFile(path) == file);
    }

    // Every kind's first two numbers already have files: IdGen must never
    // hand out one of those paths, nor one path twice.
    const QString folder = root + QStringLiteral("user");
    Fuzz::freshDir(QStringLiteral("root/user"));
    for (const char* prefix : kPrefixes) {
        for (int n = 1; n <= 2; ++n)
            FUZZ_CHECK(Fuzz::writeFile(folder + QLatin1Char('/') + QLatin1String(prefix) + QString::number(n) +
                                           QStringLiteral(".xml"),
                                       QByteArray("x")));
    }
    const QByteArray current = Fuzz::readFile(path);
    {
        IdGen ids(folder);
        for (int kind = 0; kind < 8; ++kind) {
            const QString first = ids.generate(IdGen::FileKind(kind));
            FUZZ_CHECK(first.isEmpty() || !QFileInfo::exists(first));
            const QString second = ids.generate(IdGen::FileKind(kind));
            FUZZ_CHECK(second.isEmpty() || !QFileInfo::exists(second));
            FUZZ_CHECK(second.isEmpty() || second != first);
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Delivering one type of event leaves the delivered entries in the
    // thread's list of posted events; only a pass over every type drops
    // them. Without it the list grows by one entry per input for as long as
    // the run lasts, where the leak checker cannot see it.
    QCoreApplication::sendPostedEvents();
    if (!sound)
        FUZZ_CHECK(Fuzz::readFile(path) == current);
    else
        FUZZ_CHECK(parses(Fuzz::readFile(path)));
    return 0;
}
