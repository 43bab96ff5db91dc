// The camera on GStreamer's test picture, viewfinder to nowhere (offscreen):
// the time from the launch key's picture request to the JPEG whole on disk
// (the camera window's one-second pause after a picture is not part of it),
// and the time the camera window takes to open, camera pipeline included.
//
//   bench_camera --benchmark_repetitions=5

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/cameramanager.h"
#include "stillcam/stillcam.h"

namespace {

void BM_LaunchKeyToJpegOnDisk(benchmark::State& state)
{
    QTemporaryDir dir;
    CameraManager camera;
    if (!camera.build(nullptr)) {
        state.SkipWithError("no camera pipeline");
        return;
    }
    camera.setMode(1);
    camera.setZoom(3.0);
    camera.setPreviewMode(2);
    camera.play(0);
    QEventLoop loop;
    QString written;
    QObject::connect(&camera, &CameraManager::pictureDone, &loop, [&](const QString& path) {
        written = path;
        loop.quit();
    });
    int number = 0;
    for (auto _ : state) {
        const QString path = dir.filePath(QStringLiteral("%1.jpg").arg(++number));
        written.clear();
        camera.captureStill(path);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
        if (written != path || !QFile::exists(path)) {
            state.SkipWithError("no picture");
            break;
        }
    }
    camera.stop();
}
BENCHMARK(BM_LaunchKeyToJpegOnDisk)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CameraWindowOpening(benchmark::State& state)
{
    QTemporaryDir dir;
    QWidget opener;
    for (auto _ : state) {
        StillCam* camera = StillCam::openOn(dir.filePath(QStringLiteral("open.jpg")), &opener);
        QApplication::processEvents();
        state.PauseTiming();
        camera->close();
        delete camera;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CameraWindowOpening)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("DOVID_CAMERA_SOURCE"))
        qputenv("DOVID_CAMERA_SOURCE", "test");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
