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

// Empties the folder open as `dir` and closes it. Every input empties a
// folder or two, so this is plain system calls: QDir's walk, with a file
// information object per entry, cost the sanitized targets more than many of
// the readers they test.
bool emptyFolder(int dir)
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
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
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

QString freshDir(const QString& name)
{
    const QString path = scratchDir() + name + QLatin1Char('/');
    const QByteArray native = QFile::encodeName(path);
    const int dir = open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (dir >= 0 ? !emptyFolder(dir) : !QDir().mkpath(path))
        fail(__FILE__, __LINE__, "cannot make a scratch folder");
    return path;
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
