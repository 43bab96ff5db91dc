#include "records/savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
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
bool isLeftoverOf(const char* entry, const QByteArray& name)
{
    const int suffix = 6;
    if (qstrlen(entry) != size_t(name.size()) + 1 + suffix || qstrncmp(entry, name.constData(), name.size()) != 0)
        return false;
    if (entry[name.size()] != '.')
        return false;
    for (int i = int(name.size()) + 1; i < name.size() + 1 + suffix; ++i) {
        const char c = entry[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    }
    return true;
}

void removeLeftovers(const QString& path)
{
    const QFileInfo target(finalPath(path));
    const QByteArray name = QFile::encodeName(target.fileName());
    const int folder = ::open(QFile::encodeName(target.absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    // Read in place with a buffer on the stack: every save passes here, and a
    // user folder may hold thousands of item files, of which only the
    // names are needed.
    alignas(dirent64) char buffer[4096];
    for (;;) {
        const ssize_t size = ::getdents64(folder, buffer, sizeof buffer);
        if (size <= 0)
            break;
        for (ssize_t offset = 0; offset < size;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + offset);
            offset += entry->d_reclen;
            if (!isLeftoverOf(entry->d_name, name))
                continue;
            // Plain files only, never a link or what it points to.
            struct stat info;
            const bool file = entry->d_type == DT_REG
                || (entry->d_type == DT_UNKNOWN && ::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0
                    && S_ISREG(info.st_mode));
            if (file)
                ::unlinkat(folder, entry->d_name, 0);
        }
    }
    ::close(folder);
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
