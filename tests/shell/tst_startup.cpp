#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QProcess>
#include <QtTest>

#include <cstdio>

#include "configdialog.h"
#include "fileutil.h"
#include "mainwidget.h"
#include "modalscript.h"
#include "passman.h"
#include "records/config.h"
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
    MainWidget window;
    report("started as " + window.windowTitle());
    return 0;
}

} // namespace

QStringList TestStartup::runChild(const QString& road, int* status, int timeout)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.setProcessEnvironment(ShellFixture::childEnvironment());
    child.start(QCoreApplication::applicationFilePath(), {"--child", road});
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
                           << QStringList{"NewUserDialog | Add New User", "password file: no",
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
    if (road == QLatin1String(noChoice) || road == QLatin1String(refusedThenNoChoice)) {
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
    for (QString& line : lines)
        line.replace("<root>", root);

    int exitStatus = 0;
    QCOMPARE(runChild(road, &exitStatus), lines);
    QCOMPARE(exitStatus, status);
    if (road == QLatin1String(damagedConfigXml)) {
        QVERIFY(QFile::exists(ShellFixture::passwordFile()));
        QCOMPARE(TestFiles::read(root + "config.xml"), damaged);
        QVERIFY(QFileInfo(root + "alice").isDir());
    }
    if (road == QLatin1String(noRoot))
        QVERIFY(!QFile::exists(ConfigDialog::configFilePath()));
}

void TestStartup::lastUserDeletedAndNoNewUser()
{
    TestHome home;
    const QString root = home.dataRoot();
    ShellFixture::addUser(root, "alice", "apw");
    QVERIFY(ShellFixture::writeConfigFile(root));

    int exitStatus = 0;
    const QStringList lines = runChild(deleteLast, &exitStatus);
    QCOMPARE(lines, (QStringList{"started as My DOVID -- alice", "NewUserDialog | Add New User", "password file: no",
                                 "QMessageBox | My DOVID | You must create a new user in order to proceed. The "
                                 "application will now close"}));
    QCOMPARE(exitStatus, 2);
    QVERIFY(!QFile::exists(root + "alice"));
    QCOMPARE(Config(root).userList(), QStringList());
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
    const QStringList lines = runChild(deleteSelfOthersWithoutFolder, &exitStatus, 20000);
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

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--child") == 0)
        return runChildRoad(QString::fromLocal8Bit(argv[2]));
    TestStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
