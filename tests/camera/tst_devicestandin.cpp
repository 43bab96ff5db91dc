#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QTest>

#include "fileutil.h"
#include "privatebus.h"
#include "stillcam/property.h"

namespace {

// The three HAL devices whose PropertyModified signals go to the launch, focus and cover slots of
// the log; the cover's device is named shutter on the bus.
const QString launchPath = QStringLiteral("/org/freedesktop/Hal/devices/platform_cam_launch");
const QString focusPath = QStringLiteral("/org/freedesktop/Hal/devices/platform_cam_focus");
const QString coverPath = QStringLiteral("/org/freedesktop/Hal/devices/platform_cam_shutter");
const QString halInterface = QStringLiteral("org.freedesktop.Hal.Device");

} // namespace

// What reaches a client of the stand-in: HAL's and MCE's signals.
class SignalLog : public QObject {
    Q_OBJECT

public:
    // A HAL signal reads "device count [key removed added;…]", so one change of the button state
    // comes out as "launch 1 [button.state.value 0 0]"; an MCE signal reads "display(arguments)".
    QStringList entries;
    // When each entry came, in milliseconds of `clock`.
    QList<qint64> times;
    // Never restarted: cleanup clears the entries and times but the clock keeps running, so times
    // only grow across the tests.
    QElapsedTimer clock;

public slots:
    // The three slots differ only in the device name written in front, which tells apart signals
    // that share one interface and member.
    void launch(int count, const QList<Property>& properties) { log("launch", count, properties); }
    void focus(int count, const QList<Property>& properties) { log("focus", count, properties); }
    void cover(int count, const QList<Property>& properties) { log("cover", count, properties); }
    // Takes the whole message, so a signal with no arguments is still logged, as "display()".
    void display(const QDBusMessage& message)
    {
        QStringList arguments;
        for (const QVariant& argument : message.arguments())
            arguments << argument.toString();
        entries << QStringLiteral("display(%1)").arg(arguments.join(','));
        times << clock.elapsed();
    }

private:
    // Each property becomes "key removed added", with the two flags printed by arg, and the
    // properties are joined with ';'.
    void log(const char* device, int count, const QList<Property>& properties)
    {
        QStringList parts;
        for (const Property& property : properties)
            parts << QStringLiteral("%1 %2 %3").arg(property.key).arg(property.removed).arg(property.added);
        entries << QStringLiteral("%1 %2 [%3]").arg(device).arg(count).arg(parts.join(';'));
        times << clock.elapsed();
    }
};

// The device stand-in program as a client of HAL and MCE sees it on the bus.
class TestDeviceStandIn : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void startsAsAsked_data();
    void startsAsAsked();
    void keysAnnounceTheirChange();
    void quickClickIsHeldLongEnough_data();
    void quickClickIsHeldLongEnough();
    void coverKeepsItsFileAndTells();
    void displayStateAndSignal();
    void heldStateIsNotAnnounced();
    void unknownPropertyIsAnError();
    void secondStandInCannotTakeTheNames();
    void camerasAreCountedByTheirProgram_data();
    void camerasAreCountedByTheirProgram();

private:
    // The key defaults to the button state, the one property the tests read.
    static QDBusMessage getProperty(const QString& path, const QString& key = QStringLiteral("button.state.value"));
    // An error reply or an odd number of arguments gives an invalid QVariant, so a comparison with
    // a bool then fails instead of reading a missing argument.
    static QVariant stateOf(const QString& path);
    static QString displayStatus();

    PrivateBus bus;
    DeviceProcess device;
    SignalLog log;
};

// The bus must be up before systemBus() is first used here.
void TestDeviceStandIn::initTestCase()
{
    QVERIFY(bus.start());
    Property::registerTypes();
    log.clock.start();
    QDBusConnection connection = QDBusConnection::systemBus();
    // An empty service matches a signal from any sender on that path and interface.
    QVERIFY(connection.connect(QString(), launchPath, halInterface, "PropertyModified", &log,
                               SLOT(launch(int, QList<Property>))));
    QVERIFY(connection.connect(QString(), focusPath, halInterface, "PropertyModified", &log,
                               SLOT(focus(int, QList<Property>))));
    QVERIFY(connection.connect(QString(), coverPath, halInterface, "PropertyModified", &log,
                               SLOT(cover(int, QList<Property>))));
    // Unlike the HAL signals, MCE's is matched only when it comes from the com.nokia.mce name.
    QVERIFY(connection.connect("com.nokia.mce", "/com/nokia/mce/signal", "com.nokia.mce.signal",
                               "display_status_ind", &log, SLOT(display(QDBusMessage))));
}

void TestDeviceStandIn::cleanup()
{
    device.stop();
    log.entries.clear();
    log.times.clear();
}

QDBusMessage TestDeviceStandIn::getProperty(const QString& path, const QString& key)
{
    // A blocking call; the reply may be an error message, which callers check by its type.
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.Hal", path, halInterface, "GetProperty");
    call << key;
    return QDBusConnection::systemBus().call(call);
}

QVariant TestDeviceStandIn::stateOf(const QString& path)
{
    const QDBusMessage reply = getProperty(path);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        return QVariant();
    return reply.arguments().first().value<QDBusVariant>().variant();
}

QString TestDeviceStandIn::displayStatus()
{
    const QDBusMessage reply = QDBusConnection::systemBus().call(QDBusMessage::createMethodCall(
        "com.nokia.mce", "/com/nokia/mce/request", "com.nokia.mce.request", "get_display_status"));
    // On an error reply there are no arguments, and value(0) gives an empty string.
    return reply.arguments().value(0).toString();
}

void TestDeviceStandIn::startsAsAsked_data()
{
    QTest::addColumn<QString>("cover");
    QTest::addColumn<QString>("display");
    QTest::addColumn<bool>("coverState");
    QTest::addColumn<QByteArray>("coverFile");
    QTest::newRow("open, on") << "open" << "on" << false << QByteArray("open\n");
    QTest::newRow("closed, off") << "closed" << "off" << true << QByteArray("closed\n");
}

void TestDeviceStandIn::startsAsAsked()
{
    QFETCH(QString, cover);
    QFETCH(QString, display);
    QFETCH(bool, coverState);
    QFETCH(QByteArray, coverFile);
    QVERIFY(device.start(cover, display));
    // HAL's value for the cover is true when it is closed.
    QCOMPARE(stateOf(coverPath), QVariant(coverState));
    QCOMPARE(stateOf(launchPath), QVariant(false));
    QCOMPARE(stateOf(focusPath), QVariant(false));
    // The cover file holds the word and a newline, "open\n" or "closed\n".
    QCOMPARE(TestFiles::read(device.coverFile()), coverFile);
    QCOMPARE(displayStatus(), display);
}

void TestDeviceStandIn::keysAnnounceTheirChange()
{
    QVERIFY(device.start());
    QVERIFY(device.setLaunchKey(true));
    // Exactly one entry: the press, and nothing announced for the start itself.
    QTRY_COMPARE(log.entries, QStringList{"launch 1 [button.state.value 0 0]"});
    QCOMPARE(stateOf(launchPath), QVariant(true));
    QVERIFY(device.setLaunchKey(false));
    // A key is held for a moment however soon it is released.
    QTRY_COMPARE(log.entries.size(), 2);
    QVERIFY(device.setFocusKey(true));
    QTRY_COMPARE(log.entries.size(), 3);
    QCOMPARE(log.entries.at(2), QStringLiteral("focus 1 [button.state.value 0 0]"));
    QCOMPARE(stateOf(launchPath), QVariant(false));
    QCOMPARE(stateOf(focusPath), QVariant(true));
}

void TestDeviceStandIn::quickClickIsHeldLongEnough_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("path");
    QTest::newRow("launch key") << "launch" << launchPath;
    QTest::newRow("focus key") << "focus" << focusPath;
}

void TestDeviceStandIn::quickClickIsHeldLongEnough()
{
    QFETCH(QString, key);
    QFETCH(QString, path);
    QVERIFY(device.start());
    // Picks the key by the row's name; every other value than "launch" means the focus key.
    auto set = [&](bool pressed) { return key == "launch" ? device.setLaunchKey(pressed) : device.setFocusKey(pressed); };
    // Pressed and released with no gap, as a scripted click or a tap.
    const qint64 pressedAt = log.clock.elapsed();
    QVERIFY(set(true));
    QVERIFY(set(false));
    const QString entry = key + QStringLiteral(" 1 [button.state.value 0 0]");
    // The press and the release, both with the same text.
    QTRY_COMPARE(log.entries, (QStringList{entry, entry}));
    // The release is announced no sooner than 150 ms after the press began,
    // and then the key reads released.
    QVERIFY2(log.times.at(1) - pressedAt >= 150, qPrintable(QString::number(log.times.at(1) - pressedAt)));
    QCOMPARE(stateOf(path), QVariant(false));
    // A key held longer is released at once.
    QVERIFY(set(true));
    QTest::qWait(200);
    // Released after 200 ms, past the 150 ms hold, so the state reads released at once.
    QVERIFY(set(false));
    QCOMPARE(stateOf(path), QVariant(false));
    // Two entries from the quick click and two from this longer press.
    QTRY_COMPARE(log.entries.size(), 4);
    // Tapped, then pressed again at once: the tap's pending release is
    // dropped, and the second press stays pressed past it.
    QVERIFY(set(true));
    QVERIFY(set(false));
    QVERIFY(set(true));
    QTest::qWait(300);
    QCOMPARE(stateOf(path), QVariant(true));
    QVERIFY(set(false));
    QCOMPARE(stateOf(path), QVariant(false));
    // Both presses and the last release were announced, the dropped release not.
    QTRY_COMPARE(log.entries.size(), 7);
}

void TestDeviceStandIn::coverKeepsItsFileAndTells()
{
    QVERIFY(device.start());
    QVERIFY(device.setLensCover(false));
    QTRY_COMPARE(log.entries, QStringList{"cover 1 [button.state.value 0 0]"});
    // Setting the cover to false closes it: the file says closed and HAL's value turns true.
    QCOMPARE(TestFiles::read(device.coverFile()), QByteArray("closed\n"));
    QCOMPARE(stateOf(coverPath), QVariant(true));
    QVERIFY(device.setLensCover(true));
    QTRY_COMPARE(log.entries.size(), 2);
    QCOMPARE(TestFiles::read(device.coverFile()), QByteArray("open\n"));
    QCOMPARE(stateOf(coverPath), QVariant(false));
}

void TestDeviceStandIn::displayStateAndSignal()
{
    QVERIFY(device.start());
    QVERIFY(device.setDisplay("off"));
    QTRY_COMPARE(log.entries, QStringList{"display(off)"});
    QCOMPARE(displayStatus(), QString("off"));
    // A signal with no argument is logged as "display()" and leaves the status as it was.
    QVERIFY(device.sendBareDisplaySignal());
    QTRY_COMPARE(log.entries, (QStringList{"display(off)", "display()"}));
    QCOMPARE(displayStatus(), QString("off"));
}

void TestDeviceStandIn::heldStateIsNotAnnounced()
{
    QVERIFY(device.start());
    // Held states change what GetProperty and the cover file report but send no PropertyModified
    // signal.
    QVERIFY(device.holdState("launch", true));
    QVERIFY(device.holdState("cover", true));
    QCOMPARE(stateOf(launchPath), QVariant(true));
    QCOMPARE(stateOf(coverPath), QVariant(true));
    QCOMPARE(TestFiles::read(device.coverFile()), QByteArray("closed\n"));
    // A wait long enough for a signal to arrive, had one been sent.
    QTest::qWait(200);
    QVERIFY(log.entries.isEmpty());
}

void TestDeviceStandIn::unknownPropertyIsAnError()
{
    QVERIFY(device.start());
    // The device exists but has no such key, so the reply names HAL's NoSuchProperty error.
    const QDBusMessage reply = getProperty(launchPath, "battery.level");
    QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
    QCOMPARE(reply.errorName(), QString("org.freedesktop.Hal.NoSuchProperty"));
}

void TestDeviceStandIn::secondStandInCannotTakeTheNames()
{
    QVERIFY(device.start());
    QProcess second;
    // Given a cover file of its own, so a failure can come only from the bus names the first one
    // holds.
    second.start(DOVID_DEVICE_PROGRAM_PATH, {"--no-window", "--cover-file", device.coverFile() + ".second"});
    QVERIFY(second.waitForFinished(20000));
    // Exit code 1 with "cannot own" on its error output.
    QCOMPARE(second.exitCode(), 1);
    QVERIFY(QString::fromUtf8(second.readAllStandardError()).contains("cannot own"));
    // The first one still serves.
    QCOMPARE(stateOf(launchPath), QVariant(false));
}

void TestDeviceStandIn::camerasAreCountedByTheirProgram_data()
{
    // Two programs on the bus, each with a connection of its own; the calls
    // each makes, "a:show" for a camera window of program a asking for the
    // keys, "a:gone" for one that goes and "a:leave" for the program leaving
    // the bus; whether a camera window shows after each.
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QList<bool>>("showing");
    QTest::newRow("asked and gone") << QStringList{"a:show", "a:gone"} << QList<bool>{true, false};
    // A program that ends, or dies, without a word.
    QTest::newRow("left the bus") << QStringList{"a:show", "a:leave"} << QList<bool>{true, false};
    QTest::newRow("left with two open") << QStringList{"a:show", "a:show", "a:leave"} << QList<bool>{true, true, false};
    // One program's window going leaves the other's keys in front.
    QTest::newRow("other program's window goes")
        << QStringList{"a:show", "b:gone", "b:show", "b:gone", "a:gone"} << QList<bool>{true, true, true, true, false};
    QTest::newRow("other program leaves")
        << QStringList{"a:show", "b:show", "b:leave", "a:gone"} << QList<bool>{true, true, true, false};
}

void TestDeviceStandIn::camerasAreCountedByTheirProgram()
{
    QFETCH(QStringList, calls);
    QFETCH(QList<bool>, showing);
    QVERIFY(device.start());
    // An error reply gives an invalid QVariant, which matches neither true nor false.
    auto cameraShowing = [] {
        const QDBusMessage reply = QDBusConnection::systemBus().call(QDBusMessage::createMethodCall(
            "org.mydovid.Device", "/org/mydovid/Device", "org.mydovid.Device", "CameraShowing"));
        return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0) : QVariant();
    };
    QCOMPARE(cameraShowing(), QVariant(false));
    QStringList connected;
    for (int i = 0; i < calls.size(); ++i) {
        // "a:show" splits into "a" and "show"; section(':', 1) keeps everything after the first
        // colon.
        const QString program = calls.at(i).section(':', 0, 0);
        const QString call = calls.at(i).section(':', 1);
        // One connection name per program, so later calls from the same program go through the
        // same connection.
        const QString name = QStringLiteral("program-") + program;
        // A name is added once for each call, so the list may hold it many times.
        connected << name;
        if (call == "leave") {
            // The last reference to the connection goes, and with it the
            // program's place on the bus.
            const QString unique = QDBusConnection(name).baseService();
            QDBusConnection::disconnectFromBus(name);
            QTRY_VERIFY(!QDBusConnection::systemBus().interface()->isServiceRegistered(unique).value());
        } else {
            // Opens the program's own connection, or returns it when one of that name is already
            // open.
            QDBusConnection connection = QDBusConnection::connectToBus(bus.address(), name);
            QVERIFY(connection.isConnected());
            const QDBusMessage reply = connection.call(
                QDBusMessage::createMethodCall("org.mydovid.Device", "/org/mydovid/Device", "org.mydovid.Device",
                                               call == "show" ? "ShowKeys" : "CameraGone"));
            QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        }
        // The stand-in hears of a program leaving from the bus, a little later.
        QTRY_COMPARE_WITH_TIMEOUT(cameraShowing(), QVariant(showing.at(i)), 20000);
    }
    // Every connection of the row is dropped, so the next row starts with none of them on the bus.
    for (const QString& name : connected)
        QDBusConnection::disconnectFromBus(name);
}

QTEST_MAIN(TestDeviceStandIn)
#include "tst_devicestandin.moc"
