#include "fuzzsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace Fuzz {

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
    QDir(path).removeRecursively();
    if (!QDir().mkpath(path))
        fail(__FILE__, __LINE__, "cannot make a scratch folder");
    return path;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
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
