/*
 * Drives modal dialogs in tests: run() queues a callback that fires inside exec()'s event loop,
 * acts on the active modal widget and closes the dialog if it is still open, while the other
 * helpers find error texts and widgets in layouts.
 */
#include "dialogdriver.h"

#include <QApplication>
#include <QDialog>
#include <QErrorMessage>
#include <QGridLayout>
#include <QLayout>
#include <QTextEdit>
#include <QTimer>

namespace DialogDriver
{

int run(QDialog& dialog, const std::function<void(QDialog*)>& drive, bool* wasModal)
{
    bool modal = false;
    // A zero timer fires only after exec() has started its event loop; if the drive leaves the
    // dialog visible, exec() returns StayedOpen.
    QTimer::singleShot(0, [&] {
        QDialog* shown = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        modal = shown == &dialog;
        if (shown)
            drive(shown);
        if (dialog.isVisible())
            dialog.done(StayedOpen);
    });
    const int result = dialog.exec();
    if (wasModal)
        *wasModal = modal;
    return result;
}

QStringList errorTexts(QWidget* window)
{
    QStringList texts;
    for (QErrorMessage* box : window->findChildren<QErrorMessage*>()) {
        if (QTextEdit* text = box->findChild<QTextEdit*>())
            texts << text->toPlainText();
    }
    return texts;
}

QWidget* widgetAt(QLayout* layout, int index)
{
    QLayoutItem* item = layout ? layout->itemAt(index) : nullptr;
    return item ? item->widget() : nullptr;
}

QWidget* widgetAt(QLayout* grid, int row, int column)
{
    QGridLayout* layout = qobject_cast<QGridLayout*>(grid);
    QLayoutItem* item = layout ? layout->itemAtPosition(row, column) : nullptr;
    return item ? item->widget() : nullptr;
}

} // namespace DialogDriver
