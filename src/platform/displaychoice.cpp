/*
 * Picks Qt's xcb platform before start-up when an X display exists and no platform was chosen.
 */
#include "platform/displaychoice.h"

#include <QByteArray>
#include <QtGlobal>

void DisplayChoice::preferX11()
{
    if (!qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
}
