#include "failingrename.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <dlfcn.h>

namespace
{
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

extern "C" int rename(const char* from, const char* to)
{
    if (allowedRenames) {
        const QString name = QFileInfo(QFile::decodeName(to)).fileName();
        auto it = allowedRenames->find(name);
        if (it != allowedRenames->end() && it.value()-- <= 0) {
            errno = EIO;
            return -1;
        }
    }
    using Rename = int (*)(const char*, const char*);
    static const Rename next = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
    return next(from, to);
}
