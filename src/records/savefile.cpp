#include "records/savefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

bool openWholeFile(QSaveFile& file, QFileDevice::Permissions permissions)
{
    // QSaveFile gives a file that is there its old mode, and a new one the
    // umask's, which lets every account read it.
    if (!permissions && !QFileInfo::exists(file.fileName()))
        permissions = ownerOnlyFile;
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

bool keepDamagedCopy(const QString& path, const QByteArray& bytes)
{
    const QString base = path + QStringLiteral(".damaged");
    for (int n = 0; n < 1000; ++n) {
        const QString name = n == 0 ? base : base + QLatin1Char('.') + QString::number(n);
        QFile existing(name);
        if (!existing.exists())
            return saveWholeFile(name, bytes);
        if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes)
            return true;
    }
    return false;
}
