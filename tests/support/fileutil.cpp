#include "fileutil.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace TestFiles {

int mode(const QString& path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

QByteArray read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size() && file.flush();
}

QMap<QString, QByteArray> tree(const QString& folder)
{
    QMap<QString, QByteArray> files;
    const QDir base(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        if (!info.isDir())
            files.insert(base.relativeFilePath(path), read(path));
        else if (QDir(path).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            files.insert(base.relativeFilePath(path) + QLatin1Char('/'), QByteArray());
    }
    return files;
}

QString dataPath(const QString& name)
{
    return QStringLiteral(DOVID_TEST_SOURCE_DATA) + QLatin1Char('/') + name;
}

QByteArray hex(const char* digits)
{
    QByteArray clean;
    for (const char* p = digits; *p; ++p) {
        if (!QChar::isSpace(uchar(*p)))
            clean.append(*p);
    }
    return QByteArray::fromHex(clean);
}

} // namespace TestFiles
