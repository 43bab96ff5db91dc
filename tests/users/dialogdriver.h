#ifndef DOVID_TESTS_DIALOGDRIVER_H
#define DOVID_TESTS_DIALOGDRIVER_H

#include <QStringList>

#include <functional>

class QDialog;
class QLayout;
class QWidget;

namespace DialogDriver
{
// The result a dialog gets when it was still open after `drive` had run.
constexpr int StayedOpen = -1;

// Runs `dialog` with exec(), calling `drive` once from inside its loop on the
// modal widget found there. A dialog that `drive` left open is closed with
// StayedOpen, so a test never hangs; false `*wasModal` when the dialog was not
// the active modal widget.
int run(QDialog& dialog, const std::function<void(QDialog*)>& drive, bool* wasModal = nullptr);

// The texts of every error message that `window` has shown.
QStringList errorTexts(QWidget* window);

// The widget of a layout's item; null when the item holds none.
QWidget* widgetAt(QLayout* layout, int index);
QWidget* widgetAt(QLayout* grid, int row, int column);
} // namespace DialogDriver

#endif
