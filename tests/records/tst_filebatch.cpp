#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include "fileutil.h"
#include "testhome.h"

#include "records/filebatch.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

// A child that stops dead before its file-changing call number `killAt`
// (1 for the first), as a process killed there would.
int killAt = 0;
int calls = 0;
// A rename onto a file of this name fails (EIO) while it is set.
const char* failRenameOnto = nullptr;

// While set, the calls are counted only once a rename has failed: the kill
// falls while the batch puts its old files back.
bool countAfterFailure = false;
bool renameFailed = false;

bool renameFails(const char* to)
{
    const char* slash = std::strrchr(to, '/');
    if (!failRenameOnto || std::strcmp(slash ? slash + 1 : to, failRenameOnto) != 0)
        return false;
    errno = EIO;
    renameFailed = true;
    return true;
}

// While set, the removals and the folder syncs of this process, in order:
// "unlink PATH" and "sync FOLDER".
bool watchOrder = false;
QStringList order;

void watchUnlink(const QString& path)
{
    if (watchOrder)
        order.append("unlink " + QDir::cleanPath(path));
}

void beforeChange()
{
    if (countAfterFailure && !renameFailed)
        return;
    if (killAt > 0 && ++calls >= killAt)
        ::raise(SIGKILL);
}

template <class Function> Function next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

// Every call of this process that changes a file or a folder comes here
// first.
extern "C" int rename(const char* from, const char* to)
{
    static const auto real = next<int (*)(const char*, const char*)>("rename");
    beforeChange();
    return renameFails(to) ? -1 : real(from, to);
}

extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to)
{
    static const auto real = next<int (*)(int, const char*, int, const char*)>("renameat");
    beforeChange();
    return renameFails(to) ? -1 : real(fromFolder, from, toFolder, to);
}

extern "C" int link(const char* from, const char* to)
{
    static const auto real = next<int (*)(const char*, const char*)>("link");
    beforeChange();
    return real(from, to);
}

extern "C" int unlink(const char* path)
{
    static const auto real = next<int (*)(const char*)>("unlink");
    beforeChange();
    watchUnlink(QFile::decodeName(path));
    return real(path);
}

extern "C" int unlinkat(int folder, const char* path, int flags)
{
    static const auto real = next<int (*)(int, const char*, int)>("unlinkat");
    beforeChange();
    if (watchOrder)
        watchUnlink(QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(folder)).symLinkTarget() + "/" +
                    QFile::decodeName(path));
    return real(folder, path, flags);
}

extern "C" int fsync(int fd)
{
    static const auto real = next<int (*)(int)>("fsync");
    beforeChange();
    struct stat info;
    if (watchOrder && ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode))
        order.append("sync " + QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd)).symLinkTarget());
    return real(fd);
}

extern "C" int openat(int folder, const char* path, int flags, ...)
{
    static const auto real = next<int (*)(int, const char*, int, ...)>("openat");
    mode_t mode = 0;
    if (flags & O_CREAT) {
        va_list args;
        va_start(args, flags);
        mode = mode_t(va_arg(args, int));
        va_end(args);
        beforeChange();
    }
    return real(folder, path, flags, mode);
}

namespace
{

const char kRunBatch[] = "--run-batch";
const char kRunRecovery[] = "--run-recovery";
const char kRunFailingBatch[] = "--run-failing-batch";

// The files of a person that stand in the user folder and look like the
// program's own: none may ever go.
QMap<QString, QByteArray> personsFiles()
{
    return {{"index~", "a person's copy of the index"},
            {"notes.txt", "blood pressure 120/80"},
            {".#config.xml", "an editor's lock"},
            {"index.backup", "a person's backup"},
            {"index.AbCdEf", "an old version's copy"},
            {"index.dovid-old", "made before, listed in no record"},
            {".index.dovid-save-zzzzzzzz", "not eight hex digits"}};
}

// The user folder before the batch: a person's files beside an index, an
// item that is rewritten and one that goes.
void makeFolder(const QString& folder)
{
    const QMap<QString, QByteArray> files = personsFiles();
    for (auto it = files.begin(); it != files.end(); ++it)
        QVERIFY(TestFiles::write(folder + it.key(), it.value()));
    QVERIFY(TestFiles::write(folder + "index", "old index"));
    QVERIFY(TestFiles::write(folder + "sym1.xml", "old symptom"));
    QVERIFY(TestFiles::write(folder + "app2.xml", "appointment to delete"));
}

// The batch: the index and a symptom rewritten, a new appointment, and an
// appointment removed.
bool runBatch(const QString& folder)
{
    FileBatch batch;
    batch.write(folder + "index", "new index");
    batch.write(folder + "sym1.xml", "new symptom");
    batch.write(folder + "app3.xml", "new appointment");
    batch.remove(folder + "app2.xml");
    return batch.commit();
}

QMap<QString, QByteArray> before()
{
    QMap<QString, QByteArray> files = personsFiles();
    files.insert("index", "old index");
    files.insert("sym1.xml", "old symptom");
    files.insert("app2.xml", "appointment to delete");
    return files;
}

QMap<QString, QByteArray> after()
{
    QMap<QString, QByteArray> files = personsFiles();
    files.insert("index", "new index");
    files.insert("sym1.xml", "new symptom");
    files.insert("app3.xml", "new appointment");
    return files;
}

// Runs this binary as a child with `what`, stopped before its call number
// `at`; true when it was killed there, false when it ran to its end.
bool runChild(const char* what, const QString& folder, int at, bool* ended)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {what, folder, QString::number(at)});
    *ended = false;
    if (!child.waitForStarted(10000) || child.processId() <= 0)
        return false;
    if (!child.waitForFinished(20000)) {
        const qint64 pid = child.processId();
        if (pid > 0)
            ::kill(pid_t(pid), SIGKILL);
        child.waitForFinished(5000);
        return false;
    }
    *ended = true;
    return child.exitStatus() == QProcess::CrashExit;
}

// Runs recoveries killed at each of their calls in turn, one after the
// other, until one runs whole.
void recoverKilledAgain(const QString& folder)
{
    for (int recoveryAt = 1;; ++recoveryAt) {
        bool recoveryEnded = false;
        const bool recoveryKilled = runChild(kRunRecovery, folder, recoveryAt, &recoveryEnded);
        QVERIFY(recoveryEnded);
        if (!recoveryKilled)
            return;
    }
}

// The first call at which a batch, killed there, leaves a folder in which
// `reached` holds; 0 when none does.
template <class Reached> int firstKillWhere(Reached reached)
{
    for (int at = 1; at < 200; ++at) {
        TestHome probe;
        const QString probeFolder = probe.dataRoot() + "user/";
        makeFolder(probeFolder);
        bool ended = false;
        if (QTest::currentTestFailed() || !runChild(kRunBatch, probeFolder, at, &ended))
            return 0;
        if (reached(probeFolder))
            return at;
    }
    return 0;
}

} // namespace

class TestFileBatch : public QObject
{
    Q_OBJECT

private slots:
    void killedBatchIsFinishedOrUndone();
    void killedPutBackEndsInOldFiles();
    void leftoversSwept();
    void cutRecordIsKeptAndTold();
    void filesPutThereAfterKillStay();
    void failedRenameRemovesNewFile();
    void removalTakesTheLink();
    void removalSyncedBeforeRecordGoes_data();
    void removalSyncedBeforeRecordGoes();
};

// A batch killed before any of its file-changing calls, and its recovery
// killed again at each of its own, ends, once the folder is opened, in the
// folder before the batch or after it whole, with nothing of the program's
// making left and every file of a person as it was.
void TestFileBatch::killedBatchIsFinishedOrUndone()
{
    bool sawBefore = false;
    bool sawAfter = false;
    for (int at = 1;; ++at) {
        TestHome home;
        const QString folder = home.dataRoot() + "user/";
        makeFolder(folder);
        bool ended = false;
        const bool killed = runChild(kRunBatch, folder, at, &ended);
        QVERIFY2(ended, qPrintable(QString::number(at)));
        if (killed)
            recoverKilledAgain(folder);
        QVERIFY(FileBatch::recover(folder, home.dataRoot()));
        const QMap<QString, QByteArray> now = TestFiles::tree(folder);
        QVERIFY2(now == before() || now == after(),
                 qPrintable(QString::number(at) + ": " + QStringList(now.keys()).join(", ")));
        sawBefore = sawBefore || now == before();
        sawAfter = sawAfter || now == after();
        if (!killed)
            break;
    }
    QVERIFY(sawBefore);
    QVERIFY(sawAfter);
}

// A batch whose third rename fails puts back the two files it had replaced;
// killed at each call of that, and its recovery killed again, it ends, once
// the folder is opened, in the old files whenever its record had been
// turned round, and never in a mixture before that.
void TestFileBatch::killedPutBackEndsInOldFiles()
{
    bool sawTurned = false;
    for (int at = 1;; ++at) {
        TestHome home;
        const QString folder = home.dataRoot() + "user/";
        makeFolder(folder);
        bool ended = false;
        const bool killed = runChild(kRunFailingBatch, folder, at, &ended);
        QVERIFY2(ended, qPrintable(QString::number(at)));
        // The record's second line names its direction.
        const bool turned = TestFiles::read(folder + ".dovid-batch").contains("\nback\n");
        sawTurned = sawTurned || turned;
        if (killed)
            recoverKilledAgain(folder);
        QVERIFY(FileBatch::recover(folder, home.dataRoot()));
        const QMap<QString, QByteArray> now = TestFiles::tree(folder);
        const QString at_ = QString::number(at) + (turned ? " (turned): " : ": ") + QStringList(now.keys()).join(", ");
        if (turned || !killed)
            QVERIFY2(now == before(), qPrintable(at_));
        else
            QVERIFY2(now == before() || now == after(), qPrintable(at_));
        if (!killed)
            break;
    }
    QVERIFY(sawTurned);
}

// What killed saves leave in the user folder and the data root goes when the
// record opens; a person's look-alikes stay byte for byte.
void TestFileBatch::leftoversSwept()
{
    TestHome home;
    const QString root = home.dataRoot();
    const QString folder = root + "user/";
    makeFolder(folder);
    QVERIFY(TestFiles::write(folder + ".index.dovid-save-0123abcd", "a killed save's index"));
    QVERIFY(TestFiles::write(folder + ".sym9.xml.dovid-save-89abcdef", "a deleted item's copy"));
    QVERIFY(TestFiles::write(root + ".config.xml.dovid-save-00ff00ff", "a killed save of config.xml"));
    QVERIFY(TestFiles::write(root + "config.xml.dovid-old", "a person's file in the root"));
    // A batch killed after its record and its second names: the record
    // names them.
    bool ended = false;
    const int at = firstKillWhere([](const QString& probeFolder) {
        return QFileInfo::exists(probeFolder + "index.dovid-old.1") &&
               QFileInfo::exists(probeFolder + "sym1.xml.dovid-old");
    });
    QVERIFY(at > 0);
    QVERIFY(runChild(kRunBatch, folder, at, &ended));
    QVERIFY(QFileInfo::exists(folder + "index.dovid-old.1"));

    QVERIFY(FileBatch::recover(folder.chopped(1), root));
    QCOMPARE(TestFiles::tree(folder), after());
    QCOMPARE(TestFiles::read(root + "config.xml.dovid-old"), QByteArray("a person's file in the root"));
    QVERIFY(!QFileInfo::exists(root + ".config.xml.dovid-save-00ff00ff"));
}

// A record is put in its place whole, after its bytes are on the disk: one
// that is cut off, or whose bytes no longer give its checksum, is none that
// the program wrote. Nothing of it is done, nothing is swept, and the
// opening says so.
void TestFileBatch::cutRecordIsKeptAndTold()
{
    TestHome home;
    const QString folder = home.dataRoot() + "user/";
    makeFolder(folder);
    bool ended = false;
    QByteArray record;
    const int at = firstKillWhere([&record](const QString& probeFolder) {
        record = TestFiles::read(probeFolder + ".dovid-batch");
        return !record.isEmpty();
    });
    QVERIFY(at > 0);
    QVERIFY(runChild(kRunBatch, folder, at, &ended));
    QCOMPARE(TestFiles::read(folder + ".dovid-batch").size(), record.size());
    const QMap<QString, QByteArray> killed = TestFiles::tree(folder);
    QByteArray changed = record;
    changed[changed.indexOf("sym1.xml")] = 'S';
    for (const QByteArray& bytes : {record.left(record.size() - 1), record.left(record.size() / 2), record.left(1),
                                    changed}) {
        QVERIFY(TestFiles::write(folder + ".dovid-batch", bytes));
        QMap<QString, QByteArray> expected = killed;
        expected.insert(".dovid-batch", bytes);
        QVERIFY(!FileBatch::recover(folder, home.dataRoot()));
        QCOMPARE(TestFiles::tree(folder), expected);
    }
}

// Files that a person puts at the names of a killed batch's targets before
// the folder opens again are none of the record's: its copies never go over
// them, and its old files never take their place.
void TestFileBatch::filesPutThereAfterKillStay()
{
    TestHome home;
    const QString folder = home.dataRoot() + "user/";
    makeFolder(folder);
    // Killed once the record is whole and the first old file has its second
    // name: every copy is written, no rename made.
    bool ended = false;
    const int at =
        firstKillWhere([](const QString& probeFolder) { return QFileInfo::exists(probeFolder + "index.dovid-old.1"); });
    QVERIFY(at > 0);
    QVERIFY(runChild(kRunBatch, folder, at, &ended));
    QVERIFY(QFileInfo::exists(folder + ".dovid-batch"));
    // A file of the batch replaced by another one of the same name, and a
    // file at the name of one that the batch makes.
    QVERIFY(TestFiles::write(folder + "symptom.txt", "a person's symptom"));
    QVERIFY(::rename(QFile::encodeName(folder + "symptom.txt").constData(),
                     QFile::encodeName(folder + "sym1.xml").constData()) == 0);
    QVERIFY(TestFiles::write(folder + "app3.xml", "a person's appointment"));

    QVERIFY(FileBatch::recover(folder.chopped(1), home.dataRoot()));
    const QMap<QString, QByteArray> now = TestFiles::tree(folder);
    QCOMPARE(now.value("sym1.xml"), QByteArray("a person's symptom"));
    QCOMPARE(now.value("app3.xml"), QByteArray("a person's appointment"));
    const QMap<QString, QByteArray> persons = personsFiles();
    for (auto it = persons.begin(); it != persons.end(); ++it)
        QCOMPARE(now.value(it.key()), it.value());
    // Nothing of the batch's own making is left.
    const QStringList items{"index", "sym1.xml", "app2.xml", "app3.xml"};
    for (const QString& name : now.keys())
        QVERIFY2(persons.contains(name) || items.contains(name), qPrintable(name));
    QVERIFY(now.value("index") == "old index" || now.value("index") == "new index");
}

// A new file whose batch fails at a later rename goes again: the folder is
// as before, record and copies gone.
void TestFileBatch::failedRenameRemovesNewFile()
{
    TestHome home;
    const QString folder = home.dataRoot() + "user/";
    QVERIFY(TestFiles::write(folder + "index", "old index"));
    QVERIFY(TestFiles::write(folder + "app1.xml", "an appointment"));
    const QMap<QString, QByteArray> was = TestFiles::tree(folder);
    FileBatch batch;
    batch.write(folder + "app7.xml", "new appointment");
    batch.write(folder + "app1.xml", "an appointment with a new link");
    batch.write(folder + "index", "new index");
    failRenameOnto = "index";
    const bool committed = batch.commit();
    failRenameOnto = nullptr;
    QVERIFY(!committed);
    QCOMPARE(batch.failed(), folder + "index");
    QCOMPARE(TestFiles::tree(folder), was);
}

// A removal takes the name itself: a link goes, and the file it points to
// keeps its bytes.
void TestFileBatch::removalTakesTheLink()
{
    TestHome home;
    const QString folder = home.dataRoot() + "user/";
    const QString outside = home.dataRoot() + "elsewhere.xml";
    QVERIFY(TestFiles::write(outside, "a file outside the folder"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::link(outside, folder + "sym4.xml"));
    FileBatch batch;
    batch.remove(folder + "sym4.xml");
    QVERIFY(batch.commit());
    QVERIFY(!QFileInfo(folder + "sym4.xml").isSymLink());
    QVERIFY(!QFileInfo::exists(folder + "sym4.xml"));
    QCOMPARE(TestFiles::read(outside), QByteArray("a file outside the folder"));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList());
}

void TestFileBatch::removalSyncedBeforeRecordGoes_data()
{
    QTest::addColumn<QString>("removedFolder");
    QTest::newRow("in the record's folder") << "user/";
    QTest::newRow("in another folder of the data root") << "bob/";
}

// A power loss that kept the record's removal but not an earlier removal of
// the batch would bring the removed file back with nothing to remove it
// again: each removal's folder is synced after it and before the record
// goes.
void TestFileBatch::removalSyncedBeforeRecordGoes()
{
    QFETCH(QString, removedFolder);
    TestHome home;
    const QString folder = home.dataRoot() + "user/";
    const QString removed = home.dataRoot() + removedFolder + "app2.xml";
    QVERIFY(TestFiles::write(folder + "index", "old index"));
    QVERIFY(TestFiles::write(removed, "appointment to delete"));
    FileBatch batch;
    batch.write(folder + "index", "new index");
    batch.remove(removed);
    order.clear();
    watchOrder = true;
    const bool committed = batch.commit();
    watchOrder = false;
    QVERIFY(committed);
    QVERIFY(!QFileInfo::exists(removed));
    const qsizetype recordAt = order.indexOf("unlink " + folder + ".dovid-batch");
    QVERIFY2(order.indexOf("unlink " + removed) >= 0 && recordAt >= 0, qPrintable(order.join("; ")));
    // The old file's second name goes too: each removal, the file's and its
    // second name's, is followed by a sync of its folder before the record
    // goes.
    for (qsizetype at = 0; at < recordAt; ++at) {
        if (!order.at(at).startsWith("unlink "))
            continue;
        const qsizetype syncAt = order.indexOf("sync " + QFileInfo(order.at(at).mid(7)).absolutePath(), at);
        QVERIFY2(syncAt > at && syncAt < recordAt, qPrintable(order.at(at) + " in " + order.join("; ")));
    }
}

// Started with kRunBatch, kRunFailingBatch or kRunRecovery, the binary is a child of the
// tests above, killed before its file-changing call number argv[3].
int main(int argc, char** argv)
{
    if (argc == 4 && (qstrcmp(argv[1], kRunBatch) == 0 || qstrcmp(argv[1], kRunRecovery) == 0 ||
                      qstrcmp(argv[1], kRunFailingBatch) == 0)) {
        QCoreApplication app(argc, argv);
        const QString folder = QFile::decodeName(argv[2]);
        killAt = std::atoi(argv[3]);
        if (qstrcmp(argv[1], kRunFailingBatch) == 0) {
            failRenameOnto = "app3.xml";
            countAfterFailure = true;
            return runBatch(folder) ? 0 : 1;
        }
        if (qstrcmp(argv[1], kRunBatch) == 0)
            return runBatch(folder) ? 0 : 1;
        return FileBatch::recover(folder, QString()) ? 0 : 1;
    }
    QCoreApplication app(argc, argv);
    TestFileBatch test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_filebatch.moc"
