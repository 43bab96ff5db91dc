#ifndef DOVID_HALDEVICE_H
#define DOVID_HALDEVICE_H

#include <QDBusMessage>
#include <QDBusVariant>
#include <QList>
#include <QObject>

#include "stillcam/property.h"

// One of the phone's HAL button devices (a camera key or the lens cover) as
// an object on the bus: "GetProperty" answers "button.state.value", and
// "PropertyModified" announces a change of it.
class HalDevice : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Hal.Device")

public:
    explicit HalDevice(bool state, QObject* parent = nullptr);

    bool state() const;
    // Sets the state; `announce` sends "PropertyModified" with one entry for it.
    void setState(bool state, bool announce);

public slots:
    // Unknown keys get an error reply, as HAL gives for a missing property.
    QDBusVariant GetProperty(const QString& key, const QDBusMessage& message);

signals:
    void PropertyModified(int count, QList<Property> properties);

private:
    bool m_state;
};

#endif
