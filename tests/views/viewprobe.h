#ifndef DOVID_VIEWPROBE_H
#define DOVID_VIEWPROBE_H

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "modalscript.h"

class QGridLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QWidget;

// Looks at the read-only windows the way a user does: the grid of a view
// cell by cell, its buttons by their texts, the windows that are open.
namespace ViewProbe {
// The area in which the view's page scrolls, and the grid on that page.
QScrollArea* scroller(QWidget* view);
QGridLayout* grid(QWidget* view);
// One line per grid row: the texts of its two cells joined by " | ". A cell
// without a widget reads "-", so a missing cell shows.
QStringList rows(QWidget* view);
// The widget in a cell of the view's grid, or null.
QWidget* cell(QWidget* view, int row, int column);
QLabel* value(QWidget* view, int row);
// The view's button with exactly this text, or null.
QPushButton* button(QWidget* view, const QString& text);
// Every visible window of the class, in no particular order.
QList<QWidget*> openWindows(const char* className);
// Runs the deletions that closed windows and released objects asked for.
void flushDeletes();
// Answers an item-choice dialog by a tap on the row.
ModalScript::Step chooseRow(int row);
// Taps a row of the item-choice dialog, as the user does.
void tapRow(QWidget* dialog, int row);

// Every file under a folder with its bytes and modification time, keyed by
// its path inside the folder; equal snapshots mean nothing was written.
QMap<QString, QByteArray> snapshot(const QString& folder);
} // namespace ViewProbe

#endif
