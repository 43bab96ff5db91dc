#include "records/datarootlock.h"

#include <QDir>
#include <QFile>
#include <QLockFile>

#include <map>
#include <memory>

namespace
{

struct Holder {
    std::unique_ptr<QLockFile> file;
    int users = 0;
};

// The locks this process holds, by root. Destroyed when the process exits,
// also by exit() from a start-up refusal, which removes their files.
std::map<QString, Holder>& heldRoots()
{
    static std::map<QString, Holder> roots;
    return roots;
}

// Two spellings of one folder share one lock.
QString keyOf(const QString& root)
{
    const QDir dir(root);
    const QString canonical = dir.canonicalPath();
    return canonical.isEmpty() ? QDir::cleanPath(dir.absolutePath()) : canonical;
}

} // namespace

DataRootLock::DataRootLock(const QString& root) : m_key(keyOf(root))
{
    std::map<QString, Holder>& roots = heldRoots();
    auto found = roots.find(m_key);
    if (found == roots.end()) {
        auto file = std::make_unique<QLockFile>(m_key + QLatin1Char('/') + fileName());
        // Held for as long as the program runs, so never stale by age: only
        // a lock whose process is gone is taken over.
        file->setStaleLockTime(0);
        if (!file->tryLock(0)) {
            m_elsewhere = file->error() == QLockFile::LockFailedError;
            return;
        }
        // Like every file of the program, its owner's alone.
        QFile::setPermissions(file->fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        found = roots.emplace(m_key, Holder{std::move(file), 0}).first;
    }
    ++found->second.users;
    m_held = true;
}

DataRootLock::~DataRootLock()
{
    if (!m_held)
        return;
    std::map<QString, Holder>& roots = heldRoots();
    const auto found = roots.find(m_key);
    if (found != roots.end() && --found->second.users == 0)
        roots.erase(found);
}

QString DataRootLock::fileName()
{
    return QStringLiteral(".lock");
}
