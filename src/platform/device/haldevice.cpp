/*
 * Holds one boolean state for a HAL button device, answers reads of it over the bus and, when
 * asked, announces a change with PropertyModified.
 */
#include "platform/device/haldevice.h"

#include <QDBusConnection>
#include <QDBusMessage>

HalDevice::HalDevice(bool state, QObject* parent) : QObject(parent), m_state(state) {}

bool HalDevice::state() const
{
    return m_state;
}

void HalDevice::setState(bool state, bool announce)
{
    m_state = state;
    if (!announce)
        return;
    Property entry;
    entry.key = QStringLiteral("button.state.value");
    emit PropertyModified(1, {entry});
}

QDBusVariant HalDevice::GetProperty(const QString& key, const QDBusMessage& message)
{
    if (key != QLatin1String("button.state.value")) {
        // The error reply is sent by hand, so the empty variant returned below goes out as no
        // answer.
        message.setDelayedReply(true);
        QDBusConnection::systemBus().send(message.createErrorReply(
            QStringLiteral("org.freedesktop.Hal.NoSuchProperty"), QStringLiteral("No property ") + key));
        return QDBusVariant();
    }
    return QDBusVariant(m_state);
}
