#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include "fileutil.h"
#include "testhome.h"

#include "records/filebatch.h"
#include "records/savefile.h"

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
// A rename onto a file of this name, or the removal of one, fails (EIO)
// while it is set.
const char* failRenameOnto = nullptr;
const char* failUnlinkOf = nullptr;

// While set, the calls are counted only once a change has failed: the kill
// falls while the batch puts its old files back.
bool countAfterFailure = false;
bool changeFailed = false;

bool failsFor(const char* failing, const char* path)
{
    const char* slash = std::strrchr(path, '/');
    if (!failing || std::strcmp(slash ? slash + 1 : path, failing) != 0)
        return false;
    errno = EIO;
    changeFailed = true;
    return true;
}

// While set, the renames, removals and syncs of this process, in order:
// "rename FROM > TO", "unlink PATH", "fsync FILE" and "sync FOLDER".
bool watchOrder = false;
QStringList order;

QString pathOfFd(int fd)
{
    return QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd)).symLinkTarget();
}

// `path` as a call relative to the folder `folder` names it.
QString pathAt(int folder, const char* path)
{
    const QString name = QFile::decodeName(path);
    if (folder == AT_FDCWD || QDir::isAbsolutePath(name))
        return QDir::cleanPath(QFileInfo(name).absoluteFilePath());
    return QDir::cleanPath(pathOfFd(folder) + "/" + name);
}

void watchUnlink(const QString& path)
{
    if (watchOrder)
        order.append("unlink " + QDir::cleanPath(path));
}

void watchRename(int fromFolder, const char* from, int toFolder, const char* to)
{
    if (watchOrder)
        order.append("rename " + pathAt(fromFolder, from) + " > " + pathAt(toFolder, to));
}

void beforeChange()
{
    if (countAfterFailure && !changeFailed)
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
    if (failsFor(failRenameOnto, to))
        return -1;
    watchRename(AT_FDCWD, from, AT_FDCWD, to);
    return real(from, to);
}

extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to)
{
    static const auto real = next<int (*)(int, const char*, int, const char*)>("renameat");
    beforeChange();
    if (failsFor(failRenameOnto, to))
        return -1;
    watchRename(fromFolder, from, toFolder, to);
    return real(fromFolder, from, toFolder, to);
}

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags)
{
    static const auto real = next<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    beforeChange();
    if (failsFor(failRenameOnto, to))
        return -1;
    watchRename(fromFolder, from, toFolder, to);
    return real(fromFolder, from, toFolder, to, flags);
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
    if (failsFor(failUnlinkOf, path))
        return -1;
    watchUnlink(QFile::decodeName(path));
    return real(path);
}

extern "C" int unlinkat(int folder, const char* path, int flags)
{
    static const auto real = next<int (*)(int, const char*, int)>("unlinkat");
    beforeChange();
    if (failsFor(failUnlinkOf, path))
        return -1;
    if (watchOrder)
        watchUnlink(pathOfFd(folder) + "/" + QFile::decodeName(path));
    return real(folder, path, flags);
}

extern "C" int fsync(int fd)
{
    static const auto real = next<int (*)(int)>("fsync");
    beforeChange();
    struct stat info;
    if (watchOrder && ::fstat(fd, &info) == 0) {
        if (S_ISDIR(info.st_mode))
            order.append("sync " + pathOfFd(fd));
        else if (S_ISREG(info.st_mode))
            order.append("fsync " + pathOfFd(fd));
    }
    return real(fd);
}

extern "C" int rmdir(const char* path)
{
    static const auto real = next<int (*)(const char*)>("rmdir");
    beforeChange();
    return real(path);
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
const char kRunUserBatch[] = "--run-user-batch";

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
            {".index.dovid-save-zzzzzzzz", "not eight hex digits"},
            {"index.dovid-save-0123abcd", "not hidden"},
            {".dovid-save-0123abcd", "no file's name before the mark"},
            {"..dovid-save-0123abcd", "a dot and no file's name before the mark"}};
}

// The user folder before the batch: a person's files beside an index, an
// item that is rewritten, one that goes, and the appointment map.
void makeFolder(const QString& folder)
{
    const QMap<QString, QByteArray> files = personsFiles();
    for (auto it = files.begin(); it != files.end(); ++it)
        QVERIFY(TestFiles::write(folder + it.key(), it.value()));
    QVERIFY(TestFiles::write(folder + "index", "old index"));
    QVERIFY(TestFiles::write(folder + "sym1.xml", "old symptom"));
    QVERIFY(TestFiles::write(folder + "app2.xml", "appointment to delete"));
    QVERIFY(TestFiles::write(folder + "appoint_list", "old appointments"));
}

// The batch: the index and a symptom rewritten, a new appointment, the
// appointment map rewritten after it, and an appointment removed.
bool runBatch(const QString& folder)
{
    FileBatch batch;
    batch.write(folder + "index", "new index");
    batch.write(folder + "sym1.xml", "new symptom");
    batch.write(folder + "app3.xml", "new appointment");
    batch.write(folder + "appoint_list", "new appointments");
    batch.remove(folder + "app2.xml");
    return batch.commit();
}

QMap<QString, QByteArray> before()
{
    QMap<QString, QByteArray> files = personsFiles();
    files.insert("index", "old index");
    files.insert("sym1.xml", "old symptom");
    files.insert("app2.xml", "appointment to delete");
    files.insert("appoint_list", "old appointments");
    return files;
}

QMap<QString, QByteArray> after()
{
    QMap<QString, QByteArray> files = personsFiles();
    files.insert("index", "new index");
    files.insert("sym1.xml", "new symptom");
    files.insert("app3.xml", "new appointment");
    files.insert("appoint_list", "new appointments");
    return files;
}

using Files = QMap<QString, QByteArray>;

// What is done to the files between a kill and the next opening.
enum class Meddling { None, FolderAtName, SharedFileChanged };

// Puts `bytes` at `path` as another program would: a new file renamed over
// the name, never a write into a file that a batch may hold a second name of.
bool putInstead(const QString& path, const QByteArray& bytes)
{
    const QString made = path + ".put";
    return TestFiles::write(made, bytes) &&
           ::rename(QFile::encodeName(made).constData(), QFile::encodeName(path).constData()) == 0;
}

// The data root before a change of users: "config.xml", the folder of a
// user with a few files and a subfolder, and a person's folder named like a
// new user's folder that a killed batch left, which holds a file of theirs.
Files rootBefore()
{
    return {{"config.xml", "users: bob"},
            {"bob/index", "bob's index"},
            {"bob/app1.xml", "bob's appointment"},
            {"bob/scans/notes.txt", "bob's notes"},
            {".alice.dovid-new-0123abcd/index", "a person's index"},
            {".alice.dovid-new-0123abcd/notes.txt", "a person's notes"}};
}

// After the change: the new user "alice" in place, or "bob" gone whole.
Files rootAfter(bool deletion)
{
    Files files = rootBefore();
    files.insert("config.xml", deletion ? "users: none" : "users: alice, bob");
    if (deletion) {
        for (const QString& name : files.keys()) {
            if (name.startsWith("bob/"))
                files.remove(name);
        }
    } else {
        files.insert("alice/index", "alice's index");
    }
    return files;
}

QByteArray sharedAfter(bool deletion)
{
    return deletion ? "passwords without bob" : "passwords with alice";
}

// A change of users, its record in the data root: "config.xml" and the
// password file outside the root rewritten, and a new user's folder made
// whole under its hidden name and moved into place, or a user's folder moved
// aside and removed.
bool runUserBatch(const QString& root, bool deletion, const QString& shared)
{
    FileBatch batch(root, {shared});
    batch.write(root + "config.xml", rootAfter(deletion).value("config.xml"));
    batch.write(shared, sharedAfter(deletion));
    if (deletion) {
        batch.moveFolder(root + "bob", FileBatch::hiddenFolderPath(root, "bob", FileBatch::HiddenFolder::Gone));
    } else {
        const QString made = FileBatch::hiddenFolderPath(root, "alice", FileBatch::HiddenFolder::New);
        if (::mkdir(QFile::encodeName(made).constData(), 0700) != 0 ||
            !saveWholeFile(made + "/index", rootAfter(false).value("alice/index")))
            return false;
        batch.moveFolder(made, root + "alice");
    }
    return batch.commit();
}

// Runs this binary as a child with `what` and `more` arguments, stopped
// before its call number `at`; true when it was killed there, false when it
// ran to its end.
bool runChild(const char* what, const QString& folder, int at, bool* ended, const QStringList& more = {})
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), QStringList{what, folder, QString::number(at)} + more);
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
// other, until one runs whole. `sharedFiles` as FileBatch::recover() takes
// them.
void recoverKilledAgain(const QString& folder, const QStringList& sharedFiles = {})
{
    for (int recoveryAt = 1;; ++recoveryAt) {
        bool recoveryEnded = false;
        const bool recoveryKilled = runChild(kRunRecovery, folder, recoveryAt, &recoveryEnded, sharedFiles);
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
    void killedPutBackEndsInOldFiles_data();
    void killedPutBackEndsInOldFiles();
    void leftoversSwept();
    void cutRecordIsKeptAndTold();
    void filesPutThereAfterKillStay_data();
    void filesPutThereAfterKillStay();
    void nextCommitFinishesKilledBatch();
    void copiesSyncedBeforeRecord();
    void killedChangeOfUsersEndsWhole_data();
    void killedChangeOfUsersEndsWhole();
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

void TestFileBatch::killedPutBackEndsInOldFiles_data()
{
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QString>("name");
    QTest::newRow("rename of the new file") << "rename"
                                            << "app3.xml";
    QTest::newRow("rename after the new file's") << "rename"
                                                 << "appoint_list";
    QTest::newRow("removal, the last change") << "unlink"
                                              << "app2.xml";
}

// A batch one of whose changes fails puts back the files it had replaced,
// and removes the new one it had put in; killed at each call of that, and
// its recovery killed again, it ends, once the folder is opened, in the old
// files whenever its record had been turned round, and never in a mixture
// before that.
void TestFileBatch::killedPutBackEndsInOldFiles()
{
    QFETCH(QString, failing);
    QFETCH(QString, name);
    bool sawTurned = false;
    for (int at = 1;; ++at) {
        TestHome home;
        const QString folder = home.dataRoot() + "user/";
        makeFolder(folder);
        bool ended = false;
        const bool killed = runChild(kRunFailingBatch, folder, at, &ended, {failing, name});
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

void TestFileBatch::filesPutThereAfterKillStay_data()
{
    QTest::addColumn<bool>("renamed");
    QTest::addColumn<Files>("put");
    QTest::addColumn<Files>("expected");
    // A renamed file that is not the record's any more: the batch ends in
    // its old files.
    Files put{{"sym1.xml", "a person's symptom"}, {"app3.xml", "a person's appointment"}};
    Files expected = before();
    expected.insert(put);
    QTest::newRow("a rewritten file and a new one") << false << put << expected;
    // Every rename can still be made: the batch goes forward, and its
    // removal leaves the file that now has the name.
    put = {{"app2.xml", "a person's appointment"}};
    expected = after();
    expected.insert(put);
    QTest::newRow("the removed file") << false << put << expected;
    // Every rename made and a second name gone: there is no way back, and
    // the way forward leaves the file that now has the name.
    put = {{"sym1.xml", "a person's symptom"}};
    expected = after();
    expected.insert(put);
    QTest::newRow("a rewritten file, its rename made") << true << put << expected;
}

// Files that a person puts at the names of a killed batch's targets before
// the folder opens again are none of the record's: its copies never go over
// them, its removals never take them, and its old files never take their
// place.
void TestFileBatch::filesPutThereAfterKillStay()
{
    QFETCH(bool, renamed);
    QFETCH(Files, put);
    QFETCH(Files, expected);
    TestHome home;
    const QString folder = home.dataRoot() + "user/";
    makeFolder(folder);
    // Killed once the record is whole and the first old file has its second
    // name: every copy is written, no rename made. Or killed once every
    // change is made and that second name went again.
    bool ended = false;
    const int at = firstKillWhere([renamed](const QString& probeFolder) {
        return QFileInfo::exists(probeFolder + ".dovid-batch") &&
               QFileInfo::exists(probeFolder + "index.dovid-old.1") != renamed &&
               QFileInfo::exists(probeFolder + "app2.xml") != renamed;
    });
    QVERIFY(at > 0);
    QVERIFY(runChild(kRunBatch, folder, at, &ended));
    QVERIFY(QFileInfo::exists(folder + ".dovid-batch"));
    QCOMPARE(QFileInfo::exists(folder + "app2.xml"), !renamed);
    for (auto it = put.begin(); it != put.end(); ++it)
        QVERIFY(putInstead(folder + it.key(), it.value()));

    const bool recovered = FileBatch::recover(folder.chopped(1), home.dataRoot());
    QVERIFY(recovered);
    QCOMPARE(TestFiles::tree(folder), expected);
}

// A batch that a killed process left part-way is finished by the next batch
// committed in its folder, before that one writes its own record over it:
// no opening came between them.
void TestFileBatch::nextCommitFinishesKilledBatch()
{
    TestHome home;
    const QString folder = home.dataRoot() + "user/";
    makeFolder(folder);
    bool ended = false;
    const int at = firstKillWhere(
        [](const QString& probeFolder) { return TestFiles::read(probeFolder + "index") == "new index"; });
    QVERIFY(at > 0);
    QVERIFY(runChild(kRunBatch, folder, at, &ended));
    QVERIFY(QFileInfo::exists(folder + ".dovid-batch"));

    FileBatch batch;
    batch.write(folder + "dru4.xml", "a new drug");
    QVERIFY(batch.commit());
    Files expected = after();
    expected.insert("dru4.xml", "a new drug");
    QCOMPARE(TestFiles::tree(folder), expected);
}

// A power loss keeps a rename but perhaps not the bytes of a file that were
// never synced: each copy is on the disk before the record that names it is
// in place (else an opening would finish a batch with a copy that is cut
// off), and so before its own rename.
void TestFileBatch::copiesSyncedBeforeRecord()
{
    TestHome home;
    const QString folder = home.dataRoot() + "user/";
    makeFolder(folder);
    order.clear();
    watchOrder = true;
    const bool committed = runBatch(folder);
    watchOrder = false;
    QVERIFY(committed);
    QCOMPARE(TestFiles::tree(folder), after());
    const QString record = QDir::cleanPath(folder + ".dovid-batch");
    qsizetype recordAt = -1;
    for (qsizetype at = 0; at < order.size(); ++at) {
        if (order.at(at).startsWith("rename ") && order.at(at).endsWith(" > " + record))
            recordAt = at;
    }
    QVERIFY2(recordAt >= 0, qPrintable(order.join("; ")));
    QStringList renamedIn;
    for (qsizetype at = 0; at < order.size(); ++at) {
        if (!order.at(at).startsWith("rename "))
            continue;
        const QStringList names = order.at(at).mid(7).split(" > ");
        QCOMPARE(names.size(), 2);
        const qsizetype syncAt = order.indexOf("fsync " + names.at(0));
        QVERIFY2(syncAt >= 0 && syncAt < at, qPrintable(order.at(at) + " in " + order.join("; ")));
        if (names.at(1) == record)
            continue;
        QVERIFY2(syncAt < recordAt, qPrintable(order.at(at) + " in " + order.join("; ")));
        renamedIn.append(QFileInfo(names.at(1)).fileName());
    }
    renamedIn.sort();
    QCOMPARE(renamedIn, QStringList({"app3.xml", "appoint_list", "index", "sym1.xml"}));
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

void TestFileBatch::killedChangeOfUsersEndsWhole_data()
{
    QTest::addColumn<bool>("deletion");
    QTest::addColumn<int>("meddling");
    QTest::newRow("new user") << false << int(Meddling::None);
    QTest::newRow("new user, a person's folder at its name") << false << int(Meddling::FolderAtName);
    QTest::newRow("new user, password file changed") << false << int(Meddling::SharedFileChanged);
    QTest::newRow("deleted user") << true << int(Meddling::None);
    QTest::newRow("deleted user, a person's folder at its name") << true << int(Meddling::FolderAtName);
    QTest::newRow("deleted user, password file changed") << true << int(Meddling::SharedFileChanged);
}

// A change of users killed at each of its calls, and its recovery killed
// again at each of its own, ends, once the data root is opened, in the old
// data root and password file or the new ones, whole: no user folder half
// made or half gone, no hidden folder of the batch left, and a person's
// folder that merely looks like one kept. What was put at a name after the
// kill is never gone over: a folder at the user's name keeps the batch as it
// is, and the opening says so; a password file that another program
// changed meanwhile stays as that program left it.
void TestFileBatch::killedChangeOfUsersEndsWhole()
{
    QFETCH(bool, deletion);
    QFETCH(int, meddling);
    bool sawBefore = false;
    bool sawAfter = false;
    bool sawMeddled = false;
    for (int at = 1;; ++at) {
        QVERIFY(at < 200);
        TestHome home;
        const QString root = home.dataRoot();
        const QString sharedFolder = home.home() + "/.config/";
        const QString shared = sharedFolder + ".nurvopass";
        const Files old = rootBefore();
        for (auto it = old.begin(); it != old.end(); ++it)
            QVERIFY(TestFiles::write(root + it.key(), it.value()));
        QVERIFY(TestFiles::write(shared, "old passwords"));
        bool ended = false;
        const bool killed = runChild(kRunUserBatch, root, at, &ended, {deletion ? "gone" : "new", shared});
        QVERIFY2(ended, qPrintable(QString::number(at)));

        // Between the kill and the opening, while the record stands: the
        // kills without it are the first row's.
        const QString user = deletion ? "bob" : "alice";
        const bool started = killed && QFileInfo::exists(root + ".dovid-batch");
        bool meddled = false;
        if (started && meddling == int(Meddling::FolderAtName) && !QFileInfo::exists(root + user)) {
            QVERIFY(QDir().mkdir(root + user));
            meddled = true;
        } else if (started && meddling == int(Meddling::SharedFileChanged)) {
            QVERIFY(putInstead(shared, "another program's passwords"));
            meddled = true;
        }
        if (killed && meddling != int(Meddling::None) && !meddled)
            continue;
        sawMeddled = sawMeddled || meddled;
        const Files rootWas = TestFiles::tree(root);
        const Files sharedWas = TestFiles::tree(sharedFolder);
        if (killed)
            recoverKilledAgain(root, {shared});
        const bool recovered = FileBatch::recover(root, QString(), {shared});
        const Files now = TestFiles::tree(root);
        const QString where = QString::number(at) + ": " + QStringList(now.keys()).join(", ");
        if (!recovered) {
            QVERIFY2(meddled && meddling == int(Meddling::FolderAtName), qPrintable(where));
            QCOMPARE(now, rootWas);
            QCOMPARE(TestFiles::tree(sharedFolder), sharedWas);
            continue;
        }
        Files was = old;
        Files fresh = rootAfter(deletion);
        if (meddled && meddling == int(Meddling::FolderAtName)) {
            // The person's folder, which holds nothing, is never gone over.
            was.insert(user + "/", {});
            fresh.insert(user + "/", {});
        }
        QVERIFY2(now == was || now == fresh, qPrintable(where));
        const QByteArray sharedNow = TestFiles::read(shared);
        if (meddling == int(Meddling::SharedFileChanged) && meddled)
            QCOMPARE(sharedNow, QByteArray("another program's passwords"));
        else
            QCOMPARE(sharedNow, now == was ? QByteArray("old passwords") : sharedAfter(deletion));
        // Beside the password file, whose folder other data roots share,
        // only a copy that a kill before the record left may stay, until
        // that file's next save.
        static const QRegularExpression copy("^\\.\\.nurvopass\\.dovid-save-[0-9a-f]{8}$");
        for (const QString& entry : TestFiles::tree(sharedFolder).keys())
            QVERIFY2(entry == ".nurvopass" || (now == was && copy.match(entry).hasMatch()), qPrintable(entry));
        sawBefore = sawBefore || now == was;
        sawAfter = sawAfter || now == fresh;
        if (!killed)
            break;
    }
    if (meddling == int(Meddling::None)) {
        QVERIFY(sawBefore);
        QVERIFY(sawAfter);
    } else {
        QVERIFY(sawMeddled);
    }
}

// Started with one of the kRun... arguments, the binary is a child of the
// tests above, killed before its file-changing call number argv[3].
int main(int argc, char** argv)
{
    const auto is = [argv](const char* what) { return qstrcmp(argv[1], what) == 0; };
    if (argc >= 4 && (is(kRunBatch) || is(kRunRecovery) || is(kRunFailingBatch) || is(kRunUserBatch))) {
        QCoreApplication app(argc, argv);
        const QString folder = QFile::decodeName(argv[2]);
        killAt = std::atoi(argv[3]);
        QStringList more;
        for (int i = 4; i < argc; ++i)
            more.append(QFile::decodeName(argv[i]));
        if (is(kRunFailingBatch) && argc == 6) {
            (qstrcmp(argv[4], "unlink") == 0 ? failUnlinkOf : failRenameOnto) = argv[5];
            countAfterFailure = true;
            return runBatch(folder) ? 0 : 1;
        }
        if (is(kRunBatch))
            return runBatch(folder) ? 0 : 1;
        if (is(kRunUserBatch) && argc == 6)
            return runUserBatch(folder, qstrcmp(argv[4], "gone") == 0, more.at(1)) ? 0 : 1;
        if (is(kRunRecovery))
            return FileBatch::recover(folder, QString(), more) ? 0 : 1;
        return 2;
    }
    QCoreApplication app(argc, argv);
    TestFileBatch test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_filebatch.moc"
