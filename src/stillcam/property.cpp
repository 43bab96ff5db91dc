/*
 * Marshals Property as a D-Bus structure and registers it and its list, so HAL's PropertyModified
 * arguments reach the typed slots.
 */
#include "stillcam/property.h"

#include <QDBusArgument>
#include <QDBusMetaType>

void Property::registerTypes()
{
    qRegisterMetaType<Property>("Property");
    qRegisterMetaType<QList<Property>>("QList<Property>");
    qDBusRegisterMetaType<Property>();
    qDBusRegisterMetaType<QList<Property>>();
}

QDBusArgument& operator<<(QDBusArgument& argument, const Property& property)
{
    argument.beginStructure();
    // Key, removed, added: both operators use the same order, which matches the (sbb) signature.
    argument << property.key << property.removed << property.added;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Property& property)
{
    argument.beginStructure();
    argument >> property.key >> property.removed >> property.added;
    argument.endStructure();
    return argument;
}
