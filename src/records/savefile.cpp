#include "records/savefile.h"

#include <QSaveFile>

bool saveWholeFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions)
{
    QSaveFile file(path);
    // Unbuffered, so that a short write (a full disk, a size limit) shows in
    // write()'s result: a buffered QSaveFile can commit a cut-off file after
    // its flush failed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (permissions && !file.setPermissions(permissions))
        return false;
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}
