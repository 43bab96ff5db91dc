#ifndef DOVID_TEST_FORMPROBE_H
#define DOVID_TEST_FORMPROBE_H

#include <QMap>
#include <QString>
#include <QStringList>

class QErrorMessage;
class QLineEdit;
class QPushButton;
class QWidget;

// Reaching into the add forms the way a user sees them: their fields, their
// buttons and the error windows they open.
namespace FormProbe
{

// The form's one text line that is not the inside of a date or spin box.
QLineEdit* textLine(QWidget* form);
// The push button with exactly this text.
QPushButton* button(QWidget* form, const QString& text);
// Every input of the form as text, in creation order: what the user would see.
QStringList state(QWidget* form);
// The texts of the form's error windows that are showing, oldest first.
QStringList shownErrors(QWidget* form);

// Makes the user folder "<dataRoot>alice" and a "config.xml" holding the
// counters given (the others "0") and the user alice; returns the folder
// without its final "/".
QString makeUserFolder(const QString& dataRoot, const QMap<QString, int>& counters = {});
// The text of a counter element in the data root's "config.xml".
QString counter(const QString& dataRoot, const QString& tag);
// The file names in the user folder.
QStringList filesIn(const QString& folder);

} // namespace FormProbe

#endif
