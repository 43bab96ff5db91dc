/*
 * Builds, snapshots and compares folders for tests: lay() writes a map of relative paths to
 * contents, tree() reads a folder back into the same map shape, and differences() reports how two
 * such maps differ. A key ending in "/" means an empty folder in both directions, so a tree()
 * result can restore a folder through lay().
 */
#include "fileutil.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <sys/stat.h>

namespace TestFiles
{

int mode(const QString& path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    // The 07777 mask keeps the permission, setuid, setgid and sticky bits and drops the file-type
    // bits, so a plain file of mode 0644 gives 420.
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

bool lay(const QString& folder, const QMap<QString, QByteArray>& files)
{
    QDir(folder).removeRecursively();
    if (!QDir().mkpath(folder))
        return false;
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QString path = folder + QLatin1Char('/') + it.key();
        // A key ending in "/" makes an empty folder and any other key a file, for which write()
        // makes the needed folders; the first failure stops the loop and leaves the folder partly
        // laid.
        if (!(it.key().endsWith('/') ? QDir().mkpath(path) : write(path, it.value())))
            return false;
    }
    return true;
}

QString differences(const QMap<QString, QByteArray>& now, const QMap<QString, QByteArray>& expected)
{
    QStringList lines;
    for (auto it = now.begin(); it != now.end(); ++it) {
        if (!expected.contains(it.key()))
            lines << QStringLiteral("  extra ") + it.key();
        else if (expected.value(it.key()) != it.value())
            lines << QStringLiteral("  changed ") + it.key();
    }
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        if (!now.contains(it.key()))
            lines << QStringLiteral("  missing ") + it.key();
    }
    return lines.join(QLatin1Char('\n'));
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
        // Only files and empty folders get keys; a folder with content is implied by its files'
        // paths, which is enough for lay() to rebuild it.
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

QByteArray sortedAttributes(const QByteArray& xml)
{
    // Only start tags whose attributes are all name="value" with a single space before each match;
    // a tag spaced or quoted otherwise is copied unchanged.
    static const QRegularExpression tag(QStringLiteral("<([A-Za-z_]+)((?: [A-Za-z_]+=\"[^\"]*\")+)(/?>)"));
    static const QRegularExpression attribute(QStringLiteral(" [A-Za-z_]+=\"[^\"]*\""));
    const QString text = QString::fromUtf8(xml);
    QString out;
    qsizetype done = 0;
    for (auto it = tag.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QStringList attributes;
        for (auto a = attribute.globalMatch(m.captured(2)); a.hasNext();)
            attributes.append(a.next().captured(0));
        // Sorting the whole ' name="value"' strings orders by name, since '=' sorts before letters
        // and '_': <a z="1" b="2"/> becomes <a b="2" z="1"/>.
        attributes.sort();
        out +=
            text.mid(done, m.capturedStart() - done) + '<' + m.captured(1) + attributes.join(QString()) + m.captured(3);
        done = m.capturedEnd();
    }
    out += text.mid(done);
    return out.toUtf8();
}

} // namespace TestFiles
