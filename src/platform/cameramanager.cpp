#include "platform/cameramanager.h"

#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMetaObject>
#include <QMutexLocker>

#include <cstdio>

#define GST_USE_UNSTABLE_API
#include <gst/gst.h>
#include <gst/interfaces/photography.h>
#include <gst/video/video.h>
#include <gst/video/videooverlay.h>

#include "records/savefile.h"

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

// Sets videotestsrc's pattern by its name; an unknown name leaves it alone.
void setPattern(GstElement* source, const QString& name)
{
    GParamSpec* spec = g_object_class_find_property(G_OBJECT_GET_CLASS(source), "pattern");
    GEnumClass* patterns = spec ? G_PARAM_SPEC_ENUM(spec)->enum_class : nullptr;
    const GEnumValue* value = patterns ? g_enum_get_value_by_nick(patterns, name.toUtf8().constData()) : nullptr;
    if (value)
        g_object_set(source, "pattern", value->value, nullptr);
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
    if (pattern.isEmpty()) {
        // A ball that moves, so that the viewfinder is seen to run, in
        // colours far from the focus frame's white and green: amber on dark
        // blue (ARGB).
        setPattern(source, QStringLiteral("ball"));
        g_object_set(source, "foreground-color", guint(0xFFE0802A), "background-color", guint(0xFF1E2A5A), nullptr);
    } else {
        setPattern(source, pattern);
    }
    return source;
}

// A source that offers pictures of any size (the test picture) is taken at
// the five megapixels of the phone's camera.
const int anySize = 16384;
const QSize anySourceSize(2592, 1944);

int largestOf(const GValue* value)
{
    if (!value)
        return 0;
    if (G_VALUE_HOLDS_INT(value))
        return g_value_get_int(value);
    if (GST_VALUE_HOLDS_INT_RANGE(value))
        return gst_value_get_int_range_max(value);
    int largest = 0;
    if (GST_VALUE_HOLDS_LIST(value)) {
        for (guint i = 0; i < gst_value_list_get_size(value); ++i)
            largest = qMax(largest, largestOf(gst_value_list_get_value(value, i)));
    }
    return largest;
}

// The largest plain video size that `source` offers once open: the source
// adds no decoder, so sizes offered only as compressed video do not count.
// False when the source cannot be opened (no camera device, or it is busy).
bool largestSize(GstElement* source, QSize* size)
{
    if (gst_element_set_state(source, GST_STATE_READY) == GST_STATE_CHANGE_FAILURE) {
        gst_element_set_state(source, GST_STATE_NULL);
        return false;
    }
    QSize largest;
    GstPad* pad = gst_element_get_static_pad(source, "src");
    GstCaps* caps = pad ? gst_pad_query_caps(pad, nullptr) : nullptr;
    for (guint i = 0; caps && i < gst_caps_get_size(caps); ++i) {
        const GstStructure* structure = gst_caps_get_structure(caps, i);
        if (!gst_structure_has_name(structure, "video/x-raw"))
            continue;
        const QSize offered(largestOf(gst_structure_get_value(structure, "width")),
                            largestOf(gst_structure_get_value(structure, "height")));
        if (offered.width() >= anySize || offered.height() >= anySize) {
            largest = anySourceSize;
            break;
        }
        if (qint64(offered.width()) * offered.height() > qint64(largest.width()) * largest.height())
            largest = offered;
    }
    if (caps)
        gst_caps_unref(caps);
    if (pad)
        gst_object_unref(pad);
    gst_element_set_state(source, GST_STATE_NULL);
    *size = largest;
    return true;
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

    // Draws the focus frame into each plain X image on its way to the window.
    static GstPadProbeReturn viewfinderFrame(GstPad* pad, GstPadProbeInfo* info, gpointer manager)
    {
        GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
        GstCaps* caps = gst_pad_get_current_caps(pad);
        if (buffer && caps)
            GST_PAD_PROBE_INFO_DATA(info) = static_cast<const CameraManager*>(manager)->withFocusFrame(buffer, caps);
        if (caps)
            gst_caps_unref(caps);
        return GST_PAD_PROBE_OK;
    }
};

CameraManager::CameraManager(QObject* parent)
    : QObject(parent), m_bin(nullptr), m_source(nullptr), m_sink(nullptr), m_sizeFilter(nullptr), m_running(false),
      m_focusLocked(false)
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
    for (GstElement* element : {m_sink, m_sizeFilter}) {
        if (element)
            gst_object_unref(element);
    }
    if (m_window)
        m_window->removeEventFilter(this);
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
    if (m_bin)
        return true;
    if (!ensureGStreamer()) {
        m_problem = tr("The camera could not be set up: GStreamer did not start.");
        return false;
    }
    GstElement* bin = gst_element_factory_make("camerabin", nullptr);
    GstElement* wrapper = gst_element_factory_make("wrappercamerabinsrc", nullptr);
    GstElement* source = makeSource();
    QSize largest;
    const bool found = bin && wrapper && source && largestSize(source, &largest);
    if (!found) {
        for (GstElement* element : {bin, wrapper, source}) {
            if (element)
                gst_object_unref(gst_object_ref_sink(element));
        }
        const QString setting = qEnvironmentVariable("DOVID_CAMERA_SOURCE");
        if (!bin || !wrapper)
            m_problem = tr("The camera could not be set up: GStreamer's camerabin is not installed.");
        else if (!setting.isEmpty() && !source)
            m_problem = tr("DOVID_CAMERA_SOURCE=%1 names no camera. Leave it unset for the webcam, or set it "
                           "to test for GStreamer's test picture.")
                            .arg(setting);
        else
            m_problem = tr("No camera was found, or another program is using it. To photograph GStreamer's test "
                           "picture instead, start My Dovid with DOVID_CAMERA_SOURCE=test, for example: "
                           "DOVID_CAMERA_SOURCE=test scripts/run");
        return false;
    }
    m_captureSize = largest;
    GstElement* viewfinder = makeViewfinder(colourKey);
    if (!viewfinder)
        viewfinder = gst_element_factory_make("fakesink", nullptr);

    g_object_set(wrapper, "video-source", source, nullptr);
    g_object_set(bin, "camera-source", wrapper, "viewfinder-sink", viewfinder, nullptr);
    // camerabin's own image profile encodes with jpegenc. The pictures are
    // taken at the source's full size, whatever size the viewfinder shows.
    if (largest.isValid()) {
        GstCaps* capture = gst_caps_new_simple("video/x-raw", "width", G_TYPE_INT, largest.width(), "height",
                                               G_TYPE_INT, largest.height(), nullptr);
        g_object_set(bin, "image-capture-caps", capture, nullptr);
        gst_caps_unref(capture);
    }

    m_bin = GST_ELEMENT(gst_object_ref_sink(bin));
    m_source = GST_ELEMENT(gst_object_ref(wrapper));
    m_problem.clear();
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
                m_sink = GST_ELEMENT(gst_object_ref(xv));
                return xv;
            }
            gst_element_set_state(xv, GST_STATE_NULL);
            gst_object_unref(xv);
        }
        if (!name.isEmpty())
            return nullptr;
        name = QStringLiteral("ximagesink");
    }
    GstElement* sink = name == QLatin1String("ximagesink") ? makeScaledXImageSink()
                                                           : gst_element_factory_make(name.toLatin1().constData(), nullptr);
    if (!sink)
        return nullptr;
    m_viewfinder = name;
    // ximagesink draws every pixel of the window itself, so any colour under
    // it will do; black shows the least when a frame is late.
    if (colourKey)
        *colourKey = 0x000000;
    return sink;
}

GstElement* CameraManager::makeScaledXImageSink()
{
    // ximagesink shows each picture at its own size: it is scaled to the
    // window first, with black bars where the shapes differ, in a format the
    // focus frame can be drawn into.
    GstElement* scale = gst_element_factory_make("videoscale", nullptr);
    GstElement* filter = gst_element_factory_make("capsfilter", nullptr);
    GstElement* convert = gst_element_factory_make("videoconvert", nullptr);
    GstElement* sink = gst_element_factory_make("ximagesink", nullptr);
    if (!scale || !filter || !convert || !sink) {
        for (GstElement* element : {scale, filter, convert, sink}) {
            if (element)
                gst_object_unref(gst_object_ref_sink(element));
        }
        return nullptr;
    }
    g_object_set(scale, "add-borders", TRUE, nullptr);
    GstElement* bin = gst_bin_new("viewfinder");
    gst_bin_add_many(GST_BIN(bin), scale, filter, convert, sink, nullptr);
    gst_element_link_many(scale, filter, convert, sink, nullptr);
    GstPad* input = gst_element_get_static_pad(scale, "sink");
    gst_element_add_pad(bin, gst_ghost_pad_new("sink", input));
    gst_object_unref(input);
    GstPad* scaled = gst_element_get_static_pad(filter, "src");
    gst_pad_add_probe(scaled, GST_PAD_PROBE_TYPE_BUFFER, &CameraHooks::viewfinderFrame, this, nullptr);
    gst_object_unref(scaled);
    m_sink = GST_ELEMENT(gst_object_ref(sink));
    m_sizeFilter = GST_ELEMENT(gst_object_ref(filter));
    scaleViewfinderTo(QSize());
    return bin;
}

void CameraManager::fitViewfinder()
{
    if (!m_sizeFilter)
        return;
    QSize size;
    if (m_window)
        size = m_window->size() * m_window->devicePixelRatioF();
    if (size != m_viewfinderSize)
        scaleViewfinderTo(size);
}

void CameraManager::scaleViewfinderTo(const QSize& size)
{
    // Changing the caps makes the scaler negotiate the new size while playing.
    m_viewfinderSize = size;
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", "pixel-aspect-ratio",
                                        GST_TYPE_FRACTION, 1, 1, nullptr);
    if (size.width() > 0 && size.height() > 0)
        gst_caps_set_simple(caps, "width", G_TYPE_INT, size.width(), "height", G_TYPE_INT, size.height(), nullptr);
    g_object_set(m_sizeFilter, "caps", caps, nullptr);
    gst_caps_unref(caps);
}

void CameraManager::setFocusFrame(const QRect& frame, const QSize& reference, const QColor& colour)
{
    const QMutexLocker lock(&m_frameLock);
    m_frame = frame;
    m_frameReference = reference;
    m_frameColour = colour;
}

void CameraManager::drawFocusFrame(unsigned char* pixels, int stride, int width, int height) const
{
    QRect frame;
    QSize reference;
    QColor colour;
    {
        const QMutexLocker lock(&m_frameLock);
        frame = m_frame;
        reference = m_frameReference;
        colour = m_frameColour;
    }
    if (!colour.isValid() || reference.isEmpty() || frame.isEmpty() || width <= 0 || height <= 0)
        return;
    // The outline as the window paints it: from the left edge to left +
    // width, and from the top to top + height, both included.
    auto scaled = [](int value, int to, int from) { return int(qRound(double(value) * to / from)); };
    const int left = scaled(frame.x(), width, reference.width());
    const int right = scaled(frame.x() + frame.width(), width, reference.width());
    const int top = scaled(frame.y(), height, reference.height());
    const int bottom = scaled(frame.y() + frame.height(), height, reference.height());
    auto put = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        unsigned char* pixel = pixels + qsizetype(y) * stride + qsizetype(x) * 4;
        pixel[0] = static_cast<unsigned char>(colour.blue());
        pixel[1] = static_cast<unsigned char>(colour.green());
        pixel[2] = static_cast<unsigned char>(colour.red());
        pixel[3] = 0xFF;
    };
    for (int x = left; x <= right; ++x) {
        put(x, top);
        put(x, bottom);
    }
    for (int y = top; y <= bottom; ++y) {
        put(left, y);
        put(right, y);
    }
}

GstBuffer* CameraManager::withFocusFrame(GstBuffer* buffer, GstCaps* caps) const
{
    GstVideoInfo video;
    if (!gst_video_info_from_caps(&video, caps) || GST_VIDEO_INFO_FORMAT(&video) != GST_VIDEO_FORMAT_BGRx)
        return buffer;
    // The picture may be shared with the still capture: draw on a copy.
    buffer = gst_buffer_make_writable(buffer);
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &video, buffer, GST_MAP_WRITE))
        return buffer;
    drawFocusFrame(static_cast<unsigned char*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)),
                   GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0), GST_VIDEO_FRAME_WIDTH(&frame),
                   GST_VIDEO_FRAME_HEIGHT(&frame));
    gst_video_frame_unmap(&frame);
    return buffer;
}

bool CameraManager::eventFilter(QObject* object, QEvent* event)
{
    if (object == m_window && event->type() == QEvent::Resize)
        fitViewfinder();
    return QObject::eventFilter(object, event);
}

bool CameraManager::isBuilt() const
{
    return m_bin != nullptr;
}

QString CameraManager::problem() const
{
    return m_problem;
}

QString CameraManager::viewfinderName() const
{
    return m_viewfinder;
}

QSize CameraManager::captureSize() const
{
    return m_captureSize;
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
    // The sink made in build(): camerabin hands out its viewfinder sink only
    // once it has been READY, and a sink with no window opens one of its own.
    if (m_sink && window && GST_IS_VIDEO_OVERLAY(m_sink))
        gst_video_overlay_set_window_handle(GST_VIDEO_OVERLAY(m_sink), static_cast<guintptr>(window));
    QWidget* widget = window ? QWidget::find(window) : nullptr;
    if (widget != m_window) {
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = widget;
        if (widget)
            widget->installEventFilter(this);
    }
    fitViewfinder();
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
    // The picture is its owner's alone before it stands at its path.
    const bool moved = QFile::setPermissions(capture.partPath, ownerOnlyFile)
                       && std::rename(QFile::encodeName(capture.partPath).constData(),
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
