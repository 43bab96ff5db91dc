#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include "platform/cameramanager.h"
#include "platform/commandrunner.h"
#include "privatebus.h"
#include "stillcam/stillcam.h"

// The viewfinder on a real X server (an Xvfb of the test's own, without a
// window manager): the camera window's native window receives the frames of
// GStreamer's test picture, from the first start on.
class TestViewfinder : public QObject {
    Q_OBJECT

public:
    explicit TestViewfinder(bool haveDisplay) : haveDisplay(haveDisplay) {}

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void framesReachTheWindow();
    void pictureFollowsTheWindowSize();
    void pictureFillsAWindowOpenedBeforeTheCover();
    void pictureFillsTheWindowItStartsOn();
    void focusFrameShowsOverThePicture();
    void pictureIsTakenAtFullSize();

private:
    StillCam* openCamera();
    // Waits until the window shows the test picture's noise in `area`
    // (everywhere by default): most of its pixels change from shot to shot.
    static bool showsNoise(QWidget* window, QRect area = QRect());

    bool haveDisplay;
    PrivateBus bus;
    DeviceProcess device;
    QTemporaryDir pictures;
    QPointer<StillCam> camera;
};

namespace {

// The top-level X windows that can be seen.
QList<WId> viewableTopLevels()
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11->connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    QList<WId> windows;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, screen->root), nullptr);
    if (!tree)
        return windows;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, children[i]), nullptr);
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
            windows.append(children[i]);
        free(attributes);
    }
    free(tree);
    return windows;
}

QImage shotOf(QWidget* window)
{
    return window->screen()->grabWindow(window->winId()).toImage();
}

// The share of the pixels in `area` that differ between two shots.
double changedShare(const QImage& first, const QImage& second, const QRect& area)
{
    int changed = 0;
    int all = 0;
    for (int y = area.top(); y <= area.bottom(); y += 3) {
        for (int x = area.left(); x <= area.right(); x += 3) {
            ++all;
            if (first.pixel(x, y) != second.pixel(x, y))
                ++changed;
        }
    }
    return all ? double(changed) / all : 0.0;
}

} // namespace

void TestViewfinder::initTestCase()
{
    if (!haveDisplay)
        QSKIP("Xvfb is not installed or did not start");
    // Noise: every frame differs from the one before, everywhere.
    qputenv("DOVID_CAMERA_SOURCE", "test:snow");
    CommandRunner::setRunner([](const QString&, const QStringList&) { return 0; });
    QVERIFY(bus.start());
    QVERIFY(pictures.isValid());
}

void TestViewfinder::init()
{
    QVERIFY(device.start());
    qputenv("DOVID_LENS_COVER_FILE", device.coverFile().toLocal8Bit());
}

void TestViewfinder::cleanup()
{
    delete camera.data();
    device.stop();
}

StillCam* TestViewfinder::openCamera()
{
    camera = StillCam::openOn(pictures.filePath(QStringLiteral("%1.jpg").arg(QTest::currentTestFunction())), nullptr);
    return camera;
}

bool TestViewfinder::showsNoise(QWidget* window, QRect area)
{
    if (area.isNull())
        area = QRect(0, 0, window->width(), window->height());
    QElapsedTimer clock;
    clock.start();
    QImage before = shotOf(window);
    // A frame comes every 33 ms; a busy machine may hold some back.
    while (clock.elapsed() < 20000) {
        QTest::qWait(100);
        const QImage after = shotOf(window);
        if (after.size() == window->size() && before.size() == window->size()
            && changedShare(before, after, area) > 0.5)
            return true;
        before = after;
    }
    return false;
}

void TestViewfinder::framesReachTheWindow()
{
    openCamera();
    auto* manager = camera->findChild<CameraManager*>();
    // Xvfb offers no XVideo port: the plain X sink draws the frames.
    QCOMPARE(manager->viewfinderName(), QStringLiteral("ximagesink"));
    QVERIFY(QTest::qWaitForWindowExposed(camera));
    QTRY_VERIFY(manager->isRunning());
    QVERIFY(showsNoise(camera));
    // The sink draws into the camera window, the only window on the screen:
    // it opened none of its own.
    QCOMPARE(viewableTopLevels(), QList<WId>{camera->winId()});
    // Beyond the 320 x 240 of a picture shown at the test source's own size.
    QVERIFY(showsNoise(camera, QRect(320, 240, camera->width() - 320, camera->height() - 240)));
}

void TestViewfinder::pictureFollowsTheWindowSize()
{
    openCamera();
    QVERIFY(QTest::qWaitForWindowExposed(camera));
    QVERIFY(showsNoise(camera));
    camera->resize(1000, 700);
    QTRY_COMPARE(camera->size(), QSize(1000, 700));
    // The picture fills the larger window to its last corner.
    const QRect corner(900, 600, 100, 100);
    QVERIFY(showsNoise(camera, corner));
}

void TestViewfinder::pictureFillsAWindowOpenedBeforeTheCover()
{
    // The lens cover is opened once the window stands at its size: no resize
    // follows the start of the viewfinder.
    QVERIFY(device.start(QStringLiteral("closed")));
    openCamera();
    auto* manager = camera->findChild<CameraManager*>();
    QVERIFY(QTest::qWaitForWindowExposed(camera));
    QTest::qWait(300);
    QVERIFY(!manager->isRunning());
    QVERIFY(device.setLensCover(true));
    QTRY_VERIFY(manager->isRunning());
    // The picture reaches the far corner, beyond the test source's own
    // 320 x 240 shown in the middle of the window.
    QVERIFY(showsNoise(camera, QRect(camera->width() - 80, camera->height() - 80, 80, 80)));
}

void TestViewfinder::pictureFillsTheWindowItStartsOn()
{
    // A camera shown in one window, resized there, then started on a larger
    // window that already has its size: the picture fills the larger one,
    // not the size it had last.
    CameraManager manager;
    QVERIFY(manager.build(nullptr));
    QWidget first;
    first.resize(320, 240);
    first.show();
    QVERIFY(QTest::qWaitForWindowExposed(&first));
    manager.play(first.winId());
    QVERIFY(showsNoise(&first));
    first.resize(400, 300);
    QTRY_COMPARE(first.size(), QSize(400, 300));
    QVERIFY(showsNoise(&first, QRect(350, 250, 50, 50)));
    manager.stop();
    // Shown over the first one, which it covers.
    QWidget second;
    second.resize(800, 600);
    second.show();
    QVERIFY(QTest::qWaitForWindowExposed(&second));
    QTest::qWait(200);
    manager.play(second.winId());
    QVERIFY(showsNoise(&second, QRect(720, 520, 80, 80)));
    manager.stop();
}

void TestViewfinder::focusFrameShowsOverThePicture()
{
    openCamera();
    QVERIFY(QTest::qWaitForWindowExposed(camera));
    // The size the frame's place below is worked out for.
    camera->resize(800, 600);
    QTRY_COMPARE(camera->size(), QSize(800, 600));
    QVERIFY(showsNoise(camera));
    // The frame 375, 165, 100 x 75 of an 800 x 480 screen, in an 800 x 600
    // window: x 375 to 475, y 206 (165 * 600 / 480 = 206.25) to 300.
    const QList<QPoint> outline{QPoint(425, 206), QPoint(375, 250), QPoint(475, 250), QPoint(425, 300),
                                QPoint(375, 206), QPoint(475, 300)};
    auto frameIs = [&](QRgb colour) {
        for (int shot = 0; shot < 3; ++shot) {
            const QImage image = shotOf(camera);
            for (const QPoint& point : outline) {
                if (image.pixel(point) != colour)
                    return false;
            }
        }
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(frameIs(qRgb(255, 255, 255)), 30000);
    // Inside and outside it the picture goes on.
    QVERIFY(showsNoise(camera, QRect(380, 211, 90, 84)));
    QVERIFY(showsNoise(camera, QRect(600, 400, 150, 150)));

    QVERIFY(device.setFocusKey(true));
    QTRY_VERIFY_WITH_TIMEOUT(frameIs(qRgb(0, 255, 0)), 30000);
    QVERIFY(device.setFocusKey(false));
    QTRY_VERIFY_WITH_TIMEOUT(frameIs(qRgb(255, 255, 255)), 30000);
}

void TestViewfinder::pictureIsTakenAtFullSize()
{
    openCamera();
    const QString path = pictures.filePath(QStringLiteral("pictureIsTakenAtFullSize.jpg"));
    QVERIFY(QTest::qWaitForWindowExposed(camera));
    QVERIFY(showsNoise(camera));
    camera->resize(1000, 700);
    QTRY_COMPARE(camera->size(), QSize(1000, 700));
    QVERIFY(device.setLaunchKey(true));
    QTRY_VERIFY(StillCam::capturing);
    QVERIFY(device.setLaunchKey(false));
    QTRY_VERIFY_WITH_TIMEOUT(camera.isNull(), 20000);
    // Not the window's size: the source's largest, the test picture's five
    // megapixels.
    QCOMPARE(QImage(path).size(), QSize(2592, 1944));
}

int main(int argc, char** argv)
{
    // The X server must be there before the application object connects to it.
    QProcess server;
    bool haveDisplay = false;
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (!xvfb.isEmpty()) {
        server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                            QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                            QStringLiteral("tcp")});
        QByteArray number;
        // Xvfb writes the number of the display it took once it serves it.
        while (server.waitForReadyRead(10000)) {
            number += server.readAllStandardOutput();
            if (number.contains('\n'))
                break;
        }
        number = number.trimmed();
        if (!number.isEmpty()) {
            qputenv("DISPLAY", ":" + number);
            qputenv("QT_QPA_PLATFORM", "xcb");
            haveDisplay = true;
        }
    }
    int status = 0;
    {
        QApplication app(argc, argv);
        TestViewfinder test(haveDisplay);
        status = QTest::qExec(&test, argc, argv);
    }
    if (server.state() != QProcess::NotRunning) {
        server.terminate();
        if (!server.waitForFinished(5000)) {
            server.kill();
            server.waitForFinished(5000);
        }
    }
    return status;
}

#include "tst_viewfinder.moc"
