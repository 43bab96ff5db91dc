#include "killpoint.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <signal.h>
#include <string>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

namespace
{

const char kFolderVariable[] = "DOVID_KILL_FOLDER";
const char kAtVariable[] = "DOVID_KILL_AT";

// Made once, on the first call that could count, and never freed: calls
// still come while the process ends.
struct State {
    bool active = false;
    // Each without a final "/".
    std::vector<std::string> folders;
    // The number of the call to kill before; 0 or less only counts, since before() kills only when
    // it is above 0.
    long at = 0;
    // Atomic so that threads racing through before() each get their own number; `lock` guards only
    // `calls`.
    std::atomic<long> count{0};
    std::mutex lock;
    std::vector<std::string> calls;
};

State& state()
{
    static State* const made = [] {
        auto* s = new State;
        const char* folder = std::getenv(kFolderVariable);
        const char* at = std::getenv(kAtVariable);
        if (folder && *folder == '/' && at) {
            s->active = true;
            // Absolute paths, one after the other, each ended by a newline
            // (no path of the tests holds one).
            std::string list = folder;
            size_t from = 0;
            while (from < list.size()) {
                size_t end = list.find('\n', from);
                if (end == std::string::npos)
                    end = list.size();
                std::string one = list.substr(from, end - from);
                // Final slashes are dropped so that insideOne() can look for '/' right after the
                // folder; a lone "/" is kept.
                while (one.size() > 1 && one.back() == '/')
                    one.pop_back();
                // Empty or relative entries, such as from two newlines in a row, are skipped.
                if (!one.empty() && one.front() == '/')
                    s->folders.push_back(one);
                from = end + 1;
            }
            // A value that is not a number gives 0 from strtol, which only counts.
            s->at = std::strtol(at, nullptr, 10);
        }
        return s;
    }();
    return *made;
}

// The path a descriptor stands for, as the kernel names it; empty when it
// has none (a pipe, a socket).
std::string pathOf(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    // readlink does not end the text with a zero, so its returned length bounds the copy; a target
    // not starting with '/', such as a pipe's "pipe:[...]" name, counts as no path.
    const ssize_t size = ::readlink(link, target, sizeof target - 1);
    if (size <= 0 || target[0] != '/')
        return {};
    return std::string(target, size_t(size));
}

// `path` as an absolute path, relative ones taken from `folder` (a
// descriptor or AT_FDCWD).
std::string absolute(int folder, const char* path)
{
    if (!path)
        return {};
    if (*path == '/')
        return path;
    std::string base;
    if (folder == AT_FDCWD) {
        char cwd[4096];
        if (::getcwd(cwd, sizeof cwd))
            base = cwd;
    } else {
        base = pathOf(folder);
    }
    // An unknown base gives an empty path, which inside() never matches, so the call is not
    // counted.
    if (base.empty())
        return {};
    return base + '/' + path;
}

bool insideOne(const std::string& f, const std::string& path)
{
    // Matches the folder itself or anything below it but not a sibling sharing its prefix: with f
    // = "/t/a", "/t/a" and "/t/a/x" match and "/t/ab" does not.
    return !path.empty() && path.compare(0, f.size(), f) == 0 && (path.size() == f.size() || path[f.size()] == '/');
}

bool inside(const State& s, const std::string& path)
{
    for (const std::string& f : s.folders) {
        if (insideOne(f, path))
            return true;
    }
    return false;
}

// Relative to the folder when there is one; with several, relative to the
// folder that holds them all, so that the lines tell them apart.
std::string shown(const State& s, const std::string& path)
{
    if (path.empty())
        return "?";
    if (!inside(s, path))
        return path;
    if (s.folders.size() == 1) {
        const std::string& f = s.folders.front();
        // The folder itself shows as "."; with f = "/t/a", "/t/a/x/y" shows as "x/y".
        return path.size() == f.size() ? std::string(".") : path.substr(f.size() + 1);
    }
    std::string common = s.folders.front();
    for (const std::string& f : s.folders) {
        // Cuts `common` back a component at a time until every folder lies inside it: "/t/a/b" and
        // "/t/c" give "/t/a", then "/t".
        while (!common.empty() && !insideOne(common, f))
            common = common.substr(0, common.rfind('/'));
    }
    // When the folders share only the root, `common` ends empty and the full path is shown.
    return common.empty() || path.size() == common.size() ? path : path.substr(common.size() + 1);
}

// Called before every call that may change a file: counts it when it
// changes one inside the folder, and ends the process when it is the one.
void before(const char* call, const std::string& path, const std::string& other = {})
{
    State& s = state();
    // A rename or link counts when either side is inside, so a move into or out of the folders
    // counts too.
    if (!s.active || !(inside(s, path) || inside(s, other)))
        return;
    // Numbers start at 1: with at = 3 the first two calls go through and the third is never made.
    const long n = ++s.count;
    {
        std::lock_guard<std::mutex> hold(s.lock);
        std::string line = std::string(call) + ' ' + shown(s, path);
        if (!other.empty())
            line += " -> " + shown(s, other);
        s.calls.push_back(line);
    }
    if (s.at > 0 && n == s.at) {
        const pid_t self = ::getpid();
        if (self > 0)
            ::kill(self, SIGKILL);
        // The pause loop means the counted call is never handed on, even if the signal arrives
        // only after kill() returns.
        for (;;)
            ::pause();
    }
}

void beforeOnFd(const char* call, int fd)
{
    // Checking `active` first spares the /proc lookup on every write when no kill point is set.
    if (state().active)
        before(call, pathOf(fd));
}

bool changes(int flags)
{
    // Read-only opens without O_CREAT or O_TRUNC are not counted; O_RDONLY with O_TRUNC still
    // counts.
    return (flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC)) != 0;
}

void beforeOpen(const char* call, int folder, const char* path, int flags)
{
    if (state().active && changes(flags))
        before(call, absolute(folder, path));
}

bool takesMode(int flags)
{
    // O_TMPFILE includes O_DIRECTORY's bit, so the whole mask is compared and O_DIRECTORY alone
    // takes no mode.
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

template <class F> F next(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

} // namespace

namespace KillPoint
{

QProcessEnvironment environment(QProcessEnvironment base, const QString& folder, int at)
{
    return environment(base, QStringList{folder}, at);
}

QProcessEnvironment environment(QProcessEnvironment base, const QStringList& folders, int at)
{
    // Folders are joined by newlines, the separator state() splits the variable on in the child.
    base.insert(QString::fromLatin1(kFolderVariable), folders.join(QLatin1Char('\n')));
    base.insert(QString::fromLatin1(kAtVariable), QString::number(at));
    return base;
}

QStringList calls()
{
    // Reads this process's own list; the parent gets a child's list from its standard output
    // through finish().
    State& s = state();
    std::lock_guard<std::mutex> hold(s.lock);
    QStringList lines;
    for (const std::string& line : s.calls)
        lines << QString::fromStdString(line);
    return lines;
}

Run finish(QProcess& child)
{
    Run run;
    // A child still running after two minutes is killed and reported with finished false and
    // status -1.
    if (!child.waitForFinished(120000)) {
        const qint64 pid = child.processId();
        if (pid > 0)
            ::kill(pid_t(pid), SIGKILL);
        child.waitForFinished(10000);
        return run;
    }
    run.finished = true;
    // CrashExit covers the kill-point SIGKILL and any other crash; the status is then -1 instead
    // of an exit code.
    run.killed = child.exitStatus() == QProcess::CrashExit;
    run.status = run.killed ? -1 : child.exitCode();
    // Empty lines are dropped, so a child that printed nothing gives an empty list.
    run.calls = QString::fromUtf8(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    run.errors = QString::fromUtf8(child.readAllStandardError());
    return run;
}

} // namespace KillPoint

// The stand-ins. Each one counts its call, then hands it on unchanged to
// the next definition (the C library's, or a sanitizer's in front of it).

// An open() of the C library: its mode comes only with O_CREAT or O_TMPFILE.
#define DOVID_OPEN_STANDIN(name, parameters, folder, arguments)                                                        \
    extern "C" int name parameters                                                                                     \
    {                                                                                                                  \
        mode_t mode = 0;                                                                                               \
        if (takesMode(flags)) {                                                                                        \
            va_list args;                                                                                              \
            va_start(args, flags);                                                                                     \
            mode = mode_t(va_arg(args, int));                                                                          \
            va_end(args);                                                                                              \
        }                                                                                                              \
        beforeOpen(#name, folder, path, flags);                                                                        \
        static const auto real = next<int(*) parameters>(#name);                                                       \
        return real arguments;                                                                                         \
    }

DOVID_OPEN_STANDIN(open, (const char* path, int flags, ...), AT_FDCWD, (path, flags, mode))
DOVID_OPEN_STANDIN(open64, (const char* path, int flags, ...), AT_FDCWD, (path, flags, mode))
DOVID_OPEN_STANDIN(openat, (int folder, const char* path, int flags, ...), folder, (folder, path, flags, mode))
DOVID_OPEN_STANDIN(openat64, (int folder, const char* path, int flags, ...), folder, (folder, path, flags, mode))

// A call of the C library counted by `counted`, then handed on.
#define DOVID_STANDIN(result, name, parameters, arguments, counted)                                                    \
    extern "C" result name parameters                                                                                  \
    {                                                                                                                  \
        counted;                                                                                                       \
        static const auto real = next<result(*) parameters>(#name);                                                    \
        return real arguments;                                                                                         \
    }

DOVID_STANDIN(int, creat, (const char* path, mode_t mode), (path, mode),
              beforeOpen("creat", AT_FDCWD, path, O_CREAT | O_WRONLY | O_TRUNC))
DOVID_STANDIN(int, creat64, (const char* path, mode_t mode), (path, mode),
              beforeOpen("creat64", AT_FDCWD, path, O_CREAT | O_WRONLY | O_TRUNC))
DOVID_STANDIN(ssize_t, write, (int fd, const void* data, size_t size), (fd, data, size), beforeOnFd("write", fd))
DOVID_STANDIN(ssize_t, pwrite, (int fd, const void* data, size_t size, off_t at), (fd, data, size, at),
              beforeOnFd("pwrite", fd))
DOVID_STANDIN(ssize_t, pwrite64, (int fd, const void* data, size_t size, off64_t at), (fd, data, size, at),
              beforeOnFd("pwrite64", fd))
DOVID_STANDIN(ssize_t, writev, (int fd, const struct iovec* pieces, int count), (fd, pieces, count),
              beforeOnFd("writev", fd))
DOVID_STANDIN(ssize_t, sendfile, (int to, int from, off_t* at, size_t size), (to, from, at, size),
              beforeOnFd("sendfile", to))
DOVID_STANDIN(int, ftruncate, (int fd, off_t size), (fd, size), beforeOnFd("ftruncate", fd))
DOVID_STANDIN(int, ftruncate64, (int fd, off64_t size), (fd, size), beforeOnFd("ftruncate64", fd))
DOVID_STANDIN(int, truncate, (const char* path, off_t size), (path, size), before("truncate", absolute(AT_FDCWD, path)))
DOVID_STANDIN(int, fsync, (int fd), (fd), beforeOnFd("fsync", fd))
DOVID_STANDIN(int, fdatasync, (int fd), (fd), beforeOnFd("fdatasync", fd))
DOVID_STANDIN(int, fchmod, (int fd, mode_t mode), (fd, mode), beforeOnFd("fchmod", fd))
DOVID_STANDIN(int, chmod, (const char* path, mode_t mode), (path, mode), before("chmod", absolute(AT_FDCWD, path)))
DOVID_STANDIN(int, fchmodat, (int folder, const char* path, mode_t mode, int flags), (folder, path, mode, flags),
              before("fchmodat", absolute(folder, path)))
DOVID_STANDIN(int, rename, (const char* from, const char* to), (from, to),
              before("rename", absolute(AT_FDCWD, from), absolute(AT_FDCWD, to)))
DOVID_STANDIN(int, renameat, (int fromFolder, const char* from, int toFolder, const char* to),
              (fromFolder, from, toFolder, to), before("renameat", absolute(fromFolder, from), absolute(toFolder, to)))
DOVID_STANDIN(int, renameat2, (int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags),
              (fromFolder, from, toFolder, to, flags),
              before("renameat2", absolute(fromFolder, from), absolute(toFolder, to)))
DOVID_STANDIN(int, link, (const char* from, const char* to), (from, to),
              before("link", absolute(AT_FDCWD, from), absolute(AT_FDCWD, to)))
DOVID_STANDIN(int, linkat, (int fromFolder, const char* from, int toFolder, const char* to, int flags),
              (fromFolder, from, toFolder, to, flags),
              before("linkat", absolute(fromFolder, from), absolute(toFolder, to)))
DOVID_STANDIN(int, symlink, (const char* target, const char* path), (target, path),
              before("symlink", absolute(AT_FDCWD, path)))
DOVID_STANDIN(int, symlinkat, (const char* target, int folder, const char* path), (target, folder, path),
              before("symlinkat", absolute(folder, path)))
DOVID_STANDIN(int, unlink, (const char* path), (path), before("unlink", absolute(AT_FDCWD, path)))
DOVID_STANDIN(int, unlinkat, (int folder, const char* path, int flags), (folder, path, flags),
              before("unlinkat", absolute(folder, path)))
DOVID_STANDIN(int, remove, (const char* path), (path), before("remove", absolute(AT_FDCWD, path)))
DOVID_STANDIN(int, rmdir, (const char* path), (path), before("rmdir", absolute(AT_FDCWD, path)))
DOVID_STANDIN(int, mkdir, (const char* path, mode_t mode), (path, mode), before("mkdir", absolute(AT_FDCWD, path)))
DOVID_STANDIN(int, mkdirat, (int folder, const char* path, mode_t mode), (folder, path, mode),
              before("mkdirat", absolute(folder, path)))
