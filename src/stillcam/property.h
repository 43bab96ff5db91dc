#ifndef DOVID_PROPERTY_H
#define DOVID_PROPERTY_H

#include <QList>
#include <QMetaType>
#include <QString>

class QDBusArgument;

// One entry of a HAL device's "PropertyModified" signal, (sbb) on the bus:
// the key of the property that changed and whether it was removed or added.
// The camera window only has to accept the entries; it reads none of them.
class Property {
public:
    QString key;
    bool removed = false;
    bool added = false;

    // Registers Property and QList<Property> with Qt's meta-types and the
    // D-Bus type system; repeating it is harmless.
    static void registerTypes();
};

QDBusArgument& operator<<(QDBusArgument& argument, const Property& property);
const QDBusArgument& operator>>(const QDBusArgument& argument, Property& property);

Q_DECLARE_METATYPE(Property)

#endif
