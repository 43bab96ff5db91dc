#include "platform/cameramanager.h"

#include <QFile>
#include <QGuiApplication>
#include <QMetaObject>

#include <cstdio>

#define GST_USE_UNSTABLE_API
#include <gst/gst.h>
#include <gst/interfaces/photography.h>
#include <gst/video/videooverlay.h>

namespace {

// Managers alive in the process: GStreamer's shared worker threads are let go
// only when the last one has gone, since others may still be using them.
int s_alive = 0;

bool ensureGStreamer()
{
    if (gst_is_initialized())
        return true;
    return gst_init_check(nullptr, nullptr, nullptr);
}

// camerabin's location is a printf-style pattern for numbered files, and it
// passes through two printf-style formattings (camerabin's and its file
// sink's) before a file is opened.
QByteArray locationPattern(const QString& path)
{
    return QFile::encodeName(path).replace('%', "%%%%");
}

GstElement* makeSource()
{
    const QString setting = qEnvironmentVariable("DOVID_CAMERA_SOURCE");
    if (setting.isEmpty())
        return gst_element_factory_make("v4l2src", nullptr);
    if (setting != QLatin1String("test") && !setting.startsWith(QLatin1String("test:")))
        return nullptr;
    GstElement* source = gst_element_factory_make("videotestsrc", nullptr);
    if (!source)
        return nullptr;
    g_object_set(source, "is-live", TRUE, nullptr);
    const QString pattern = setting.mid(5);
    if (!pattern.isEmpty()) {
        // Only a value of the pattern property: an unknown name leaves it alone.
        GParamSpec* spec = g_object_class_find_property(G_OBJECT_GET_CLASS(source), "pattern");
        GEnumClass* patterns = spec ? G_PARAM_SPEC_ENUM(spec)->enum_class : nullptr;
        const GEnumValue* value =
            patterns ? g_enum_get_value_by_nick(patterns, pattern.toUtf8().constData()) : nullptr;
        if (value)
            g_object_set(source, "pattern", value->value, nullptr);
    }
    return source;
}

GstPhotography* photographyOf(GstElement* source)
{
    if (source && GST_IS_PHOTOGRAPHY(source))
        return GST_PHOTOGRAPHY(source);
    return nullptr;
}

} // namespace

// Run on GStreamer's threads: they only queue the report.
struct CameraHooks {
    static GstBusSyncReply busMessage(GstBus* bus, GstMessage* message, gpointer manager)
    {
        (void)bus;
        auto* self = static_cast<CameraManager*>(manager);
        switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_ELEMENT:
            if (gst_message_has_name(message, "image-done")) {
                const gchar* name = gst_structure_get_string(gst_message_get_structure(message), "filename");
                const QByteArray fileName(name ? name : "");
                QMetaObject::invokeMethod(
                    self, [self, fileName] { self->imageDone(fileName); }, Qt::QueuedConnection);
            }
            break;
        case GST_MESSAGE_ERROR:
            QMetaObject::invokeMethod(self, [self] { self->pipelineError(); }, Qt::QueuedConnection);
            break;
        default:
            break;
        }
        // Nobody reads the bus: keeping the messages would only pile them up.
        return GST_BUS_DROP;
    }

    static void readinessChanged(GObject* source, GParamSpec* spec, gpointer manager)
    {
        (void)source;
        (void)spec;
        auto* self = static_cast<CameraManager*>(manager);
        QMetaObject::invokeMethod(self, [self] { self->startPending(); }, Qt::QueuedConnection);
    }
};

CameraManager::CameraManager(QObject* parent)
    : QObject(parent), m_bin(nullptr), m_source(nullptr), m_running(false), m_focusLocked(false)
{
    ++s_alive;
}

CameraManager::~CameraManager()
{
    if (m_bin) {
        // Going to NULL joins every streaming thread of the pipeline; only
        // then can the bus handler no longer run.
        gst_element_set_state(m_bin, GST_STATE_NULL);
        GstBus* bus = gst_element_get_bus(m_bin);
        gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
        gst_object_unref(bus);
        g_signal_handlers_disconnect_by_data(m_source, this);
        gst_object_unref(m_source);
        gst_object_unref(m_bin);
    }
    dropCaptures();
    if (--s_alive == 0 && gst_is_initialized()) {
        // The streaming threads go back to pools that would keep them idle
        // for a while; nothing of the camera outlives the last manager.
        gst_task_cleanup_all();
        g_thread_pool_set_max_unused_threads(0);
        g_thread_pool_stop_unused_threads();
    }
}

bool CameraManager::build(int* colourKey)
{
    if (m_bin || !ensureGStreamer())
        return m_bin != nullptr;
    GstElement* bin = gst_element_factory_make("camerabin", nullptr);
    GstElement* wrapper = gst_element_factory_make("wrappercamerabinsrc", nullptr);
    GstElement* source = makeSource();
    if (!bin || !wrapper || !source) {
        for (GstElement* element : {bin, wrapper, source}) {
            if (element)
                gst_object_unref(gst_object_ref_sink(element));
        }
        return false;
    }
    GstElement* viewfinder = makeViewfinder(colourKey);
    if (!viewfinder)
        viewfinder = gst_element_factory_make("fakesink", nullptr);

    g_object_set(wrapper, "video-source", source, nullptr);
    g_object_set(bin, "camera-source", wrapper, "viewfinder-sink", viewfinder, nullptr);
    // camerabin's own image profile encodes with jpegenc.

    m_bin = GST_ELEMENT(gst_object_ref_sink(bin));
    m_source = GST_ELEMENT(gst_object_ref(wrapper));
    GstBus* bus = gst_element_get_bus(m_bin);
    gst_bus_set_sync_handler(bus, &CameraHooks::busMessage, this, nullptr);
    gst_object_unref(bus);
    g_signal_connect(m_source, "notify::ready-for-capture", G_CALLBACK(&CameraHooks::readinessChanged), this);
    return true;
}

GstElement* CameraManager::makeViewfinder(int* colourKey)
{
    QString name = qEnvironmentVariable("DOVID_CAMERA_VIEWFINDER");
    const bool chosen = name == QLatin1String("xvimagesink") || name == QLatin1String("ximagesink")
                        || name == QLatin1String("fakesink");
    if (!chosen) {
        // The sinks draw into X windows; elsewhere there is nowhere to draw.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            name = QStringLiteral("fakesink");
        else
            name = QString();
    }
    if (name.isEmpty() || name == QLatin1String("xvimagesink")) {
        GstElement* xv = gst_element_factory_make("xvimagesink", nullptr);
        if (xv) {
            gst_object_ref_sink(xv);
            // READY opens the display and its XVideo port, and so settles the colour key.
            if (gst_element_set_state(xv, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE) {
                gint key = 0;
                g_object_get(xv, "colorkey", &key, nullptr);
                gst_element_set_state(xv, GST_STATE_NULL);
                if (colourKey)
                    *colourKey = key & 0xFFFFFF;
                m_viewfinder = QStringLiteral("xvimagesink");
                return xv;
            }
            gst_element_set_state(xv, GST_STATE_NULL);
            gst_object_unref(xv);
        }
        if (!name.isEmpty())
            return nullptr;
        name = QStringLiteral("ximagesink");
    }
    GstElement* sink = gst_element_factory_make(name.toLatin1().constData(), nullptr);
    if (!sink)
        return nullptr;
    m_viewfinder = name;
    // ximagesink draws every pixel of the window itself, so any colour under
    // it will do; black shows the least when a frame is late.
    if (colourKey)
        *colourKey = 0x000000;
    return sink;
}

bool CameraManager::isBuilt() const
{
    return m_bin != nullptr;
}

QString CameraManager::viewfinderName() const
{
    return m_viewfinder;
}

void CameraManager::setMode(int mode)
{
    if (m_bin)
        g_object_set(m_bin, "mode", mode == 1 ? 1 : 2, nullptr);
}

void CameraManager::setFlashMode(int mode)
{
    (void)mode;
}

void CameraManager::setAspectRatioResolution(int aspectRatio, int resolution)
{
    (void)aspectRatio;
    (void)resolution;
}

void CameraManager::setExposureMode(int mode)
{
    (void)mode;
}

void CameraManager::setFocusMode(int mode, bool macro)
{
    (void)mode;
    (void)macro;
}

void CameraManager::setZoom(double zoom)
{
    if (!m_bin)
        return;
    gfloat maxZoom = 1.0f;
    g_object_get(m_source, "max-zoom", &maxZoom, nullptr);
    g_object_set(m_bin, "zoom", static_cast<gfloat>(qBound(1.0, zoom, double(maxZoom))), nullptr);
}

void CameraManager::setPreviewMode(int mode)
{
    if (m_bin)
        g_object_set(m_bin, "post-previews", mode == 1 ? TRUE : FALSE, nullptr);
}

void CameraManager::play(WId window)
{
    if (!m_bin)
        return;
    GstElement* sink = nullptr;
    g_object_get(m_bin, "viewfinder-sink", &sink, nullptr);
    if (sink) {
        if (GST_IS_VIDEO_OVERLAY(sink) && window)
            gst_video_overlay_set_window_handle(GST_VIDEO_OVERLAY(sink), static_cast<guintptr>(window));
        gst_object_unref(sink);
    }
    m_running = gst_element_set_state(m_bin, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
    if (!m_running)
        gst_element_set_state(m_bin, GST_STATE_NULL);
}

void CameraManager::stop()
{
    m_running = false;
    if (m_bin)
        gst_element_set_state(m_bin, GST_STATE_NULL);
    dropCaptures();
}

bool CameraManager::isRunning() const
{
    return m_running;
}

void CameraManager::captureStill(const QString& path)
{
    if (!m_bin || !m_running)
        return;
    // The JPEG is written beside its path and moved there once whole, so a
    // picture cut short never stands at the path.
    m_waiting.append(Capture{path, path + QStringLiteral(".part")});
    startPending();
}

void CameraManager::startPending()
{
    if (!m_running || m_waiting.isEmpty() || !m_started.isEmpty())
        return;
    gboolean ready = FALSE;
    g_object_get(m_source, "ready-for-capture", &ready, nullptr);
    if (!ready)
        return;
    Capture capture = m_waiting.takeFirst();
    g_object_set(m_bin, "location", locationPattern(capture.partPath).constData(), nullptr);
    m_started.append(capture);
    g_signal_emit_by_name(m_bin, "start-capture");
    emit captureStarted();
}

void CameraManager::imageDone(const QByteArray& fileName)
{
    // A report of a capture dropped by stop() matches nothing.
    if (m_started.isEmpty() || QFile::encodeName(m_started.first().partPath) != fileName)
        return;
    const Capture capture = m_started.takeFirst();
    emit captureEnded();
    const bool moved = std::rename(QFile::encodeName(capture.partPath).constData(),
                                   QFile::encodeName(capture.path).constData())
                       == 0;
    if (moved)
        emit pictureDone(capture.path);
    else
        QFile::remove(capture.partPath);
    startPending();
}

void CameraManager::pipelineError()
{
    // A failed source (no camera device, a device gone) ends the viewfinder;
    // no picture can follow.
    stop();
}

void CameraManager::dropCaptures()
{
    for (const Capture& capture : m_started)
        QFile::remove(capture.partPath);
    m_started.clear();
    m_waiting.clear();
}

void CameraManager::setFocusLock(bool locked)
{
    m_focusLocked = locked;
    GstPhotography* photography = photographyOf(m_source);
    if (photography)
        gst_photography_set_autofocus(photography, locked ? TRUE : FALSE);
}

bool CameraManager::isFocusLocked() const
{
    return m_focusLocked;
}
