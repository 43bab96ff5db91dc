#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include "fileutil.h"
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
    void appointmentShowsAfterRestart();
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

// Runs the program on `display` with the driver playing `script` as bob;
// returns the report's lines, empty when the program did not end well.
QStringList runScript(const TestHome& home, const VirtualDisplay& display, const QString& script)
{
    const QString report = home.path("report-" + script + ".txt");
    QProcessEnvironment env = ShellFixture::childEnvironment();
    env.insert("DISPLAY", display.name());
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("QT_PLUGIN_PATH", DOVID_DRIVER_PLUGIN_ROOT);
    env.insert("QT_QPA_GENERIC_PLUGINS", "dovid-driver");
    env.insert("DOVID_DRIVER_USER", "bob");
    env.insert("DOVID_DRIVER_PASSWORD", "bpw");
    env.insert("DOVID_DRIVER_SCRIPT", script);
    env.insert("DOVID_DRIVER_REPORT", report);

    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(DOVID_PROGRAM, {});
    if (!program.waitForStarted(10000))
        return {};
    if (!program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished(5000);
        return {};
    }
    const QStringList lines = QString::fromUtf8(TestFiles::read(report)).split('\n', Qt::SkipEmptyParts);
    if (program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0) {
        qWarning("%s: exit %d: %s", qPrintable(script), program.exitCode(), qPrintable(lines.join("; ")));
        return {};
    }
    return lines;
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
    QProcessEnvironment env = ShellFixture::childEnvironment();
    env.insert("DISPLAY", display.name());
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("QT_PLUGIN_PATH", DOVID_DRIVER_PLUGIN_ROOT);
    env.insert("QT_QPA_GENERIC_PLUGINS", "dovid-driver");
    env.insert("DOVID_DRIVER_USER", "bob");
    env.insert("DOVID_DRIVER_QUERY", "pain");
    env.insert("DOVID_DRIVER_REPORT", report);
    env.insert("DOVID_DRIVER_SHOT", qEnvironmentVariable("DOVID_E2E_SHOT"));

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

// A symptom and an appointment for tomorrow that links it, added through
// the program's own forms; after a restart the appointment is in the panel.
void TestEndToEnd::appointmentShowsAfterRestart()
{
    if (QStandardPaths::findExecutable("Xvfb").isEmpty())
        QSKIP("Xvfb is not installed");
    TestHome home;
    const QString root = home.dataRoot();
    ShellFixture::addUser(root, "bob", "bpw");
    QVERIFY(ShellFixture::writeConfigFile(root));

    VirtualDisplay display;
    QVERIFY2(!display.name().isEmpty(), "Xvfb did not start");

    QCOMPARE(runScript(home, display, "panel"), QStringList{"label: <font size=\"7\">No appointments found</font>"});
    QCOMPARE(runScript(home, display, "add-appointment"), QStringList{"saved"});
    // What the save left: the symptom links back to the new appointment.
    const QString symptom = QString::fromUtf8(TestFiles::read(root + "bob/sym1.xml"));
    QVERIFY2(symptom.contains(root + "bob/app1.xml"), qPrintable(symptom));
    QVERIFY(QFile::exists(root + "bob/appoint_list"));

    const QString tomorrow = QDate::currentDate().addDays(1).toString(Qt::TextDate);
    QCOMPARE(runScript(home, display, "panel"),
             (QStringList{"label: <font size=\"5\">List of Appointments<font>",
                          "appointment: Grace Hopper | " + tomorrow}));
}

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
