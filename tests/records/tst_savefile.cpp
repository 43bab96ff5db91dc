#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QTest>

#include "filesizelimit.h"
#include "fileutil.h"
#include "testhome.h"

#include "records/savefile.h"
#include "records/drug.h"
#include "records/config.h"
#include "records/xdrug.h"
#include "search-engine/engine.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace
{

// What fsync() was asked to sync while a test watches: the folders, each with
// the content that the watched file had at that moment.
struct SyncWatch
{
    bool active = false;
    QString file;
    QStringList folders;
    QList<QByteArray> fileThen;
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
    }
    return next(fd);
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
    void leftoversRemoved_data();
    void leftoversRemoved();
    void leftoverOfQtsOwnNameRemoved();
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
    QTest::newRow("whole file") << SaveRoad([](const QString& path, const QByteArray& bytes) {
        return saveWholeFile(path, bytes);
    });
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
    const int at = syncWatch.folders.lastIndexOf(QFileInfo(folder).canonicalFilePath());
    QVERIFY2(at >= 0, qPrintable(syncWatch.folders.join(", ")));
    QCOMPARE(syncWatch.fileThen.at(at), now);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"index"});
}

void TestSaveFile::leftoversRemoved_data()
{
    QTest::addColumn<SaveRoad>("road");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("removed");
    const QList<QPair<const char*, SaveRoad>> roads{
        {"whole file", [](const QString& path, const QByteArray& bytes) { return saveWholeFile(path, bytes); }},
        {"index", [](const QString& path, const QByteArray&) { return saveAsIndex(path); }}};
    // A save's copy is the file's name, "." and six letters.
    const QList<QPair<const char*, bool>> names{
        {"index.AbCdEf", true},   {"index.QWERTY", true},   {"index.damaged", false}, {"index.damaged.1", false},
        {"index.AbCdE", false},   {"index.AbCdEfG", false}, {"index.AbC1Ef", false},  {"indexAbCdEfG", false},
        {"index2.AbCdEf", false}, {"inde.AbCdEf", false},   {"appoint_list.AbCdEf", false}};
    for (const auto& road : roads) {
        for (const auto& name : names)
            QTest::addRow("%s, %s", road.first, name.first) << road.second << QString(name.first) << name.second;
    }
}

// A save killed after writing its copy leaves it behind; the next save of the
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
    // Folders and links are no copies of a save, whatever their names.
    QVERIFY(QDir().mkpath(folder + "index.FoLdEr"));
    QVERIFY(QFile::link(folder + name, folder + "index.LiNkEd"));

    QVERIFY(road(folder + "index", "new"));
    QVERIFY(TestFiles::read(folder + "index") != "old");
    QCOMPARE(QFileInfo::exists(folder + name), !removed);
    QVERIFY(QFileInfo(folder + "index.FoLdEr").isDir());
    QVERIFY(QFileInfo(folder + "index.LiNkEd").isSymLink());
}

// The names come from Qt's own generator, the one QSaveFile uses.
void TestSaveFile::leftoverOfQtsOwnNameRemoved()
{
    TestHome home;
    const QString path = home.path("config.xml");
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
    QCOMPARE(QDir(home.path(QString())).entryList(QDir::Files | QDir::Hidden), QStringList{"config.xml"});
}

QTEST_GUILESS_MAIN(TestSaveFile)
#include "tst_savefile.moc"
