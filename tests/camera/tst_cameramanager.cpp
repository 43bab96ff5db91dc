#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include <gst/gst.h>

#include "fileutil.h"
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
    void focusFrameStandsOutOnTheTestPicture_data();
    void focusFrameStandsOutOnTheTestPicture();
    void nothingIsTakenWithoutViewfinder();
    void stopDuringCaptureLeavesNothing();
    void stopIsHarmlessAndRepeatable();
    void unknownSourceBuildsNothingAndStaysHarmless();
    void noCameraDeviceShowsNothingAndTakesNothing();
    void focusLockSwitchesOnAndOff();
    void focusFrameLeavesASharedPictureAlone();
    void openingAndClosingLeavesNoThread();
};

namespace {

int threadCount()
{
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

// A camera opened, started and taking one picture when `path` is given, then
// gone with everything it started.
void runCamera(const QString& path)
{
    auto camera = std::make_unique<CameraManager>();
    QVERIFY(camera->build(nullptr));
    camera->play(0);
    if (!path.isEmpty()) {
        QSignalSpy done(camera.get(), &CameraManager::pictureDone);
        camera->captureStill(path);
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 20000);
    }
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
    // Whether anything stood at the path when the encoding had ended, before
    // the picture was moved there.
    QList<bool> thereAtEnd;
    connect(&camera, &CameraManager::captureEnded, this, [&] { thereAtEnd.append(QFile::exists(path)); });
    camera.play(0);
    camera.captureStill(path);
    QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 20000);
    QCOMPARE(done.first().first().toString(), path);
    QCOMPARE(started.size(), 1);
    QCOMPARE(ended.size(), 1);
    QCOMPARE(thereAtEnd, QList<bool>{false});
    // Health records: the owner's alone, whatever the umask.
    QCOMPARE(TestFiles::mode(path), 0600);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // A JPEG starts with SOI (FF D8) and ends with EOI (FF D9).
    QVERIFY(bytes.startsWith("\xFF\xD8"));
    QVERIFY(bytes.endsWith("\xFF\xD9"));
    QImage image;
    QVERIFY(image.loadFromData(bytes, "JPEG"));
    // The test picture comes in any size: it is taken at the phone camera's
    // five megapixels, zoomed or not.
    QCOMPARE(camera.captureSize(), QSize(2592, 1944));
    QCOMPARE(image.size(), QSize(2592, 1944));
    // Nothing but the picture is left in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{name});
    camera.stop();
}

void TestCameraManager::focusFrameStandsOutOnTheTestPicture_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("standsOut");
    QTest::newRow("the test picture") << "test" << true;
    // The colour bars, with their green and light grey bars, show that the
    // measure below finds such areas.
    QTest::newRow("colour bars") << "test:smpte" << false;
}

// The focus frame is drawn white, and green while the focus key is held: in
// a picture taken from the test source, no more than a sliver lies near
// either colour, so the frame stands out wherever it is drawn.
void TestCameraManager::focusFrameStandsOutOnTheTestPicture()
{
    QFETCH(QString, source);
    QFETCH(bool, standsOut);
    qputenv("DOVID_CAMERA_SOURCE", source.toUtf8());
    QTemporaryDir dir;
    const QString path = dir.filePath("shot.jpg");
    runCamera(path);
    const QImage picture(path);
    QVERIFY(!picture.isNull());
    // Near: within half the range of one channel, in RGB distance.
    auto near = [](QRgb pixel, const QColor& colour) {
        const int r = qRed(pixel) - colour.red();
        const int g = qGreen(pixel) - colour.green();
        const int b = qBlue(pixel) - colour.blue();
        return r * r + g * g + b * b < 128 * 128;
    };
    const QColor frameColours[] = {QColor(Qt::white), QColor(Qt::green)};
    int nearFrame = 0;
    int all = 0;
    for (int y = 0; y < picture.height(); y += 4) {
        for (int x = 0; x < picture.width(); x += 4) {
            const QRgb pixel = picture.pixel(x, y);
            ++all;
            if (near(pixel, frameColours[0]) || near(pixel, frameColours[1]))
                ++nearFrame;
        }
    }
    const double share = double(nearFrame) / all;
    if (standsOut)
        QVERIFY2(share < 0.01, qPrintable(QString::number(share)));
    else
        QVERIFY2(share > 0.1, qPrintable(QString::number(share)));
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
    // Asked of the pipeline at once, and stopped while being written: the
    // unfinished part stands beside the path.
    QCOMPARE(started.size(), 2);
    QVERIFY(TestFiles::write(path + QStringLiteral(".part"), "\xFF\xD8 half a picture"));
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
    int key = 1;
    // The device cannot be opened: there is no camera to build on, and the
    // user is told how to use the test picture instead.
    QVERIFY(!camera.build(&key));
    QCOMPARE(key, 1);
    QVERIFY(camera.problem().contains("No camera was found"));
    QVERIFY(camera.problem().contains("DOVID_CAMERA_SOURCE=test"));
    QSignalSpy done(&camera, &CameraManager::pictureDone);
    camera.play(0);
    QVERIFY(!camera.isRunning());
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

void TestCameraManager::focusFrameLeavesASharedPictureAlone()
{
    QVERIFY(gst_init_check(nullptr, nullptr, nullptr));
    CameraManager camera;
    camera.setFocusFrame(QRect(375, 165, 100, 75), QSize(800, 480), QColor(Qt::white));
    // A dark grey BGRx picture at the frame's own scale.
    const int width = 800;
    const int height = 480;
    const gsize bytes = gsize(width) * height * 4;
    GstBuffer* picture = gst_buffer_new_allocate(nullptr, bytes, nullptr);
    QCOMPARE(gst_buffer_memset(picture, 0, 0x20, bytes), bytes);
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", "width", G_TYPE_INT, width,
                                        "height", G_TYPE_INT, height, "framerate", GST_TYPE_FRACTION, 30, 1, nullptr);
    // Held elsewhere too, as the still capture may hold the viewfinder's picture.
    GstBuffer* shared = gst_buffer_ref(picture);
    GstBuffer* drawn = camera.withFocusFrame(picture, caps);

    GstMapInfo other;
    QVERIFY(gst_buffer_map(shared, &other, GST_MAP_READ));
    const QByteArray untouched(reinterpret_cast<const char*>(other.data), int(other.size));
    gst_buffer_unmap(shared, &other);
    GstMapInfo framed;
    QVERIFY(gst_buffer_map(drawn, &framed, GST_MAP_READ));
    const QByteArray withFrame(reinterpret_cast<const char*>(framed.data), int(framed.size));
    gst_buffer_unmap(drawn, &framed);
    gst_buffer_unref(drawn);
    gst_buffer_unref(shared);
    gst_caps_unref(caps);

    // The other holder's picture is as it was, every byte.
    QCOMPARE(untouched, QByteArray(int(bytes), '\x20'));
    // The drawn one has the white outline (B, G, R, x of 255) and the grey
    // picture inside and outside it.
    auto at = [&](int x, int y) { return withFrame.mid((y * width + x) * 4, 4); };
    for (const QPoint& point : {QPoint(375, 165), QPoint(475, 240), QPoint(425, 165), QPoint(375, 200)})
        QCOMPARE(at(point.x(), point.y()), QByteArray(4, '\xFF'));
    QCOMPARE(at(425, 200), QByteArray(4, '\x20'));
    QCOMPARE(at(10, 10), QByteArray(4, '\x20'));
}

void TestCameraManager::openingAndClosingLeavesNoThread()
{
    QTemporaryDir dir;
    // The first camera and picture start what GStreamer keeps for the whole
    // process (its clock's thread, the loaded encoder): not counted.
    runCamera(dir.filePath(QStringLiteral("first.jpg")));
    const int before = threadCount();
    for (int i = 0; i < 50 && !QTest::currentTestFailed(); ++i)
        runCamera(i % 10 == 0 ? dir.filePath(QStringLiteral("%1.jpg").arg(i)) : QString());
    // A thread kept per camera would leave fifty more. The idle workers let
    // go on the way take a moment to end on a busy machine; a couple of
    // threads may come and go with the libraries' own work.
    QTRY_VERIFY_WITH_TIMEOUT(threadCount() <= before + 2, 10000);
}

QTEST_MAIN(TestCameraManager)
#include "tst_cameramanager.moc"
