// IdGen::generate, which reads a counter of the data root's "config.xml" to
// hand out the path of a new item file. The input is the file, up to a NUL
// byte if there is one, so that the inputs of fuzz_config serve here too.
//
// Whatever the file holds: nothing crashes; a file that does not parse takes
// no change; a file that parses still parses afterwards; and IdGen never
// hands out the path of an existing item file, nor the same path twice, and
// leaves the item files alone.

#include "fuzzsupport.h"

#include "records/idgen.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QEvent>
#include <QFileInfo>

#include <iterator>

namespace {

const char* const kPrefixes[] = {"app", "sym", "all", "dru", "inv", "sur", "vac", "fam"};
const int kNumbersTaken = 2;

bool parses(const QByteArray& bytes)
{
    return QDomDocument().setContent(bytes);
}

// The user folder, where every kind's first numbers already have files.
// IdGen only hands out paths, so the folder is made once and checked after
// every input.
QString itemFolder()
{
    static const QString folder = [] {
        const QString path = Fuzz::freshDir(QStringLiteral("root/user"));
        for (const char* prefix : kPrefixes) {
            for (int n = 1; n <= kNumbersTaken; ++n)
                FUZZ_CHECK(Fuzz::writeFile(path + QLatin1String(prefix) + QString::number(n) + QStringLiteral(".xml"),
                                           QByteArray("x")));
        }
        return path;
    }();
    return folder;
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

    const QString folder = itemFolder();
    const QString root = Fuzz::freshDir(QStringLiteral("root"), QStringLiteral("user"));
    const QString path = root + QStringLiteral("config.xml");
    FUZZ_CHECK(Fuzz::writeFile(path, file));
    const bool sound = parses(file);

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
        FUZZ_CHECK(Fuzz::readFile(path) == file);
    else
        FUZZ_CHECK(parses(Fuzz::readFile(path)));
    FUZZ_CHECK(Fuzz::entryCount(folder) == int(std::size(kPrefixes)) * kNumbersTaken);
    return 0;
}
