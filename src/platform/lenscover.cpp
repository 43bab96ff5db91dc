/*
 * Gives the lens cover's state file: DOVID_LENS_COVER_FILE when set and non-empty, else the fixed
 * sysfs path.
 */
#include "platform/lenscover.h"

QString LensCover::devicePath()
{
    return QStringLiteral("/sys/devices/platform/gpio-switch/cam_shutter/state");
}

QString LensCover::stateFilePath()
{
    const QString chosen = qEnvironmentVariable("DOVID_LENS_COVER_FILE");
    return chosen.isEmpty() ? devicePath() : chosen;
}
