// The making and the deletion of users, killed at every call that changes a
// file of the data root or of the folder of the password file. Each road
// runs the real program (the main window's start-up and its menu) in a
// child process of this binary that kills itself just before its Nth such
// call, for every N; then the program is started again in another child,
// as a person would, and closed at its first dialog. The data root and the
// password folder must then hold exactly what they held before the road or
// exactly what the road leaves when nothing stops it: the new user opens
// with their password or is not there at all, the deleted user is whole or
// gone with their folder and password entry. Only the lock files, and in
// the password folder (which other data roots share) the copy that a save
// killed before its record left, may differ.

#include "fileutil.h"
#include "killpoint.h"
#include "modalscript.h"
#include "shellfixture.h"
#include "testhome.h"

#include "mainwidget.h"
#include "passman.h"
#include "records/config.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <signal.h>
#include <vector>

namespace
{

const char kRoadArgument[] = "--road";
const char kStartArgument[] = "--start";

const char kFirstStart[] = "first start";
const char kNewUser[] = "new user from the menu";
const char kDeleteOther[] = "another user deleted";
const char kDeleteSelf[] = "oneself deleted";
const char kStartAfterKill[] = "start-up finishing a killed deletion";

void trigger(MainWidget& window, const QString& text)
{
    const QList<QAction*> actions = window.findChild<QMenuBar*>()->actions();
    for (QAction* action : actions) {
        if (action->text() == text)
            action->trigger();
    }
}

// The deletion of `user` from the menu, up to its closing notice.
void scriptDeletion(ModalScript& script, const QString& user, const QString& password)
{
    script.then(ModalScript::chooseUser(user))
        .then(ModalScript::login(password))
        .then(ModalScript::accept())
        .then(ModalScript::press(QMessageBox::Yes))
        .then(ModalScript::press(QMessageBox::Ok));
}

// The road's child: true when the road ended as it does undisturbed.
bool runRoad(const QString& road)
{
    if (road == QLatin1String(kFirstStart)) {
        ModalScript script;
        script.then(ModalScript::createUser(QStringLiteral("carol"), QStringLiteral("cpw")));
        MainWidget window;
        return script.done() && window.windowTitle() == QLatin1String("My DOVID -- carol");
    }
    ModalScript start;
    start.chooseAndLogIn(QStringLiteral("alice"), QStringLiteral("apw"));
    MainWidget window;
    if (!start.done() || window.windowTitle() != QLatin1String("My DOVID -- alice"))
        return false;
    if (road == QLatin1String(kStartAfterKill))
        return true;
    ModalScript script;
    if (road == QLatin1String(kNewUser)) {
        script.then(ModalScript::createUser(QStringLiteral("bob"), QStringLiteral("bpw")));
        trigger(window, QStringLiteral("New User"));
        return script.done() && script.unexpected.isEmpty() && window.windowTitle() == QLatin1String("My DOVID -- bob");
    }
    if (road == QLatin1String(kDeleteOther)) {
        scriptDeletion(script, QStringLiteral("bob"), QStringLiteral("bpw"));
        trigger(window, QStringLiteral("Delete User"));
        return script.done() && script.unexpected.isEmpty() &&
               script.seen.last() == QLatin1String("QMessageBox | My DOVID | User was deleted successfully.");
    }
    if (road == QLatin1String(kDeleteSelf)) {
        scriptDeletion(script, QStringLiteral("alice"), QStringLiteral("apw"));
        script.chooseAndLogIn(QStringLiteral("bob"), QStringLiteral("bpw"));
        trigger(window, QStringLiteral("Delete User"));
        return script.done() && script.unexpected.isEmpty() && window.windowTitle() == QLatin1String("My DOVID -- bob");
    }
    return false;
}

// Prints every call it counted, one a line, once the program is done, and
// ends at once: nothing after it may change a file unseen.
[[noreturn]] void endChild(bool ok)
{
    for (const QString& call : KillPoint::calls())
        std::printf("%s\n", call.toUtf8().constData());
    std::fflush(stdout);
    std::_Exit(ok ? 0 : 1);
}

// A person's start of the program after the kill: it closes the first
// dialog that comes (the user list or the new-user dialog), and the
// program ends there.
int runStart()
{
    ModalScript script;
    script.then(ModalScript::reject()).then(ModalScript::press(QMessageBox::Ok));
    MainWidget window;
    return 0;
}

// The data root and the password folder as one map: "root/NAME" and
// ".config/NAME". The lock files are left out (each start makes them), and
// so is a copy of the password file that a save killed before its record
// left in the shared folder, where only the next save of the file removes
// it.
QMap<QString, QByteArray> comparable(const QString& home)
{
    QMap<QString, QByteArray> all;
    const QMap<QString, QByteArray> root = TestFiles::tree(home + QStringLiteral("/root"));
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (it.key() != QLatin1String(".lock"))
            all.insert(QStringLiteral("root/") + it.key(), it.value());
    }
    static const QRegularExpression passwordCopy(QStringLiteral("^\\.\\.nurvopass\\.dovid-save-[0-9a-f]{8}$"));
    const QMap<QString, QByteArray> settings = TestFiles::tree(home + QStringLiteral("/.config"));
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        if (it.key() != QLatin1String(".nurvopass.lock") && !passwordCopy.match(it.key()).hasMatch())
            all.insert(QStringLiteral(".config/") + it.key(), it.value());
    }
    return all;
}

// One home of its own for each child at a time: the files name their
// paths whole.
struct Slot {
    QString home;
    std::unique_ptr<QProcess> child;
    QMap<QString, QByteArray> before;
    QMap<QString, QByteArray> after;
};

QProcessEnvironment childEnvironment(const Slot& slot)
{
    QProcessEnvironment env = ShellFixture::childEnvironment();
    env.insert(QStringLiteral("HOME"), slot.home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Attributes are written in the order of a hash: the same seed in every
    // child gives every run the same bytes.
    env.insert(QStringLiteral("QT_HASH_SEED"), QStringLiteral("0"));
    return env;
}

// Lays the files of `start` into the slot's home: "root/..." and
// ".config/...", with the configuration file that names the root.
bool layStart(const Slot& slot, const QMap<QString, QByteArray>& start)
{
    if (!TestFiles::lay(slot.home + QStringLiteral("/root"), {}) ||
        !TestFiles::lay(slot.home + QStringLiteral("/.config"), {}))
        return false;
    for (auto it = start.begin(); it != start.end(); ++it) {
        const QString path = slot.home + '/' + it.key();
        if (!(it.key().endsWith('/') ? QDir().mkpath(path) : TestFiles::write(path, it.value())))
            return false;
    }
    return TestFiles::write(slot.home + QStringLiteral("/.dedozur-config"),
                            (slot.home + QStringLiteral("/root/")).toUtf8());
}

// Begins the road on what the slot holds, killed before call `at`.
bool launch(Slot& slot, const QString& road, int at)
{
    slot.child = std::make_unique<QProcess>();
    slot.child->setProcessEnvironment(KillPoint::environment(
        childEnvironment(slot), {slot.home + QStringLiteral("/root"), slot.home + QStringLiteral("/.config")}, at));
    slot.child->start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kRoadArgument), road});
    return slot.child->waitForStarted(30000) && slot.child->processId() > 0;
}

// What a road starts from: `start` laid out, and then, when `killed` names
// a road, what that road leaves when it is killed before its call `at`.
struct Origin {
    QMap<QString, QByteArray> start;
    QString killed;
    int at = 0;
};

bool prepare(Slot& slot, const Origin& origin)
{
    if (!layStart(slot, origin.start))
        return false;
    if (origin.killed.isEmpty())
        return true;
    if (!launch(slot, origin.killed, origin.at))
        return false;
    const KillPoint::Run run = KillPoint::finish(*slot.child);
    return run.finished && run.killed;
}

// The start after the kill; its exit status (2: no user made, 3: none
// chosen), or -1 when it crashed or hung.
int startAgain(const Slot& slot)
{
    QProcess child;
    child.setProcessEnvironment(childEnvironment(slot));
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kStartArgument)});
    if (!child.waitForStarted(30000))
        return -1;
    const KillPoint::Run run = KillPoint::finish(child);
    return run.finished && !run.killed ? run.status : -1;
}

// Runs `road` undisturbed in every slot, then killed before each call it
// made, each time from `origin`, and after each kill starts the program
// again. The state before and after in each slot are those of the road,
// or, when the origin is a killed road, that road's own. Returns the
// number of kill points; failures go to `failures`, and the states before
// and after (of the first slot) to `before` and `after`.
int killAtEveryCall(const QString& base, const QString& road, const Origin& origin, QStringList* failures,
                    QMap<QString, QByteArray>* before, QMap<QString, QByteArray>* after)
{
    std::vector<Slot> homes(size_t(qBound(1, QThread::idealThreadCount() / 2, 4)));
    const QString endRoad = origin.killed.isEmpty() ? road : origin.killed;
    for (size_t i = 0; i < homes.size(); ++i) {
        Slot& slot = homes[i];
        slot.home = base + QStringLiteral("/slot%1").arg(i);
        if (!layStart(slot, origin.start)) {
            *failures << QStringLiteral("the start could not be laid out");
            return 0;
        }
        slot.before = comparable(slot.home);
        if (!launch(slot, endRoad, 0)) {
            *failures << QStringLiteral("the child did not start");
            return 0;
        }
    }
    QStringList calls;
    for (Slot& slot : homes) {
        const KillPoint::Run whole = KillPoint::finish(*slot.child);
        if (!whole.finished || whole.status != 0 || whole.calls.isEmpty()) {
            *failures << QStringLiteral("undisturbed, the road did not end as it should (status %1, %2 calls):\n%3")
                             .arg(whole.status)
                             .arg(whole.calls.size())
                             .arg(whole.errors);
            return 0;
        }
        slot.after = comparable(slot.home);
        if (origin.killed.isEmpty())
            calls = whole.calls;
    }
    if (!origin.killed.isEmpty()) {
        for (Slot& slot : homes) {
            if (!prepare(slot, origin) || !launch(slot, road, 0)) {
                *failures << QStringLiteral("the killed origin could not be made");
                return 0;
            }
        }
        for (Slot& slot : homes) {
            const KillPoint::Run whole = KillPoint::finish(*slot.child);
            if (!whole.finished || whole.status != 0 || whole.calls.isEmpty()) {
                *failures << QStringLiteral("undisturbed, the road did not end as it should (status %1):\n%2")
                                 .arg(whole.status)
                                 .arg(whole.errors);
                return 0;
            }
            calls = whole.calls;
        }
    }
    *before = homes.front().before;
    *after = homes.front().after;

    const int points = int(calls.size()) + 1;
    for (int first = 1; first <= points; first += int(homes.size())) {
        const int last = qMin(points, first + int(homes.size()) - 1);
        for (int at = first; at <= last; ++at) {
            Slot& slot = homes[size_t(at - first)];
            if (!prepare(slot, origin) || !launch(slot, road, at)) {
                *failures << QStringLiteral("call %1: the child did not start").arg(at);
                return points;
            }
        }
        for (int at = first; at <= last; ++at) {
            Slot& slot = homes[size_t(at - first)];
            const KillPoint::Run run = KillPoint::finish(*slot.child);
            const QString call = at < points ? calls.at(at - 1) : QStringLiteral("none: past the last call");
            if (!run.finished || run.killed != (at < points) || (!run.killed && run.status != 0)) {
                *failures << QStringLiteral("call %1 (%2): the child %3, status %4:\n%5")
                                 .arg(at)
                                 .arg(call, run.killed ? "was killed" : "was not killed")
                                 .arg(run.status)
                                 .arg(run.errors);
                continue;
            }
            const int status = startAgain(slot);
            if (status != 2 && status != 3) {
                *failures << QStringLiteral("killed before call %1 (%2): the next start ended with %3")
                                 .arg(at)
                                 .arg(call)
                                 .arg(status);
                continue;
            }
            const QMap<QString, QByteArray> now = comparable(slot.home);
            if (now != slot.before && now != slot.after)
                *failures << QStringLiteral("killed before call %1 (%2):\nagainst the state before:\n%3\nagainst the "
                                            "state after:\n%4")
                                 .arg(at)
                                 .arg(call, TestFiles::differences(now, slot.before),
                                      TestFiles::differences(now, slot.after));
        }
    }
    return points;
}

// The kill points of `road` that leave a record of a change in the data
// root, found in a home of their own.
QList<int> pointsLeavingRecord(const QString& base, const QString& road, const Origin& origin)
{
    QList<int> found;
    Slot slot;
    slot.home = base + QStringLiteral("/scan");
    if (!layStart(slot, origin.start) || !launch(slot, road, 0))
        return {};
    const qsizetype points = KillPoint::finish(*slot.child).calls.size();
    for (int at = 1; at <= points; ++at) {
        if (!layStart(slot, origin.start) || !launch(slot, road, at))
            return {};
        const KillPoint::Run run = KillPoint::finish(*slot.child);
        if (run.killed && QFileInfo::exists(slot.home + QStringLiteral("/root/.dovid-batch")))
            found << at;
    }
    return found;
}

QString report(const QStringList& failures, int points)
{
    for (const QString& failure : failures)
        std::fprintf(stderr, "%s\n", qPrintable(failure));
    return QStringLiteral("%1 of %2 kill points leave a state that is neither the old one nor the new one (each told "
                          "above)")
        .arg(failures.size())
        .arg(points);
}

// The home's files below "root/" and ".config/", as layStart() lays them.
QMap<QString, QByteArray> homeFiles(const TestHome& home)
{
    QMap<QString, QByteArray> files;
    for (const QString& folder : {QStringLiteral("root"), QStringLiteral(".config")}) {
        const QMap<QString, QByteArray> found = TestFiles::tree(home.home() + '/' + folder);
        for (auto it = found.begin(); it != found.end(); ++it)
            files.insert(folder + '/' + it.key(), it.value());
    }
    return files;
}

// What `ask` says of the password file of `files`.
bool askPasswords(const QMap<QString, QByteArray>& files, const std::function<bool(PassMan&)>& ask)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/.nurvopass");
    if (!TestFiles::write(path, files.value(QStringLiteral(".config/.nurvopass"))))
        return false;
    PassMan pass(path);
    pass.load();
    return ask(pass);
}

// Whether the password file of `files` holds `user` with `password`.
bool opens(const QMap<QString, QByteArray>& files, const QString& user, const QString& password)
{
    return askPasswords(files, [&](PassMan& pass) { return pass.checkPassword(user, password); });
}

bool hasEntry(const QMap<QString, QByteArray>& files, const QString& user)
{
    return askPasswords(files, [&](PassMan& pass) { return pass.contains(user); });
}

// The users that the "config.xml" of `files` lists.
QStringList listed(const QMap<QString, QByteArray>& files)
{
    QTemporaryDir dir;
    if (!files.contains(QStringLiteral("root/config.xml")) ||
        !TestFiles::write(dir.path() + QStringLiteral("/config.xml"), files.value(QStringLiteral("root/config.xml"))))
        return {};
    return Config(dir.path() + QLatin1Char('/')).userList();
}

// Every entry of the data root in `files` that lies in the folder `user`.
QStringList folderOf(const QMap<QString, QByteArray>& files, const QString& user)
{
    QStringList found;
    const QString prefix = QStringLiteral("root/") + user + QLatin1Char('/');
    for (auto it = files.begin(); it != files.end(); ++it) {
        if (it.key().startsWith(prefix))
            found << it.key().mid(prefix.size());
    }
    return found;
}

} // namespace

class TestKilledUsers : public QObject
{
    Q_OBJECT

private slots:
    void killedAtEveryCall_data();
    void killedAtEveryCall();
};

void TestKilledUsers::killedAtEveryCall_data()
{
    QTest::addColumn<QString>("road");
    // The user the road makes or deletes, with the password, and whether it
    // makes them.
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("made");
    QTest::newRow(kFirstStart) << kFirstStart << "carol"
                               << "cpw" << true;
    QTest::newRow(kNewUser) << kNewUser << "bob"
                            << "bpw" << true;
    QTest::newRow(kDeleteOther) << kDeleteOther << "bob"
                                << "bpw" << false;
    QTest::newRow(kDeleteSelf) << kDeleteSelf << "alice"
                               << "apw" << false;
    QTest::newRow(kStartAfterKill) << kStartAfterKill << "bob"
                                   << "bpw" << false;
}

void TestKilledUsers::killedAtEveryCall()
{
    QFETCH(QString, road);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, made);
    TestHome home;
    QVERIFY(home.isValid());
    const QString base = QFileInfo(home.home()).canonicalFilePath();
    const QString root = home.dataRoot();
    QVERIFY(QDir().mkpath(home.path(".config")));
    if (road != QLatin1String(kFirstStart)) {
        ShellFixture::addUser(root, "alice", "apw");
        ShellFixture::addItem(root, "alice", 3, "dru1.xml", "Aspirin", {"aspirin"});
        ShellFixture::addUpcoming(root, "alice", "app1.xml", "Dr Smithers", QDate::currentDate().addDays(3));
        // A user of another data root, whose password is in the same file.
        ShellFixture::addUser(home.path("other/"), "dave", "dpw");
        if (road != QLatin1String(kNewUser)) {
            ShellFixture::addUser(root, "bob", "bpw");
            ShellFixture::addItem(root, "bob", 1, "sym1.xml", "Cough", {"cough"});
            QVERIFY(TestFiles::write(root + "bob/notes.txt", "bob's own notes\n"));
            QVERIFY(QDir().mkpath(root + "bob/pictures"));
            QVERIFY(TestFiles::write(root + "bob/pictures/1700000000000.jpg", "a picture"));
        }
    }
    Origin origin;
    origin.start = homeFiles(home);

    QStringList failures;
    QMap<QString, QByteArray> before;
    QMap<QString, QByteArray> after;
    if (road == QLatin1String(kStartAfterKill)) {
        // A start that finds a deletion of bob that was killed with its
        // record in the data root: killed itself at every call, and the
        // next start must still end in bob whole or bob gone. Each point
        // where the deletion leaves a record is such a start.
        const QList<int> left = pointsLeavingRecord(base, kDeleteOther, origin);
        QVERIFY2(!left.isEmpty(), "no kill point of the deletion leaves its record in the data root");
        origin.killed = kDeleteOther;
        int points = 0;
        // The first leaves every file as it was, the last has all but the
        // record done.
        for (int at : QSet<int>{left.first(), left.last()}) {
            origin.at = at;
            QStringList here;
            points += killAtEveryCall(base, road, origin, &here, &before, &after);
            for (const QString& failure : here)
                failures << QStringLiteral("deletion killed before its call %1, then %2").arg(at).arg(failure);
        }
        QVERIFY2(failures.isEmpty(), qPrintable(report(failures, points)));
    }

    const int points = origin.killed.isEmpty() ? killAtEveryCall(base, road, origin, &failures, &before, &after) : 0;
    QVERIFY2(failures.isEmpty(), qPrintable(report(failures, points)));
    QVERIFY(before != after);
    // The old state and the new one are what they should be.
    QCOMPARE(listed(before).contains(user), !made);
    QCOMPARE(listed(after).contains(user), made);
    QCOMPARE(hasEntry(before, user), !made);
    QCOMPARE(hasEntry(after, user), made);
    QVERIFY(opens(made ? after : before, user, password));
    QVERIFY(made ? folderOf(before, user).isEmpty() : !folderOf(before, user).isEmpty());
    if (made) {
        QCOMPARE(folderOf(after, user), QStringList{"index"});
        QCOMPARE(after.value("root/" + user + "/index"), QByteArray());
    } else {
        QVERIFY(folderOf(after, user).isEmpty());
    }
    if (road != QLatin1String(kFirstStart))
        QVERIFY(opens(after, "dave", "dpw"));
    // Nothing but the user's folder, "config.xml" and the password file changed.
    for (QMap<QString, QByteArray>* state : {&before, &after}) {
        state->removeIf([&user](const auto& file) {
            return file.key().startsWith("root/" + user + "/") || file.key() == "root/config.xml" ||
                   file.key() == ".config/.nurvopass";
        });
    }
    QCOMPARE(after.keys(), before.keys());
    QCOMPARE(after, before);
}

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], kRoadArgument) == 0) {
        QApplication app(argc, argv);
        endChild(runRoad(QString::fromUtf8(argv[2])));
    }
    if (argc == 2 && qstrcmp(argv[1], kStartArgument) == 0) {
        QApplication app(argc, argv);
        return runStart();
    }
    QApplication app(argc, argv);
    TestKilledUsers test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_killedusers.moc"
