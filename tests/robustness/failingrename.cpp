/*
 * Replaces the process's rename and renameat, so that chosen renames fail with EIO. The
 * constructor fills a global map of file names to counts, and the destructor frees it. Each rename
 * onto a listed name uses up one count, fails once the count is spent, and otherwise goes on to
 * the next definition found through dlsym(RTLD_NEXT).
 */
#include "failingrename.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <dlfcn.h>

namespace
{
// Null while no FailingRename exists, so every rename passes straight through.
QMap<QString, int>* allowedRenames = nullptr;
}

FailingRename::FailingRename(const QMap<QString, int>& allowed)
{
    allowedRenames = new QMap<QString, int>(allowed);
}

FailingRename::~FailingRename()
{
    delete allowedRenames;
    allowedRenames = nullptr;
}

namespace
{
// Whether this rename onto `to` is one that is to fail.
bool failsOnto(const char* to)
{
    if (!allowedRenames)
        return false;
    // Matched by file name alone, so "index" matches in any folder.
    const QString name = QFileInfo(QFile::decodeName(to)).fileName();
    auto it = allowedRenames->find(name);
    // Post-decrement: with a count of 1 the first rename passes and leaves 0, the second fails and
    // leaves -1, and every later one fails too.
    if (it == allowedRenames->end() || it.value()-- > 0)
        return false;
    errno = EIO;
    return true;
}
} // namespace

extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to)
{
    if (failsOnto(to))
        return -1;
    using Rename = int (*)(int, const char*, int, const char*);
    // Looked up once, on the first call, as the definition that follows this one in symbol lookup
    // order.
    static const Rename next = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "renameat"));
    return next(fromFolder, from, toFolder, to);
}

extern "C" int rename(const char* from, const char* to)
{
    if (failsOnto(to))
        return -1;
    using Rename = int (*)(const char*, const char*);
    static const Rename next = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
    return next(from, to);
}
