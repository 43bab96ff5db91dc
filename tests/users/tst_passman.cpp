#include "passman.h"

#include "filesizelimit.h"
#include "fileutil.h"
#include "testhome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The file for bob ("secret") and alice ("Pa55 w0rd"), written by hand from the
// format: count 2, then bob's entry, then alice's, each as name length, UTF-16
// name, hash length 40 and the hash (the first two rows of hash_data):
//   00000002 00000006 0062006f0062 00000028 <bob's hash>
//   0000000a 0061006c006900630065 00000028 <alice's hash>   (116 bytes)
QByteArray bobAndAlice()
{
    return TestFiles::read(TestFiles::dataPath("users/bob-alice.nurvopass"));
}

void storeBobAndAlice()
{
    QVERIFY(TestFiles::write(PassMan::defaultPath(), bobAndAlice()));
}

// A program that changes the password file `count` times, each change a
// load, a new entry `prefix` + N and a save, as every caller makes one.
int runWriter(const QString& path, const QString& prefix, int count)
{
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        PassMan pass(path);
        pass.load();
        pass.addUser(prefix + QString::number(i), QStringLiteral("pw"));
        if (!pass.save())
            ++failed;
    }
    std::printf("%d failed\n", failed);
    return 0;
}

// A program that holds the lock through a change of its own: it loads,
// says so, waits for a line, then adds `user` and saves.
int runHolder(const QString& path, const QString& user)
{
    PassMan pass(path);
    pass.load();
    std::printf("%s\n", pass.lockTrouble().isEmpty() ? "locked" : "not locked");
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    pass.addUser(user, QStringLiteral("pw"));
    std::printf("%s\n", pass.save() ? "saved" : "not saved");
    return 0;
}

// A program that tries the password file's lock once, without waiting.
int runTryLock(const QString& path)
{
    const FileLock lock(path + QStringLiteral(".lock"), std::chrono::milliseconds(0), FileLock::OnRelease::KeepFile);
    std::printf("%s\n", lock.isHeld() ? "locked" : "not locked");
    return 0;
}

QByteArray runChild(const QStringList& arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit)
        return QByteArray();
    return child.readAllStandardOutput().trimmed();
}

} // namespace

// The password file and its hash scheme.
class TestPassMan : public QObject
{
    Q_OBJECT

private slots:
    void hash_data();
    void hash();
    void pathFollowsHome();
    void savesBobBeforeAlice();
    void readsStoredFile();
    void checkPassword_data();
    void checkPassword();
    void missingFileIsCreatedEmpty();
    void firstUserOnMissingFile();
    void entriesDescendByCodeUnits();
    void existingEntryStays();
    void removeUser();
    void damagedFileGivesEmptyMap_data();
    void damagedFileGivesEmptyMap();
    void damagedFileStaysWhenItCannotBeKept();
    void trailingBytesIgnored();
    void unopenableFileLeavesMapAlone();
    void failedSaveKeepsOldFile();
    void savedFileIsPrivate();
    void concurrentChangesAllKept();
    void lockNameThatIsNoLockFile_data();
    void lockNameThatIsNoLockFile();
    void readingWithoutTheLockIsNeverSaved();
    void saveGivesTheLockBack();
};

// Expected hashes computed outside the program, for user U and password P:
//   { printf '%s' "P" | sha1sum | cut -c1-40 | xxd -r -p; printf '%s#PLMK%%' "U"; }
//     | md5sum | cut -c1-32 | xxd -r -p | { cat; printf 'r7k2x#$+58pBB4#$&6'; } | sha1sum
// (checked again with Python's hashlib over the UTF-8 bytes).
void TestPassMan::hash_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("bob") << "bob"
                         << "secret" << QByteArray("a0b4e1ffe7579bcb6e2ddfddb48703d5ac7396a3");
    QTest::newRow("blank in password") << "alice"
                                       << "Pa55 w0rd" << QByteArray("eee32d1be4fc5768e6e25b78855145782e1636cb");
    QTest::newRow("stored name form") << "John_Smith"
                                      << "letmein" << QByteArray("e345ce21bc244f1a893fb0ff92941da1b1fa4841");
    QTest::newRow("non-ASCII as UTF-8") << QString::fromUtf8("Zo\u00eb") << QString::fromUtf8("p\u00e4ssw\u00f6rd")
                                        << QByteArray("4898d3c723485ecd3d06f059de76c2776962f735");
    QTest::newRow("case of password") << "bob"
                                      << "Secret" << QByteArray("98a8604db3822ec785cee6d30c36794d776e25ad");
    QTest::newRow("empty password") << "bob"
                                    << "" << QByteArray("0b70d293383e176e3918d2ab63fea3d62a861f70");
}

void TestPassMan::hash()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QByteArray, expected);
    QCOMPARE(PassMan::hash(user, password), expected);
}

void TestPassMan::pathFollowsHome()
{
    TestHome home;
    QCOMPARE(PassMan::defaultPath(), home.home() + "/.config/.nurvopass");
}

void TestPassMan::savesBobBeforeAlice()
{
    TestHome home;
    PassMan pass(PassMan::defaultPath());
    pass.load();
    pass.addUser("alice", "Pa55 w0rd");
    pass.addUser("bob", "secret");
    QVERIFY(pass.save());
    QCOMPARE(TestFiles::read(PassMan::defaultPath()), bobAndAlice());
}

void TestPassMan::readsStoredFile()
{
    TestHome home;
    const QByteArray stored = bobAndAlice();
    QVERIFY(TestFiles::write(PassMan::defaultPath(), stored));
    PassMan pass(PassMan::defaultPath());
    pass.load();
    QVERIFY(pass.checkPassword("bob", "secret"));
    QVERIFY(pass.checkPassword("alice", "Pa55 w0rd"));
    // Saving what was read writes the same bytes back.
    QVERIFY(pass.save());
    QCOMPARE(TestFiles::read(PassMan::defaultPath()), stored);
}

void TestPassMan::checkPassword_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("ok");
    QTest::newRow("right") << "bob"
                           << "secret" << true;
    QTest::newRow("other user's password") << "bob"
                                           << "Pa55 w0rd" << false;
    QTest::newRow("password case") << "bob"
                                   << "Secret" << false;
    QTest::newRow("name case") << "Bob"
                               << "secret" << false;
    QTest::newRow("trailing blank") << "bob"
                                    << "secret " << false;
    QTest::newRow("empty password") << "bob"
                                    << "" << false;
    QTest::newRow("no entry") << "carol"
                              << "secret" << false;
    QTest::newRow("no entry, empty password") << "carol"
                                              << "" << false;
}

void TestPassMan::checkPassword()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, ok);
    TestHome home;
    storeBobAndAlice();
    PassMan pass(PassMan::defaultPath());
    pass.load();
    QCOMPARE(pass.checkPassword(user, password), ok);
}

void TestPassMan::missingFileIsCreatedEmpty()
{
    TestHome home;
    QVERIFY(!QFileInfo::exists(home.home() + "/.config"));
    PassMan pass(PassMan::defaultPath());
    pass.load();
    QFileInfo info(PassMan::defaultPath());
    QVERIFY(info.isFile());
    QCOMPARE(info.size(), 0);
    QVERIFY(!pass.checkPassword("bob", "secret"));
    // An empty file reads as an empty map, and loading it again creates nothing new.
    pass.load();
    QCOMPARE(QFileInfo(PassMan::defaultPath()).size(), 0);
}

void TestPassMan::firstUserOnMissingFile()
{
    TestHome home;
    PassMan pass(PassMan::defaultPath());
    pass.load();
    pass.addUser("bob", "secret");
    QVERIFY(pass.save());
    QCOMPARE(TestFiles::read(PassMan::defaultPath()), TestFiles::hex("00000001 00000006 0062006f0062 00000028") +
                                                          QByteArray("a0b4e1ffe7579bcb6e2ddfddb48703d5ac7396a3"));
}

void TestPassMan::entriesDescendByCodeUnits()
{
    TestHome home;
    PassMan pass(PassMan::defaultPath());
    // U+00C9 sorts above every ASCII letter, upper case below lower case.
    for (const QString& name : {QString("bob"), QString("Bob"), QString::fromUtf8("\u00c9mile"), QString("alice")})
        pass.addUser(name, "x");
    QVERIFY(pass.save());
    const QByteArray bytes = TestFiles::read(PassMan::defaultPath());
    QCOMPARE(bytes.left(4), TestFiles::hex("00000004"));
    const QList<QByteArray> expectedOrder{
        TestFiles::hex("0000000a 00c9006d0069006c0065"),
        TestFiles::hex("00000006 0062006f0062"),
        TestFiles::hex("0000000a 0061006c006900630065"),
        TestFiles::hex("00000006 0042006f0062"),
    };
    // Each entry is its name followed by a 44-byte hash field.
    int at = 4;
    for (const QByteArray& name : expectedOrder) {
        QCOMPARE(bytes.mid(at, name.size()), name);
        at += name.size();
        QCOMPARE(bytes.mid(at, 4), TestFiles::hex("00000028"));
        at += 44;
    }
    QCOMPARE(at, bytes.size());
}

void TestPassMan::existingEntryStays()
{
    TestHome home;
    PassMan pass(PassMan::defaultPath());
    pass.load();
    pass.addUser("bob", "secret");
    pass.addUser("bob", "other");
    QVERIFY(pass.checkPassword("bob", "secret"));
    QVERIFY(!pass.checkPassword("bob", "other"));
    QVERIFY(pass.removeUser("bob"));
    pass.addUser("bob", "other");
    QVERIFY(pass.checkPassword("bob", "other"));
    QVERIFY(!pass.checkPassword("bob", "secret"));
}

void TestPassMan::removeUser()
{
    TestHome home;
    storeBobAndAlice();
    PassMan pass(PassMan::defaultPath());
    pass.load();
    QVERIFY(pass.removeUser("alice"));
    QVERIFY(!pass.removeUser("alice"));
    QVERIFY(!pass.removeUser("carol"));
    QVERIFY(pass.save());
    QCOMPARE(TestFiles::read(PassMan::defaultPath()), TestFiles::hex("00000001 00000006 0062006f0062 00000028") +
                                                          QByteArray("a0b4e1ffe7579bcb6e2ddfddb48703d5ac7396a3"));
}

void TestPassMan::damagedFileGivesEmptyMap_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray good = bobAndAlice();
    QTest::newRow("cut in the count") << good.left(2);
    QTest::newRow("cut in a name") << good.left(12);
    QTest::newRow("cut in the last hash") << good.left(good.size() - 1);
    QTest::newRow("count too high") << TestFiles::hex("00000003") + good.mid(4);
    QTest::newRow("name length past the end") << TestFiles::hex("00000001 7fffffff 0062");
}

void TestPassMan::damagedFileGivesEmptyMap()
{
    QFETCH(QByteArray, bytes);
    TestHome home;
    // The map held entries before: a damaged file must not keep any of them.
    storeBobAndAlice();
    PassMan pass(PassMan::defaultPath());
    pass.load();
    QVERIFY(pass.checkPassword("bob", "secret"));
    QVERIFY(TestFiles::write(PassMan::defaultPath(), bytes));
    pass.load();
    QVERIFY(!pass.checkPassword("bob", "secret"));
    QVERIFY(!pass.checkPassword("alice", "Pa55 w0rd"));
    QVERIFY(pass.save());
    QCOMPARE(TestFiles::read(PassMan::defaultPath()), TestFiles::hex("00000000"));
    // The damaged bytes may still hold every hash: they are kept beside it,
    // readable by the owner alone.
    const QString kept = PassMan::defaultPath() + ".damaged";
    QCOMPARE(TestFiles::read(kept), bytes);
    QCOMPARE(TestFiles::mode(kept), 0600);
}

void TestPassMan::damagedFileStaysWhenItCannotBeKept()
{
    TestHome home;
    const QByteArray damaged = bobAndAlice().left(bobAndAlice().size() - 1);
    QVERIFY(TestFiles::write(PassMan::defaultPath(), damaged));
    PassMan pass(PassMan::defaultPath());
    pass.load();
    pass.addUser("carol", "x");
    {
        FileSizeLimit limit(50);
        QVERIFY(!pass.save());
    }
    QCOMPARE(TestFiles::read(PassMan::defaultPath()), damaged);
    QVERIFY(!QFileInfo::exists(PassMan::defaultPath() + ".damaged"));
}

void TestPassMan::trailingBytesIgnored()
{
    TestHome home;
    QVERIFY(TestFiles::write(PassMan::defaultPath(), TestFiles::hex("00000001 00000006 0062006f0062 00000028") +
                                                         QByteArray("a0b4e1ffe7579bcb6e2ddfddb48703d5ac7396a3") +
                                                         "garbage"));
    PassMan pass(PassMan::defaultPath());
    pass.load();
    QVERIFY(pass.checkPassword("bob", "secret"));
}

void TestPassMan::unopenableFileLeavesMapAlone()
{
    TestHome home;
    PassMan pass(PassMan::defaultPath());
    pass.addUser("bob", "secret");
    // A folder where the file should be: it exists but cannot be read or replaced.
    QVERIFY(QDir().mkpath(PassMan::defaultPath()));
    pass.load();
    QVERIFY(pass.checkPassword("bob", "secret"));
    QVERIFY(QFileInfo(PassMan::defaultPath()).isDir());
    QVERIFY(!pass.save());
    QVERIFY(QFileInfo(PassMan::defaultPath()).isDir());
}

void TestPassMan::failedSaveKeepsOldFile()
{
    TestHome home;
    const QByteArray stored = bobAndAlice();
    QVERIFY(TestFiles::write(PassMan::defaultPath(), stored));
    PassMan pass(PassMan::defaultPath());
    pass.load();
    pass.addUser("carol", "x");
    {
        FileSizeLimit limit(stored.size());
        QVERIFY(!pass.save());
    }
    QCOMPARE(TestFiles::read(PassMan::defaultPath()), stored);
}

void TestPassMan::savedFileIsPrivate()
{
    TestHome home;
    // An older file that others could read is narrowed on the next save.
    QVERIFY(TestFiles::write(PassMan::defaultPath(), QByteArray()));
    QVERIFY(QFile::setPermissions(PassMan::defaultPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                              QFileDevice::ReadGroup | QFileDevice::ReadOther));
    PassMan pass(PassMan::defaultPath());
    pass.load();
    pass.addUser("bob", "secret");
    QVERIFY(pass.save());
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QFileDevice::Permissions all = owner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                         QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                         QFileDevice::WriteOther | QFileDevice::ExeOther;
    QCOMPARE(QFileInfo(PassMan::defaultPath()).permissions() & all, owner);

    // The empty file made by a first load is private too.
    QVERIFY(QFile::remove(PassMan::defaultPath()));
    PassMan fresh(PassMan::defaultPath());
    fresh.load();
    QCOMPARE(QFileInfo(PassMan::defaultPath()).permissions() & all, owner);
}

// Two programs on different data roots change the one password file at the
// same time: each change reads, changes and saves it under the lock, so none
// is saved over by the other.
void TestPassMan::concurrentChangesAllKept()
{
    TestHome home;
    storeBobAndAlice();
    const int count = 400;
    QProcess writers[2];
    const QString prefixes[2] = {QStringLiteral("a"), QStringLiteral("b")};
    for (int w = 0; w < 2; ++w) {
        writers[w].setProcessChannelMode(QProcess::ForwardedErrorChannel);
        writers[w].start(QCoreApplication::applicationFilePath(),
                         {"--writer", PassMan::defaultPath(), prefixes[w], QString::number(count)});
    }
    for (QProcess& writer : writers) {
        QVERIFY(writer.waitForFinished(120000));
        QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
        QCOMPARE(writer.readAllStandardOutput().trimmed(), QByteArray("0 failed"));
    }

    PassMan pass(PassMan::defaultPath());
    pass.load();
    int kept = 0;
    for (const QString& prefix : prefixes) {
        for (int i = 0; i < count; ++i)
            kept += pass.checkPassword(prefix + QString::number(i), "pw") ? 1 : 0;
    }
    QCOMPARE(kept, 2 * count);
    QVERIFY(pass.checkPassword("bob", "secret"));
    QVERIFY(pass.checkPassword("alice", "Pa55 w0rd"));
    // The lock file beside it is as private as the file.
    QCOMPARE(TestFiles::mode(PassMan::defaultPath() + ".lock"), 0600);
}

// A name at the lock file's place that is no lock file of the program's:
// the file is read, but no change is saved, and what the name stands for
// keeps its bytes and its mode.
void TestPassMan::lockNameThatIsNoLockFile_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("why");
    QTest::newRow("link to a file outside") << "link"
                                            << "it is a symbolic link";
    QTest::newRow("link to nothing") << "dangling link"
                                     << "it is a symbolic link";
    QTest::newRow("folder") << "folder"
                            << "it is a folder";
    QTest::newRow("second name of another file") << "hard link"
                                                 << "it is a file with another name too (a hard link)";
}

void TestPassMan::lockNameThatIsNoLockFile()
{
    QFETCH(QString, entry);
    QFETCH(QString, why);
    TestHome home;
    storeBobAndAlice();
    const QString notes = home.home() + "/notes.txt";
    const QByteArray text = "Dear diary: nothing but mine.\n";
    QVERIFY(TestFiles::write(notes, text));
    QVERIFY(QFile::setPermissions(notes, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                             QFileDevice::ReadOther));
    const QString lockPath = PassMan::defaultPath() + ".lock";
    const QByteArray lock = QFile::encodeName(lockPath);
    if (entry == "link")
        QCOMPARE(::symlink(QFile::encodeName(notes).constData(), lock.constData()), 0);
    else if (entry == "dangling link")
        QCOMPARE(::symlink(QFile::encodeName(home.home() + "/made-by-no-one").constData(), lock.constData()), 0);
    else if (entry == "folder")
        QVERIFY(QDir().mkdir(lockPath));
    else if (entry == "hard link")
        QCOMPARE(::link(QFile::encodeName(notes).constData(), lock.constData()), 0);
    struct stat before;
    QCOMPARE(::lstat(lock.constData(), &before), 0);

    PassMan pass(PassMan::defaultPath());
    pass.load();
    QCOMPARE(pass.lockTrouble(),
             "The lock file \"" + lockPath + "\" of the password file cannot be taken: " + why + ".");
    QVERIFY(pass.checkPassword("bob", "secret"));
    pass.addUser("carol", "cpw");
    QVERIFY(!pass.save());
    QCOMPARE(TestFiles::read(PassMan::defaultPath()), bobAndAlice());
    QCOMPARE(TestFiles::read(notes), text);
    QCOMPARE(TestFiles::mode(notes), 0644);
    QVERIFY(!QFileInfo::exists(home.home() + "/made-by-no-one"));
    struct stat after;
    QCOMPARE(::lstat(lock.constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
}

// A load that waited for the lock in vain read what another program was
// about to change; saving it would drop that program's change.
void TestPassMan::readingWithoutTheLockIsNeverSaved()
{
    TestHome home;
    storeBobAndAlice();
    QProcess holder;
    holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    holder.start(QCoreApplication::applicationFilePath(), {"--holder", PassMan::defaultPath(), "carol"});
    QVERIFY(holder.waitForStarted());
    QVERIFY(holder.processId() > 0);
    QVERIFY(holder.waitForReadyRead(30000));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("locked"));

    PassMan pass(PassMan::defaultPath());
    pass.load();
    QVERIFY(!pass.lockTrouble().isEmpty());
    holder.write("go\n");
    QVERIFY(holder.waitForFinished(30000));
    QCOMPARE(holder.readAllStandardOutput().trimmed(), QByteArray("saved"));

    pass.addUser("dave", "dpw");
    QVERIFY(!pass.save());
    PassMan check(PassMan::defaultPath());
    check.load();
    QVERIFY(check.checkPassword("carol", "pw"));
    QVERIFY(!check.checkPassword("dave", "dpw"));
    QVERIFY(check.checkPassword("bob", "secret"));
}

// Saved, the change is over: other programs may change the file at once,
// also while this object still lives.
void TestPassMan::saveGivesTheLockBack()
{
    TestHome home;
    PassMan pass(PassMan::defaultPath());
    pass.load();
    QCOMPARE(runChild({"--try-lock", PassMan::defaultPath()}), QByteArray("not locked"));
    pass.addUser("bob", "secret");
    QVERIFY(pass.save());
    QCOMPARE(runChild({"--try-lock", PassMan::defaultPath()}), QByteArray("locked"));
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--holder") == 0)
        return runHolder(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc == 3 && qstrcmp(argv[1], "--try-lock") == 0)
        return runTryLock(QString::fromLocal8Bit(argv[2]));
    if (argc == 5 && qstrcmp(argv[1], "--writer") == 0)
        return runWriter(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), std::atoi(argv[4]));
    TestPassMan test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_passman.moc"
