#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDir>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

#include "platform/cameramanager.h"
#include "platform/commandrunner.h"
#include "platform/deskplaces.h"
#include "privatebus.h"
#include "stillcam/property.h"
#include "stillcam/stillcam.h"
#include "ui/Investigation/display/displayreportsdialog.h"

// The camera window on a private system bus, with the device stand-in playing
// the phone's keys, lens cover and display, and GStreamer's test picture as
// its camera. dsmetool is not run: its command lines are recorded.
class TestStillCam : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void titleAndSize();
    void placeLeavesThePhoneKeysFree_data();
    void placeLeavesThePhoneKeysFree();
    void windowOpensBesideThePhoneKeys();
    void openingAsksForThePhoneKeys();
    void goingLetsGoOfThePhoneKeys_data();
    void goingLetsGoOfThePhoneKeys();
    void dsmetoolRunsBeforeTheCameraIsSetUp();
    void launchKey_data();
    void launchKey();
    void pictureClosesAndDeletesTheWindow();
    void closingByTheUserTakesNoPicture();
    void focusKeyColoursTheFrameAndLocks();
    void focusKeyWhileCapturingLeavesTheLock();
    void newWindowForgetsAPictureThatNeverCame();
    void firstFocusPressStartsTheViewfinder();
    void closingTheCoverClosesTheWindow();
    void closedCoverAtStartAsksToOpenIt();
    void displayState_data();
    void displayState();
    void activation();
    void anyEntriesGiveTheSameQuery_data();
    void anyEntriesGiveTheSameQuery();
    void failedQueryChangesNothing();
    void paintingShowsKeyAndFrame();
    void pausedOrCoveredPaintsNothing();
    void lateReportFindsNoWindow();
    void secondWindowClosesTheFirst();
    void reportFinishesTheWindowThatTookIt();
    void noCameraSaysHowToUseTheTestPicture();
    void fiftyWindowsLeaveNoThread();

private:
    StillCam* openCamera(const QString& name);
    static CameraManager* managerOf(StillCam* camera);
    void sendPropertyModified(const QString& device, int count, const QList<Property>& entries);

    PrivateBus bus;
    DeviceProcess device;
    QTemporaryDir pictures;
    QStringList commands;
    // Whether the camera window had its camera when each command ran.
    QList<bool> cameraBuilt;
    QWidget* opener = nullptr;
};

// The stand-in's control object as far as a camera window uses it: it
// records the calls for the keys' window, "show" and "gone", in order.
class KeysProbe : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mydovid.Device")

public slots:
    void ShowKeys() { calls << QStringLiteral("show"); }
    void CameraGone() { calls << QStringLiteral("gone"); }

public:
    QStringList calls;
};

namespace {

const QString launchPath = QStringLiteral("/org/freedesktop/Hal/devices/platform_cam_launch");
const QString focusPath = QStringLiteral("/org/freedesktop/Hal/devices/platform_cam_focus");
const QString coverPath = QStringLiteral("/org/freedesktop/Hal/devices/platform_cam_shutter");
const QString kill = QStringLiteral("/usr/sbin/dsmetool -k /usr/bin/camera-ui");
const QString terminate = QStringLiteral("/usr/sbin/dsmetool -t /usr/bin/camera-ui");

QRgb pixel(QWidget* widget, int x, int y)
{
    return widget->grab().toImage().pixel(x, y);
}

// How many pixels of `area` stand clearly apart in brightness from the
// area's commonest colour, the ground that words are written on.
int wordsStandOut(const QImage& shot, const QRect& area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[shot.pixel(x, y)];
    }
    QRgb ground = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    }
    int apart = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (qAbs(qGray(it.key()) - qGray(ground)) > 100)
            apart += it.value();
    }
    return apart;
}

} // namespace

void TestStillCam::initTestCase()
{
    qputenv("DOVID_CAMERA_SOURCE", "test");
    QVERIFY2(bus.start(), "no private dbus-daemon");
    QVERIFY(QDBusConnection::systemBus().isConnected());
    QVERIFY(pictures.isValid());
    CommandRunner::setRunner([this](const QString& program, const QStringList& arguments) {
        commands.append((QStringList{program} + arguments).join(QLatin1Char(' ')));
        cameraBuilt.append(StillCam::instance && StillCam::instance->findChild<CameraManager*>());
        return 0;
    });
}

void TestStillCam::init()
{
    qputenv("DOVID_LENS_COVER_FILE", device.coverFile().toLocal8Bit());
    commands.clear();
    cameraBuilt.clear();
    opener = new QWidget;
}

void TestStillCam::cleanup()
{
    delete opener;
    opener = nullptr;
    device.stop();
}

StillCam* TestStillCam::openCamera(const QString& name)
{
    return StillCam::openOn(pictures.filePath(name), opener);
}

CameraManager* TestStillCam::managerOf(StillCam* camera)
{
    return camera->findChild<CameraManager*>();
}

void TestStillCam::sendPropertyModified(const QString& devicePath, int count, const QList<Property>& entries)
{
    QDBusMessage signal =
        QDBusMessage::createSignal(devicePath, QStringLiteral("org.freedesktop.Hal.Device"), "PropertyModified");
    signal << count << QVariant::fromValue(entries);
    QVERIFY(QDBusConnection::systemBus().send(signal));
}

void TestStillCam::titleAndSize()
{
    QVERIFY(device.start());
    StillCam camera(pictures.filePath("t.jpg"), nullptr);
    QCOMPARE(camera.windowTitle(), QStringLiteral("Take an Image."));
    QCOMPARE(camera.sizeHint(), QSize(800, 600));
    QCOMPARE(camera.minimumSizeHint(), QSize(800, 600));
}

void TestStillCam::placeLeavesThePhoneKeysFree_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QSize>("expected");
    const QSize wanted(816, 648);
    QTest::newRow("wide screen: left of the keys") << QRect(0, 0, 1920, 1080) << wanted << wanted;
    QTest::newRow("panel above, screen to the right") << QRect(1920, 24, 1280, 1000) << wanted << wanted;
    // Too narrow beside the strip, but high enough below it.
    QTest::newRow("tall screen: below the keys") << QRect(0, 0, 1024, 1280) << wanted << wanted;
    // Room in neither: the place that shows it the largest, the window cut
    // down to it.
    QTest::newRow("1024 x 768") << QRect(0, 0, 1024, 768) << wanted << QSize(1024 - 300, 648);
    QTest::newRow("800 x 600") << QRect(0, 0, 800, 600) << wanted << QSize(500, 600);
    QTest::newRow("low and wide") << QRect(0, 0, 1100, 600) << wanted << QSize(800, 600);
    QTest::newRow("wide and low") << QRect(0, 0, 1400, 500) << wanted << QSize(816, 500);
}

void TestStillCam::placeLeavesThePhoneKeysFree()
{
    QFETCH(QRect, available);
    QFETCH(QSize, wanted);
    QFETCH(QSize, expected);
    const QRect keys = DeskPlaces::phoneKeys(available);
    QCOMPARE(keys.topRight(), available.topRight());
    QVERIFY(available.contains(keys));
    const QRect place = DeskPlaces::camera(available, wanted);
    QVERIFY(available.contains(place));
    QVERIFY(!place.intersects(keys));
    QCOMPARE(place.size(), expected);
}

void TestStillCam::windowOpensBesideThePhoneKeys()
{
    QVERIFY(device.start());
    StillCam* camera = openCamera("beside.jpg");
    QVERIFY(QTest::qWaitForWindowExposed(camera));
    const QRect available = camera->screen()->availableGeometry();
    const QRect keys = DeskPlaces::phoneKeys(available);
    // The whole window, frame and all, on the screen and clear of the keys.
    QVERIFY(available.contains(camera->frameGeometry()));
    QVERIFY2(!camera->frameGeometry().intersects(keys),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(camera->frameGeometry().x())
                            .arg(camera->frameGeometry().y())
                            .arg(camera->frameGeometry().width())
                            .arg(camera->frameGeometry().height())));
    // Still clear with a window manager's frame around the window.
    const QRect framed(camera->frameGeometry().topLeft(), camera->size().grownBy(DeskPlaces::frameAllowance()));
    QVERIFY(available.contains(framed));
    QVERIFY(!framed.intersects(keys));
}

void TestStillCam::openingAsksForThePhoneKeys()
{
    // The stand-in's control object on a connection of its own, as the
    // device program has it.
    const QString name = QStringLiteral("keys");
    {
        QDBusConnection other = QDBusConnection::connectToBus(bus.address(), name);
        QVERIFY(other.isConnected());
        KeysProbe probe;
        QVERIFY(other.registerObject(QStringLiteral("/org/mydovid/Device"), &probe, QDBusConnection::ExportAllSlots));
        QVERIFY(other.registerService(QStringLiteral("org.mydovid.Device")));
        StillCam* camera = openCamera("keys.jpg");
        QVERIFY(camera->isVisible());
        QTRY_COMPARE(probe.calls, QStringList{"show"});
        // One call for one window.
        QTest::qWait(200);
        QCOMPARE(probe.calls, QStringList{"show"});
        other.unregisterService(QStringLiteral("org.mydovid.Device"));
        other.unregisterObject(QStringLiteral("/org/mydovid/Device"));
    }
    QDBusConnection::disconnectFromBus(name);
}

void TestStillCam::goingLetsGoOfThePhoneKeys_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("closed") << "close";
    // Closed is gone, even before the window is deleted.
    QTest::newRow("closed, kept") << "close, kept";
    QTest::newRow("picture taken") << "picture";
    QTest::newRow("lens cover shut") << "cover";
    // Deleted with the window that opened it, never closed.
    QTest::newRow("opener deleted") << "opener";
    // The first window goes before the second asks, and says so once: the
    // keys stay in front for the second.
    QTest::newRow("second window") << "second";
}

// Every camera window that asked for the keys tells the stand-in once that it
// has gone, however it goes: the stand-in then no longer keeps the keys above
// the other windows.
void TestStillCam::goingLetsGoOfThePhoneKeys()
{
    QFETCH(QString, how);
    QVERIFY(device.start());
    // Asked on the connection the camera windows use, so the answer comes
    // after every call that they have sent before.
    auto showing = [] {
        const QDBusMessage reply = StillCam::systemBusConnection().call(QDBusMessage::createMethodCall(
            "org.mydovid.Device", "/org/mydovid/Device", "org.mydovid.Device", "CameraShowing"));
        return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0) : QVariant();
    };
    QCOMPARE(showing(), QVariant(false));
    // One that never asked for the keys leaves them as they are.
    delete new StillCam(pictures.filePath("plain.jpg"), opener);
    QCOMPARE(showing(), QVariant(false));

    QPointer<StillCam> camera = openCamera("gone.jpg");
    QCOMPARE(showing(), QVariant(true));
    QPointer<StillCam> second;
    if (how == "close") {
        camera->close();
    } else if (how == "close, kept") {
        camera->setAttribute(Qt::WA_DeleteOnClose, false);
        camera->close();
        QCOMPARE(showing(), QVariant(false));
        delete camera;
    } else if (how == "picture") {
        QTRY_VERIFY(managerOf(camera)->isRunning());
        QVERIFY(device.setLaunchKey(true));
        QTRY_VERIFY_WITH_TIMEOUT(camera.isNull(), 20000);
        QVERIFY(device.setLaunchKey(false));
    } else if (how == "cover") {
        QVERIFY(device.setLensCover(false));
    } else if (how == "opener") {
        delete opener;
        opener = nullptr;
        QVERIFY(camera.isNull());
    } else if (how == "second") {
        second = openCamera("gone-2.jpg");
    }
    QTRY_VERIFY(camera.isNull());
    if (second) {
        QCOMPARE(showing(), QVariant(true));
        second->close();
        QTRY_VERIFY(second.isNull());
    }
    QCOMPARE(showing(), QVariant(false));
}

void TestStillCam::dsmetoolRunsBeforeTheCameraIsSetUp()
{
    QVERIFY(device.start());
    {
        StillCam camera(pictures.filePath("d.jpg"), nullptr);
        QCOMPARE(commands, QStringList{kill});
        QCOMPARE(cameraBuilt, QList<bool>{false});
        QCOMPARE(StillCam::instance.data(), &camera);
    }
    // The destructor lets the platform's camera program have the camera back.
    QCOMPARE(commands, (QStringList{kill, terminate}));
    QVERIFY(StillCam::instance.isNull());
}

void TestStillCam::launchKey_data()
{
    QTest::addColumn<bool>("pressed");
    QTest::newRow("reads released") << false;
    QTest::newRow("reads pressed") << true;
}

void TestStillCam::launchKey()
{
    QFETCH(bool, pressed);
    QVERIFY(device.start());
    const QString path = pictures.filePath(QStringLiteral("launch-%1.jpg").arg(pressed));
    auto* camera = new StillCam(path, opener);
    QSignalSpy done(camera, &StillCam::done);
    QTRY_VERIFY(managerOf(camera)->isRunning());
    // The signal alone says nothing: the window asks the key's state.
    QVERIFY(device.holdState("launch", pressed));
    sendPropertyModified(launchPath, 1, {Property{"button.state.value", false, false}});
    if (pressed) {
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 20000);
        QVERIFY(!QImage(path).isNull());
        QVERIFY(!StillCam::capturing);
        QVERIFY(!managerOf(camera)->isRunning());
    } else {
        QTest::qWait(1500);
        QCOMPARE(done.size(), 0);
        QVERIFY(!StillCam::capturing);
        QVERIFY(!QFile::exists(path));
        QVERIFY(managerOf(camera)->isRunning());
    }
}

void TestStillCam::pictureClosesAndDeletesTheWindow()
{
    QVERIFY(device.start());
    const QString path = pictures.filePath("report.jpg");
    QPointer<StillCam> camera = openCamera("report.jpg");
    QVERIFY(camera->isVisible());
    QVERIFY(camera->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(camera->parentWidget(), opener);
    QSignalSpy done(camera.data(), &StillCam::done);
    QTRY_VERIFY(managerOf(camera)->isRunning());
    // The window asks the key's state when it hears of a change: a press is
    // seen while the key is held.
    QVERIFY(device.setLaunchKey(true));
    QTRY_VERIFY(StillCam::capturing);
    QVERIFY(device.setLaunchKey(false));
    QTRY_VERIFY_WITH_TIMEOUT(camera.isNull(), 20000);
    QCOMPARE(done.size(), 1);
    QImage picture(path);
    QVERIFY(!picture.isNull());
    QVERIFY(picture.width() > 0 && picture.height() > 0);
    // Built, closed, deleted.
    QCOMPARE(commands, (QStringList{kill, terminate, terminate}));
    // The report window shows it.
    DisplayReportsDialog report(path);
    QVERIFY(!report.findChild<QLabel*>()->pixmap().isNull());
}

void TestStillCam::closingByTheUserTakesNoPicture()
{
    QVERIFY(device.start());
    QPointer<StillCam> camera = openCamera("closed.jpg");
    QTRY_VERIFY(managerOf(camera)->isRunning());
    CameraManager* manager = managerOf(camera);
    QSignalSpy done(camera.data(), &StillCam::done);
    QVERIFY(camera->close());
    QVERIFY(!manager->isRunning());
    QCOMPARE(commands, (QStringList{kill, terminate}));
    QTRY_VERIFY(camera.isNull());
    QCOMPARE(commands, (QStringList{kill, terminate, terminate}));
    QCOMPARE(done.size(), 0);
    QVERIFY(QDir(pictures.path()).entryList({"closed.jpg*"}, QDir::Files).isEmpty());
}

void TestStillCam::focusKeyColoursTheFrameAndLocks()
{
    QVERIFY(device.start());
    StillCam* camera = openCamera("focus.jpg");
    CameraManager* manager = managerOf(camera);
    QCOMPARE(pixel(camera, 375, 165), QColor(Qt::white).rgb());
    QVERIFY(device.setFocusKey(true));
    QTRY_VERIFY(manager->isFocusLocked());
    QCOMPARE(pixel(camera, 375, 165), QColor(Qt::green).rgb());
    QVERIFY(device.setFocusKey(false));
    QTRY_VERIFY(!manager->isFocusLocked());
    QCOMPARE(pixel(camera, 375, 165), QColor(Qt::white).rgb());
}

void TestStillCam::focusKeyWhileCapturingLeavesTheLock()
{
    QVERIFY(device.start());
    StillCam* camera = openCamera("busy.jpg");
    CameraManager* manager = managerOf(camera);
    StillCam::capturing = true;
    QVERIFY(device.setFocusKey(true));
    QTRY_COMPARE(pixel(camera, 375, 165), QColor(Qt::green).rgb());
    QVERIFY(!manager->isFocusLocked());
    StillCam::capturing = false;
    QVERIFY(device.setFocusKey(true));
    QTRY_VERIFY(manager->isFocusLocked());
    StillCam::capturing = true;
    QVERIFY(device.setFocusKey(false));
    QTRY_COMPARE(pixel(camera, 375, 165), QColor(Qt::white).rgb());
    QVERIFY(manager->isFocusLocked());
    StillCam::capturing = false;
}

void TestStillCam::newWindowForgetsAPictureThatNeverCame()
{
    QVERIFY(device.start());
    // An earlier window was asked for a picture that never came (its camera
    // did not run) and was closed: the next window's focus key still locks.
    StillCam::capturing = true;
    StillCam* camera = openCamera("stale.jpg");
    QVERIFY(!StillCam::capturing);
    QVERIFY(device.setFocusKey(true));
    QTRY_VERIFY(managerOf(camera)->isFocusLocked());
}

void TestStillCam::firstFocusPressStartsTheViewfinder()
{
    // With the display off, nothing else starts the viewfinder.
    QVERIFY(device.start("open", "off"));
    StillCam* camera = openCamera("first.jpg");
    CameraManager* manager = managerOf(camera);
    QVERIFY(!StillCam::focusStartDone);
    QTest::qWait(300);
    QVERIFY(!manager->isRunning());
    QVERIFY(device.setFocusKey(true));
    QTRY_VERIFY(manager->isRunning());
    QVERIFY(StillCam::focusStartDone);
    // Only the first press starts it.
    manager->stop();
    QVERIFY(device.setFocusKey(false));
    QVERIFY(device.setFocusKey(true));
    QTRY_VERIFY(manager->isFocusLocked());
    QVERIFY(!manager->isRunning());
}

void TestStillCam::closingTheCoverClosesTheWindow()
{
    QVERIFY(device.start());
    QPointer<StillCam> camera = openCamera("cover.jpg");
    QTRY_VERIFY(managerOf(camera)->isRunning());
    QVERIFY(device.setLensCover(false));
    QTRY_VERIFY(camera.isNull());
    QCOMPARE(commands, (QStringList{kill, terminate, terminate}));
}

void TestStillCam::closedCoverAtStartAsksToOpenIt()
{
    QVERIFY(device.start("closed", "on"));
    StillCam* camera = openCamera("shut.jpg");
    CameraManager* manager = managerOf(camera);
    auto* notice = camera->findChild<QLabel*>();
    QVERIFY(notice);
    QVERIFY(notice->isVisible());
    QVERIFY(notice->text().contains("Please open the shutter"));
    QCOMPARE(notice->textFormat(), Qt::RichText);
    // The display's "on" came, but the cover is closed.
    QTest::qWait(300);
    QVERIFY(!manager->isRunning());
    QVERIFY(StillCam::focusStartDone);

    QVERIFY(device.setLensCover(true));
    QTRY_VERIFY(manager->isRunning());
    QVERIFY(!notice->isVisible());
}

void TestStillCam::displayState_data()
{
    QTest::addColumn<bool>("coverOpen");
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("bare");
    QTest::addColumn<bool>("runsAfterwards");
    QTest::newRow("on, cover open") << true << "on" << false << true;
    QTest::newRow("on, cover closed") << false << "on" << false << false;
    QTest::newRow("dimmed") << true << "dimmed" << false << false;
    QTest::newRow("empty") << true << "" << false << false;
    QTest::newRow("no text") << true << "" << true << false;
}

void TestStillCam::displayState()
{
    QFETCH(bool, coverOpen);
    QFETCH(QString, state);
    QFETCH(bool, bare);
    QFETCH(bool, runsAfterwards);
    QVERIFY(device.start());
    StillCam* camera = openCamera("display.jpg");
    CameraManager* manager = managerOf(camera);
    QTRY_VERIFY(manager->isRunning());
    QVERIFY(device.setDisplay("off"));
    QTRY_VERIFY(!manager->isRunning());
    // The cover file alone changes, with no HAL signal.
    QVERIFY(device.holdState("cover", !coverOpen));
    if (bare)
        QVERIFY(device.sendBareDisplaySignal());
    else
        QVERIFY(device.setDisplay(state));
    if (runsAfterwards) {
        QTRY_VERIFY(manager->isRunning());
    } else {
        QTest::qWait(300);
        QVERIFY(!manager->isRunning());
    }
    // Something else that runs stays running.
    manager->play(0);
    if (!bare && state != "on")
        QVERIFY(device.setDisplay(state));
    QTest::qWait(200);
    QVERIFY(manager->isRunning());
}

void TestStillCam::activation()
{
    QVERIFY(device.start());
    StillCam* camera = openCamera("active.jpg");
    CameraManager* manager = managerOf(camera);
    QTRY_VERIFY(manager->isRunning());
    commands.clear();

    QApplication::setActiveWindow(camera);
    QTRY_VERIFY(camera->isActiveWindow());
    // Active and not paused: nothing happens, and the event is still taken.
    QEvent change(QEvent::ActivationChange);
    QVERIFY(camera->eventFilter(camera, &change));
    QVERIFY(commands.isEmpty());
    QVERIFY(manager->isRunning());
    // Other events and other objects' events pass.
    QEvent other(QEvent::Show);
    QVERIFY(!camera->eventFilter(camera, &other));
    QVERIFY(!camera->eventFilter(opener, &change));

    QApplication::setActiveWindow(opener);
    QTRY_VERIFY(!camera->isActiveWindow());
    QTRY_COMPARE(commands, QStringList{terminate});
    QVERIFY(!manager->isRunning());

    QApplication::setActiveWindow(camera);
    QTRY_COMPARE(commands, (QStringList{terminate, kill}));
    QVERIFY(manager->isRunning());
}

void TestStillCam::anyEntriesGiveTheSameQuery_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<Property>>("entries");
    QTest::newRow("none") << 0 << QList<Property>{};
    QTest::newRow("other keys") << 2
                                << QList<Property>{Property{"battery.level", true, false},
                                                   Property{"", false, true}};
    QTest::newRow("count disagrees") << 7 << QList<Property>{Property{"button.state.value", true, true}};
}

void TestStillCam::anyEntriesGiveTheSameQuery()
{
    QFETCH(int, count);
    QFETCH(QList<Property>, entries);
    QVERIFY(device.start());
    StillCam* camera = openCamera("entries.jpg");
    CameraManager* manager = managerOf(camera);
    QVERIFY(device.holdState("focus", true));
    sendPropertyModified(focusPath, count, entries);
    QTRY_VERIFY(manager->isFocusLocked());
    QCOMPARE(pixel(camera, 375, 165), QColor(Qt::green).rgb());
}

void TestStillCam::failedQueryChangesNothing()
{
    QVERIFY(device.start("open", "off"));
    QPointer<StillCam> camera = openCamera("nohal.jpg");
    CameraManager* manager = managerOf(camera);
    device.stop();
    // HAL is gone: every query fails, and no answer is read as "released" or "open".
    sendPropertyModified(coverPath, 1, {});
    sendPropertyModified(focusPath, 1, {});
    sendPropertyModified(launchPath, 1, {});
    QTest::qWait(500);
    QVERIFY(camera);
    QVERIFY(!manager->isRunning());
    QVERIFY(!manager->isFocusLocked());
    QVERIFY(!StillCam::capturing);
    QVERIFY(!StillCam::focusStartDone);
    QCOMPARE(pixel(camera, 375, 165), QColor(Qt::white).rgb());
}

void TestStillCam::paintingShowsKeyAndFrame()
{
    QVERIFY(device.start());
    StillCam* camera = openCamera("paint.jpg");
    QVERIFY(!camera->findChild<QLabel*>());
    const QImage shot = camera->grab().toImage();
    // The test build draws no viewfinder: its colour key is black.
    const QRgb key = qRgb(0, 0, 0);
    const QRgb white = QColor(Qt::white).rgb();
    QCOMPARE(shot.pixel(10, 10), key);
    QCOMPARE(shot.pixel(camera->width() - 1, camera->height() - 1), key);
    QCOMPARE(shot.pixel(425, 200), key);
    // The frame's outline: x 375 to 475, y 165 to 240.
    for (const QPoint& corner : {QPoint(375, 165), QPoint(475, 165), QPoint(375, 240), QPoint(475, 240),
                                 QPoint(425, 165), QPoint(375, 200)})
        QCOMPARE(shot.pixel(corner), white);
    QCOMPARE(shot.pixel(374, 164), key);
    QCOMPARE(shot.pixel(476, 241), key);
    QCOMPARE(shot.pixel(376, 166), key);
}

void TestStillCam::pausedOrCoveredPaintsNothing()
{
    QVERIFY(device.start());
    StillCam* camera = openCamera("nopaint.jpg");
    const QRgb background = camera->palette().color(QPalette::Window).rgb();
    QVERIFY(background != qRgb(0, 0, 0));
    QCOMPARE(pixel(camera, 10, 10), qRgb(0, 0, 0));

    // Covered: the file says so, whatever else happened.
    QVERIFY(device.holdState("cover", true));
    QCOMPARE(pixel(camera, 10, 10), background);
    QVERIFY(pixel(camera, 375, 165) != QColor(Qt::white).rgb());
    QVERIFY(device.holdState("cover", false));
    QCOMPARE(pixel(camera, 10, 10), qRgb(0, 0, 0));

    QApplication::setActiveWindow(camera);
    QTRY_VERIFY(camera->isActiveWindow());
    QApplication::setActiveWindow(opener);
    QTRY_VERIFY(!camera->isActiveWindow());
    QCOMPARE(pixel(camera, 10, 10), background);
    QVERIFY(pixel(camera, 375, 165) != QColor(Qt::white).rgb());
}

void TestStillCam::lateReportFindsNoWindow()
{
    QVERIFY(device.start());
    CameraManager other;
    QPointer<StillCam> camera = new StillCam(pictures.filePath("late.jpg"), nullptr);
    delete camera.data();
    QVERIFY(StillCam::instance.isNull());
    // A report that comes after its window went reaches nobody.
    StillCam::capturing = true;
    StillCam::captureDone(&other, pictures.filePath("late.jpg"), nullptr);
    QVERIFY(!StillCam::capturing);
}

void TestStillCam::secondWindowClosesTheFirst()
{
    QVERIFY(device.start());
    // Two taps on "Capture image/video": the form keeps the second path.
    QPointer<StillCam> first = openCamera("first-tap.jpg");
    QTRY_VERIFY(managerOf(first)->isRunning());
    QPointer<StillCam> second = openCamera("second-tap.jpg");
    QTRY_VERIFY(first.isNull());
    QCOMPARE(StillCam::instance.data(), second.data());
    QSignalSpy done(second.data(), &StillCam::done);
    QTRY_VERIFY(managerOf(second)->isRunning());
    QVERIFY(device.setLaunchKey(true));
    QVERIFY(device.setLaunchKey(false));
    QTRY_VERIFY_WITH_TIMEOUT(second.isNull(), 20000);
    QCOMPARE(done.size(), 1);
    // One picture, at the path the form keeps; no window is left open.
    QCOMPARE(QDir(pictures.path()).entryList({"*-tap.jpg*"}, QDir::Files), QStringList{"second-tap.jpg"});
    QVERIFY(opener->findChildren<StillCam*>().isEmpty());
}

void TestStillCam::reportFinishesTheWindowThatTookIt()
{
    QVERIFY(device.start());
    auto* earlier = new StillCam(pictures.filePath("earlier.jpg"), opener);
    auto* later = new StillCam(pictures.filePath("later.jpg"), opener);
    QSignalSpy earlierDone(earlier, &StillCam::done);
    QSignalSpy laterDone(later, &StillCam::done);
    // The earlier window's camera reports, though the later window was built last.
    StillCam::captureDone(managerOf(earlier), pictures.filePath("earlier.jpg"), earlier);
    QCOMPARE(earlierDone.size(), 1);
    QCOMPARE(laterDone.size(), 0);
}

void TestStillCam::noCameraSaysHowToUseTheTestPicture()
{
    if (QFile::exists("/dev/video0"))
        QSKIP("this machine has a camera device");
    QVERIFY(device.start());
    qputenv("DOVID_CAMERA_SOURCE", "");
    StillCam* camera = openCamera("nocamera.jpg");
    qputenv("DOVID_CAMERA_SOURCE", "test");
    QVERIFY(!managerOf(camera)->isBuilt());
    QLabel* notice = nullptr;
    for (QLabel* label : camera->findChildren<QLabel*>()) {
        if (label->text().contains("No camera was found"))
            notice = label;
    }
    QVERIFY(notice);
    QVERIFY(notice->isVisible());
    QVERIFY(notice->text().contains("DOVID_CAMERA_SOURCE=test"));
    // Where the window would show the viewfinder, the words can be read.
    QVERIFY(camera->rect().contains(notice->geometry()));
    QVERIFY(!notice->geometry().isEmpty());
    const QImage shot = camera->grab().toImage();
    QVERIFY2(wordsStandOut(shot, notice->geometry()) > 200,
             qPrintable(QString::number(wordsStandOut(shot, notice->geometry()))));
    // No focus frame over a picture that is not there: its outline shows the
    // window's own ground wherever the notice leaves it free.
    const QRgb ground = shot.pixel(2, 2);
    QList<QPoint> outline;
    for (int x = 375; x <= 475; ++x)
        outline << QPoint(x, 165) << QPoint(x, 240);
    for (int y = 165; y <= 240; ++y)
        outline << QPoint(375, y) << QPoint(475, y);
    int seen = 0;
    for (const QPoint& point : outline) {
        if (notice->geometry().contains(point))
            continue;
        ++seen;
        QCOMPARE(shot.pixel(point), ground);
    }
    QVERIFY(seen > 100);
}

void TestStillCam::fiftyWindowsLeaveNoThread()
{
    QVERIFY(device.start());
    auto threads = [] {
        return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
    };
    auto openAndClose = [this] {
        QPointer<StillCam> camera = openCamera("fifty.jpg");
        QTRY_VERIFY(managerOf(camera)->isRunning());
        camera->close();
        QTRY_VERIFY(camera.isNull());
    };
    // GStreamer's idle worker threads would linger for many seconds after
    // their pipeline: the count must be back within a moment, well before
    // they time out. A thread kept per window would leave fifty more; a
    // couple may come and go with the libraries' own work.
    const int before = threads();
    for (int i = 0; i < 50 && !QTest::currentTestFailed(); ++i)
        openAndClose();
    QTRY_VERIFY_WITH_TIMEOUT(threads() <= before + 2, 2000);
    QVERIFY(opener->findChildren<CameraManager*>().isEmpty());
}

QTEST_MAIN(TestStillCam)
#include "tst_stillcam.moc"
