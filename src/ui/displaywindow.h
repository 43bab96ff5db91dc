#ifndef DOVID_DISPLAYWINDOW_H
#define DOVID_DISPLAYWINDOW_H

#include <QString>

#include <QSize>

class QGridLayout;
class QLabel;
class QObject;
class QWidget;

// What the read-only windows share: how one window opens another over
// itself, how an item is read for showing, and how a stored value is shown.
namespace DisplayWindow
{

// The grid of a view's captions, values and buttons. It lies on a page that
// scrolls vertically inside `view`, so a view with a long value keeps to the
// height of its screen and every value and button can still be reached;
// nothing scrolls sideways, since the values wrap to the window's width.
QGridLayout* scrollingGrid(QWidget* view);

// The size a window may take on its screen: the screen's available size,
// less the frame that the window manager draws around the window's opener,
// as it will around the window.
QSize availableRoom(const QWidget* window);

// Shows `window` as a stacked window over its parent, deleted when closed.
// Returns at once.
void open(QWidget* window);

// Opens the appointment of the file at `path` in a view without link
// buttons over `opener`, which keeps the record until it goes itself.
void openAppointment(const QString& path, QWidget* opener);

// A value label: the text exactly as stored, never taken for markup, so a
// name such as "<b>x</b>" shows its brackets; a long text wraps to the
// window's width (ValueLabel).
QLabel* valueLabel(const QString& text);

// A new record under `parent`, filled from the item file at `path`. A file
// that cannot be read leaves the record as built.
template <typename Record, typename File> Record* readRecord(const QString& path, QObject* parent)
{
    Record* record = new Record(parent);
    File* file = new File(record, path);
    file->read();
    file->deleteLater();
    return record;
}

} // namespace DisplayWindow

#endif
