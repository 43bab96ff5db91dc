#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QProcess>
#include <QTest>

#include <QSysInfo>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "configdialog.h"
#include "fileutil.h"
#include "mainwidget.h"
#include "modalscript.h"
#include "noreadbypass.h"
#include "passman.h"
#include "records/config.h"
#include "records/datarootlock.h"
#include "shellfixture.h"
#include "testhome.h"

// The start-up refusals and the last user's deletion end the process. Each
// road runs in a child process (this binary with "--child"), which reports
// every dialog it meets on its standard output and closes it without a
// choice; the test reads the lines and the exit status.
class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void refusals_data();
    void refusals();
    void lastUserDeletedAndNoNewUser();
    void selfDeletedOthersWithoutFolder();
    void secondStartOnLockedRoot();
    void staleLockTakenOver();
    void lockFileWithoutHolder_data();
    void lockFileWithoutHolder();
    void lockHeldByRunningChild();
    void lockNameThatIsNoLockFile_data();
    void lockNameThatIsNoLockFile();
    void sharedLockOutlivesOneRelease();
    void lockFileRemovedBeforeItsLock();
    void releaseLeavesWhatTookTheLockFilesName();

private:
    static QStringList runChild(const QString& road, int* status, int timeout = 60000);
};

namespace {

const char* const noRoot = "no data root";
const char* const noConfigXml = "no config.xml";
const char* const noUsers = "no users";
const char* const noChoice = "no choice";
const char* const refusedThenNoChoice = "password refused, then no choice";
const char* const damagedConfigXml = "damaged config.xml";
const char* const unreadableConfigXml = "unreadable config.xml";
const char* const readOnlyRoot = "data root that cannot be written";
const char* const newUser = "new user";
const char* const holdLockAndDie = "hold the lock and die";
const char* const holdLockAndWait = "hold the lock and wait";
const char* const deleteLast = "delete last user";
const char* const deleteSelfOthersWithoutFolder = "delete self, others without folder";

void report(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

void reportDialog(QWidget* dialog)
{
    report(ModalScript::describe(dialog));
    const QString className = QString::fromLatin1(dialog->metaObject()->className());
    if (className == QLatin1String("NewUserDialog"))
        report(QFile::exists(ShellFixture::passwordFile()) ? "password file: yes" : "password file: no");
    if (className == QLatin1String("PassDialogInfo"))
        report("notice: " + dialog->findChild<QLabel*>()->text());
}

// Reports each new modal dialog and rejects it.
class Reporter : public QObject {
public:
    Reporter()
    {
        connect(&timer, &QTimer::timeout, this, [this] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog || dialog == last)
                return;
            last = dialog;
            reportDialog(dialog);
            QTimer::singleShot(0, dialog, [dialog] { ModalScript::reject()(dialog); });
        });
        timer.start(5);
    }

private:
    QTimer timer;
    QPointer<QWidget> last;
};

int runChildRoad(const QString& road)
{
    const auto reportAnd = [](ModalScript::Step next) {
        return [next](QWidget* dialog) {
            reportDialog(dialog);
            next(dialog);
        };
    };
    if (road == QLatin1String(holdLockAndDie)) {
        const DataRootLock lock(QDir::homePath() + "/root/");
        report(lock.heldElsewhere() ? "held elsewhere" : "locked");
        // Gone without a word, as a killed program is: nothing is cleaned up.
        std::_Exit(0);
    }
    if (road == QLatin1String(holdLockAndWait)) {
        const DataRootLock lock(QDir::homePath() + "/root/");
        report(lock.heldElsewhere() ? "held elsewhere" : "locked");
        // Until the test ends this process.
        std::getchar();
        return 0;
    }
    if (road == QLatin1String(newUser)) {
        ModalScript script;
        script.then(ModalScript::createUser("carol", "cpw"));
        MainWidget window;
        report("started as " + window.windowTitle());
        return 0;
    }
    if (road == QLatin1String(refusedThenNoChoice)) {
        // alice chosen with bob's password; then the list is closed.
        ModalScript script;
        script.then(reportAnd(ModalScript::chooseUser("alice")))
            .then(reportAnd(ModalScript::login("bpw")))
            .then(reportAnd(ModalScript::accept()))
            .then(reportAnd(ModalScript::reject()))
            .then(reportAnd(ModalScript::reject()));
        MainWidget window;
        report("started as " + window.windowTitle());
        return 0;
    }
    if (road == QLatin1String(deleteLast) || road == QLatin1String(deleteSelfOthersWithoutFolder)) {
        ModalScript script;
        script.chooseAndLogIn("alice", "apw");
        MainWidget window;
        report("started as " + window.windowTitle());
        const auto reportAndReject = reportAnd(ModalScript::reject());
        ModalScript deletion;
        deletion.then(ModalScript::chooseUser("alice"))
            .then(ModalScript::login("apw"))
            .then(ModalScript::accept())
            .then(ModalScript::press(QMessageBox::Yes))
            .then(ModalScript::press(QMessageBox::Ok))
            .then(reportAndReject)
            .then(reportAndReject);
        const QList<QAction*> actions = window.findChild<QMenuBar*>()->actions();
        for (QAction* action : actions) {
            if (action->text() == QLatin1String("Delete User"))
                action->trigger();
        }
        report("still running");
        return 0;
    }
    Reporter reporter;
    // As for any account but root, a file of mode 0200 does not open.
    std::unique_ptr<NoReadBypass> modesHold;
    if (road == QLatin1String(unreadableConfigXml) || road == QLatin1String(readOnlyRoot))
        modesHold = std::make_unique<NoReadBypass>();
    MainWidget window;
    report("started as " + window.windowTitle());
    return 0;
}

// The refusal of a start on a root that a running program holds; it names
// the lock file, so that a person knows what to look at.
QString lockedRootMessage(const QString& root)
{
    return "QMessageBox | My Dovid | Another copy of the application is using the data root \"" + root
        + "\": a running program holds its lock file \"" + root + ".lock\". Only one at a time may use it, so that "
        + "neither undoes what the other saves. The application will now close.";
}

// The refusal of a start whose lock file cannot be taken, for `why`.
QString untakenLockMessage(const QString& root, const QString& why)
{
    return "QMessageBox | My Dovid | The lock file \"" + root + ".lock\" of the data root cannot be taken: " + why +
           ". Without it another copy of the application could use the data root at the same time, and each would " +
           "undo what the other saves. Nothing was changed. The application will now close.";
}

// The name that the next flock() of this process removes first, as a
// program that gives the lock up removes its file just then.
QByteArray removedBeforeLock;

void startChild(QProcess& child, const QString& road)
{
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.setProcessEnvironment(ShellFixture::childEnvironment());
    child.start(QCoreApplication::applicationFilePath(), {"--child", road});
}

} // namespace

QStringList TestStartup::runChild(const QString& road, int* status, int timeout)
{
    QProcess child;
    startChild(child, road);
    if (!child.waitForFinished(timeout)) {
        child.kill();
        child.waitForFinished();
        *status = -1;
        return {};
    }
    *status = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    return QString::fromUtf8(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

void TestStartup::refusals_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow(noRoot) << noRoot << 1
                          << QStringList{"ConfigDialog | Configure root directory", "FatalMessage | "};
    QTest::newRow(noConfigXml) << noConfigXml << 2
                               << QStringList{"NewUserDialog | Add New User", "password file: yes",
                                              "QMessageBox | My Dovid | You must create a new user in order to "
                                              "proceed. The application will now close"};
    QTest::newRow(noUsers) << noUsers << 2
                           << QStringList{"NewUserDialog | Add New User", "password file: yes",
                                          "QMessageBox | My Dovid | You must create a new user in order to proceed. "
                                          "The application will now close."};
    QTest::newRow(noChoice) << noChoice << 3
                            << QStringList{"UserListDialog | User List",
                                           "QMessageBox | My Dovid | You must choose a user in order to proceed. "
                                           "The application will close now"};
    // A refused password is no choice either: the list comes again.
    QTest::newRow(refusedThenNoChoice) << refusedThenNoChoice << 3
                                       << QStringList{"UserListDialog | User List", "PassDialog | Enter password",
                                                      "PassDialogInfo | ", "notice: The password is wrong..Try again",
                                                      "UserListDialog | User List",
                                                      "QMessageBox | My Dovid | You must choose a user in order to "
                                                      "proceed. The application will close now"};
    // Read but not parsed: the users are unknown, not gone.
    QTest::newRow(damagedConfigXml) << damagedConfigXml << 2
                                    << QStringList{"QMessageBox | My Dovid | The file \"<root>config.xml\" cannot be read, so the users of the data "
                                                     "root are not known. Every file is kept as it is. The "
                                                     "application will now close."};
    // Nothing can be saved there, so no second program can undo anything:
    // the start goes on without the lock.
    QTest::newRow(readOnlyRoot) << readOnlyRoot << 3
                                << QStringList{"UserListDialog | User List",
                                               "QMessageBox | My Dovid | You must choose a user in order to proceed. "
                                               "The application will close now"};
    // There but not readable: the users are unknown, not gone.
    QTest::newRow(unreadableConfigXml)
        << unreadableConfigXml << 2
        << QStringList{"QMessageBox | My Dovid | The file \"<root>config.xml\" cannot be read, so the users of the data "
                       "root are not known. Every file is kept as it is. The application will now close."};
}

void TestStartup::refusals()
{
    QFETCH(QString, road);
    QFETCH(int, status);
    QFETCH(QStringList, lines);
    TestHome home;
    const QString root = home.dataRoot();
    // Every road but the first has a data root; a password file stands in the
    // home so that its removal shows.
    QVERIFY(TestFiles::write(ShellFixture::passwordFile(), QByteArray(4, '\0')));
    if (road != QLatin1String(noRoot))
        QVERIFY(ShellFixture::writeConfigFile(root));
    if (road == QLatin1String(noUsers)) {
        Config config(root);
        QCOMPARE(config.userList(), QStringList());
    }
    if (road == QLatin1String(noChoice) || road == QLatin1String(refusedThenNoChoice) ||
        road == QLatin1String(readOnlyRoot)) {
        ShellFixture::addUser(root, "alice", "apw");
        ShellFixture::addUser(root, "bob", "bpw");
    }
    QByteArray damaged;
    if (road == QLatin1String(damagedConfigXml)) {
        ShellFixture::addUser(root, "alice", "apw");
        const QByteArray whole = TestFiles::read(root + "config.xml");
        damaged = whole.left(whole.size() / 2);
        QVERIFY(TestFiles::write(root + "config.xml", damaged));
    }
    if (road == QLatin1String(unreadableConfigXml)) {
        ShellFixture::addUser(root, "alice", "apw");
        damaged = TestFiles::read(root + "config.xml");
        QVERIFY(damaged.contains("<alice>"));
        QVERIFY(QFile::setPermissions(root + "config.xml", QFileDevice::WriteOwner));
    }
    if (road == QLatin1String(readOnlyRoot))
        QVERIFY(QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    for (QString& line : lines)
        line.replace("<root>", root);

    int exitStatus = 0;
    QCOMPARE(runChild(road, &exitStatus), lines);
    QCOMPARE(exitStatus, status);
    if (road == QLatin1String(readOnlyRoot))
        QVERIFY(QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    if (road == QLatin1String(damagedConfigXml) || road == QLatin1String(unreadableConfigXml)) {
        QVERIFY(QFile::exists(ShellFixture::passwordFile()));
        QCOMPARE(TestFiles::read(root + "config.xml"), damaged);
        QVERIFY(QFileInfo(root + "alice").isDir());
    }
    // A refusal ends the program, and its lock on the data root with it.
    QVERIFY(!QFile::exists(root + DataRootLock::fileName()));
    if (road == QLatin1String(noRoot))
        QVERIFY(!QFile::exists(ConfigDialog::configFilePath()));
    // The passwords of other data roots' users stay.
    if (road == QLatin1String(noUsers))
        QCOMPARE(TestFiles::read(ShellFixture::passwordFile()), QByteArray(4, '\0'));
}

void TestStartup::lastUserDeletedAndNoNewUser()
{
    TestHome home;
    const QString root = home.dataRoot();
    ShellFixture::addUser(root, "alice", "apw");
    // A user of another data root, whose password is in the same file.
    ShellFixture::addUser(home.path("other/"), "dave", "dpw");
    QVERIFY(ShellFixture::writeConfigFile(root));

    int exitStatus = 0;
    const QStringList lines = runChild(deleteLast, &exitStatus);
    QCOMPARE(lines, (QStringList{"started as My DOVID -- alice", "NewUserDialog | Add New User", "password file: yes",
                                 "QMessageBox | My DOVID | You must create a new user in order to proceed. The "
                                 "application will now close"}));
    QCOMPARE(exitStatus, 2);
    QVERIFY(!QFile::exists(root + "alice"));
    QCOMPARE(Config(root).userList(), QStringList());
    PassMan passwords(ShellFixture::passwordFile());
    passwords.load();
    QVERIFY(!passwords.checkPassword("alice", "apw"));
    QVERIFY(passwords.checkPassword("dave", "dpw"));
}

// The user list refuses a user without a folder; with only such users left
// after deleting oneself, the list must not be the only way on.
void TestStartup::selfDeletedOthersWithoutFolder()
{
    TestHome home;
    const QString root = home.dataRoot();
    ShellFixture::addUser(root, "alice", "apw");
    ShellFixture::addUser(root, "bob", "bpw");
    QVERIFY(QDir(root + "bob").removeRecursively());
    QVERIFY(ShellFixture::writeConfigFile(root));

    int exitStatus = 0;
    const QStringList lines = runChild(deleteSelfOthersWithoutFolder, &exitStatus);
    QCOMPARE(lines, (QStringList{"started as My DOVID -- alice", "NewUserDialog | Add New User", "password file: yes",
                                 "QMessageBox | My DOVID | You must create a new user in order to proceed. The "
                                 "application will now close"}));
    QCOMPARE(exitStatus, 2);
    QVERIFY(!QFile::exists(root + "alice"));
    // Bob is still listed and keeps his password.
    QCOMPARE(Config(root).userList(), QStringList{"bob"});
    PassMan passwords(ShellFixture::passwordFile());
    passwords.load();
    QVERIFY(passwords.checkPassword("bob", "bpw"));
}

// Two programs on one data root would each save over what the other saved:
// the second start is refused and touches nothing.
void TestStartup::secondStartOnLockedRoot()
{
    TestHome home;
    const QString root = home.dataRoot();
    ShellFixture::addUser(root, "alice", "apw");
    QVERIFY(ShellFixture::writeConfigFile(root));
    // This process stands for the program that runs on the root.
    const DataRootLock running(root);
    QVERIFY(!running.heldElsewhere());
    QVERIFY(QFile::exists(root + ".lock"));
    QCOMPARE(TestFiles::mode(root + ".lock"), 0600);
    const QStringList before = ShellFixture::snapshot(home.home());

    int exitStatus = 0;
    const QStringList lines = runChild(noChoice, &exitStatus);
    QCOMPARE(lines, QStringList{lockedRootMessage(root)});
    QCOMPARE(exitStatus, 4);
    QCOMPARE(ShellFixture::snapshot(home.home()), before);
}

// A program that was killed leaves its lock; the next start takes it over,
// and a start that ends normally leaves none.
void TestStartup::staleLockTakenOver()
{
    TestHome home;
    const QString root = home.dataRoot();
    QVERIFY(ShellFixture::writeConfigFile(root));
    int exitStatus = -1;
    QCOMPARE(runChild(holdLockAndDie, &exitStatus), QStringList{"locked"});
    QCOMPARE(exitStatus, 0);
    QVERIFY(QFile::exists(root + ".lock"));

    QCOMPARE(runChild(newUser, &exitStatus), QStringList{"started as My DOVID -- carol"});
    QCOMPARE(exitStatus, 0);
    QCOMPARE(Config(root).userList(), QStringList{"carol"});
    QVERIFY(!QFile::exists(root + ".lock"));
}

// A lock file that no running process holds is no lock, whatever it holds:
// a power loss between its creation and its first write leaves it empty.
// One that cannot even be made is no other program either.
void TestStartup::lockFileWithoutHolder_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("folder");
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("foreign content") << QByteArray("not written by this program\n") << true;
    QTest::newRow("another host's") << QByteArray("4242\nMy Dovid\nanother-host.example\n") << true;
    QTest::newRow("naming a running process")
        << (QByteArray::number(qint64(::getppid())) + "\nMy Dovid\n" + QSysInfo::machineHostName().toUtf8() + "\n")
        << true;
    QTest::newRow("data root that does not exist") << QByteArray() << false;
}

void TestStartup::lockFileWithoutHolder()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, folder);
    TestHome home;
    const QString root = folder ? home.dataRoot() : home.path("missing/");
    const QString lockFile = root + DataRootLock::fileName();
    if (folder)
        QVERIFY(TestFiles::write(lockFile, content));
    {
        const DataRootLock lock(root);
        QVERIFY(!lock.heldElsewhere());
        QCOMPARE(QFile::exists(lockFile), folder);
        if (folder) {
            QCOMPARE(TestFiles::mode(lockFile), 0600);
            // Now this process's, as a person reading it can see.
            QVERIFY(TestFiles::read(lockFile).startsWith(QByteArray::number(qint64(::getpid())) + "\n"));
        }
    }
    QVERIFY(!QFile::exists(lockFile));
    if (!folder)
        QVERIFY(!QFileInfo::exists(root));
}

// A program that runs keeps its root, also from a start in another process,
// until it is gone.
void TestStartup::lockHeldByRunningChild()
{
    TestHome home;
    const QString root = home.dataRoot();
    ShellFixture::addUser(root, "alice", "apw");
    QVERIFY(ShellFixture::writeConfigFile(root));
    QProcess holder;
    startChild(holder, holdLockAndWait);
    QVERIFY(holder.waitForStarted());
    const qint64 pid = holder.processId();
    QVERIFY(pid > 0);
    QVERIFY(holder.waitForReadyRead(30000));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("locked"));

    {
        const DataRootLock here(root);
        QVERIFY(here.heldElsewhere());
    }
    QVERIFY(QFile::exists(root + ".lock"));
    int exitStatus = 0;
    QCOMPARE(runChild(noChoice, &exitStatus), QStringList{lockedRootMessage(root)});
    QCOMPARE(exitStatus, 4);

    QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
    QVERIFY(holder.waitForFinished(30000));
    const DataRootLock here(root);
    QVERIFY(!here.heldElsewhere());
}

// A name at ".lock" that is no lock file of the program's: the start is
// refused, names the file and says why, and what the name stands for, a
// file outside the data root, say, keeps its bytes and its mode.
void TestStartup::lockNameThatIsNoLockFile_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("why");
    QTest::newRow("link to a file outside the root") << "link"
                                                     << "it is a symbolic link";
    QTest::newRow("link to nothing") << "dangling link"
                                     << "it is a symbolic link";
    QTest::newRow("folder") << "folder"
                            << "it is a folder";
    QTest::newRow("fifo") << "fifo"
                          << "it is not a plain file";
    QTest::newRow("second name of a file outside the root") << "hard link"
                                                            << "it is a file with another name too (a hard link)";
    QTest::newRow("another user's file") << "foreign"
                                         << "it belongs to another user";
}

void TestStartup::lockNameThatIsNoLockFile()
{
    QFETCH(QString, entry);
    QFETCH(QString, why);
    TestHome home;
    const QString root = home.dataRoot();
    ShellFixture::addUser(root, "alice", "apw");
    QVERIFY(ShellFixture::writeConfigFile(root));
    const QString notes = home.path("notes.txt");
    const QByteArray text = "Dear diary: nothing but mine.\n";
    QVERIFY(TestFiles::write(notes, text));
    QVERIFY(QFile::setPermissions(notes, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                             QFileDevice::ReadOther));
    const QByteArray lock = QFile::encodeName(root + ".lock");
    const QByteArray target = QFile::encodeName(notes);
    if (entry == "link")
        QCOMPARE(::symlink(target.constData(), lock.constData()), 0);
    else if (entry == "dangling link")
        QCOMPARE(::symlink(QFile::encodeName(home.path("made-by-no-one")).constData(), lock.constData()), 0);
    else if (entry == "folder")
        QVERIFY(QDir().mkdir(root + ".lock"));
    else if (entry == "fifo")
        QCOMPARE(::mkfifo(lock.constData(), 0600), 0);
    else if (entry == "hard link")
        QCOMPARE(::link(target.constData(), lock.constData()), 0);
    else if (entry == "foreign") {
        QVERIFY(TestFiles::write(root + ".lock", text));
        QVERIFY(QFile::setPermissions(root + ".lock", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                          QFileDevice::ReadOther | QFileDevice::WriteOther));
        if (::chown(lock.constData(), ::geteuid() + 1, ::getegid()) != 0)
            QSKIP("Only root can give a file to another user.");
    }
    struct stat before;
    QCOMPARE(::lstat(lock.constData(), &before), 0);
    // A fifo would be read by the snapshot, and wait for a writer.
    const bool snapshot = entry != "fifo";
    const QStringList files = snapshot ? ShellFixture::snapshot(home.home()) : QStringList();

    int exitStatus = 0;
    QCOMPARE(runChild(noChoice, &exitStatus), QStringList{untakenLockMessage(root, why)});
    QCOMPARE(exitStatus, 4);
    QCOMPARE(TestFiles::read(notes), text);
    QCOMPARE(TestFiles::mode(notes), 0644);
    QVERIFY(!QFileInfo::exists(home.path("made-by-no-one")));
    struct stat after;
    QCOMPARE(::lstat(lock.constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
    if (snapshot)
        QCOMPARE(ShellFixture::snapshot(home.home()), files);
}

// Two objects of one program share its lock: the first one gone, the root
// is still held against every other program.
void TestStartup::sharedLockOutlivesOneRelease()
{
    TestHome home;
    const QString root = home.dataRoot();
    auto first = std::make_unique<DataRootLock>(root);
    auto second = std::make_unique<DataRootLock>(root);
    QVERIFY(first->isHeld());
    QVERIFY(second->isHeld());
    first.reset();
    QVERIFY(QFile::exists(root + ".lock"));
    int exitStatus = -1;
    QCOMPARE(runChild(holdLockAndDie, &exitStatus), QStringList{"held elsewhere"});
    second.reset();
    QVERIFY(!QFile::exists(root + ".lock"));
    QCOMPARE(runChild(holdLockAndDie, &exitStatus), QStringList{"locked"});
}

// The file that was opened went before it was locked, as when the program
// that held it ends just then: a lock on it would guard a file that no one
// else can find, so the lock is taken on the file at the name.
void TestStartup::lockFileRemovedBeforeItsLock()
{
    TestHome home;
    const QString root = home.dataRoot();
    removedBeforeLock = QFile::encodeName(root + ".lock");
    const DataRootLock lock(root);
    QVERIFY(removedBeforeLock.isEmpty());
    QVERIFY(lock.isHeld());
    QVERIFY(QFile::exists(root + ".lock"));
    int exitStatus = -1;
    QCOMPARE(runChild(holdLockAndDie, &exitStatus), QStringList{"held elsewhere"});
}

// What a person put at the lock file's name while the program ran is theirs:
// the program removes its own file alone.
void TestStartup::releaseLeavesWhatTookTheLockFilesName()
{
    TestHome home;
    const QString root = home.dataRoot();
    {
        const DataRootLock lock(root);
        QVERIFY(lock.isHeld());
        QVERIFY(TestFiles::write(root + "mine", "kept"));
        QCOMPARE(::rename(QFile::encodeName(root + "mine").constData(), QFile::encodeName(root + ".lock").constData()),
                 0);
    }
    QCOMPARE(TestFiles::read(root + ".lock"), QByteArray("kept"));
}

// Removes the armed name before the C library's flock() runs.
extern "C" int flock(int fd, int operation)
{
    if (!removedBeforeLock.isEmpty()) {
        ::unlink(removedBeforeLock.constData());
        removedBeforeLock.clear();
    }
    using Flock = int (*)(int, int);
    static const Flock next = reinterpret_cast<Flock>(::dlsym(RTLD_NEXT, "flock"));
    return next(fd, operation);
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--child") == 0)
        return runChildRoad(QString::fromLocal8Bit(argv[2]));
    TestStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
