#ifndef DOVID_REPORTPICTURES_H
#define DOVID_REPORTPICTURES_H

#include <QString>

class FileBatch;

// The report pictures of a user folder, and when one may go. A picture is a
// file that a camera window wrote for an investigation form: named after the
// moment of its capture ("1765962307000.jpg"), directly in the user folder.
// Only such a file ever goes, and only while no investigation of the folder
// names it as its report: an investigation file edited by hand may share a
// picture with another one, and a report may name any file, in the folder
// or elsewhere.
namespace ReportPictures
{

// Where `picture` may be removed (its path, cleaned), when it is a report
// picture of `userFolder` (with or without its final "/") that no
// investigation file of the folder names, leaving out the one at `leaving`
// (the item being deleted, or rewritten with another report). Empty, so
// that it stays, when it is anything else: no file, a folder, a name of
// another form, or a link that leads out of the folder; and when an
// investigation file cannot be read, since that one may name it.
QString removable(const QString& userFolder, const QString& picture, const QString& leaving = QString());

// Hands `batch` the removal of `picture` when it is removable(), so that it
// goes with the save of the batch or not at all.
void removeWith(FileBatch& batch, const QString& userFolder, const QString& picture, const QString& leaving);

// Removes `picture` now when it is removable(); true when it went.
bool discard(const QString& userFolder, const QString& picture);

} // namespace ReportPictures

#endif
