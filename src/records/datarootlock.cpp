#include "records/datarootlock.h"

#include <QCoreApplication>
#include <QDir>
#include <QSysInfo>

#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Two spellings of one folder share one lock.
QString keyOf(const QString& root)
{
    const QDir dir(root);
    const QString canonical = dir.canonicalPath();
    return canonical.isEmpty() ? QDir::cleanPath(dir.absolutePath()) : canonical;
}

// Only for a person who looks at the file: what holds the root is the
// flock, never these lines.
QByteArray holderLines()
{
    return QByteArray::number(qint64(::getpid())) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n' +
           QSysInfo::machineHostName().toUtf8() + '\n';
}

} // namespace

DataRootLock::DataRootLock(const QString& root)
    : m_path(keyOf(root) + QLatin1Char('/') + fileName()),
      m_lock(m_path, std::chrono::milliseconds(0), FileLock::OnRelease::RemoveFile, holderLines())
{
}

bool DataRootLock::rootUnwritable() const
{
    if (m_lock.trouble() != FileLock::Trouble::OpenFailed)
        return false;
    const int error = m_lock.error();
    if (error != ENOENT && error != EROFS && error != EACCES)
        return false;
    // A lock file that is there but does not open is no root that cannot be
    // written: the next program might open it.
    struct stat info;
    return ::lstat(QFile::encodeName(m_path).constData(), &info) != 0;
}

QString DataRootLock::fileName()
{
    return QStringLiteral(".lock");
}
