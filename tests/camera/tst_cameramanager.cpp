#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "platform/cameramanager.h"

// The desktop camera on GStreamer's test picture: the viewfinder goes nowhere
// (no X display), the pictures are real JPEG files.
class TestCameraManager : public QObject {
    Q_OBJECT

private slots:
    void init();
    void buildsOnTheTestSource();
    void stillPictureIsAWholeJpegAtItsPath_data();
    void stillPictureIsAWholeJpegAtItsPath();
    void nothingIsTakenWithoutViewfinder();
    void stopDuringCaptureLeavesNothing();
    void stopIsHarmlessAndRepeatable();
    void unknownSourceBuildsNothingAndStaysHarmless();
    void noCameraDeviceShowsNothingAndTakesNothing();
    void focusLockSwitchesOnAndOff();
    void openingAndClosingLeavesNoThread();
};

namespace {

int threadCount()
{
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

} // namespace

void TestCameraManager::init()
{
    qputenv("DOVID_CAMERA_SOURCE", "test");
    qunsetenv("DOVID_CAMERA_VIEWFINDER");
}

void TestCameraManager::buildsOnTheTestSource()
{
    CameraManager camera;
    int key = 1;
    QVERIFY(camera.build(&key));
    QVERIFY(camera.isBuilt());
    // Offscreen there is no X window to draw into.
    QCOMPARE(camera.viewfinderName(), QStringLiteral("fakesink"));
    QCOMPARE(key, 0);
    QVERIFY(!camera.isRunning());
    camera.play(0);
    QVERIFY(camera.isRunning());
    camera.stop();
    QVERIFY(!camera.isRunning());
}

void TestCameraManager::stillPictureIsAWholeJpegAtItsPath_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("zoom");
    QTest::newRow("plain") << "1300000000000.jpg" << 1.0;
    // camerabin reads its location as a pattern; the path must stay literal.
    QTest::newRow("percent signs") << "50%d %s.jpg" << 1.0;
    QTest::newRow("zoomed") << "zoom.jpg" << 3.0;
}

void TestCameraManager::stillPictureIsAWholeJpegAtItsPath()
{
    QFETCH(QString, name);
    QFETCH(double, zoom);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    CameraManager camera;
    int key = 1;
    QVERIFY(camera.build(&key));
    camera.setMode(1);
    camera.setZoom(zoom);
    camera.setPreviewMode(2);
    QSignalSpy started(&camera, &CameraManager::captureStarted);
    QSignalSpy ended(&camera, &CameraManager::captureEnded);
    QSignalSpy done(&camera, &CameraManager::pictureDone);
    camera.play(0);
    camera.captureStill(path);
    QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 20000);
    QCOMPARE(done.first().first().toString(), path);
    QCOMPARE(started.size(), 1);
    QCOMPARE(ended.size(), 1);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // A JPEG starts with SOI (FF D8) and ends with EOI (FF D9).
    QVERIFY(bytes.startsWith("\xFF\xD8"));
    QVERIFY(bytes.endsWith("\xFF\xD9"));
    QImage image;
    QVERIFY(image.loadFromData(bytes, "JPEG"));
    QVERIFY(image.width() > 0 && image.height() > 0);
    // Nothing but the picture is left in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{name});
    camera.stop();
}

void TestCameraManager::nothingIsTakenWithoutViewfinder()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("never.jpg");
    CameraManager camera;
    QVERIFY(camera.build(nullptr));
    QSignalSpy done(&camera, &CameraManager::pictureDone);
    camera.captureStill(path);
    // Starting afterwards does not bring back a request made while stopped.
    camera.play(0);
    QTest::qWait(1500);
    QCOMPARE(done.size(), 0);
    QVERIFY(!QFile::exists(path));
    camera.stop();
}

void TestCameraManager::stopDuringCaptureLeavesNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("cut.jpg");
    CameraManager camera;
    QVERIFY(camera.build(nullptr));
    QSignalSpy started(&camera, &CameraManager::captureStarted);
    QSignalSpy done(&camera, &CameraManager::pictureDone);
    camera.play(0);
    // A first picture shows the source ready; it is ready again soon after.
    camera.captureStill(dir.filePath("first.jpg"));
    QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 20000);
    QTest::qWait(300);
    camera.captureStill(path);
    // Asked of the pipeline at once, and stopped before it could be written.
    QCOMPARE(started.size(), 2);
    camera.stop();
    QTest::qWait(500);
    QCOMPARE(done.size(), 1);
    // Neither a picture cut short nor its unfinished part is left.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"first.jpg"});
}

void TestCameraManager::stopIsHarmlessAndRepeatable()
{
    QTemporaryDir dir;
    CameraManager camera;
    camera.stop();
    QVERIFY(camera.build(nullptr));
    camera.stop();
    camera.play(0);
    camera.play(0);
    QVERIFY(camera.isRunning());
    camera.stop();
    camera.stop();
    QVERIFY(!camera.isRunning());
    // After a stop and a new start, pictures are taken again.
    QSignalSpy done(&camera, &CameraManager::pictureDone);
    camera.play(0);
    camera.captureStill(dir.filePath("again.jpg"));
    QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 20000);
    QVERIFY(!QImage(dir.filePath("again.jpg")).isNull());
}

void TestCameraManager::unknownSourceBuildsNothingAndStaysHarmless()
{
    qputenv("DOVID_CAMERA_SOURCE", "filesrc location=/etc/passwd");
    QTemporaryDir dir;
    CameraManager camera;
    int key = 1;
    QVERIFY(!camera.build(&key));
    QCOMPARE(key, 1);
    camera.setZoom(3.0);
    camera.play(0);
    QVERIFY(!camera.isRunning());
    camera.captureStill(dir.filePath("x.jpg"));
    camera.setFocusLock(true);
    camera.stop();
    QVERIFY(QDir(dir.path()).isEmpty());
}

void TestCameraManager::noCameraDeviceShowsNothingAndTakesNothing()
{
    if (QFile::exists("/dev/video0"))
        QSKIP("this machine has a camera device");
    qputenv("DOVID_CAMERA_SOURCE", "");
    QTemporaryDir dir;
    CameraManager camera;
    if (!camera.build(nullptr))
        QSKIP("v4l2src is not installed");
    QSignalSpy done(&camera, &CameraManager::pictureDone);
    camera.play(0);
    camera.captureStill(dir.filePath("none.jpg"));
    QTRY_VERIFY_WITH_TIMEOUT(!camera.isRunning(), 10000);
    camera.captureStill(dir.filePath("none.jpg"));
    QTest::qWait(200);
    QCOMPARE(done.size(), 0);
    QVERIFY(QDir(dir.path()).isEmpty());
}

void TestCameraManager::focusLockSwitchesOnAndOff()
{
    CameraManager camera;
    QVERIFY(camera.build(nullptr));
    QVERIFY(!camera.isFocusLocked());
    camera.setFocusLock(true);
    QVERIFY(camera.isFocusLocked());
    camera.setFocusLock(false);
    QVERIFY(!camera.isFocusLocked());
}

void TestCameraManager::openingAndClosingLeavesNoThread()
{
    QTemporaryDir dir;
    const int before = threadCount();
    for (int i = 0; i < 50; ++i) {
        auto camera = std::make_unique<CameraManager>();
        QVERIFY(camera->build(nullptr));
        camera->play(0);
        if (i % 10 == 0) {
            QSignalSpy done(camera.get(), &CameraManager::pictureDone);
            camera->captureStill(dir.filePath(QStringLiteral("%1.jpg").arg(i)));
            QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 20000);
        }
    }
    // At once: idle worker threads kept by GStreamer's pools would only
    // time out after seconds.
    QTest::qWait(100);
    QCOMPARE(threadCount(), before);
}

QTEST_MAIN(TestCameraManager)
#include "tst_cameramanager.moc"
