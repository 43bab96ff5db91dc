#include "records/datarootlock.h"

#include <QCoreApplication>
#include <QDir>
#include <QSysInfo>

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
    : m_lock(keyOf(root) + QLatin1Char('/') + fileName(), std::chrono::milliseconds(0), FileLock::OnRelease::RemoveFile,
             holderLines())
{
}

QString DataRootLock::fileName()
{
    return QStringLiteral(".lock");
}
