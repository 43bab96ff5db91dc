#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <xcb/xcb.h>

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
        if (!m_server.waitForStarted(10000))
            return;
        QByteArray number;
        while (!number.contains('\n') && m_server.waitForReadyRead(30000))
            number += m_server.readAllStandardOutput();
        number = number.trimmed();
        if (!number.isEmpty() && m_server.state() == QProcess::Running)
            m_name = QStringLiteral(":") + QString::fromLatin1(number);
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
        m_process.waitForStarted(10000);
    }
    ~WindowManager()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000)) {
                m_process.kill();
                m_process.waitForFinished(5000);
            }
        }
    }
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

    // The whole of what shows of the window: the window manager's frame
    // around it (the top-level window that holds it), else the window.
    QRect frame(quint32 window) const
    {
        quint32 outer = window;
        for (;;) {
            xcb_query_tree_reply_t* tree =
                xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, outer), nullptr);
            const quint32 parent = tree ? tree->parent : 0;
            free(tree);
            if (!parent || parent == m_root)
                break;
            outer = parent;
        }
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, outer), nullptr);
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
    if (!tool.waitForFinished(20000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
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

// Runs the program with the driver under `display` and returns the lines of
// its report, or one line saying why there is none; `settings` are the
// driver's variables.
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
    return program.waitForStarted(10000);
}

QStringList runDriven(const TestHome& home, const QString& display, const QMap<QString, QString>& settings)
{
    const QString report = home.path("report.txt");
    QFile::remove(report);
    QProcessEnvironment env = drivenEnvironment(display, settings);
    env.insert("DOVID_DRIVER_REPORT", report);

    QProcess program;
    if (!startProgram(program, env))
        return {"the program did not start"};
    // Longer than the driver gives itself: a slow run ends with the driver's
    // own report of the step it waited in.
    if (!program.waitForFinished(90000)) {
        program.kill();
        program.waitForFinished(5000);
        return {"the program did not finish"};
    }
    if (program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0)
        return {QStringLiteral("exit code %1: %2").arg(program.exitCode()).arg(driverSaid(report))};
    return QString::fromUtf8(TestFiles::read(report)).split('\n', Qt::SkipEmptyParts);
}

} // namespace

bool TestEndToEnd::startBus()
{
    if (!busStarted)
        busStarted = bus.start();
    return busStarted;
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
    env.insert("DOVID_DRIVER_SHOT", qEnvironmentVariable("DOVID_E2E_SHOT"));

    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(DOVID_PROGRAM, {});
    QVERIFY(program.waitForStarted(10000));
    if (!program.waitForFinished(90000)) {
        program.kill();
        program.waitForFinished(5000);
        QFAIL("the program did not finish");
    }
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
    QTRY_VERIFY_WITH_TIMEOUT(said("camera: running") || program.state() == QProcess::NotRunning, 150000);
    QVERIFY2(said("camera: running"), TestFiles::read(report).constData());
    // Held until the camera window has taken its picture and gone.
    QVERIFY(device.setLaunchKey(true));
    QTRY_VERIFY_WITH_TIMEOUT(said("camera: closed") || program.state() == QProcess::NotRunning, 150000);
    QVERIFY(device.setLaunchKey(false));
    if (!program.waitForFinished(150000)) {
        program.kill();
        program.waitForFinished(5000);
        QFAIL("the program did not finish");
    }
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

// Under a window manager, the Phone keys window of the device stand-in is
// minimised; the driver opens an investigation's edit window in the screen's
// top right corner, over the keys' corner, and its camera window from
// there. The keys come back, above the edit window, and a click on the
// Launch key takes the picture.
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
    QTRY_VERIFY_WITH_TIMEOUT(screen.managed() || !manager.running(), 20000);
    if (!screen.managed())
        QSKIP("openbox did not start on the virtual display");

    QVERIFY(startBus());
    DeviceProcess device;
    device.setWindowDisplay(display.name());
    QVERIFY(device.start());
    QString found;
    QTRY_VERIFY_WITH_TIMEOUT(
        !(found = xdotool(display.name(), {"search", "--onlyvisible", "--name", "^Phone keys$"})).isEmpty(), 20000);
    const quint32 keys = found.split(QLatin1Char(' '), Qt::SkipEmptyParts).value(0).toUInt();
    QVERIFY(keys != 0);
    // All of it on the screen, title bar included, at the top of the strip
    // in the top right corner that the camera window leaves free.
    QTRY_VERIFY(screen.frame(keys) != screen.inside(keys));
    const QRect strip = DeskPlaces::phoneKeys(screen.rect());
    QTRY_VERIFY2(strip.contains(screen.frame(keys)) && screen.frame(keys).top() == 0,
                 qPrintable(QStringLiteral("frame at %1,%2, %3 x %4")
                                .arg(screen.frame(keys).x())
                                .arg(screen.frame(keys).y())
                                .arg(screen.frame(keys).width())
                                .arg(screen.frame(keys).height())));
    const QRect placed = screen.frame(keys);
    // Put aside, as closing it does.
    QVERIFY(!xdotool(display.name(), {"windowminimize", QString::number(keys)}).isNull());
    QTRY_VERIFY(!screen.viewable(keys));

    const QString report = home.path("report.txt");
    const QString progress = home.path("progress.txt");
    const QProcessEnvironment env = cameraEnvironment(home, display.name(), bus.address(), device,
                                                      {{"DOVID_DRIVER_USER", "bob"},
                                                       {"DOVID_DRIVER_PASSWORD", "bpw"},
                                                       {"DOVID_DRIVER_SCRIPT", "edit-over-keys"},
                                                       {"DOVID_DRIVER_QUERY", "xray"}});

    // Stopped, should the road end early, when it goes.
    QProcess program;
    QVERIFY(startProgram(program, env));
    auto said = [&](const char* line) { return TestFiles::read(progress).contains(line); };
    QTRY_VERIFY_WITH_TIMEOUT(said("camera: running") || program.state() == QProcess::NotRunning, 60000);
    QVERIFY2(said("edit: over the keys' corner"), TestFiles::read(report).constData());
    QVERIFY2(said("camera: running"), TestFiles::read(report).constData());
    // The camera window brought the keys back, to where they were (once the
    // window manager has shown them coming back).
    const bool back = QTest::qWaitFor(
        [&] { return screen.viewable(keys) && screen.frame(keys) == placed && placed.contains(screen.inside(keys)); },
        10000);
    QVERIFY2(back, "the Phone keys window stayed minimised");

    // A click on the Launch key, the top row of the window, where the user
    // finds it: the edit window lies under that corner too.
    const QRect inside = screen.inside(keys);
    const QPoint launch(inside.center().x(), inside.top() + 20);
    QVERIFY(
        !xdotool(display.name(), {"mousemove", QString::number(launch.x()), QString::number(launch.y()), "click", "1"})
             .isNull());
    const bool ended =
        QTest::qWaitFor([&] { return said("camera: closed") || program.state() == QProcess::NotRunning; }, 20000);
    QVERIFY2(ended && said("camera: closed"), "the click did not take the picture");
    if (!program.waitForFinished(30000))
        QFAIL("the program did not finish");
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
