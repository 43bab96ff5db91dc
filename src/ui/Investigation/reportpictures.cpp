#include "ui/Investigation/reportpictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include "records/filebatch.h"
#include "records/investigation.h"
#include "records/xinvestigation.h"

namespace ReportPictures
{

namespace
{

QString cleanAbsolute(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// A file the camera windows of this folder's forms wrote, and that the
// folder holds: a link at its name counts only while it leads to a file
// inside the folder, and then only the link goes.
bool isOwnPicture(const QString& folder, const QString& picture)
{
    const QFileInfo info(cleanAbsolute(picture));
    if (info.absolutePath() != folder)
        return false;
    static const QRegularExpression name(QStringLiteral("^[0-9]+\\.jpg$"));
    if (!name.match(info.fileName()).hasMatch() || !info.isFile())
        return false;
    const QString inside = QFileInfo(folder).canonicalFilePath();
    const QString target = info.canonicalFilePath();
    return !inside.isEmpty() && target.startsWith(inside + QLatin1Char('/'));
}

// Whether `report` names the picture: the same path once cleaned, or
// another path to the same file.
bool names(const QString& report, const QFileInfo& picture)
{
    if (report.isEmpty())
        return false;
    if (cleanAbsolute(report) == picture.absoluteFilePath())
        return true;
    const QString target = QFileInfo(report).canonicalFilePath();
    return !target.isEmpty() && target == picture.canonicalFilePath();
}

} // namespace

QString removable(const QString& userFolder, const QString& picture, const QString& leaving)
{
    if (picture.isEmpty())
        return {};
    const QString folder = cleanAbsolute(userFolder);
    if (!isOwnPicture(folder, picture))
        return {};
    const QFileInfo shown(cleanAbsolute(picture));
    const QString left = leaving.isEmpty() ? QString() : cleanAbsolute(leaving);
    // The names IdGen gives investigation files.
    const QDir dir(folder);
    const QStringList items = dir.entryList({QStringLiteral("inv*.xml")}, QDir::Files);
    for (const QString& name : items) {
        const QString path = dir.filePath(name);
        if (path == left)
            continue;
        Investigation investigation;
        XInvestigation file(&investigation, path);
        if (!file.read() || names(investigation.report(), shown))
            return {};
    }
    return shown.absoluteFilePath();
}

void removeWith(FileBatch& batch, const QString& userFolder, const QString& picture, const QString& leaving)
{
    const QString path = removable(userFolder, picture, leaving);
    if (!path.isEmpty())
        batch.remove(path);
}

bool discard(const QString& userFolder, const QString& picture)
{
    const QString path = removable(userFolder, picture);
    return !path.isEmpty() && QFile::remove(path);
}

} // namespace ReportPictures
