#include "records/filelock.h"

#include <QFile>

#include <cerrno>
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

void drop(const QString& path, const Holder& holder)
{
    // Removed while still locked: a program that opened the file meanwhile
    // finds, once it has the lock, that the name is no longer its file.
    if (holder.removeFile)
        ::unlink(QFile::encodeName(path).constData());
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

bool sameFile(int fd, const QByteArray& name)
{
    struct stat opened;
    struct stat named;
    return ::fstat(fd, &opened) == 0 && ::stat(name.constData(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

// One try at the lock on the file that `name` stands for now.
Attempt tryTake(const QByteArray& name, int* fd)
{
    // A few rounds at most: each one lost means that another holder left
    // and removed the file in between.
    for (int round = 0; round < 8; ++round) {
        int opened = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
        // A lock file that cannot be written still locks.
        if (opened < 0 && errno == EACCES)
            opened = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (opened < 0)
            return Attempt::Failed;
        if (::flock(opened, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(opened);
            if (error == EWOULDBLOCK || error == EINTR)
                return Attempt::Busy;
            return Attempt::Failed;
        }
        if (sameFile(opened, name)) {
            *fd = opened;
            return Attempt::Taken;
        }
        ::close(opened);
    }
    return Attempt::Failed;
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
        Attempt attempt = tryTake(name, &fd);
        while (attempt == Attempt::Busy && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            attempt = tryTake(name, &fd);
        }
        if (attempt != Attempt::Taken) {
            m_elsewhere = attempt == Attempt::Busy;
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
