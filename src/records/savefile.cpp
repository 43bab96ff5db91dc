#include "records/savefile.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The file a save replaces: a link is followed to the file it names.
QString finalPath(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// The copy of a save of the file `name` is ".NAME.dovid-save-" and eight hex
// digits: hidden, and named so that no copy a person makes looks like it.
const char kCopyMark[] = ".dovid-save-";
const int kCopyDigits = 8;

QByteArray copyPrefix(const QByteArray& name)
{
    return '.' + name + kCopyMark;
}

bool hexDigits(const char* digits)
{
    if (qstrlen(digits) != size_t(kCopyDigits))
        return false;
    for (const char* c = digits; *c; ++c) {
        if (!((*c >= '0' && *c <= '9') || (*c >= 'a' && *c <= 'f')))
            return false;
    }
    return true;
}

// With an empty `prefix`, a copy of any file: a ".", a name of at least one
// character, the mark and the digits.
bool isCopy(const char* entry, const QByteArray& prefix)
{
    const size_t length = qstrlen(entry);
    if (prefix.isEmpty()) {
        const size_t mark = sizeof kCopyMark - 1;
        return length > 1 + mark + kCopyDigits && entry[0] == '.' &&
               qstrncmp(entry + length - kCopyDigits - mark, kCopyMark, uint(mark)) == 0 &&
               hexDigits(entry + length - kCopyDigits);
    }
    return length == size_t(prefix.size()) + kCopyDigits && qstrncmp(entry, prefix.constData(), prefix.size()) == 0 &&
           hexDigits(entry + prefix.size());
}

// A copy is left over when it is a plain file (never a link or what it
// points to) that no running save holds locked; it is removed while this
// holds the lock, so a save that only now made it finds it gone.
void removeIfLeftover(int folder, const char* entry)
{
    const int fd = ::openat(folder, entry, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat held;
    struct stat named;
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(folder, entry, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev &&
        named.st_ino == held.st_ino)
        ::unlinkat(folder, entry, 0);
    ::close(fd);
}

// A process killed between making its copy and the rename leaves the copy
// behind, and nothing else would ever remove it. An empty `name` stands for
// every file of the folder.
void removeLeftovers(int folder, const QByteArray& name)
{
    // A descriptor of its own: reading the entries moves it on.
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    // Read in place with a buffer on the stack: every save passes here, and a
    // user folder may hold thousands of item files, of which only the
    // names are needed.
    alignas(dirent64) char buffer[4096];
    const QByteArray prefix = name.isEmpty() ? QByteArray() : copyPrefix(name);
    for (;;) {
        const ssize_t size = ::getdents64(fd, buffer, sizeof buffer);
        if (size <= 0)
            break;
        for (ssize_t offset = 0; offset < size;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + offset);
            offset += entry->d_reclen;
            if ((entry->d_type == DT_REG || entry->d_type == DT_UNKNOWN) && isCopy(entry->d_name, prefix))
                removeIfLeftover(folder, entry->d_name);
        }
    }
    ::close(fd);
}

// The mode bits that `permissions` stand for; the user's bits are the
// owner's, as Qt sets them.
mode_t modeOf(QFileDevice::Permissions permissions)
{
    const int p = int(permissions);
    return mode_t((((p >> 12) | (p >> 8)) & 7) << 6 | ((p >> 4) & 7) << 3 | (p & 7));
}

} // namespace

SaveFile::SaveFile(const QString& path)
{
    const QFileInfo target(finalPath(path));
    m_folderPath = QFile::encodeName(target.absolutePath());
    m_target = QFile::encodeName(target.fileName());
}

SaveFile::~SaveFile()
{
    cancel();
}

bool SaveFile::open(QFileDevice::Permissions permissions)
{
    if (m_folder >= 0)
        return false;
    m_folder = ::open(m_folderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_folder < 0)
        return false;
    // A file that is there keeps its mode, a new one is the owner's alone
    // whatever the umask would allow; a folder or a device is never replaced.
    mode_t mode = permissions ? modeOf(permissions) : mode_t(0600);
    struct stat old;
    if (::fstatat(m_folder, m_target.constData(), &old, 0) == 0) {
        if (!S_ISREG(old.st_mode)) {
            cancel();
            return false;
        }
        if (!permissions)
            mode = old.st_mode & 0777;
    }
    removeLeftovers(m_folder, m_target);

    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        const QByteArray digits = QByteArray::number(QRandomGenerator::global()->generate(), 16);
        m_copy = copyPrefix(m_target) + digits.rightJustified(kCopyDigits, '0');
        const int fd =
            ::openat(m_folder, m_copy.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            break;
        // Another save's sweep may have taken the copy for a leftover in the
        // moment before it was locked; it is then gone, and a new one is made.
        int locked;
        while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        struct stat made;
        if (locked == 0 && ::fstat(fd, &made) == 0 && made.st_nlink > 0)
            m_fd = fd;
        else
            ::close(fd);
    }
    if (m_fd < 0) {
        cancel();
        return false;
    }
    m_device.setFileName(QFile::decodeName(m_folderPath + '/' + m_copy));
    if (::fchmod(m_fd, mode) != 0 || !m_device.open(m_fd, QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        cancel();
        return false;
    }
    return true;
}

bool SaveFile::sync()
{
    return m_fd >= 0 && m_device.error() == QFileDevice::NoError && ::fsync(m_fd) == 0;
}

QString SaveFile::copyPath() const
{
    return m_copy.isEmpty() ? QString() : QFile::decodeName(m_folderPath + '/' + m_copy);
}

bool SaveFile::commit()
{
    // A write that failed part-way leaves a copy that is cut off.
    if (!m_device.isOpen() || m_device.error() != QFileDevice::NoError) {
        cancel();
        return false;
    }
    m_device.close();
    if (::fsync(m_fd) != 0 || ::renameat(m_folder, m_copy.constData(), m_folder, m_target.constData()) != 0) {
        cancel();
        return false;
    }
    ::close(m_fd);
    m_fd = -1;
    // A rename is on the disk only once the folder that holds it is: without
    // this, a power loss soon after a save can bring back the old file, or
    // none. The new file is in place whatever the sync says; a failure to
    // sync is no failed save, and a caller that undid one would lose it.
    ::fsync(m_folder);
    cancel();
    return true;
}

void SaveFile::cancel()
{
    m_device.close();
    if (m_fd >= 0) {
        ::unlinkat(m_folder, m_copy.constData(), 0);
        ::close(m_fd);
        m_fd = -1;
    }
    if (m_folder >= 0) {
        ::close(m_folder);
        m_folder = -1;
    }
}

void syncFoldersOf(const QStringList& files)
{
    QSet<QString> synced;
    for (const QString& file : files) {
        const QString folder = QFileInfo(file).absolutePath();
        if (synced.contains(folder))
            continue;
        synced.insert(folder);
        const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            continue;
        ::fsync(fd);
        ::close(fd);
    }
}

void removeLeftoverCopies(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    removeLeftovers(fd, QByteArray());
    ::close(fd);
}

bool isSaveCopyOf(const QString& entry, const QString& name)
{
    return !name.isEmpty() && isCopy(QFile::encodeName(entry).constData(), copyPrefix(QFile::encodeName(name)));
}

bool saveWholeFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions)
{
    SaveFile file(path);
    return file.open(permissions) && file.device().write(bytes) == bytes.size() && file.commit();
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
