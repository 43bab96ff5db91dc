#ifndef DOVID_PRIVATEBUS_H
#define DOVID_PRIVATEBUS_H

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A system-type D-Bus daemon of the test's own, on a socket in a temporary
// folder, allowing everything. DBUS_SYSTEM_BUS_ADDRESS points at it from
// start() on, so it must start before the process's first system-bus
// connection. The daemon is stopped by its PID when the object goes.
class PrivateBus {
public:
    PrivateBus() = default;
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // Waits up to `limitMs` for the daemon to serve.
    bool start(int limitMs = 10000);
    QString address() const { return m_address; }

private:
    QTemporaryDir m_dir;
    QString m_address;
    qint64 m_pid = 0;
};

// The device stand-in program on the private bus, with its lens-cover state
// file in a folder of its own. It runs without its window unless it is given
// an X display for it; its control object is reached over the bus.
class DeviceProcess {
public:
    DeviceProcess() = default;
    ~DeviceProcess();
    DeviceProcess(const DeviceProcess&) = delete;
    DeviceProcess& operator=(const DeviceProcess&) = delete;

    // Starts it with the cover ("open"/"closed") and display ("on"/"off")
    // given; true once its services are on the bus.
    bool start(const QString& cover = QStringLiteral("open"), const QString& display = QStringLiteral("on"));
    void stop();
    QString coverFile() const;
    // The X display the next start() shows the Phone keys window on; empty
    // (the default): no window.
    void setWindowDisplay(const QString& display) { m_windowDisplay = display; }
    // How long start(), stop() and the control calls wait for the stand-in
    // at most; each ends as soon as the stand-in is there, gone or answers.
    void setWaitLimit(int ms) { m_waitLimitMs = ms; }

    // The control calls; true when the stand-in answered.
    bool setLaunchKey(bool pressed);
    bool setFocusKey(bool pressed);
    bool setLensCover(bool open);
    bool setDisplay(const QString& state);
    bool holdState(const QString& device, bool value);
    bool sendBareDisplaySignal();

private:
    bool call(const QString& method, const QList<QVariant>& arguments);

    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_windowDisplay;
    int m_waitLimitMs = 25000;
};

#endif
