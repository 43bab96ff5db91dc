#include "fuzzsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Fuzz {

namespace {

bool isDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Empties the folder open as `dir`, but for the entry named `keep` (if not
// null), and closes it. Every input empties a
// folder or two, so this is plain system calls: QDir's walk, with a file
// information object per entry, cost the sanitized targets more than many of
// the readers they test.
bool emptyFolder(int dir, const char* keep = nullptr)
{
    // getdents64 into a buffer on the stack: opendir() would make a 32 KiB
    // piece of memory for every folder.
    alignas(dirent64) char buffer[4096];
    bool ok = true;
    for (;;) {
        const ssize_t size = getdents64(dir, buffer, sizeof buffer);
        if (size < 0)
            ok = false;
        if (size <= 0)
            break;
        for (ssize_t offset = 0; offset < size;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + offset);
            offset += entry->d_reclen;
            const char* const name = entry->d_name;
            if (isDotOrDotDot(name) || (keep && qstrcmp(name, keep) == 0))
                continue;
            if (unlinkat(dir, name, 0) == 0)
                continue;
            const int child = openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
            ok = child >= 0 && emptyFolder(child) && unlinkat(dir, name, AT_REMOVEDIR) == 0 && ok;
        }
    }
    close(dir);
    return ok;
}

} // namespace

QString scratchDir()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/dovid-fuzz-XXXXXX"));
    if (!dir.isValid()) {
        std::fprintf(stderr, "fuzz: no scratch folder under %s\n", qPrintable(QDir::tempPath()));
        std::abort();
    }
    return dir.path() + QLatin1Char('/');
}

QString freshDir(const QString& name, const QString& keep)
{
    const QString path = scratchDir() + name + QLatin1Char('/');
    const QByteArray native = QFile::encodeName(path);
    const QByteArray kept = QFile::encodeName(keep);
    const int dir = open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (dir >= 0 ? !emptyFolder(dir, keep.isEmpty() ? nullptr : kept.constData()) : !QDir().mkpath(path))
        fail(__FILE__, __LINE__, "cannot make a scratch folder");
    return path;
}

int entryCount(const QString& folder)
{
    const int dir = open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (dir < 0)
        return -1;
    alignas(dirent64) char buffer[4096];
    int count = 0;
    for (;;) {
        const ssize_t size = getdents64(dir, buffer, sizeof buffer);
        if (size < 0)
            count = -1;
        if (size <= 0)
            break;
        for (ssize_t offset = 0; offset < size;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + offset);
            offset += entry->d_reclen;
            if (!isDotOrDotDot(entry->d_name))
                ++count;
        }
    }
    close(dir);
    return count;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    // Unbuffered: a buffered file makes and fills a 16 KiB piece of memory
    // for every few bytes it moves.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return false;
    return file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return QByteArray();
    QByteArray bytes = file.readAll();
    if (bytes.isNull())
        bytes = QByteArray("", 0);
    return bytes;
}

void fail(const char* file, int line, const char* what)
{
    std::fprintf(stderr, "fuzz check failed at %s:%d: %s\n", file, line, what);
    std::abort();
}

} // namespace Fuzz
