#ifndef DOVID_STILLCAM_H
#define DOVID_STILLCAM_H

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

#include "stillcam/property.h"

class CameraManager;
class QDBusInterface;
class QLabel;
class QVBoxLayout;

// The viewfinder window that photographs an investigation's report: one still
// JPEG picture at the path it was opened on, taken with the camera launch key.
// It follows the lens cover (closed: the window closes; open: the viewfinder
// runs), the focus key (frame colour and focus lock), the display state and
// its own activation, and runs dsmetool on the platform's camera program
// around its life so that the two do not hold the camera at once.
class StillCam : public QWidget
{
    Q_OBJECT

public:
    StillCam(QString path, QWidget* parent);
    ~StillCam() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool eventFilter(QObject* object, QEvent* event) override;

    // Whether the lens cover's state file says "open".
    bool coverOpen();
    // The focus key's step, shared by press (true) and release (false).
    void lockFocus(bool lock);

    // A new report picture path in `userDir` (without its final "/"), named
    // after this millisecond.
    static QString newPicturePath(const QString& userDir);
    // Opens a camera window over `opener` on `path`, as every form that takes
    // a report picture does: stacked, deleted when it closes, closed when the
    // picture is done.
    static StillCam* openOn(const QString& path, QWidget* opener);

    // The camera layer's reports: the manager, the picture's file name (for a
    // finished picture) and the window.
    static void startCapture(CameraManager* manager, void* window);
    static void endCapture(CameraManager* manager, void* window);
    static void captureDone(CameraManager* manager, const QString& fileName, void* window);

    // The process-wide state of the camera windows. `instance` is the window
    // built last, the only one open (building a window closes the one before);
    // it clears itself when that window goes.
    static QPointer<StillCam> instance;
    static bool capturing;
    static bool focusStartDone;

    // The one system-bus connection of the camera windows, made at first use.
    static QDBusConnection systemBusConnection();

signals:
    void done();

private slots:
    void getPicture();

public slots:
    void shutter_released(int count, QList<Property> properties);
    void focus_locked(int count, QList<Property> properties);
    void cam_shutter(int count, QList<Property> properties);
    void displayStateChanged(QDBusMessage message);
    void setDisplayState(QString state);
    void displayStateError(QDBusError error);
    void completed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Asks the desktop's stand-in for the phone's keys to bring them forward
    // and keep them there; and tells it, once, that this window has gone.
    void showPhoneKeys();
    void releasePhoneKeys();
    static void callPhoneKeys(const QString& method);
    void setupCamera();
    void showFocusFrame();
    void setFlashMode(int mode);
    void setAspectRatioResolution(int aspectRatio, int resolution);
    void setPreviewMode(bool preview);
    void startViewfinder();
    void stopViewfinder();
    // "button.state.value" of a HAL device; nothing when HAL gave no answer.
    static std::optional<bool> deviceState(const QString& devicePath);
    static void runDsmetool(const QString& option);

    char* path;
    Qt::GlobalColor frameColour;
    QLabel* messageLabel;
    QVBoxLayout* layout;
    CameraManager* manager;
    QDBusInterface* mce;
    int colourKey;
    bool paused;
    // Set by the close event: the activation change of the closing window
    // is not a pause.
    bool closed;
    // Whether the window asked for the keys and has not yet let them go.
    bool keysShown;
    // Says why there is no viewfinder when the camera could not be set up.
    QLabel* cameraNotice;
};

#endif
