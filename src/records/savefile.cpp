#include "records/savefile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

namespace
{

// Where QSaveFile writes: it follows a link to the file it names.
QString finalPath(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// QSaveFile writes the new file under the file's name, a "." and six letters
// (A-Z, a-z), and renames it over the file when it commits. A process killed
// in between leaves that copy behind, and nothing else would ever remove it.
bool isLeftoverOf(const QString& entry, const QString& name)
{
    const int suffix = 6;
    if (entry.size() != name.size() + 1 + suffix || !entry.startsWith(name))
        return false;
    if (entry.at(name.size()) != QLatin1Char('.'))
        return false;
    for (int i = entry.size() - suffix; i < entry.size(); ++i) {
        const QChar c = entry.at(i);
        if (!((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))))
            return false;
    }
    return true;
}

void removeLeftovers(const QString& path)
{
    const QFileInfo target(finalPath(path));
    const QString name = target.fileName();
    QDir folder = target.absoluteDir();
    // Unsorted: a user folder may hold thousands of item files.
    QDirIterator it(folder.path(), QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    while (it.hasNext()) {
        it.next();
        if (isLeftoverOf(it.fileName(), name))
            folder.remove(it.fileName());
    }
}

// A rename is on the disk only once the folder that holds it is: without
// this, a power loss soon after a save can bring back the old file, or none.
void syncFolder(const QString& path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(finalPath(path)).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

bool openWholeFile(QSaveFile& file, QFileDevice::Permissions permissions)
{
    removeLeftovers(file.fileName());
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

bool commitWholeFile(QSaveFile& file)
{
    if (!file.commit())
        return false;
    // The new file is in place whatever the sync says; a failure to sync is
    // no failed save, and a caller that undid one would lose it.
    syncFolder(file.fileName());
    return true;
}

bool saveWholeFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions)
{
    QSaveFile file(path);
    if (!openWholeFile(file, permissions))
        return false;
    if (file.write(bytes) != bytes.size())
        return false;
    return commitWholeFile(file);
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
