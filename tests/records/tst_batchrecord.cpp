// The record of a save of several files, as the opening of a folder reads
// it: carried out the same after the data root was copied back from a
// backup or moved, and never when it is not one that the program wrote.

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include "fileutil.h"
#include "killpoint.h"
#include "testhome.h"

#include "records/filebatch.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

const char kRunBatch[] = "--run-batch";

// The files of the data root before the batch: a user folder with an
// index, a symptom that is rewritten and an appointment that goes, a
// person's files beside them, and an item of another folder of the root
// that the batch rewrites too (a link edited by hand names it).
QMap<QString, QByteArray> before()
{
    return {{"user/index", "old index"},
            {"user/sym1.xml", "old symptom"},
            {"user/app2.xml", "appointment to delete"},
            {"user/notes.txt", "blood pressure 120/80"},
            {"user/index.dovid-old", "made before, listed in no record"},
            {"kept/sym5.xml", "old symptom kept elsewhere"},
            {"config.xml", "the data root's users"}};
}

QMap<QString, QByteArray> after()
{
    QMap<QString, QByteArray> files = before();
    files.insert("user/index", "new index");
    files.insert("user/sym1.xml", "new symptom");
    files.insert("user/app3.xml", "new appointment");
    files.remove("user/app2.xml");
    files.insert("kept/sym5.xml", "new symptom kept elsewhere");
    return files;
}

int runBatch(const QString& root)
{
    FileBatch batch(root + "user");
    batch.write(root + "user/index", "new index");
    batch.write(root + "user/sym1.xml", "new symptom");
    batch.write(root + "user/app3.xml", "new appointment");
    batch.remove(root + "user/app2.xml");
    batch.write(root + "kept/sym5.xml", "new symptom kept elsewhere");
    return batch.commit() ? 0 : 1;
}

// Lays out the root and runs the batch in a child killed before its call
// number `at` inside the root. True when it was killed, false when it ran
// to its end; `ok` false when the child could not be run.
bool killedBatch(const QString& root, int at, bool& ok)
{
    ok = false;
    if (!TestFiles::lay(root, before()))
        return false;
    QProcess child;
    child.setProcessEnvironment(
        KillPoint::environment(QProcessEnvironment::systemEnvironment(), QDir::cleanPath(root), at));
    child.start(QCoreApplication::applicationFilePath(), {kRunBatch, root});
    if (!child.waitForStarted(30000) || child.processId() <= 0)
        return false;
    const KillPoint::Run run = KillPoint::finish(child);
    ok = run.finished;
    return run.killed;
}

// A copy that a batch killed before it wrote its record left beside a file
// of another folder stays until that file's next save (the opening of the
// user folder sweeps only its own folder and the data root); its name is
// drawn at random in each run.
QMap<QString, QByteArray> withoutOutsideCopies(QMap<QString, QByteArray> files)
{
    static const QRegularExpression copy(QStringLiteral("^kept/\\.sym5\\.xml\\.dovid-save-[0-9a-f]{8}$"));
    files.removeIf([](const auto& file) { return copy.match(file.key()).hasMatch(); });
    return files;
}

// Runs an independent tool on the test's files.
bool run(const QString& program, const QStringList& arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    return tool.waitForFinished(60000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

QByteArray sha256(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// A record as its format says: a header, the direction, the lines, and the
// SHA-256 of all that in hex after "end ".
QByteArray recordOf(const QByteArray& lines, const QByteArray& summed = QByteArray())
{
    const QByteArray body = "dovid batch 2\nforward\n" + lines;
    return body + "end " + sha256(summed.isEmpty() ? body : "dovid batch 2\nforward\n" + summed) + "\n";
}

} // namespace

class TestBatchRecord : public QObject
{
    Q_OBJECT

private slots:
    void copiedOrMovedRootEndsAsInPlace_data();
    void copiedOrMovedRootEndsAsInPlace();
    void recordThatFitsNeitherWayKeepsEveryFile();
    void rootCopiesWaitForTheRootsRecord();
    void hiddenFolderNamesOfAUserFolderStay();
    void soundRecordIsCarriedOut();
    void recordOfAnotherMakingChangesNothing_data();
    void recordOfAnotherMakingChangesNothing();
    void noPlainFileAtRecordName_data();
    void noPlainFileAtRecordName();
    void batchOutsideItsFilesIsRefused_data();
    void batchOutsideItsFilesIsRefused();
};

void TestBatchRecord::copiedOrMovedRootEndsAsInPlace_data()
{
    QTest::addColumn<QString>("how");
    // cp -r gives every file a new inode and splits hard links; cp -a keeps
    // them; a move keeps inodes but gives every file a new path.
    QTest::newRow("copied away and back") << "cp -r";
    QTest::newRow("copied away and back, links kept") << "cp -a";
    QTest::newRow("moved") << "mv";
}

// A save killed at any of its calls, then the data root copied away and
// back or moved before it opens again: the opening ends exactly where it
// ends in place, in the old files or the new ones, with nothing lost.
void TestBatchRecord::copiedOrMovedRootEndsAsInPlace()
{
    QFETCH(QString, how);
    bool ranWhole = false;
    for (int at = 1; at < 200 && !ranWhole; ++at) {
        TestHome inPlace;
        bool ok = false;
        const QString placeRoot = inPlace.dataRoot();
        const bool killed = killedBatch(placeRoot, at, ok);
        QVERIFY(ok);
        ranWhole = !killed;
        QVERIFY(FileBatch::recover(placeRoot + "user", placeRoot));
        const QMap<QString, QByteArray> expected = withoutOutsideCopies(TestFiles::tree(placeRoot));
        QVERIFY2(expected == before() || expected == after(), qPrintable(QString::number(at)));

        TestHome home;
        const QString root = home.dataRoot();
        QVERIFY(killedBatch(root, at, ok) == killed);
        QVERIFY(ok);
        QString opened = QDir::cleanPath(root);
        if (how == "mv") {
            opened = home.path("elsewhere/root");
            QVERIFY(QDir().mkpath(home.path("elsewhere")));
            QVERIFY(run("mv", {QDir::cleanPath(root), opened}));
        } else {
            const QString saved = home.path("backup");
            QVERIFY(run("cp", {how.mid(3), QDir::cleanPath(root), saved}));
            QVERIFY(QDir(root).removeRecursively());
            QVERIFY(run("cp", {how.mid(3), saved, QDir::cleanPath(root)}));
            QVERIFY(QDir(saved).removeRecursively());
        }
        QVERIFY2(FileBatch::recover(opened + "/user", opened), qPrintable(QString::number(at)));
        QVERIFY2(withoutOutsideCopies(TestFiles::tree(opened + "/")) == expected, qPrintable(QString::number(at)));
    }
    QVERIFY(ranWhole);
}

// A killed save whose files were since lost in part (a restore that left
// out the old index's second name and a copy not yet renamed) can be
// neither finished nor undone: every file stays, copies included, nothing is
// swept, and the opening says so.
void TestBatchRecord::recordThatFitsNeitherWayKeepsEveryFile()
{
    int at = 1;
    for (; at < 200; ++at) {
        TestHome probe;
        bool ok = false;
        QVERIFY(killedBatch(probe.dataRoot(), at, ok));
        QVERIFY(ok);
        if (TestFiles::read(probe.dataRoot() + "user/index") == "new index")
            break;
    }
    QVERIFY(at < 200);
    TestHome home;
    const QString root = home.dataRoot();
    bool ok = false;
    QVERIFY(killedBatch(root, at, ok));
    QVERIFY(ok);
    QCOMPARE(TestFiles::read(root + "user/sym1.xml"), QByteArray("old symptom"));
    QDir user(root + "user");
    const QStringList kept = user.entryList({"index.dovid-old.*"}, QDir::Files);
    QCOMPARE(kept.size(), 1);
    QVERIFY(user.remove(kept.first()));
    const QStringList copies = user.entryList({".sym1.xml.dovid-save-*"}, QDir::Files | QDir::Hidden);
    QCOMPARE(copies.size(), 1);
    QVERIFY(user.remove(copies.first()));
    const QMap<QString, QByteArray> was = TestFiles::tree(root);
    QVERIFY(was.contains("user/.dovid-batch"));

    QVERIFY(!FileBatch::recover(root + "user", root));
    QCOMPARE(TestFiles::tree(root), was);
}

// The opening of a user's record sweeps the copies that killed saves left
// in the data root, but not while a killed change of users there still
// lists them: the next start carries it out with them.
void TestBatchRecord::rootCopiesWaitForTheRootsRecord()
{
    TestHome home;
    const QString root = home.dataRoot();
    const QByteArray lines = "W config.xml .config.xml.dovid-save-0123abcd " + sha256("new users") +
                             " config.xml.dovid-old " + sha256("old users") + "\n";
    QVERIFY(TestFiles::lay(root, {{"user/index", "an index"},
                                  {"config.xml", "old users"},
                                  {"config.xml.dovid-old", "old users"},
                                  {".config.xml.dovid-save-0123abcd", "new users"},
                                  {".dovid-batch", recordOf(lines)}}));
    const QMap<QString, QByteArray> was = TestFiles::tree(root);
    QVERIFY(FileBatch::recover(root + "user", root));
    QCOMPARE(TestFiles::tree(root), was);

    QVERIFY(FileBatch::recover(root, QString()));
    const QMap<QString, QByteArray> finished{{"user/index", "an index"}, {"config.xml", "new users"}};
    QCOMPARE(TestFiles::tree(root), finished);
}

// Changes of users move folders in the data root alone: folders named as
// they name theirs in a user folder are a person's, and its opening leaves
// them; the data root's opening removes its own.
void TestBatchRecord::hiddenFolderNamesOfAUserFolderStay()
{
    TestHome home;
    const QString root = home.dataRoot();
    const QMap<QString, QByteArray> user{{"user/index", "an index"},
                                         {"user/.scans.dovid-gone-0123abcd/knee.jpg", "a person's picture"},
                                         {"user/.scans.dovid-new-0123abcd/index", "a person's index"}};
    QMap<QString, QByteArray> files = user;
    files.insert(".bob.dovid-gone-0123abcd/index", "a deleted user's index");
    QVERIFY(TestFiles::lay(root, files));
    QVERIFY(FileBatch::recover(root + "user", root));
    QCOMPARE(TestFiles::tree(root), files);
    QVERIFY(FileBatch::recover(root));
    QCOMPARE(TestFiles::tree(root), user);
}

// The record that the rows below change in one thing each, as a batch
// killed after it wrote it leaves it: carried out.
void TestBatchRecord::soundRecordIsCarriedOut()
{
    TestHome home;
    const QString root = home.dataRoot();
    QVERIFY(TestFiles::lay(root, {{"user/index", "old index"},
                                  {"user/index.dovid-old.1", "old index"},
                                  {"user/.index.dovid-save-0123abcd", "new index"},
                                  {"user/notes.txt", "blood pressure 120/80"}}));
    QVERIFY(TestFiles::write(root + "user/.dovid-batch",
                             recordOf("W index .index.dovid-save-0123abcd " + sha256("new index") +
                                      " index.dovid-old.1 " + sha256("old index") + "\n")));
    QVERIFY(FileBatch::recover(root + "user", root));
    const QMap<QString, QByteArray> expected{{"user/index", "new index"}, {"user/notes.txt", "blood pressure 120/80"}};
    QCOMPARE(TestFiles::tree(root), expected);
}

void TestBatchRecord::recordOfAnotherMakingChangesNothing_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QByteArray>("summed");
    const QByteArray newIndex = sha256("new index");
    const QByteArray oldIndex = sha256("old index");
    const QByteArray config = sha256("the data root's users");
    const QByteArray indexLine =
        "W index .index.dovid-save-0123abcd " + newIndex + " index.dovid-old.1 " + oldIndex + "\n";
    // The test's home folder, which each row's own home replaces.
    const QByteArray homeName = "@HOME@";

    // A sound record of the same files, which is carried out: the rows below
    // differ from it in one thing each.
    QTest::newRow("a line naming a file outside the data root")
        << indexLine + "D " + homeName + "/.bashrc - - .bashrc.dovid-old " + sha256("a shell's settings") + "\n"
        << QByteArray();
    QTest::newRow("the password file, in a user folder's record")
        << indexLine + "D " + homeName + "/.config/.nurvopass - - .nurvopass.dovid-old " + sha256("the passwords") +
               "\n"
        << QByteArray();
    QTest::newRow("the data root's config.xml, by its path")
        << indexLine + "D " + homeName + "/root/config.xml - - config.xml.dovid-old " + config + "\n"
        << QByteArray();
    QTest::newRow("the data root's config.xml, above the folder")
        << indexLine + "D ../config.xml - - config.xml.dovid-old " + config + "\n"
        << QByteArray();
    QTest::newRow("another user's index")
        << indexLine + "D ../bob/index - - index.dovid-old " + sha256("bob's index") + "\n"
        << QByteArray();
    QTest::newRow("a person's file of the folder")
        << indexLine + "D notes.txt - - notes.txt.dovid-old " + sha256("blood pressure 120/80") + "\n"
        << QByteArray();
    QTest::newRow("a person's file as the copy of the index")
        << "W index notes.txt " + sha256("blood pressure 120/80") + " index.dovid-old.1 " + oldIndex + "\n"
        << QByteArray();
    QTest::newRow("a person's file as the old index's second name")
        << "W index .index.dovid-save-0123abcd " + newIndex + " notes.dovid-old " + sha256("kept by a person") + "\n"
        << QByteArray();
    QTest::newRow("a folder renamed to a name of a person's") << indexLine + "M pictures2 pictures - - -\n"
                                                              << QByteArray();
    QTest::newRow("a folder moved out of the folder")
        << indexLine + "M ../pictures .pictures.dovid-gone-0123abcd - - -\n"
        << QByteArray();
    QByteArray changed = indexLine;
    changed.replace("dovid-old.1", "dovid-old.2");
    QTest::newRow("a byte changed inside") << indexLine << changed;
    QByteArray many;
    for (int n = 1; n <= 10001; ++n)
        many += "D sym" + QByteArray::number(n + 100) + ".xml - - - -\n";
    QTest::newRow("more lines than any batch has") << indexLine + many << QByteArray();
}

// A record that names a file the program does not write there, that is
// larger than any of its batches, or whose bytes do not give its checksum
// is none of the program's: nothing of it is done, every file stays, the
// record included, and the opening says so.
void TestBatchRecord::recordOfAnotherMakingChangesNothing()
{
    QFETCH(QByteArray, lines);
    QFETCH(QByteArray, summed);
    TestHome home;
    const QString root = home.dataRoot();
    QVERIFY(TestFiles::lay(root, {{"user/index", "old index"},
                                  {"user/index.dovid-old.1", "old index"},
                                  {"user/.index.dovid-save-0123abcd", "new index"},
                                  {"user/notes.txt", "blood pressure 120/80"},
                                  {"user/notes.dovid-old", "kept by a person"},
                                  {"user/pictures/knee.jpg", "a person's picture"},
                                  {"user/.pictures.dovid-gone-0123abcd/knee.jpg", "a person's hidden picture"},
                                  {"bob/index", "bob's index"},
                                  {"config.xml", "the data root's users"}}));
    QVERIFY(TestFiles::write(home.home() + "/.bashrc", "a shell's settings"));
    QVERIFY(TestFiles::write(home.home() + "/.config/.nurvopass", "the passwords"));
    const QByteArray homeName = QFile::encodeName(home.home()).toPercentEncoding("/");
    lines.replace("@HOME@", homeName);
    QVERIFY(TestFiles::write(root + "user/.dovid-batch", recordOf(lines, summed)));
    const QMap<QString, QByteArray> was = TestFiles::tree(home.home());

    QVERIFY(!FileBatch::recover(root + "user", root));
    QCOMPARE(TestFiles::tree(home.home()), was);
    // A save there is refused while the record stands.
    FileBatch batch(root + "user");
    batch.write(root + "user/index", "newer index");
    QVERIFY(!batch.commit());
    QCOMPARE(TestFiles::tree(home.home()), was);
}

void TestBatchRecord::noPlainFileAtRecordName_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a symbolic link to a file outside") << "link";
    QTest::newRow("a fifo") << "fifo";
}

// Something other than a plain file at the record's name is no save that
// was cut off: the opening leaves it alone and says nothing (it would say so
// at every opening), and a save there never writes through it.
void TestBatchRecord::noPlainFileAtRecordName()
{
    QFETCH(QString, kind);
    TestHome home;
    const QString root = home.dataRoot();
    const QString record = root + "user/.dovid-batch";
    QVERIFY(TestFiles::lay(root, {{"user/index", "old index"}, {"user/sym1.xml", "old symptom"}}));
    const QString outside = home.home() + "/outside.txt";
    QVERIFY(TestFiles::write(outside, "a person's file"));
    if (kind == "folder")
        QVERIFY(QDir().mkpath(record));
    else if (kind == "link")
        QVERIFY(QFile::link(outside, record));
    else
        QCOMPARE(::mkfifo(QFile::encodeName(record).constData(), 0600), 0);
    // A fifo cannot be read as a file: the folder is listed by name, and
    // the files by their content.
    const auto folderNow = [&] {
        return QDir(root + "user").entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    const QStringList names = folderNow();
    struct stat was;
    QCOMPARE(::lstat(QFile::encodeName(record).constData(), &was), 0);
    const auto unchanged = [&] {
        struct stat now;
        QCOMPARE(folderNow(), names);
        QCOMPARE(::lstat(QFile::encodeName(record).constData(), &now), 0);
        QCOMPARE(now.st_ino, was.st_ino);
        QCOMPARE(now.st_mode, was.st_mode);
        QCOMPARE(TestFiles::read(root + "user/index"), QByteArray("old index"));
        QCOMPARE(TestFiles::read(root + "user/sym1.xml"), QByteArray("old symptom"));
        QCOMPARE(TestFiles::read(outside), QByteArray("a person's file"));
    };

    QVERIFY(FileBatch::recover(root + "user", root));
    unchanged();
    FileBatch batch(root + "user");
    batch.write(root + "user/index", "new index");
    batch.write(root + "user/sym1.xml", "new symptom");
    QVERIFY(!batch.commit());
    unchanged();
}

void TestBatchRecord::batchOutsideItsFilesIsRefused_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("a file of the home folder") << "outside.txt";
    QTest::newRow("a person's file of the user folder") << "root/user/notes.txt";
    QTest::newRow("a file in a folder below the user folder") << "root/user/pictures/sym2.xml";
    QTest::newRow("another user's index") << "root/bob/index";
    QTest::newRow("the password file, not given as shared") << ".config/.nurvopass";
}

// A batch writes only a record that an opening will carry out: one that
// would change a file the program does not write there changes nothing.
void TestBatchRecord::batchOutsideItsFilesIsRefused()
{
    QFETCH(QString, target);
    TestHome home;
    const QString root = home.dataRoot();
    QVERIFY(TestFiles::lay(
        root, {{"user/index", "old index"}, {"user/notes.txt", "blood pressure"}, {"bob/index", "bob's"}}));
    QVERIFY(TestFiles::write(home.home() + "/.config/.nurvopass", "the passwords"));
    const QString path = QDir::cleanPath(home.home() + "/" + target);
    const QMap<QString, QByteArray> was = TestFiles::tree(home.home());

    FileBatch batch(root + "user");
    batch.write(root + "user/index", "new index");
    batch.write(path, "changed");
    QVERIFY(!batch.commit());
    QCOMPARE(TestFiles::tree(home.home()), was);
}

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], kRunBatch) == 0) {
        QCoreApplication app(argc, argv);
        return runBatch(QFile::decodeName(argv[2]));
    }
    QCoreApplication app(argc, argv);
    TestBatchRecord test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_batchrecord.moc"
