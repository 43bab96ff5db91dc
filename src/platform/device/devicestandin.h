#ifndef DOVID_DEVICESTANDIN_H
#define DOVID_DEVICESTANDIN_H

#include <QDBusContext>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>

class HalDevice;
class MceRequest;
class QDBusServiceWatcher;
class QTimer;

// The phone's camera keys, lens cover and display service on a desktop bus:
// it owns "org.freedesktop.Hal" and "com.nokia.mce" on the system bus it was
// started on, serves the launch key, focus key and lens cover devices and the
// display state, and keeps the lens cover's state file. Tests and scripts
// drive it through its own object "/org/mydovid/Device" (interface
// "org.mydovid.Device"); its window drives the same slots.
class DeviceStandIn : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mydovid.Device")

public:
    DeviceStandIn(const QString& coverFile, bool coverOpen, bool displayOn, QObject* parent = nullptr);

    // Registers the objects and takes the service names; false, with the
    // reason in `error`, when the bus or a name cannot be had.
    bool start(QString* error);

    bool launchKeyPressed() const;
    bool focusKeyPressed() const;
    bool coverOpen() const;
    QString displayState() const;
    // Whether a camera window that asked for the keys is still open.
    bool cameraShowing() const;

public slots:
    // Each changes the state and announces it as the phone would. A key is
    // held pressed for at least minimumPressMs, however soon it is released,
    // so that whoever hears of the press still reads it pressed.
    void SetLaunchKey(bool pressed);
    void SetFocusKey(bool pressed);
    void SetLensCover(bool open);
    void SetDisplay(const QString& state);
    // Changes a device's state without announcing it ("launch", "focus" or
    // "cover", with HAL's value: true is pressed, or closed for the cover).
    void HoldState(const QString& device, bool value);
    // Sends "display_status_ind" without its text.
    void SendBareDisplaySignal();
    // Brings the keys' window forward: a camera window has opened and wants
    // its keys within reach.
    void ShowKeys();
    // A camera window that asked for the keys has gone. A program that leaves
    // the bus has no camera window left either.
    void CameraGone();
    bool CameraShowing() const;

signals:
    void changed();
    void keysWanted();
    // The last camera window has gone: nothing needs the keys in front.
    void keysFree();

public:
    static constexpr int minimumPressMs = 150;

private:
    struct Key {
        HalDevice* device;
        QTimer* release;
        QElapsedTimer pressed;
    };

    void setKey(Key& key, bool pressed);
    HalDevice* device(const QString& name) const;
    void writeCoverFile();
    void sendDisplaySignal(const QList<QVariant>& arguments);
    // The caller's bus name, or an empty one for a call from this program.
    QString caller() const;
    void forgetCameras(const QString& caller);

    QString m_coverFile;
    QString m_display;
    HalDevice* m_launch;
    HalDevice* m_focus;
    HalDevice* m_cover;
    MceRequest* m_mce;
    Key m_launchKey;
    Key m_focusKey;
    // Open camera windows by the bus name of the program that has them.
    QHash<QString, int> m_cameras;
    QDBusServiceWatcher* m_callers;
};

#endif
