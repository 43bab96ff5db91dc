#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <xcb/xcb.h>

#include <csignal>
#include <functional>
#include <limits>
#include <sys/types.h>

#include "fileutil.h"
#include "platform/deskplaces.h"
#include "platform/digicamframework.h"
#include "privatebus.h"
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
    void initTestCase();
    void init();
    void chooseUserAndSearch();
    void addSearchAndOpen();
    void renameThenDeleteDrug();
    void linkDiseaseThenFilter();
    void appointmentShowsAfterRestart();
    void photographAnInvestigation();
    void launchKeyAboveAWindowInItsCorner();
    void switchToAnotherUser_data();
    void switchToAnotherUser();
    void editKeepsBackLinkAddedMeanwhile();

private:
    // The camera roads' private system bus, one for the whole test: the
    // test's own connection to it is made once.
    bool startBus();

    PrivateBus bus;
    bool busStarted = false;
};

namespace {

// The one limit of the whole run, a generous one (CTest's timeout for the run
// is a minute longer, so that the test says first what it waited for). No
// wait has a time of its own: each ends as soon as what it waits for has
// happened (a window shown, a file written, a process ended), so a busy
// machine makes the run slower, not failed.
QDeadlineTimer runLimit;

int timeLeft()
{
    return int(qBound<qint64>(1, runLimit.remainingTime(), qint64(std::numeric_limits<int>::max())));
}

bool waitUntil(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, timeLeft());
}

// Ends a process that the test started, by its own pid: asked to end, then
// made to.
void endProcess(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    const qint64 pid = process.processId();
    if (pid <= 0)
        return;
    ::kill(static_cast<pid_t>(pid), SIGTERM);
    if (process.waitForFinished(10000))
        return;
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    process.waitForFinished(10000);
}

// An Xvfb server on a free display of its own, stopped by its own process
// when the object goes.
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        const QString program = QStandardPaths::findExecutable("Xvfb");
        if (program.isEmpty())
            return;
        // The server takes a free display itself and writes its number once
        // it serves it. A display picked here from the files in /tmp could be
        // taken by another test starting at the same moment: both programs
        // then ran on the one server, and the second test's program lost it
        // when the first test stopped it.
        m_server.start(program, {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        if (!m_server.waitForStarted(timeLeft()))
            return;
        QByteArray number;
        while (!number.contains('\n') && m_server.waitForReadyRead(timeLeft()))
            number += m_server.readAllStandardOutput();
        number = number.trimmed();
        if (!number.isEmpty() && m_server.state() == QProcess::Running)
            m_name = QStringLiteral(":") + QString::fromLatin1(number);
    }
    ~VirtualDisplay() { endProcess(m_server); }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    QString name() const { return m_name; }

private:
    QProcess m_server;
    QString m_name;
};

// A window manager (openbox) on a virtual display, with none of the
// machine's own settings, stopped by its own process when the object goes.
class WindowManager
{
public:
    WindowManager(const QString& display, const QString& settings)
    {
        const QString program = QStandardPaths::findExecutable("openbox");
        if (program.isEmpty())
            return;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display);
        env.insert("HOME", settings);
        env.insert("XDG_CONFIG_HOME", settings);
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(program, {"--sm-disable"});
        m_process.waitForStarted(timeLeft());
    }
    ~WindowManager() { endProcess(m_process); }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool running() const { return m_process.state() == QProcess::Running; }

private:
    QProcess m_process;
};

// The X server as the test sees it: which windows it shows, and where.
class XScreen
{
public:
    explicit XScreen(const QString& display) : m_connection(xcb_connect(display.toLocal8Bit().constData(), nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_root = screen->root;
        m_size = QSize(screen->width_in_pixels, screen->height_in_pixels);
    }
    ~XScreen() { xcb_disconnect(m_connection); }
    XScreen(const XScreen&) = delete;
    XScreen& operator=(const XScreen&) = delete;

    bool connected() const { return m_root != 0; }
    QRect rect() const { return QRect(QPoint(0, 0), m_size); }

    // Whether a window manager has said that it manages the screen.
    bool managed() const
    {
        const xcb_atom_t check = atom("_NET_SUPPORTING_WM_CHECK");
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, m_root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
        const bool found = reply && xcb_get_property_value_length(reply) == 4;
        free(reply);
        return found;
    }

    bool viewable(quint32 window) const
    {
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
        const bool shown = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        free(attributes);
        return shown;
    }

    // The window's inside, in screen coordinates.
    QRect inside(quint32 window) const
    {
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
        xcb_translate_coordinates_reply_t* place = xcb_translate_coordinates_reply(
            m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr);
        QRect found;
        if (geometry && place)
            found = QRect(place->dst_x, place->dst_y, geometry->width, geometry->height);
        free(geometry);
        free(place);
        return found;
    }

    // The top-level window that holds the window: the window manager's
    // frame around it, else the window itself.
    quint32 outer(quint32 window) const
    {
        quint32 found = window;
        for (;;) {
            xcb_query_tree_reply_t* tree =
                xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, found), nullptr);
            const quint32 parent = tree ? tree->parent : 0;
            free(tree);
            if (!parent || parent == m_root)
                return found;
            found = parent;
        }
    }

    // The top-level window that shows at `point`: the topmost of the
    // viewable ones there (the X server lists them bottom to top).
    quint32 topAt(const QPoint& point) const
    {
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr);
        quint32 found = 0;
        if (tree) {
            const xcb_window_t* children = xcb_query_tree_children(tree);
            for (int i = xcb_query_tree_children_length(tree) - 1; i >= 0 && !found; --i) {
                if (viewable(children[i]) && frame(children[i]).contains(point))
                    found = children[i];
            }
        }
        free(tree);
        return found;
    }

    // Whether the window manager keeps the window above the others
    // (_NET_WM_STATE_ABOVE among its states).
    bool keptAbove(quint32 window) const
    {
        const xcb_atom_t states = atom("_NET_WM_STATE");
        const xcb_atom_t above = atom("_NET_WM_STATE_ABOVE");
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, states, XCB_ATOM_ATOM, 0, 64), nullptr);
        bool found = false;
        if (reply) {
            const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t));
            found = std::find(atoms, atoms + count, above) != atoms + count;
        }
        free(reply);
        return found;
    }

    // The whole of what shows of the window: the window manager's frame
    // around it (the top-level window that holds it), else the window.
    QRect frame(quint32 window) const
    {
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, outer(window)), nullptr);
        QRect found;
        if (geometry)
            found = QRect(geometry->x, geometry->y, geometry->width + 2 * geometry->border_width,
                          geometry->height + 2 * geometry->border_width);
        free(geometry);
        return found;
    }

private:
    xcb_atom_t atom(const char* name) const
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 1, uint16_t(qstrlen(name)), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return found;
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
    QSize m_size;
};

// Runs xdotool on `display`; its output, or a null text when it failed.
QString xdotool(const QString& display, const QStringList& arguments)
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    tool.setProcessEnvironment(env);
    tool.start(QStandardPaths::findExecutable("xdotool"), arguments);
    if (!tool.waitForFinished(timeLeft())) {
        endProcess(tool);
        return QString();
    }
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed() + QLatin1Char(' ');
}

} // namespace

namespace {

// What the driver wrote when it gave up: the step it met trouble in and the
// dialog it found, or the lines it had seen.
QString driverSaid(const QString& report)
{
    const QByteArray text = TestFiles::read(report).trimmed();
    return text.isEmpty() ? QStringLiteral("no report") : QString::fromUtf8(text);
}

// The program's environment with the driver under `display`; `settings` are
// the driver's variables.
QProcessEnvironment drivenEnvironment(const QString& display, const QMap<QString, QString>& settings)
{
    QProcessEnvironment env = ShellFixture::childEnvironment();
    env.insert("DISPLAY", display);
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("QT_PLUGIN_PATH", DOVID_DRIVER_PLUGIN_ROOT);
    env.insert("QT_QPA_GENERIC_PLUGINS", "dovid-driver");
    for (auto it = settings.begin(); it != settings.end(); ++it)
        env.insert(it.key(), it.value());
    return env;
}

// The same on a camera road: the private bus at `busAddress`, the device
// stand-in's lens cover, GStreamer's test picture, and the driver's report
// and progress files in `home` ("report.txt", "progress.txt").
QProcessEnvironment cameraEnvironment(const TestHome& home, const QString& display, const QString& busAddress,
                                      const DeviceProcess& device, const QMap<QString, QString>& settings)
{
    QProcessEnvironment env = drivenEnvironment(display, settings);
    env.insert("DBUS_SYSTEM_BUS_ADDRESS", busAddress);
    env.insert("DOVID_LENS_COVER_FILE", device.coverFile());
    env.insert("DOVID_CAMERA_SOURCE", "test");
    env.insert("GST_REGISTRY", DOVID_GST_REGISTRY);
    env.insert("DOVID_DRIVER_REPORT", home.path("report.txt"));
    env.insert("DOVID_DRIVER_PROGRESS", home.path("progress.txt"));
    return env;
}

// Starts the program in `env`, its output on the test's; true once it runs.
bool startProgram(QProcess& program, const QProcessEnvironment& env)
{
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(DOVID_PROGRAM, {});
    return program.waitForStarted(timeLeft());
}

// The last state that the driver wrote into its progress file.
QString lastState(const QString& progress)
{
    const QList<QByteArray> lines = TestFiles::read(progress).split('\n');
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        if (line->startsWith("state: "))
            return QString::fromUtf8(*line);
    }
    return QStringLiteral("no state");
}

// Waits for the program to end; when the run's limit comes first, ends it
// and says where the driver was.
bool programEnded(QProcess& program, const QString& progress, QString* why)
{
    if (program.waitForFinished(timeLeft()))
        return true;
    endProcess(program);
    *why = QStringLiteral("the program did not finish within the run's limit (%1)").arg(lastState(progress));
    return false;
}

QStringList runDriven(const TestHome& home, const QString& display, const QMap<QString, QString>& settings)
{
    const QString report = home.path("report.txt");
    const QString progress = home.path("progress.txt");
    QFile::remove(report);
    QFile::remove(progress);
    QProcessEnvironment env = drivenEnvironment(display, settings);
    env.insert("DOVID_DRIVER_REPORT", report);
    env.insert("DOVID_DRIVER_PROGRESS", progress);

    QProcess program;
    if (!startProgram(program, env))
        return {"the program did not start"};
    if (QString why; !programEnded(program, progress, &why))
        return {why};
    if (program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0)
        return {QStringLiteral("exit code %1: %2").arg(program.exitCode()).arg(driverSaid(report))};
    return QString::fromUtf8(TestFiles::read(report)).split('\n', Qt::SkipEmptyParts);
}

} // namespace

bool TestEndToEnd::startBus()
{
    if (!busStarted)
        busStarted = bus.start(timeLeft());
    return busStarted;
}

void TestEndToEnd::initTestCase()
{
    runLimit.setRemainingTime(qint64(DOVID_E2E_LIMIT_SECONDS) * 1000);
}

// Every road runs the program on a virtual X server of its own.
void TestEndToEnd::init()
{
    if (QStandardPaths::findExecutable("Xvfb").isEmpty())
        QSKIP("Xvfb is not installed");
}

void TestEndToEnd::chooseUserAndSearch()
{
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
    env.insert("DOVID_DRIVER_PASSWORD", "bpw");
    env.insert("DOVID_DRIVER_QUERY", "pain");
    env.insert("DOVID_DRIVER_REPORT", report);
    env.insert("DOVID_DRIVER_PROGRESS", home.path("progress.txt"));
    env.insert("DOVID_DRIVER_SHOT", qEnvironmentVariable("DOVID_E2E_SHOT"));

    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(DOVID_PROGRAM, {});
    QVERIFY(program.waitForStarted(timeLeft()));
    QString why;
    QVERIFY2(programEnded(program, home.path("progress.txt"), &why), qPrintable(why));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == 0, qPrintable(QStringLiteral("exit code %1: %2")
                                                     .arg(program.exitCode())
                                                     .arg(driverSaid(report))));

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

// A drug added through the hub is found by the search, and a tap on its hit
// opens its view with the values typed into the form.
void TestEndToEnd::addSearchAndOpen()
{
    TestHome home;
    const QString root = home.dataRoot();
    ShellFixture::addUser(root, "bob", "bpw");
    ShellFixture::addItem(root, "bob", 1, "sym1.xml", "Amoxicillin rash", {"rash"});
    QVERIFY(ShellFixture::writeConfigFile(root));

    VirtualDisplay display;
    QVERIFY2(!display.name().isEmpty(), "Xvfb did not start");

    const QStringList lines = runDriven(home, display.name(),
                                        {{"DOVID_DRIVER_USER", "bob"},
                                         {"DOVID_DRIVER_PASSWORD", "bpw"},
                                         {"DOVID_DRIVER_ADD_DRUG", "Amoxicillin <250 mg> & water"},
                                         {"DOVID_DRIVER_ADD_DAYS", "10"},
                                         {"DOVID_DRIVER_QUERY", "amoxicillin"},
                                         {"DOVID_DRIVER_SHOT", qEnvironmentVariable("DOVID_E2E_VIEW_SHOT")}});
    QVERIFY2(lines.size() > 3, qPrintable(lines.join(" / ")));
    QCOMPARE(lines.first(), QStringLiteral("title: My DOVID -- bob"));
    // Only the new drug has the keyword; the symptom only mentions it.
    const QStringList hits = lines.filter(QRegularExpression("^hit: "));
    QCOMPARE(hits.size(), 1);
    QVERIFY2(hits.first().contains("Amoxicillin <250 mg>..."), qPrintable(hits.first()));

    // The form's date field starts at the day the hub opened, in Qt's text form.
    const QString today = QLocale::c().toString(QDate::currentDate(), QStringLiteral("ddd MMM d yyyy"));
    const int viewLine = lines.indexOf(QRegularExpression("view: .*"));
    QVERIFY2(viewLine > 0, qPrintable(lines.join(" / ")));
    const QStringList view = lines.mid(viewLine);
    QCOMPARE(view, (QStringList{"view: DisplayDrugWid", "row: Name of drug | Amoxicillin <250 mg> & water",
                                "row: Date | " + today, "row: Duration | 10", "row: Appointments... | "}));
}

// Renaming a drug through its edit window and deleting it from the hit list,
// in the real program: after the rename only the new name finds it, after
// the deletion nothing does, and its file is gone.
void TestEndToEnd::renameThenDeleteDrug()
{
    TestHome home;
    const QString root = home.dataRoot();
    ShellFixture::addUser(root, "bob", "bpw");
    const QString drug = ShellFixture::addItem(root, "bob", 3, "dru1.xml", "Aspirin", {"aspirin"});
    ShellFixture::addItem(root, "bob", 1, "sym1.xml", "Headache", {"headache"});
    QVERIFY(ShellFixture::writeConfigFile(root));

    VirtualDisplay display;
    QVERIFY2(!display.name().isEmpty(), "Xvfb did not start");
    const QStringList lines = runDriven(home, display.name(),
                                        {{"DOVID_DRIVER_USER", "bob"},
                                         {"DOVID_DRIVER_QUERY", "aspirin"},
                                         {"DOVID_DRIVER_NEWNAME", "Paracetamol"},
                                         {"DOVID_DRIVER_PASSWORD", "bpw"}});
    QVERIFY2(lines.size() > 7, qPrintable(lines.join(" / ")));
    const QString noHit = QStringLiteral("label: <font size=\"20\">&nbsp; No Item was found </font>");
    QCOMPARE(lines.mid(3), (QStringList{lines.value(3), "after edit, aspirin:", noHit, "paracetamol:",
                                        lines.value(7), "question: Would you like to delete the selected item?",
                                        "notice: File was successfully deleted.", "hit hidden: yes",
                                        "after delete, paracetamol:", noHit}));
    QVERIFY2(lines.value(3).startsWith("hit: ") && lines.value(3).contains("Aspirin..."), qPrintable(lines.value(3)));
    QVERIFY2(lines.value(7).startsWith("hit: ") && lines.value(7).contains("Paracetamol..."),
             qPrintable(lines.value(7)));
    QVERIFY(!QFileInfo::exists(drug));
    QVERIFY(QFileInfo::exists(root + "bob/sym1.xml"));
}

// A found drug linked to a new disease shows it on its hit after the next
// search, and the filter narrows the search to symptoms.
void TestEndToEnd::linkDiseaseThenFilter()
{
    TestHome home;
    const QString root = home.dataRoot();
    ShellFixture::addUser(root, "bob", "bpw");
    const QString drug = ShellFixture::addItem(root, "bob", 3, "dru1.xml", "Aspirin", {"aspirin", "pain"});
    ShellFixture::addItem(root, "bob", 1, "sym1.xml", "Headache", {"headache", "pain"});
    QVERIFY(ShellFixture::writeConfigFile(root));

    VirtualDisplay display;
    QVERIFY2(!display.name().isEmpty(), "Xvfb did not start");

    const QStringList lines = runDriven(home, display.name(),
                                        {{"DOVID_DRIVER_USER", "bob"},
                                         {"DOVID_DRIVER_PASSWORD", "bpw"},
                                         {"DOVID_DRIVER_QUERY", "pain"},
                                         {"DOVID_DRIVER_SCENARIO", "link-and-filter"},
                                         {"DOVID_DRIVER_DISEASE", "heart attack"}});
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

// A symptom and an appointment for tomorrow that links it, added through
// the program's own forms; after a restart the appointment is in the panel.
void TestEndToEnd::appointmentShowsAfterRestart()
{
    TestHome home;
    const QString root = home.dataRoot();
    ShellFixture::addUser(root, "bob", "bpw");
    QVERIFY(ShellFixture::writeConfigFile(root));

    VirtualDisplay display;
    QVERIFY2(!display.name().isEmpty(), "Xvfb did not start");
    const QMap<QString, QString> panel{
        {"DOVID_DRIVER_USER", "bob"}, {"DOVID_DRIVER_PASSWORD", "bpw"}, {"DOVID_DRIVER_SCRIPT", "panel"}};
    QMap<QString, QString> addAppointment = panel;
    addAppointment.insert("DOVID_DRIVER_SCRIPT", "add-appointment");

    QCOMPARE(runDriven(home, display.name(), panel), QStringList{"label: <font size=\"7\">No appointments found</font>"});
    QCOMPARE(runDriven(home, display.name(), addAppointment), QStringList{"saved"});
    // What the save left: the symptom links back to the new appointment.
    const QString symptom = QString::fromUtf8(TestFiles::read(root + "bob/sym1.xml"));
    QVERIFY2(symptom.contains(root + "bob/app1.xml"), qPrintable(symptom));
    QVERIFY(QFile::exists(root + "bob/appoint_list"));

    const QString tomorrow = QDate::currentDate().addDays(1).toString(Qt::TextDate);
    QCOMPARE(runDriven(home, display.name(), panel),
             (QStringList{"label: <font size=\"5\">List of Appointments<font>",
                          "appointment: Grace Hopper | " + tomorrow}));

    // A tap on it opens its view, and its symptom opens from there.
    QMap<QString, QString> open = panel;
    open.insert("DOVID_DRIVER_SCRIPT", "panel-open");
    const QStringList walk = runDriven(home, display.name(), open);
    QVERIFY2(walk.size() > 2, qPrintable(walk.join(" / ")));
    QCOMPARE(walk.mid(2), (QStringList{"listed: Headache...", "view: DisplaySymptomWid",
                                       "row: Description | Headache", "row: Characteristics | throbbing",
                                       "row: Appointments... | "}));
}

// The real program and the device stand-in on a private system bus: the
// driver adds an investigation through the hub and opens the camera window;
// the test presses the camera key on the stand-in; the driver saves, finds
// the investigation again and opens its report. Its report is the picture
// taken.
void TestEndToEnd::photographAnInvestigation()
{
    TestHome home;
    const QString root = home.dataRoot();
    ShellFixture::addUser(root, "bob", "bpw");
    QVERIFY(ShellFixture::writeConfigFile(root));

    // GStreamer's first start on a machine scans every plugin: done here, into
    // the registry file the program reads, it does not eat the driver's time.
    qputenv("GST_REGISTRY", DOVID_GST_REGISTRY);
    DigiCamFramework::init(nullptr, nullptr);

    QVERIFY(startBus());
    DeviceProcess device;
    device.setWaitLimit(timeLeft());
    QVERIFY(device.start());
    VirtualDisplay display;
    QVERIFY2(!display.name().isEmpty(), "Xvfb did not start");

    const QString report = home.path("report.txt");
    const QString progress = home.path("progress.txt");
    const QProcessEnvironment env = cameraEnvironment(home, display.name(), bus.address(), device,
                                                      {{"DOVID_DRIVER_USER", "bob"},
                                                       {"DOVID_DRIVER_PASSWORD", "bpw"},
                                                       {"DOVID_DRIVER_PHOTOGRAPH", "xray chest"},
                                                       {"DOVID_DRIVER_QUERY", "xray"}});

    QProcess program;
    QVERIFY(startProgram(program, env));
    auto said = [&](const char* line) { return TestFiles::read(progress).contains(line); };
    waitUntil([&] { return said("camera: running") || program.state() == QProcess::NotRunning; });
    QVERIFY2(said("camera: running"), qPrintable(driverSaid(report) + " / " + lastState(progress)));
    // Held until the camera window has taken its picture and gone.
    QVERIFY(device.setLaunchKey(true));
    waitUntil([&] { return said("camera: closed") || program.state() == QProcess::NotRunning; });
    QVERIFY2(said("camera: closed"), qPrintable(driverSaid(report) + " / " + lastState(progress)));
    QVERIFY(device.setLaunchKey(false));
    QString why;
    QVERIFY2(programEnded(program, progress, &why), qPrintable(why));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == 0, qPrintable(QStringLiteral("exit code %1: %2")
                                                     .arg(program.exitCode())
                                                     .arg(driverSaid(report))));

    const QStringList lines = QString::fromUtf8(TestFiles::read(report)).split('\n', Qt::SkipEmptyParts);
    const QStringList hits = lines.filter(QRegularExpression("^hit: "));
    QCOMPARE(hits.size(), 1);
    QVERIFY2(hits.first().contains("xray chest"), qPrintable(hits.first()));
    QVERIFY(lines.contains("view: DisplayInvestigationwid"));
    // The report window stretches the picture to 640x480.
    QCOMPARE(lines.last(), QStringLiteral("report: picture 640x480"));

    const QString item = QString::fromUtf8(TestFiles::read(root + "bob/inv1.xml"));
    const QRegularExpressionMatch reportPath =
        QRegularExpression("<report>(" + QRegularExpression::escape(root + "bob/") + "[1-9][0-9]*\\.jpg)</report>")
            .match(item);
    QVERIFY2(reportPath.hasMatch(), qPrintable(item));
    const QImage picture(reportPath.captured(1));
    QVERIFY(!picture.isNull());
    QVERIFY(picture.width() > 0 && picture.height() > 0);
}

// Under a window manager: the driver opens an investigation's edit window in
// the screen's top right corner, over the Phone keys' corner. With no camera
// window open, the edit window, title bar and all, lies over the keys. The
// keys are minimised; the edit window's camera window brings them back,
// above the edit window, and a click on the Launch key takes the picture.
// Once the camera window has gone, the edit window comes over the keys again.
void TestEndToEnd::launchKeyAboveAWindowInItsCorner()
{
    if (QStandardPaths::findExecutable("openbox").isEmpty())
        QSKIP("openbox is not installed (scripts/install-deps installs it)");
    if (QStandardPaths::findExecutable("xdotool").isEmpty())
        QSKIP("xdotool is not installed (scripts/install-deps installs it)");
    TestHome home;
    const QString root = home.dataRoot();
    ShellFixture::addUser(root, "bob", "bpw");
    const QString item = ShellFixture::addItem(root, "bob", 4, "inv1.xml", "xray chest", {"xray", "chest"});
    QVERIFY(ShellFixture::writeConfigFile(root));

    qputenv("GST_REGISTRY", DOVID_GST_REGISTRY);
    DigiCamFramework::init(nullptr, nullptr);

    VirtualDisplay display;
    QVERIFY2(!display.name().isEmpty(), "Xvfb did not start");
    XScreen screen(display.name());
    QVERIFY(screen.connected());
    QVERIFY(QDir().mkpath(home.path("wm")));
    WindowManager manager(display.name(), home.path("wm"));
    waitUntil([&] { return screen.managed() || !manager.running(); });
    if (!screen.managed())
        QSKIP("openbox did not start on the virtual display");

    QVERIFY(startBus());
    DeviceProcess device;
    device.setWaitLimit(timeLeft());
    device.setWindowDisplay(display.name());
    QVERIFY(device.start());
    QString found;
    QVERIFY2(waitUntil([&] {
                 found = xdotool(display.name(), {"search", "--onlyvisible", "--name", "^Phone keys$"});
                 return !found.isEmpty();
             }),
             "no Phone keys window showed");
    const quint32 keys = found.split(QLatin1Char(' '), Qt::SkipEmptyParts).value(0).toUInt();
    QVERIFY(keys != 0);
    // All of it on the screen, title bar included, at the top of the strip
    // in the top right corner that the camera window leaves free.
    const QRect strip = DeskPlaces::phoneKeys(screen.rect());
    const bool framed = waitUntil([&] {
        const QRect frame = screen.frame(keys);
        return frame != screen.inside(keys) && strip.contains(frame) && frame.top() == 0;
    });
    QVERIFY2(framed, qPrintable(QStringLiteral("frame at %1,%2, %3 x %4")
                                    .arg(screen.frame(keys).x())
                                    .arg(screen.frame(keys).y())
                                    .arg(screen.frame(keys).width())
                                    .arg(screen.frame(keys).height())));
    const QRect placed = screen.frame(keys);

    const QString report = home.path("report.txt");
    const QString progress = home.path("progress.txt");
    const QString go = home.path("go.txt");
    const QProcessEnvironment env = cameraEnvironment(home, display.name(), bus.address(), device,
                                                      {{"DOVID_DRIVER_USER", "bob"},
                                                       {"DOVID_DRIVER_PASSWORD", "bpw"},
                                                       {"DOVID_DRIVER_SCRIPT", "edit-over-keys"},
                                                       {"DOVID_DRIVER_QUERY", "xray"},
                                                       {"DOVID_DRIVER_GO", go}});
    auto goAhead = [&](const char* word) {
        QFile file(go);
        return file.open(QIODevice::Append) && file.write(QByteArray(word) + '\n') > 0;
    };

    // Stopped, should the road end early, when it goes.
    QProcess program;
    QVERIFY(startProgram(program, env));
    auto said = [&](const char* line) { return TestFiles::read(progress).contains(line); };
    auto stopped = [&] { return (driverSaid(report) + " / " + lastState(progress)).toUtf8(); };
    waitUntil([&] { return said("edit: over the keys' corner") || program.state() == QProcess::NotRunning; });
    QVERIFY2(said("edit: over the keys' corner"), stopped().constData());
    const QRegularExpressionMatch id =
        QRegularExpression("^edit window: ([0-9]+)$", QRegularExpression::MultilineOption)
            .match(QString::fromUtf8(TestFiles::read(progress)));
    QVERIFY(id.hasMatch());
    const quint32 edit = id.captured(1).toUInt();
    // The edit window's title bar, where it lies over the keys' corner.
    const QRect editFrame = screen.frame(edit);
    const QRect overlap = editFrame & placed;
    QVERIFY2(!overlap.isEmpty(), "the edit window is not in the keys' corner");
    const QPoint titleBar(overlap.center().x(), (editFrame.top() + screen.inside(edit).top()) / 2);
    QVERIFY(overlap.contains(titleBar));

    // No camera window is open: the keys are a window like any other, and the
    // edit window, the newer one, comes over them.
    QVERIFY2(!screen.keptAbove(keys), "the Phone keys stay above the other windows without a camera window");
    QVERIFY2(waitUntil([&] { return screen.topAt(titleBar) == screen.outer(edit); }),
             "the Phone keys cover the edit window's title bar");
    QVERIFY(screen.viewable(keys));

    // Put aside, as closing it does.
    QVERIFY(!xdotool(display.name(), {"windowminimize", QString::number(keys)}).isNull());
    QVERIFY(waitUntil([&] { return !screen.viewable(keys); }));
    QVERIFY(goAhead("capture"));
    waitUntil([&] { return said("camera: running") || program.state() == QProcess::NotRunning; });
    QVERIFY2(said("camera: running"), stopped().constData());
    // The camera window brought the keys back, to where they were and above
    // the edit window (once the window manager has shown them coming back).
    const bool back = waitUntil([&] {
        return screen.viewable(keys) && screen.frame(keys) == placed && placed.contains(screen.inside(keys)) &&
               screen.topAt(titleBar) == screen.outer(keys);
    });
    QVERIFY2(back, "the Phone keys did not come back above the edit window");
    QVERIFY(screen.keptAbove(keys));

    // A press on the Launch key, the top row of the window, where the user
    // finds it: the edit window lies under that corner too. Held until the
    // camera window has gone, so that however slowly the program hears of the
    // press, it still reads the key pressed.
    const QRect inside = screen.inside(keys);
    const QPoint launch(inside.center().x(), inside.top() + 20);
    QVERIFY(!xdotool(display.name(),
                     {"mousemove", QString::number(launch.x()), QString::number(launch.y()), "mousedown", "1"})
                 .isNull());
    waitUntil([&] { return said("camera: closed") || program.state() == QProcess::NotRunning; });
    QVERIFY(!xdotool(display.name(), {"mouseup", "1"}).isNull());
    QVERIFY2(said("camera: closed"), "the press did not take the picture");

    // The last camera window has gone: the keys stay where they are, shown,
    // and the edit window, brought forward, comes over them again.
    QVERIFY2(waitUntil([&] { return !screen.keptAbove(keys); }), "the Phone keys still stay above the others");
    QVERIFY(screen.viewable(keys));
    QCOMPARE(screen.frame(keys), placed);
    QVERIFY(!xdotool(display.name(), {"windowactivate", QString::number(edit)}).isNull());
    QVERIFY2(waitUntil([&] { return screen.topAt(titleBar) == screen.outer(edit); }),
             "the Phone keys cover the edit window's title bar");

    QVERIFY(goAhead("save"));
    QString why;
    QVERIFY2(programEnded(program, progress, &why), qPrintable(why));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == 0,
             qPrintable(QStringLiteral("exit code %1: %2").arg(program.exitCode()).arg(driverSaid(report))));
    QCOMPARE(TestFiles::read(report), QByteArray("saved\n"));

    // The edit window kept the picture as the investigation's report.
    const QString saved = QString::fromUtf8(TestFiles::read(item));
    const QRegularExpressionMatch picture =
        QRegularExpression("<report>(" + QRegularExpression::escape(root + "bob/") + "[1-9][0-9]*\\.jpg)</report>")
            .match(saved);
    QVERIFY2(picture.hasMatch(), qPrintable(saved));
    QVERIFY(!QImage(picture.captured(1)).isNull());
}

// A symptom's edit window stays open while an appointment linking the
// symptom is added in another window; the edit's save keeps the symptom's
// back-link to the new appointment.
void TestEndToEnd::editKeepsBackLinkAddedMeanwhile()
{
    TestHome home;
    const QString root = home.dataRoot();
    ShellFixture::addUser(root, "bob", "bpw");
    const QString symptom = ShellFixture::addItem(root, "bob", 1, "sym1.xml", "Headache", {"headache"});
    QVERIFY(ShellFixture::writeConfigFile(root));

    VirtualDisplay display;
    QVERIFY2(!display.name().isEmpty(), "Xvfb did not start");
    QCOMPARE(runDriven(home, display.name(),
                       {{"DOVID_DRIVER_USER", "bob"},
                        {"DOVID_DRIVER_PASSWORD", "bpw"},
                        {"DOVID_DRIVER_QUERY", "headache"},
                        {"DOVID_DRIVER_SCRIPT", "edit-during-appointment"}}),
             QStringList{"saved"});

    // The symptom file as its format gives it: the edited characteristics
    // and the back-link that the appointment's save wrote.
    const QString appointment = root + "bob/app1.xml";
    QVERIFY(QFile::exists(appointment));
    QCOMPARE(TestFiles::read(symptom), "<symptom>\n <description>Headache</description>\n"
                                       " <characteristics>dull ache</characteristics>\n <linkedto>\n  <link>" +
                                           appointment.toUtf8() + "</link>\n </linkedto>\n</symptom>\n");
    Engine saved(root + "bob/");
    saved.load();
    QCOMPARE(saved.exactSearch("dull").size(), 1);
    QCOMPARE(saved.exactSearch("hopper").size(), 1);
}

void TestEndToEnd::switchToAnotherUser_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("current");
    // bob's own password is no key to alice's record.
    QTest::newRow("refused") << "bpw"
                             << "The password is wrong..Try again"
                             << "bob";
    QTest::newRow("accepted") << "apw"
                              << "You have been successfully logged in"
                              << "alice";
}

// Two people share the computer, each with a drug and a coming appointment.
// Bob, at the program, switches to alice: her password is asked; refused,
// nothing of hers shows; accepted, only hers does.
void TestEndToEnd::switchToAnotherUser()
{
    QFETCH(QString, password);
    QFETCH(QString, notice);
    QFETCH(QString, current);
    TestHome home;
    const QString root = home.dataRoot();
    const QDate tomorrow = QDate::currentDate().addDays(1);
    for (const QString& user : {QStringLiteral("alice"), QStringLiteral("bob")}) {
        ShellFixture::addUser(root, user, user.left(1) + "pw");
        ShellFixture::addItem(root, user, 3, "dru-" + user + ".xml", "Aspirin of " + user, {"aspirin"});
        ShellFixture::addUpcoming(root, user, "app-" + user + ".xml", "Dr of " + user, tomorrow);
    }
    QVERIFY(ShellFixture::writeConfigFile(root));

    VirtualDisplay display;
    QVERIFY2(!display.name().isEmpty(), "Xvfb did not start");
    const QStringList lines = runDriven(home, display.name(),
                                        {{"DOVID_DRIVER_USER", "bob"},
                                         {"DOVID_DRIVER_PASSWORD", "bpw"},
                                         {"DOVID_DRIVER_SCRIPT", "switch-user"},
                                         {"DOVID_DRIVER_OTHER", "alice"},
                                         {"DOVID_DRIVER_OTHER_PASSWORD", password},
                                         {"DOVID_DRIVER_QUERY", "aspirin"}});
    QVERIFY2(lines.size() > 6, qPrintable(lines.join(" / ")));
    // Bob's panel before the switch.
    QCOMPARE(lines.value(0).startsWith("panel: Dr of bob | "), true);
    QCOMPARE(lines.mid(1, 3), (QStringList{"asked: PassDialog | Enter password", "notice: " + notice,
                                           "title: My DOVID -- " + current}));
    const QStringList after = lines.mid(4);
    QVERIFY2(after.first().startsWith("panel: Dr of " + current + " | "), qPrintable(after.first()));
    const QStringList hits = after.filter(QRegularExpression("^hit: "));
    QCOMPARE(hits.size(), 1);
    QVERIFY2(hits.first().contains("Aspirin of " + current), qPrintable(hits.first()));
    QVERIFY2(after.contains("view: DisplayDrugWid"), qPrintable(after.join(" / ")));
    QVERIFY2(after.contains("row: Name of drug | Aspirin of " + current), qPrintable(after.join(" / ")));
    // Nothing of the other user anywhere after the switch.
    const QString other = current == "bob" ? "alice" : "bob";
    QVERIFY2(after.filter(" of " + other).isEmpty(), qPrintable(after.join(" / ")));
}

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
