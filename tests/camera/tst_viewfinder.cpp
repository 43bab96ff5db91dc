#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QtTest>

#include "platform/cameramanager.h"
#include "platform/commandrunner.h"
#include "privatebus.h"
#include "stillcam/stillcam.h"

// The viewfinder on a real X server (an Xvfb of the test's own): the camera
// window's native window receives the frames of GStreamer's test picture.
class TestViewfinder : public QObject {
    Q_OBJECT

public:
    explicit TestViewfinder(bool haveDisplay) : haveDisplay(haveDisplay) {}

private slots:
    void framesReachTheWindow();

private:
    bool haveDisplay;
};

void TestViewfinder::framesReachTheWindow()
{
    if (!haveDisplay)
        QSKIP("Xvfb is not installed or did not start");
    // Noise: every frame differs from the one before.
    qputenv("DOVID_CAMERA_SOURCE", "test:snow");
    CommandRunner::setRunner([](const QString&, const QStringList&) { return 0; });
    PrivateBus bus;
    QVERIFY(bus.start());
    DeviceProcess device;
    QVERIFY(device.start());
    qputenv("DOVID_LENS_COVER_FILE", device.coverFile().toLocal8Bit());

    QPointer<StillCam> camera = StillCam::openOn(QStringLiteral("/nonexistent/never.jpg"), nullptr);
    auto* manager = camera->findChild<CameraManager*>();
    // Xvfb offers no XVideo port: the plain X sink draws the frames.
    QCOMPARE(manager->viewfinderName(), QStringLiteral("ximagesink"));
    QVERIFY(QTest::qWaitForWindowExposed(camera));
    QTRY_VERIFY(manager->isRunning());

    QScreen* screen = camera->screen();
    QImage first;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            first = screen->grabWindow(camera->winId()).toImage();
            // The window's own paint is one flat colour and a frame; the
            // viewfinder's noise is many colours.
            return first.pixel(20, 20) != first.pixel(21, 20) || first.pixel(20, 20) != first.pixel(20, 21)
                   || first.pixel(30, 30) != first.pixel(31, 31);
        }(),
        10000);
    QTest::qWait(300);
    const QImage second = screen->grabWindow(camera->winId()).toImage();
    QCOMPARE(second.size(), first.size());
    QVERIFY(second != first);
    delete camera.data();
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
