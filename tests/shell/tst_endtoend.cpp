#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

#include "fileutil.h"
#include "search-engine/engine.h"
#include "shellfixture.h"
#include "testhome.h"

// The real program under a real X server: a prepared home and data root, the
// user chosen from the start-up list, a search typed into the search bar. A
// driver plugin that Qt loads into the program plays the user and reports the
// window title and the hits it sees.
class TestEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void chooseUserAndSearch();
    void linkDiseaseThenFilter();
};

namespace {

// An Xvfb server on the first free display from :91 on, stopped by its own
// process when the object goes.
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        const QString program = QStandardPaths::findExecutable("Xvfb");
        if (program.isEmpty())
            return;
        for (int number = 91; number < 140 && m_name.isEmpty(); ++number) {
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number))
                || QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
                continue;
            m_server.start(program, {QStringLiteral(":%1").arg(number), "-screen", "0", "1024x768x24", "-nolisten",
                                     "tcp"});
            if (!m_server.waitForStarted(5000))
                return;
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() < 10000 && m_server.state() == QProcess::Running
                   && !QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
                QTest::qWait(50);
            if (m_server.state() == QProcess::Running)
                m_name = QStringLiteral(":%1").arg(number);
            else
                m_server.waitForFinished(1000);
        }
    }
    ~VirtualDisplay()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(5000)) {
                m_server.kill();
                m_server.waitForFinished(5000);
            }
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    QString name() const { return m_name; }

private:
    QProcess m_server;
    QString m_name;
};

// The environment that starts the program on `display` with the driver
// playing `user` and searching for `query`; the driver reports to `report`.
QProcessEnvironment driverEnvironment(const QString& display, const QString& user, const QString& query,
                                      const QString& report)
{
    QProcessEnvironment env = ShellFixture::childEnvironment();
    env.insert("DISPLAY", display);
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("QT_PLUGIN_PATH", DOVID_DRIVER_PLUGIN_ROOT);
    env.insert("QT_QPA_GENERIC_PLUGINS", "dovid-driver");
    env.insert("DOVID_DRIVER_USER", user);
    env.insert("DOVID_DRIVER_QUERY", query);
    env.insert("DOVID_DRIVER_REPORT", report);
    env.insert("DOVID_DRIVER_SHOT", qEnvironmentVariable("DOVID_E2E_SHOT"));
    return env;
}

// Runs the program to its end; it must end by itself with status 0.
void runProgram(const QProcessEnvironment& env)
{
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(DOVID_PROGRAM, {});
    QVERIFY(program.waitForStarted(10000));
    if (!program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished(5000);
        QFAIL("the program did not finish");
    }
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

} // namespace

void TestEndToEnd::chooseUserAndSearch()
{
    if (QStandardPaths::findExecutable("Xvfb").isEmpty())
        QSKIP("Xvfb is not installed");
    TestHome home;
    const QString root = home.dataRoot();
    ShellFixture::addUser(root, "alice", "apw");
    ShellFixture::addUser(root, "bob", "bpw");
    ShellFixture::addItem(root, "bob", 3, "dru1.xml", "Aspirin", {"aspirin", "pain"});
    ShellFixture::addItem(root, "bob", 1, "sym1.xml", "Headache", {"headache", "pain"});
    ShellFixture::addItem(root, "alice", 3, "dru2.xml", "Ibuprofen", {"pain"});
    QVERIFY(ShellFixture::writeConfigFile(root));

    VirtualDisplay display;
    QVERIFY2(!display.name().isEmpty(), "Xvfb did not start");

    const QString report = home.path("report.txt");
    runProgram(driverEnvironment(display.name(), "bob", "pain", report));
    if (QTest::currentTestFailed())
        return;

    const QStringList lines = QString::fromUtf8(TestFiles::read(report)).split('\n', Qt::SkipEmptyParts);
    QVERIFY2(!lines.isEmpty(), "no report");
    QCOMPARE(lines.first(), QStringLiteral("title: My DOVID -- bob"));
    QCOMPARE(lines.value(1), QStringLiteral("application: My Dovid 1.0.0 Quill Foxes"));
    // Landscape on the desktop: the phone screen's shape, wider than high.
    QCOMPARE(lines.value(2), QStringLiteral("size: 800x480"));
    const QStringList hits = lines.mid(3);
    QCOMPARE(hits.size(), 2);
    QCOMPARE(hits.filter("Aspirin...").size(), 1);
    QCOMPARE(hits.filter("Headache...").size(), 1);
    QVERIFY(hits.filter("Ibuprofen").isEmpty());
    for (const QString& hit : hits)
        QVERIFY2(hit.startsWith("hit: "), qPrintable(hit));
}

void TestEndToEnd::linkDiseaseThenFilter()
{
    if (QStandardPaths::findExecutable("Xvfb").isEmpty())
        QSKIP("Xvfb is not installed");
    TestHome home;
    const QString root = home.dataRoot();
    ShellFixture::addUser(root, "bob", "bpw");
    const QString drug = ShellFixture::addItem(root, "bob", 3, "dru1.xml", "Aspirin", {"aspirin", "pain"});
    ShellFixture::addItem(root, "bob", 1, "sym1.xml", "Headache", {"headache", "pain"});
    QVERIFY(ShellFixture::writeConfigFile(root));

    VirtualDisplay display;
    QVERIFY2(!display.name().isEmpty(), "Xvfb did not start");

    const QString report = home.path("report.txt");
    QProcessEnvironment env = driverEnvironment(display.name(), "bob", "pain", report);
    env.insert("DOVID_DRIVER_SCENARIO", "link-and-filter");
    env.insert("DOVID_DRIVER_DISEASE", "heart attack");
    runProgram(env);
    if (QTest::currentTestFailed())
        return;

    const QStringList lines = QString::fromUtf8(TestFiles::read(report)).split('\n', Qt::SkipEmptyParts);
    QVERIFY2(!lines.isEmpty(), "no report");
    QCOMPARE(lines.first(), QStringLiteral("title: My DOVID -- bob"));
    const QStringList found = lines.filter(QRegularExpression("^found: "));
    QCOMPARE(found.size(), 2);
    QVERIFY(found.filter("heart attack").isEmpty());

    // The next search shows the disease, in red, on the drug's hit alone.
    const QStringList linked = lines.filter(QRegularExpression("^linked: "));
    QCOMPARE(linked.size(), 2);
    const QStringList drugHit = linked.filter("Aspirin...");
    QCOMPARE(drugHit.size(), 1);
    QVERIFY2(drugHit.first().contains("<font color='red'>heart attack</font>"), qPrintable(drugHit.first()));
    QCOMPARE(linked.filter("heart attack").size(), 1);

    // Symptoms only.
    const QStringList filtered = lines.filter(QRegularExpression("^filtered: "));
    QCOMPARE(filtered.size(), 1);
    QVERIFY2(filtered.first().contains("Headache..."), qPrintable(filtered.first()));

    // What the program left on disk: the link in "disease.xml", in the form
    // the format gives it, and the disease on the drug's index entries.
    const QByteArray expected =
        "<diseases>\n <heart_attack>\n  <file>" + drug.toUtf8() + "</file>\n </heart_attack>\n</diseases>\n";
    QCOMPARE(TestFiles::read(root + "bob/disease.xml"), expected);
    Engine saved(root + "bob/");
    saved.load();
    const QList<IndexItem> pain = saved.exactSearch("pain");
    QCOMPARE(pain.size(), 2);
    QVERIFY(pain.contains(IndexItem(QDate(2026, 3, 4), drug, 3, "heart attack")));
}

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
