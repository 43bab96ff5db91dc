#ifndef DOVID_CAMERAMANAGER_H
#define DOVID_CAMERAMANAGER_H

#include <QColor>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

typedef struct _GstBuffer GstBuffer;
typedef struct _GstCaps GstCaps;
typedef struct _GstElement GstElement;

// The desktop's camera: a GStreamer camerabin that shows its viewfinder in a
// window and writes still JPEG pictures. It offers what the phone's camera
// library gave the report camera window: a build that reports the colour the
// viewfinder draws over, the library's settings, start and stop, one still
// picture at a path followed by pictureDone(), and a focus lock.
//
// GStreamer reports on its own threads; every report is handed to the thread
// of this object before anything else sees it, so pictureDone() is always
// emitted there. Everything of GStreamer that the manager made is stopped and
// released when it goes.
//
// Where the pictures come from and where the viewfinder goes can be chosen
// from the environment:
//   DOVID_CAMERA_SOURCE      empty: the first camera device (v4l2src);
//                            "test": GStreamer's test picture (videotestsrc),
//                            a ball moving over a plain ground in colours
//                            that the focus frame stands out from;
//                            "test:PATTERN": one of its patterns, such as
//                            "snow" or "smpte"
//   DOVID_CAMERA_VIEWFINDER  "xvimagesink", "ximagesink" or "fakesink"; by
//                            default xvimagesink where the X display offers
//                            XVideo, ximagesink on other X displays, fakesink
//                            where there is no X window to draw into
//
// Pictures are taken at the largest size the source offers, whatever the
// viewfinder shows. Plain X images (ximagesink) are scaled to the window with
// the picture's shape kept, and the focus frame is drawn into them, since they
// cover every pixel of the window; XVideo does both itself.
class CameraManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool running READ isRunning)

public:
    explicit CameraManager(QObject* parent = nullptr);
    ~CameraManager() override;
    CameraManager(const CameraManager&) = delete;
    CameraManager& operator=(const CameraManager&) = delete;

    // Builds the pipeline. `colourKey` receives the viewfinder sink's colour
    // key as 0xRRGGBB when a sink was built and is left alone otherwise. False
    // when there is no pipeline, with the reason in problem(): every other call
    // then does nothing.
    bool build(int* colourKey);
    bool isBuilt() const;
    // Why build() made no pipeline, in words for the user; empty once built.
    QString problem() const;
    // The viewfinder element in use ("xvimagesink", "ximagesink", "fakesink").
    QString viewfinderName() const;
    // The size of the still pictures: the largest the source offers.
    QSize captureSize() const;

    // The focus frame, `frame` within a window of `reference` size, scaled
    // with the window, drawn in `colour` where the viewfinder covers the
    // window's own painting (plain X images).
    void setFocusFrame(const QRect& frame, const QSize& reference, const QColor& colour);
    // Draws the focus frame into `buffer`, a picture of `caps` on its way to
    // the window, and returns the buffer that holds it: a buffer shared with
    // another holder is copied first, so that they keep their picture as it
    // was. Takes over the caller's reference; a picture in a format other
    // than BGRx comes back as it is.
    GstBuffer* withFocusFrame(GstBuffer* buffer, GstCaps* caps) const;

    // The phone library's settings. Mode 1 is still pictures, any other mode
    // video; a zoom is applied up to what the source allows; preview mode 1
    // posts previews, any other mode does not. Flash, exposure, focus mode,
    // aspect ratio and resolution have no counterpart on a desktop camera and
    // are only kept.
    void setMode(int mode);
    void setFlashMode(int mode);
    void setAspectRatioResolution(int aspectRatio, int resolution);
    void setExposureMode(int mode);
    void setFocusMode(int mode, bool macro);
    void setZoom(double zoom);
    void setPreviewMode(int mode);

    // Starts the viewfinder in the native window `window` (0: no window).
    // Plain X images follow the size of the window's widget.
    void play(WId window);
    // Stops the viewfinder and drops every picture not yet written; harmless
    // when stopped.
    void stop();
    // True from play() until stop() or a pipeline error.
    bool isRunning() const;

    // Asks for one still picture at `path`; pictureDone() follows once the
    // JPEG stands there whole. Without a running viewfinder nothing is taken.
    void captureStill(const QString& path);

    // Focus lock through the source's photography interface where it has one.
    void setFocusLock(bool locked);
    bool isFocusLocked() const;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

signals:
    // A picture has been asked of the pipeline, then its encoding has ended.
    void captureStarted();
    void captureEnded();
    void pictureDone(const QString& path);

private:
    struct Capture {
        QString path;
        QString partPath;
    };

    // The GStreamer callbacks, which hand their reports to this object's thread.
    friend struct CameraHooks;

    GstElement* makeViewfinder(int* colourKey);
    GstElement* makeScaledXImageSink();
    void fitViewfinder();
    void scaleViewfinderTo(const QSize& size);
    void drawFocusFrame(unsigned char* pixels, int stride, int width, int height) const;
    void startPending();
    void imageDone(const QByteArray& fileName);
    void pipelineError();
    void dropCaptures();

    GstElement* m_bin;
    GstElement* m_source;
    // The element that draws into the window, and for plain X images the
    // filter that sets the size they are scaled to.
    GstElement* m_sink;
    GstElement* m_sizeFilter;
    QPointer<QWidget> m_window;
    QSize m_viewfinderSize;
    QString m_viewfinder;
    QString m_problem;
    QSize m_captureSize;
    // Read by the streaming thread that draws the focus frame.
    mutable QMutex m_frameLock;
    QRect m_frame;
    QSize m_frameReference;
    QColor m_frameColour;
    bool m_running;
    bool m_focusLocked;
    // Asked for but not yet started, then started and not yet written.
    QList<Capture> m_waiting;
    QList<Capture> m_started;
};

#endif
