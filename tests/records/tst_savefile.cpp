#include <QDir>
#include <QFileInfo>
#include <QtTest>

#include "filesizelimit.h"
#include "fileutil.h"
#include "testhome.h"

#include "records/savefile.h"
#include "records/drug.h"
#include "records/config.h"
#include "records/xdrug.h"

#include <sys/stat.h>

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

QTEST_GUILESS_MAIN(TestSaveFile)
#include "tst_savefile.moc"
