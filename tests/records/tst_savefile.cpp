#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTest>

#include "filesizelimit.h"
#include "fileutil.h"
#include "testhome.h"

#include "records/config.h"
#include "records/drug.h"
#include "records/savefile.h"
#include "records/xdrug.h"
#include "search-engine/engine.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

namespace
{

// What fsync() was asked to sync while a test watches: the folders, each with
// the content that the watched file had at that moment.
struct SyncWatch {
    bool active = false;
    QString file;
    QStringList folders;
    QList<QByteArray> fileThen;
    // The files whose bytes were synced, and for each rename onto the
    // watched file whether the file renamed had been synced before it.
    QStringList syncedFiles;
    QList<bool> renamedSynced;
};
SyncWatch syncWatch;

// Saves `bytes` as the file at `path` through one of the program's roads;
// true when it says so.
using SaveRoad = std::function<bool(const QString& path, const QByteArray& bytes)>;

// The index writes piece by piece and commits itself; `path` is a file
// "index".
bool saveAsIndex(const QString& path)
{
    Engine engine(QFileInfo(path).absolutePath() + "/");
    engine.addItem("flu", IndexItem(QDate(2011, 1, 1), "/r/u/sym1.xml", 1, QString()));
    return engine.save();
}

// The two roads by which every stored file is saved.
QList<QPair<const char*, SaveRoad>> saveRoads()
{
    return {{"whole file", [](const QString& path, const QByteArray& bytes) { return saveWholeFile(path, bytes); }},
            {"index", [](const QString& path, const QByteArray&) { return saveAsIndex(path); }}};
}

// The files of `folder`, hidden ones too, links and folders included.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Whether `entry` is named as a save's copy of the file `name` is: a ".",
// the name, ".dovid-save-" and eight hex digits.
bool isSaveCopy(const QString& entry, const QString& name)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9a-f]{8}$"));
    const QString prefix = "." + name + ".dovid-save-";
    return entry.startsWith(prefix) && digits.match(entry.mid(prefix.size())).hasMatch();
}

// A save run by a child process: this test binary, started with
// kHoldSave, the path and the bytes, opens a save of the path, writes the
// bytes and says "open"; it commits when a line comes on its input, and
// until then it can be killed part-way.
const char kHoldSave[] = "--hold-save";

int holdSave(const char* path, const char* bytes)
{
    SaveFile file(QFile::decodeName(path));
    if (!file.open() || file.device().write(bytes) != qint64(qstrlen(bytes)))
        return 2;
    std::puts("open");
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        return 3;
    return file.commit() ? 0 : 1;
}

// Starts a child save of folder + "index" and waits until its copy is
// written: the copy's name, the only file beside "index"; empty when the
// child does not get that far.
QString startChildSave(QProcess& child, const QString& folder, const QByteArray& bytes)
{
    child.start(QCoreApplication::applicationFilePath(), {kHoldSave, folder + "index", QString::fromUtf8(bytes)});
    if (!child.waitForStarted(10000) || child.processId() <= 0)
        return QString();
    while (!child.canReadLine()) {
        if (!child.waitForReadyRead(10000))
            return QString();
    }
    const QStringList now = entries(folder);
    if (child.readLine() != "open\n" || now.size() != 2 || now.at(1) != "index" || !isSaveCopy(now.at(0), "index"))
        return QString();
    return now.at(0);
}

} // namespace

Q_DECLARE_METATYPE(SaveRoad)

// Every fsync() of this process comes here first, Qt's included.
extern "C" int fsync(int fd)
{
    using Fsync = int (*)(int);
    static const Fsync next = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
    struct stat info;
    if (syncWatch.active && ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        syncWatch.folders.append(QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd)).symLinkTarget());
        syncWatch.fileThen.append(TestFiles::read(syncWatch.file));
    } else if (syncWatch.active && S_ISREG(info.st_mode)) {
        syncWatch.syncedFiles.append(QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd)).symLinkTarget());
    }
    return next(fd);
}

// Every renameat() of this process too.
extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to)
{
    using Renameat = int (*)(int, const char*, int, const char*);
    static const Renameat next = reinterpret_cast<Renameat>(dlsym(RTLD_NEXT, "renameat"));
    if (syncWatch.active && QFileInfo(QFile::decodeName(to)).fileName() == QFileInfo(syncWatch.file).fileName()) {
        const QString folder = QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fromFolder)).symLinkTarget();
        syncWatch.renamedSynced.append(syncWatch.syncedFiles.contains(folder + "/" + QFile::decodeName(from)));
    }
    return next(fromFolder, from, toFolder, to);
}

// Another program's step that falls between two calls of a save: run once,
// just before the next flock() of a file whose name begins with `name`.
struct BeforeLock {
    QString name;
    std::function<void()> step;
};
BeforeLock beforeLock;

extern "C" int flock(int fd, int operation)
{
    using Flock = int (*)(int, int);
    static const Flock next = reinterpret_cast<Flock>(dlsym(RTLD_NEXT, "flock"));
    if (beforeLock.step && QFileInfo(QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd)).symLinkTarget())
                               .fileName()
                               .startsWith(beforeLock.name)) {
        // Cleared first: the step may lock files too.
        const std::function<void()> step = std::move(beforeLock.step);
        beforeLock.step = nullptr;
        step();
    }
    return next(fd, operation);
}

// Every stored file is replaced through saveWholeFile(): all or nothing.
class TestSaveFile : public QObject
{
    Q_OBJECT

private slots:
    void replacesWholeFile();
    void failedWriteKeepsOldFile_data();
    void failedWriteKeepsOldFile();
    void missingFolderWritesNothing();
    void permissionsAreSet();
    void newFilesAreOwnerOnly();
    void existingFileKeepsItsMode();
    void renameIsSynced_data();
    void renameIsSynced();
    void handMadeCopiesKept_data();
    void handMadeCopiesKept();
    void leftoversRemoved_data();
    void leftoversRemoved();
    void copyOfQtsOwnNameKept();
    void copyOfAnotherSave_data();
    void copyOfAnotherSave();
    void failedCommitLeavesNoCopy_data();
    void failedCommitLeavesNoCopy();
    void noCommitAfterFailedWrite();
    void copySweptBeforeItsLock();
    void nameTakenBeforeTheSweepLocks();
};

void TestSaveFile::replacesWholeFile()
{
    TestHome home;
    const QString path = home.path("file");
    QVERIFY(TestFiles::write(path, "a much longer old content"));
    QVERIFY(saveWholeFile(path, "new"));
    QCOMPARE(TestFiles::read(path), QByteArray("new"));
    QVERIFY(saveWholeFile(path, QByteArray()));
    QVERIFY(QFile::exists(path));
    QCOMPARE(QFileInfo(path).size(), 0);
}

void TestSaveFile::failedWriteKeepsOldFile_data()
{
    QTest::addColumn<int>("size");
    // Far below Qt's write buffer: the case a buffered save file gets wrong.
    QTest::newRow("small") << 100;
    QTest::newRow("larger than a buffer") << 100000;
}

void TestSaveFile::failedWriteKeepsOldFile()
{
    QFETCH(int, size);
    TestHome home;
    const QString path = home.path("file");
    QVERIFY(TestFiles::write(path, "old"));
    bool saved = true;
    {
        FileSizeLimit limit(10);
        saved = saveWholeFile(path, QByteArray(size, 'x'));
    }
    QVERIFY(!saved);
    QCOMPARE(TestFiles::read(path), QByteArray("old"));
    QCOMPARE(QDir(home.path(QString())).entryList(QDir::Files | QDir::Hidden), QStringList{"file"});
}

void TestSaveFile::missingFolderWritesNothing()
{
    TestHome home;
    QVERIFY(!saveWholeFile(home.path("no/such/folder/file"), "x"));
    QVERIFY(!QFile::exists(home.path("no")));
}

void TestSaveFile::permissionsAreSet()
{
    TestHome home;
    const QString path = home.path("secret");
    QVERIFY(TestFiles::write(path, "old"));
    QFile(path).setPermissions(QFileDevice::Permissions(0x7777));
    QVERIFY(saveWholeFile(path, "new", QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QCOMPARE(QFileInfo(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Health records are no business of the computer's other accounts, whatever
// the umask would allow.
void TestSaveFile::newFilesAreOwnerOnly()
{
    TestHome home;
    const mode_t old = ::umask(022);
    const QString plain = home.path("plain");
    const QString item = home.path("root/alice/dru1.xml");
    QVERIFY(QDir().mkpath(home.path("root/alice")));
    const bool saved = saveWholeFile(plain, "x");
    Drug drug;
    drug.setName("Aspirin");
    const bool written = XDrug(&drug, item).write();
    Config config(home.dataRoot());
    ::umask(old);

    QVERIFY(saved);
    QVERIFY(written);
    QCOMPARE(TestFiles::mode(plain), 0600);
    QCOMPARE(TestFiles::mode(item), 0600);
    QCOMPARE(TestFiles::mode(home.dataRoot() + "config.xml"), 0600);
}

// A mode that the owner chose for a file stays through every save.
void TestSaveFile::existingFileKeepsItsMode()
{
    TestHome home;
    const QString path = home.path("shared");
    QVERIFY(TestFiles::write(path, "old"));
    QVERIFY(QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    QVERIFY(saveWholeFile(path, "new"));
    QCOMPARE(TestFiles::read(path), QByteArray("new"));
    QCOMPARE(TestFiles::mode(path), 0640);
}

void TestSaveFile::renameIsSynced_data()
{
    QTest::addColumn<SaveRoad>("road");
    QTest::newRow("whole file") << SaveRoad(
        [](const QString& path, const QByteArray& bytes) { return saveWholeFile(path, bytes); });
    QTest::newRow("index") << SaveRoad([](const QString& path, const QByteArray&) { return saveAsIndex(path); });
}

// A power loss after the save must leave the new file: the folder, which
// holds the rename, is synced once the new file is in place.
void TestSaveFile::renameIsSynced()
{
    QFETCH(SaveRoad, road);
    TestHome home;
    const QString folder = home.path("folder");
    const QString path = folder + "/index";
    QVERIFY(TestFiles::write(path, "old"));

    syncWatch = SyncWatch();
    syncWatch.file = path;
    syncWatch.active = true;
    const bool saved = road(path, "new");
    syncWatch.active = false;

    QVERIFY(saved);
    const QByteArray now = TestFiles::read(path);
    QVERIFY(now != "old");
    // The new file's bytes are on the disk before its name is.
    QCOMPARE(syncWatch.renamedSynced, QList<bool>{true});
    const int at = syncWatch.folders.lastIndexOf(QFileInfo(folder).canonicalFilePath());
    QVERIFY2(at >= 0, qPrintable(syncWatch.folders.join(", ")));
    QCOMPARE(syncWatch.fileThen.at(at), now);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"index"});
}

void TestSaveFile::handMadeCopiesKept_data()
{
    QTest::addColumn<SaveRoad>("road");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("copy");
    const SaveRoad wholeFile = saveRoads().at(0).second;
    const SaveRoad index = saveRoads().at(1).second;
    const QStringList names{"config.xml", "disease.xml", "index", "appoint_list", "dru1.xml", ".nurvopass"};
    // Copies a person makes, the name standing for %1: six letters and other
    // suffixes, the form of another program's temporary files, and names
    // that begin like a save's copy but are none.
    const QStringList copies{"%1.backup",
                             "%1.before",
                             "%1.latest",
                             "%1.AbCdEf",
                             "%1.QWERTY",
                             "%1.old.xml",
                             "%1.1",
                             "%1~",
                             "Copy of %1",
                             "%1.dovid-save-0123abcd",
                             ".%1.dovid-save-",
                             ".%1.dovid-save-0123abc",
                             ".%1.dovid-save-0123abcde",
                             ".%1.dovid-save-0123ABCD",
                             ".%1.dovid-save-0123abcd.old",
                             ".%1.dovid-save-backup"};
    for (const QString& name : names) {
        for (const QString& copy : copies) {
            const QString copyName = copy.arg(name);
            QTest::addRow("%s, %s", qPrintable(name), qPrintable(copyName)) << wholeFile << name << copyName;
            if (name == "index")
                QTest::addRow("index road, %s", qPrintable(copyName)) << index << name << copyName;
        }
    }
}

// Nothing a person keeps beside a stored file goes when the file is saved.
void TestSaveFile::handMadeCopiesKept()
{
    QFETCH(SaveRoad, road);
    QFETCH(QString, name);
    QFETCH(QString, copy);
    TestHome home;
    const QString folder = home.path("folder") + "/";
    const QByteArray kept = "kept by hand: " + copy.toUtf8();
    QVERIFY(TestFiles::write(folder + name, "old"));
    QVERIFY(TestFiles::write(folder + copy, kept));

    QVERIFY(road(folder + name, "new"));
    QVERIFY(TestFiles::read(folder + name) != "old");
    QCOMPARE(TestFiles::read(folder + copy), kept);
    QStringList expected{name, copy};
    expected.sort();
    QCOMPARE(entries(folder), expected);
}

void TestSaveFile::leftoversRemoved_data()
{
    QTest::addColumn<SaveRoad>("road");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("removed");
    // A save's copy is ".index.dovid-save-" and eight hex digits; one of
    // another file is no copy of this one's, and nor is a file of the
    // form that saves of earlier versions left ("index" and six letters).
    const QList<QPair<const char*, bool>> names{{".index.dovid-save-0123abcd", true},
                                                {".index.dovid-save-ffffffff", true},
                                                {".index.dovid-save-00000000", true},
                                                {".index2.dovid-save-0123abcd", false},
                                                {".inde.dovid-save-0123abcd", false},
                                                {"..index.dovid-save-0123abcd", false},
                                                {".appoint_list.dovid-save-0123abcd", false},
                                                {"index.AbCdEf", false},
                                                {"index.QWERTY", false}};
    for (const auto& road : saveRoads()) {
        for (const auto& name : names)
            QTest::addRow("%s, %s", road.first, name.first) << road.second << QString(name.first) << name.second;
    }
}

// A save killed after making its copy leaves it behind; the next save of the
// same file removes it, and nothing else.
void TestSaveFile::leftoversRemoved()
{
    QFETCH(SaveRoad, road);
    QFETCH(QString, name);
    QFETCH(bool, removed);
    TestHome home;
    const QString folder = home.path("folder") + "/";
    QVERIFY(TestFiles::write(folder + "index", "old"));
    QVERIFY(TestFiles::write(folder + name, "a copy"));
    // Folders and links are no copies of a save, whatever their names, nor
    // is what a link points to.
    QVERIFY(QDir().mkpath(folder + ".index.dovid-save-f01de700"));
    QVERIFY(QFile::link(folder + name, folder + ".index.dovid-save-11111a2e"));

    QVERIFY(road(folder + "index", "new"));
    QVERIFY(TestFiles::read(folder + "index") != "old");
    QCOMPARE(QFileInfo::exists(folder + name), !removed);
    if (!removed)
        QCOMPARE(TestFiles::read(folder + name), QByteArray("a copy"));
    QVERIFY(QFileInfo(folder + ".index.dovid-save-f01de700").isDir());
    QVERIFY(QFileInfo(folder + ".index.dovid-save-11111a2e").isSymLink());
}

// A file named by Qt's own generator, as Qt's save files and temporary files
// are, may be anyone's: it stays.
void TestSaveFile::copyOfQtsOwnNameKept()
{
    TestHome home;
    const QString path = home.path("folder/config.xml");
    QVERIFY(TestFiles::write(path, "old"));
    QTemporaryFile copy(path);
    copy.setAutoRemove(false);
    QVERIFY(copy.open());
    QCOMPARE(copy.write("half"), qint64(4));
    copy.close();
    const QString copyName = QFileInfo(copy.fileName()).fileName();
    QVERIFY(copyName.startsWith("config.xml."));

    QVERIFY(saveWholeFile(path, "new"));
    QCOMPARE(TestFiles::read(path), QByteArray("new"));
    QCOMPARE(TestFiles::read(copy.fileName()), QByteArray("half"));
    QCOMPARE(entries(home.path("folder")), (QStringList{"config.xml", copyName}));
}

void TestSaveFile::copyOfAnotherSave_data()
{
    QTest::addColumn<SaveRoad>("road");
    QTest::addColumn<bool>("killed");
    for (const auto& road : saveRoads()) {
        QTest::addRow("%s, killed save", road.first) << road.second << true;
        QTest::addRow("%s, running save", road.first) << road.second << false;
    }
}

// Another process saving the same file (the password file is one for every
// data root): killed in the middle of its save, it leaves the old file and its
// copy, which the next save of that file removes; still running, it keeps its
// copy through the other save and then commits it.
void TestSaveFile::copyOfAnotherSave()
{
    QFETCH(SaveRoad, road);
    QFETCH(bool, killed);
    TestHome home;
    const QString folder = home.path("folder") + "/";
    QVERIFY(TestFiles::write(folder + "index", "old"));
    QProcess child;
    const QString copy = startChildSave(child, folder, "the child's file");
    QVERIFY(!copy.isEmpty());
    if (killed) {
        const qint64 pid = child.processId();
        QVERIFY(pid > 0);
        QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QCOMPARE(TestFiles::read(folder + "index"), QByteArray("old"));
    }

    QVERIFY(road(folder + "index", "new"));
    QVERIFY(TestFiles::read(folder + "index") != "old");
    if (killed) {
        QCOMPARE(entries(folder), QStringList{"index"});
        return;
    }
    QCOMPARE(entries(folder), (QStringList{copy, "index"}));
    QCOMPARE(TestFiles::read(folder + copy), QByteArray("the child's file"));

    QCOMPARE(child.write("commit\n"), qint64(7));
    QVERIFY(child.waitForFinished(10000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(TestFiles::read(folder + "index"), QByteArray("the child's file"));
    QCOMPARE(entries(folder), QStringList{"index"});
}

void TestSaveFile::failedCommitLeavesNoCopy_data()
{
    QTest::addColumn<bool>("withFile");
    QTest::newRow("empty folder") << false;
    QTest::newRow("folder holding a file") << true;
}

// A save whose rename fails (a folder took the file's name meanwhile) says
// so and leaves no copy behind.
void TestSaveFile::failedCommitLeavesNoCopy()
{
    QFETCH(bool, withFile);
    TestHome home;
    const QString folder = home.path("folder") + "/";
    QVERIFY(QDir().mkpath(folder));
    SaveFile file(folder + "index");
    QVERIFY(file.open());
    QCOMPARE(file.device().write("new"), qint64(3));
    QVERIFY(QDir().mkpath(folder + "index"));
    if (withFile)
        QVERIFY(TestFiles::write(folder + "index/kept", "kept"));

    QVERIFY(!file.commit());
    QCOMPARE(entries(folder), QStringList{"index"});
    QVERIFY(QFileInfo(folder + "index").isDir());
    if (withFile)
        QCOMPARE(TestFiles::read(folder + "index/kept"), QByteArray("kept"));
}

// A saver that goes on to commit after a write that failed must not put
// the cut-off copy in place.
void TestSaveFile::noCommitAfterFailedWrite()
{
    TestHome home;
    const QString folder = home.path("folder") + "/";
    QVERIFY(TestFiles::write(folder + "index", "old"));
    SaveFile file(folder + "index");
    QVERIFY(file.open());
    qint64 written = 0;
    {
        FileSizeLimit limit(0);
        written = file.device().write("new");
    }
    QCOMPARE(written, qint64(-1));
    QVERIFY(!file.commit());
    QCOMPARE(TestFiles::read(folder + "index"), QByteArray("old"));
    QCOMPARE(entries(folder), QStringList{"index"});
}

// Another save's sweep may find a new copy in the moment between its
// creation and its lock, take it for a leftover and remove it: the save then
// writes a copy of its own again, and lands.
void TestSaveFile::copySweptBeforeItsLock()
{
    TestHome home;
    const QString folder = home.path("folder");
    QVERIFY(TestFiles::write(folder + "/index", "old"));
    beforeLock = {".index.dovid-save-", [folder] { removeLeftoverCopies(folder); }};
    const bool saved = saveWholeFile(folder + "/index", "new");
    const bool swept = !beforeLock.step;
    beforeLock = {};
    QVERIFY(swept);
    QVERIFY(saved);
    QCOMPARE(TestFiles::read(folder + "/index"), QByteArray("new"));
    QCOMPARE(entries(folder), QStringList{"index"});
}

// The name of a leftover that a sweep has opened may be taken, before the
// sweep locks it, by another save's copy (the leftover removed meanwhile,
// the same digits drawn): the sweep leaves that copy alone.
void TestSaveFile::nameTakenBeforeTheSweepLocks()
{
    TestHome home;
    const QString folder = home.path("folder");
    const QString copy = folder + "/.index.dovid-save-0123abcd";
    QVERIFY(TestFiles::write(folder + "/index", "old"));
    QVERIFY(TestFiles::write(copy, "a killed save's copy"));
    int held = -1;
    beforeLock = {".index.dovid-save-0123abcd", [&] {
                      QFile::remove(copy);
                      held = ::open(QFile::encodeName(copy).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
                      if (held >= 0 &&
                          (::write(held, "another save's copy", 19) != 19 || ::flock(held, LOCK_EX) != 0)) {
                          ::close(held);
                          held = -1;
                      }
                  }};
    removeLeftoverCopies(folder);
    beforeLock = {};
    QVERIFY(held >= 0);
    QCOMPARE(TestFiles::read(copy), QByteArray("another save's copy"));
    QCOMPARE(TestFiles::read(folder + "/index"), QByteArray("old"));
    ::close(held);
}

// Started with kHoldSave, the binary is a child save of the tests above.
int main(int argc, char** argv)
{
    if (argc == 4 && qstrcmp(argv[1], kHoldSave) == 0)
        return holdSave(argv[2], argv[3]);
    QCoreApplication app(argc, argv);
    TestSaveFile test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_savefile.moc"
