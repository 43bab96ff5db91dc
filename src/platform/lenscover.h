#ifndef DOVID_LENSCOVER_H
#define DOVID_LENSCOVER_H

#include <QString>

// Where the lens cover's state is read. The phone's kernel keeps it in a
// sysfs file; a desktop has none, so DOVID_LENS_COVER_FILE may name another
// file (the device stand-in writes it).
class LensCover {
public:
    static QString devicePath();
    static QString stateFilePath();

private:
    LensCover() = delete;
};

#endif
