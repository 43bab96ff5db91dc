#include "records/filelock.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{

struct Holder {
    int fd = -1;
    int users = 0;
    bool removeFile = false;
};

// Whether `name` is, without following a link, the file open on `fd`.
bool sameFile(int fd, const QByteArray& name)
{
    struct stat opened;
    struct stat named;
    return ::fstat(fd, &opened) == 0 && ::lstat(name.constData(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

void drop(const QString& path, const Holder& holder)
{
    // Removed while still locked: a program that opened the file meanwhile
    // finds, once it has the lock, that the name is no longer its file. A
    // name that no longer stands for this file is someone else's now.
    if (holder.removeFile) {
        const QByteArray name = QFile::encodeName(path);
        if (sameFile(holder.fd, name))
            ::unlink(name.constData());
    }
    ::close(holder.fd);
}

// The locks this process holds, by file. Destroyed when the process exits,
// also by exit() from a start-up refusal, which removes the files that go
// with their lock.
struct HeldFiles {
    std::map<QString, Holder> files;
    ~HeldFiles()
    {
        for (const auto& [path, holder] : files)
            drop(path, holder);
    }
};

std::map<QString, Holder>& heldFiles()
{
    static HeldFiles held;
    return held.files;
}

enum class Attempt { Taken, Busy, Failed };

struct Outcome {
    Attempt attempt = Attempt::Failed;
    FileLock::Trouble trouble = FileLock::Trouble::None;
    int error = 0;
};

Outcome failed(FileLock::Trouble trouble, int error = 0)
{
    return Outcome{Attempt::Failed, trouble, error};
}

// What keeps the entry `info` from being a lock file of this program's.
FileLock::Trouble troubleOf(const struct stat& info)
{
    if (S_ISLNK(info.st_mode))
        return FileLock::Trouble::Link;
    if (S_ISDIR(info.st_mode))
        return FileLock::Trouble::Folder;
    if (!S_ISREG(info.st_mode))
        return FileLock::Trouble::NotPlainFile;
    if (info.st_uid != ::geteuid())
        return FileLock::Trouble::NotOwned;
    // Written through another name, the lock would change a file elsewhere.
    if (info.st_nlink > 1)
        return FileLock::Trouble::OtherNames;
    return FileLock::Trouble::None;
}

// One try at the lock on the file that `name` stands for now.
Outcome tryTake(const QByteArray& name, int* fd)
{
    // Opened without blocking (a fifo swapped in would wait for a writer)
    // and never through a link; the checks before the open keep it from
    // other kinds of entry, the checks after it hold for what was opened,
    // whatever was put at the name in between.
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    // A few rounds at most: each one lost means that another holder left
    // and removed the file in between.
    for (int round = 0; round < 8; ++round) {
        struct stat named;
        if (::lstat(name.constData(), &named) == 0) {
            const FileLock::Trouble trouble = troubleOf(named);
            if (trouble != FileLock::Trouble::None)
                return failed(trouble);
        } else if (errno != ENOENT) {
            return failed(FileLock::Trouble::OpenFailed, errno);
        }
        int opened = ::open(name.constData(), O_RDWR | O_CREAT | flags, S_IRUSR | S_IWUSR);
        int error = errno;
        // A lock file that cannot be written still locks.
        if (opened < 0 && (error == EACCES || error == EROFS)) {
            opened = ::open(name.constData(), O_RDONLY | flags);
            // No file to fall back on: why none could be made is the answer.
            if (opened < 0 && errno != ENOENT)
                error = errno;
        }
        if (opened < 0) {
            if (error == ELOOP)
                return failed(FileLock::Trouble::Link);
            if (error == EISDIR)
                return failed(FileLock::Trouble::Folder);
            return failed(FileLock::Trouble::OpenFailed, error);
        }
        struct stat info;
        if (::fstat(opened, &info) != 0) {
            error = errno;
            ::close(opened);
            return failed(FileLock::Trouble::OpenFailed, error);
        }
        // Removed since the open: the next round opens what is there now.
        if (info.st_nlink == 0) {
            ::close(opened);
            continue;
        }
        const FileLock::Trouble trouble = troubleOf(info);
        if (trouble != FileLock::Trouble::None) {
            ::close(opened);
            return failed(trouble);
        }
        if (::flock(opened, LOCK_EX | LOCK_NB) != 0) {
            error = errno;
            ::close(opened);
            if (error == EWOULDBLOCK || error == EINTR)
                return Outcome{Attempt::Busy, FileLock::Trouble::HeldElsewhere, 0};
            return failed(FileLock::Trouble::OpenFailed, error);
        }
        if (sameFile(opened, name)) {
            *fd = opened;
            return Outcome{Attempt::Taken, FileLock::Trouble::None, 0};
        }
        ::close(opened);
    }
    return failed(FileLock::Trouble::Unsteady);
}

void replaceContent(int fd, const QByteArray& content)
{
    if (::ftruncate(fd, 0) != 0)
        return;
    qint64 written = 0;
    while (written < content.size()) {
        const ssize_t step = ::pwrite(fd, content.constData() + written, size_t(content.size() - written), written);
        if (step < 0 && errno == EINTR)
            continue;
        if (step <= 0)
            return;
        written += step;
    }
}

} // namespace

FileLock::FileLock(const QString& path, std::chrono::milliseconds wait, OnRelease onRelease, const QByteArray& content)
    : m_path(path)
{
    std::map<QString, Holder>& files = heldFiles();
    auto found = files.find(path);
    if (found == files.end()) {
        const QByteArray name = QFile::encodeName(path);
        const auto deadline = std::chrono::steady_clock::now() + wait;
        int fd = -1;
        Outcome outcome = tryTake(name, &fd);
        while (outcome.attempt == Attempt::Busy && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            outcome = tryTake(name, &fd);
        }
        if (outcome.attempt != Attempt::Taken) {
            m_trouble = outcome.trouble;
            m_error = outcome.error;
            return;
        }
        // Like every file of the program, its owner's alone.
        ::fchmod(fd, S_IRUSR | S_IWUSR);
        if (!content.isEmpty())
            replaceContent(fd, content);
        found = files.emplace(path, Holder{fd, 0, onRelease == OnRelease::RemoveFile}).first;
    }
    ++found->second.users;
    m_held = true;
}

FileLock::~FileLock()
{
    release();
}

QString FileLock::reason() const
{
    const auto say = [](const char* text) { return QCoreApplication::translate("FileLock", text); };
    switch (m_trouble) {
    case Trouble::None:
        break;
    case Trouble::HeldElsewhere:
        return say("another running program holds it");
    case Trouble::Link:
        return say("it is a symbolic link");
    case Trouble::Folder:
        return say("it is a folder");
    case Trouble::NotPlainFile:
        return say("it is not a plain file");
    case Trouble::NotOwned:
        return say("it belongs to another user");
    case Trouble::OtherNames:
        return say("it is a file with another name too (a hard link)");
    case Trouble::Unsteady:
        return say("it was replaced again and again while it was being opened");
    case Trouble::OpenFailed:
        return say("it cannot be opened (%1)").arg(QString::fromLocal8Bit(std::strerror(m_error)));
    }
    return QString();
}

void FileLock::release()
{
    if (!m_held)
        return;
    m_held = false;
    std::map<QString, Holder>& files = heldFiles();
    const auto found = files.find(m_path);
    if (found != files.end() && --found->second.users == 0) {
        drop(found->first, found->second);
        files.erase(found);
    }
}
