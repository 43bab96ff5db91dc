// The data root's "config.xml" as Config reads and changes it: userList,
// getId, addUser and removeUser. The input is the file, optionally followed
// by a NUL byte and a user name (UTF-8) for Config::addUser. (fuzz_idgen
// takes the same inputs to the counters.)
//
// Whatever the file holds: nothing crashes; the constructor and the readers
// leave an existing file byte for byte as it was; a file that does not parse
// gives no users and no counters and takes no change; and a file that parses
// still parses after any change.

#include "fuzzsupport.h"

#include "records/config.h"

#include <QDomDocument>

namespace {

const char* const kCounters[] = {"appointment", "symptom", "allergen", "drug",
                                 "investigation", "surgery", "vaccine", "familyhistory"};

bool parses(const QByteArray& bytes)
{
    return QDomDocument().setContent(bytes);
}

} // namespace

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
    return 0;
}
