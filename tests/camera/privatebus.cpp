/*
 * Runs a private system-type D-Bus daemon for the tests and drives a device program on it.
 * PrivateBus::start writes a bus configuration into its temporary folder and launches dbus-daemon
 * in forked mode. It reads back the daemon's address and PID and exports the address as
 * DBUS_SYSTEM_BUS_ADDRESS, so system-bus connections opened later in this process reach it; the
 * destructor sends the daemon SIGTERM. DeviceProcess launches the device program and waits until
 * its cover file exists and its bus name is registered. It sends blocking method calls through the
 * shared call helper, and stop ends the program and waits for its bus name to leave.
 */
#include "privatebus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include <csignal>
#include <sys/types.h>

PrivateBus::~PrivateBus()
{
    // m_pid stays 0 until start reads a positive PID, so an unstarted or failed bus sends no
    // signal.
    if (m_pid > 0)
        ::kill(static_cast<pid_t>(m_pid), SIGTERM);
}

bool PrivateBus::start(int limitMs)
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    // Fails early when dbus-daemon is not found on PATH or the temporary folder could not be
    // created.
    if (daemon.isEmpty() || !m_dir.isValid())
        return false;
    const QString config = m_dir.filePath(QStringLiteral("system.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The policy allows every user, name and message, so the device program and the code under
    // test can own and call any name; %1 becomes the socket path in the same temporary folder.
    file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                              " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                              "<busconfig>\n"
                              "  <type>system</type>\n"
                              "  <listen>unix:path=%1</listen>\n"
                              "  <auth>EXTERNAL</auth>\n"
                              "  <policy context=\"default\">\n"
                              "    <allow user=\"*\"/>\n"
                              "    <allow own=\"*\"/>\n"
                              "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                              "    <allow receive_sender=\"*\"/>\n"
                              "  </policy>\n"
                              "</busconfig>\n")
                   .arg(m_dir.filePath(QStringLiteral("bus")))
                   .toUtf8());
    file.close();

    QProcess process;
    // With --fork the launched process exits once the daemon is ready, so waitForFinished returns
    // when the bus serves. Both print options write to file descriptor 1, the address first and
    // then the PID.
    process.start(daemon, {QStringLiteral("--config-file=") + config, QStringLiteral("--fork"),
                           QStringLiteral("--print-address=1"), QStringLiteral("--print-pid=1")});
    if (!process.waitForFinished(limitMs) || process.exitCode() != 0)
        return false;
    // Empty lines are skipped, so output of the form address, newline, pid, newline gives two
    // entries: index 0 holds the address and index 1 the PID.
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    if (lines.size() < 2)
        return false;
    m_address = lines.at(0).trimmed();
    // A PID that does not parse becomes 0, which the return below reports as failure.
    m_pid = lines.at(1).trimmed().toLongLong();
    // Set before the result is checked; only connections opened after this point use it.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_address.toUtf8());
    return !m_address.isEmpty() && m_pid > 0;
}

DeviceProcess::~DeviceProcess()
{
    stop();
}

bool DeviceProcess::start(const QString& cover, const QString& display)
{
    // Any earlier run is ended first, so one object drives at most one device program at a time.
    stop();
    // The stand-in writes the file last when it starts: its presence tells
    // that the stand-in serves the bus.
    QFile::remove(coverFile());
    // The program's error output goes straight to the test's own, while its standard output stays
    // with m_process.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{QStringLiteral("--cover-file"),    coverFile(), QStringLiteral("--cover"), cover,
                          QStringLiteral("--display-state"), display};
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without a display the program is told not to open its window; with one, it is sent to that X
    // display through the xcb platform.
    if (m_windowDisplay.isEmpty()) {
        arguments.prepend(QStringLiteral("--no-window"));
    } else {
        environment.insert(QStringLiteral("DISPLAY"), m_windowDisplay);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    }
    m_process.setProcessEnvironment(environment);
    m_process.start(QStringLiteral(DOVID_DEVICE_PROGRAM), arguments);
    if (!m_process.waitForStarted(m_waitLimitMs))
        return false;
    QDBusConnectionInterface* bus = QDBusConnection::systemBus().interface();
    if (!bus)
        return false;
    QElapsedTimer clock;
    clock.start();
    // Polls every 20 ms and gives false if the program exits or the limit passes. It succeeds only
    // when the cover file and the bus name are both present.
    while (clock.elapsed() < m_waitLimitMs && m_process.state() == QProcess::Running) {
        if (QFile::exists(coverFile()) && bus->isServiceRegistered(QStringLiteral("com.nokia.mce")))
            return true;
        QTest::qWait(20);
    }
    return false;
}

void DeviceProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // By its own pid: asked to end, then made to.
    const qint64 pid = m_process.processId();
    // With no valid PID there is nothing to signal.
    if (pid <= 0)
        return;
    ::kill(static_cast<pid_t>(pid), SIGTERM);
    // SIGKILL follows only when SIGTERM has not ended the program within the wait limit.
    if (!m_process.waitForFinished(m_waitLimitMs)) {
        ::kill(static_cast<pid_t>(pid), SIGKILL);
        m_process.waitForFinished(m_waitLimitMs);
    }
    // Until the bus has seen the names go, a caller could still reach them.
    QDBusConnectionInterface* bus = QDBusConnection::systemBus().interface();
    QElapsedTimer clock;
    clock.start();
    // Polls until the bus no longer lists the name or the limit passes; with no bus interface it
    // does not wait at all.
    while (bus && clock.elapsed() < m_waitLimitMs && bus->isServiceRegistered(QStringLiteral("org.freedesktop.Hal")))
        QTest::qWait(20);
}

QString DeviceProcess::coverFile() const
{
    return m_dir.filePath(QStringLiteral("cam_shutter_state"));
}

bool DeviceProcess::call(const QString& method, const QList<QVariant>& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.mydovid.Device"), QStringLiteral("/org/mydovid/Device"), QStringLiteral("org.mydovid.Device"),
        method);
    message.setArguments(arguments);
    // Blocks up to the wait limit. An error reply or a timeout gives a message of another type,
    // and so false.
    return QDBusConnection::systemBus().call(message, QDBus::Block, m_waitLimitMs).type() == QDBusMessage::ReplyMessage;
}

bool DeviceProcess::setLaunchKey(bool pressed)
{
    return call(QStringLiteral("SetLaunchKey"), {pressed});
}

bool DeviceProcess::setFocusKey(bool pressed)
{
    return call(QStringLiteral("SetFocusKey"), {pressed});
}

bool DeviceProcess::setLensCover(bool open)
{
    return call(QStringLiteral("SetLensCover"), {open});
}

bool DeviceProcess::setDisplay(const QString& state)
{
    return call(QStringLiteral("SetDisplay"), {state});
}

bool DeviceProcess::holdState(const QString& device, bool value)
{
    // The device name and the value go as two arguments, in that order.
    return call(QStringLiteral("HoldState"), {device, value});
}

bool DeviceProcess::sendBareDisplaySignal()
{
    // Sent with an empty argument list.
    return call(QStringLiteral("SendBareDisplaySignal"), {});
}
