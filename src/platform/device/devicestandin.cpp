#include "platform/device/devicestandin.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QSaveFile>
#include <QTimer>

#include "platform/device/haldevice.h"
#include "platform/device/mcerequest.h"

namespace {
const char* const launchKeyPath = "/org/freedesktop/Hal/devices/platform_cam_launch";
const char* const focusKeyPath = "/org/freedesktop/Hal/devices/platform_cam_focus";
const char* const lensCoverPath = "/org/freedesktop/Hal/devices/platform_cam_shutter";
} // namespace

DeviceStandIn::DeviceStandIn(const QString& coverFile, bool coverOpen, bool displayOn, QObject* parent)
    : QObject(parent), m_coverFile(coverFile), m_display(displayOn ? "on" : "off"),
      m_launch(new HalDevice(false, this)), m_focus(new HalDevice(false, this)),
      m_cover(new HalDevice(!coverOpen, this)), m_mce(new MceRequest(this)),
      m_launchKey{m_launch, new QTimer(this), QElapsedTimer()}, m_focusKey{m_focus, new QTimer(this), QElapsedTimer()},
      m_callers(nullptr)
{
    Property::registerTypes();
    for (Key* key : {&m_launchKey, &m_focusKey}) {
        key->release->setSingleShot(true);
        // A coarse timer may fire a little early.
        key->release->setTimerType(Qt::PreciseTimer);
        connect(key->release, &QTimer::timeout, this, [this, key] {
            key->device->setState(false, true);
            emit changed();
        });
    }
    m_mce->setDisplayState(m_display);
}

bool DeviceStandIn::start(QString* error)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        *error = QStringLiteral("no system bus: ") + bus.lastError().message();
        return false;
    }
    const auto halExports = QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals;
    const bool registered = bus.registerObject(launchKeyPath, m_launch, halExports)
                            && bus.registerObject(focusKeyPath, m_focus, halExports)
                            && bus.registerObject(lensCoverPath, m_cover, halExports)
                            && bus.registerObject("/com/nokia/mce/request", m_mce, QDBusConnection::ExportAllSlots)
                            && bus.registerObject("/org/mydovid/Device", this, QDBusConnection::ExportAllSlots);
    if (!registered) {
        *error = QStringLiteral("cannot register the device objects");
        return false;
    }
    // A program that ends or dies without saying that its camera window has
    // gone would otherwise leave the keys in front of everything for good.
    m_callers = new QDBusServiceWatcher(QString(), bus, QDBusServiceWatcher::WatchForUnregistration, this);
    connect(m_callers, &QDBusServiceWatcher::serviceUnregistered, this, &DeviceStandIn::forgetCameras);
    // MCE last: a client that sees it may rely on everything else.
    for (const char* name : {"org.freedesktop.Hal", "org.mydovid.Device", "com.nokia.mce"}) {
        if (!bus.registerService(name)) {
            *error = QStringLiteral("cannot own %1: %2").arg(name, bus.lastError().message());
            return false;
        }
    }
    // Last of all, so that a file there tells that the stand-in serves the bus.
    writeCoverFile();
    return true;
}

bool DeviceStandIn::launchKeyPressed() const
{
    return m_launch->state();
}

bool DeviceStandIn::focusKeyPressed() const
{
    return m_focus->state();
}

bool DeviceStandIn::coverOpen() const
{
    return !m_cover->state();
}

QString DeviceStandIn::displayState() const
{
    return m_display;
}

void DeviceStandIn::SetLaunchKey(bool pressed)
{
    setKey(m_launchKey, pressed);
}

void DeviceStandIn::SetFocusKey(bool pressed)
{
    setKey(m_focusKey, pressed);
}

void DeviceStandIn::setKey(Key& key, bool pressed)
{
    // A click with no gap (a script, a touchpad tap) would be released before
    // the camera window, told of the press, asks the key's state.
    key.release->stop();
    if (pressed) {
        key.pressed.start();
    } else if (key.device->state() && key.pressed.isValid() && key.pressed.elapsed() < minimumPressMs) {
        // elapsed() counts whole milliseconds, rounded down.
        key.release->start(int(minimumPressMs - key.pressed.elapsed()) + 1);
        return;
    }
    key.device->setState(pressed, true);
    emit changed();
}

void DeviceStandIn::SetLensCover(bool open)
{
    // The file first: whoever hears of the change may read it at once.
    m_cover->setState(!open, false);
    writeCoverFile();
    m_cover->setState(!open, true);
    emit changed();
}

void DeviceStandIn::SetDisplay(const QString& state)
{
    m_display = state;
    m_mce->setDisplayState(state);
    sendDisplaySignal({state});
    emit changed();
}

void DeviceStandIn::HoldState(const QString& name, bool value)
{
    HalDevice* held = device(name);
    if (!held)
        return;
    for (Key* key : {&m_launchKey, &m_focusKey}) {
        if (key->device == held)
            key->release->stop();
    }
    held->setState(value, false);
    if (held == m_cover)
        writeCoverFile();
    emit changed();
}

void DeviceStandIn::SendBareDisplaySignal()
{
    sendDisplaySignal({});
}

bool DeviceStandIn::cameraShowing() const
{
    return !m_cameras.isEmpty();
}

bool DeviceStandIn::CameraShowing() const
{
    return cameraShowing();
}

QString DeviceStandIn::caller() const
{
    return calledFromDBus() ? message().service() : QString();
}

void DeviceStandIn::ShowKeys()
{
    const QString name = caller();
    if (!name.isEmpty() && m_callers && !m_callers->watchedServices().contains(name)) {
        m_callers->addWatchedService(name);
        // Asked after the watch is in place: a program that left before it
        // would never be heard leaving.
        QDBusConnectionInterface* bus = connection().interface();
        if (bus && !bus->isServiceRegistered(name).value()) {
            m_callers->removeWatchedService(name);
            return;
        }
    }
    ++m_cameras[name];
    emit keysWanted();
}

void DeviceStandIn::CameraGone()
{
    const auto found = m_cameras.find(caller());
    if (found == m_cameras.end())
        return;
    if (--found.value() > 0)
        return;
    m_cameras.erase(found);
    if (m_cameras.isEmpty())
        emit keysFree();
}

void DeviceStandIn::forgetCameras(const QString& caller)
{
    if (m_callers)
        m_callers->removeWatchedService(caller);
    if (m_cameras.remove(caller) && m_cameras.isEmpty())
        emit keysFree();
}

HalDevice* DeviceStandIn::device(const QString& name) const
{
    if (name == QLatin1String("launch"))
        return m_launch;
    if (name == QLatin1String("focus"))
        return m_focus;
    if (name == QLatin1String("cover"))
        return m_cover;
    return nullptr;
}

void DeviceStandIn::writeCoverFile()
{
    // Whole or not at all, so a reader never sees half a word.
    QSaveFile file(m_coverFile);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(m_cover->state() ? "closed\n" : "open\n");
    file.commit();
}

void DeviceStandIn::sendDisplaySignal(const QList<QVariant>& arguments)
{
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/com/nokia/mce/signal"),
                                                     QStringLiteral("com.nokia.mce.signal"),
                                                     QStringLiteral("display_status_ind"));
    signal.setArguments(arguments);
    QDBusConnection::systemBus().send(signal);
}
