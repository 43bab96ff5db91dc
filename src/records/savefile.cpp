#include "records/savefile.h"

#include <QFileInfo>
#include <QSaveFile>

bool openWholeFile(QSaveFile& file, QFileDevice::Permissions permissions)
{
    // QSaveFile gives a file that is there its old mode, and a new one the
    // umask's, which lets every account read it.
    if (!permissions && !QFileInfo::exists(file.fileName()))
        permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Unbuffered, so that a short write (a full disk, a size limit) shows in
    // write()'s result: a buffered QSaveFile can commit a cut-off file after
    // its flush failed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    return !permissions || file.setPermissions(permissions);
}

bool saveWholeFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions)
{
    QSaveFile file(path);
    if (!openWholeFile(file, permissions))
        return false;
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}
