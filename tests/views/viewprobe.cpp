/*
 * Test helpers that inspect a view through its direct QScrollArea child and the QGridLayout on the
 * scrolled page: grid() builds on scroller(), cell() on grid(), and rows(), value() and button()
 * on these. The remaining helpers find visible top-level windows by class name, run pending
 * deferred deletions, click rows of a dialog's QListWidget, and record a folder's files so two
 * records can be compared.
 */
#include "viewprobe.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include "fileutil.h"

namespace ViewProbe {

QScrollArea* scroller(QWidget* view)
{
    // Only a direct child of the view counts, so a scroll area nested deeper is not taken.
    return view->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
}

QGridLayout* grid(QWidget* view)
{
    QScrollArea* area = scroller(view);
    // Null when there is no scroll area, the area has no page widget, or the page's layout is not
    // a grid.
    return area && area->widget() ? qobject_cast<QGridLayout*>(area->widget()->layout()) : nullptr;
}

QWidget* cell(QWidget* view, int row, int column)
{
    QGridLayout* grid = ViewProbe::grid(view);
    if (!grid)
        return nullptr;
    QLayoutItem* item = grid->itemAtPosition(row, column);
    return item ? item->widget() : nullptr;
}

QLabel* value(QWidget* view, int row)
{
    // Column 1 holds the value; null when that cell is empty or not a label.
    return qobject_cast<QLabel*>(cell(view, row, 1));
}

namespace {
QString cellText(QWidget* widget)
{
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    return QStringLiteral("-");
}
} // namespace

QStringList rows(QWidget* view)
{
    QStringList lines;
    QGridLayout* grid = ViewProbe::grid(view);
    if (!grid)
        return lines;
    // Every row the grid counts gives a line, so a row with no widgets reads "- | -".
    for (int row = 0; row < grid->rowCount(); ++row)
        lines.append(cellText(cell(view, row, 0)) + QStringLiteral(" | ") + cellText(cell(view, row, 1)));
    return lines;
}

QPushButton* button(QWidget* view, const QString& text)
{
    QGridLayout* grid = ViewProbe::grid(view);
    if (!grid)
        return nullptr;
    // The page's own buttons, not those of the windows the view opened.
    const QList<QPushButton*> buttons =
        grid->parentWidget()->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
    for (QPushButton* button : buttons) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

QList<QWidget*> openWindows(const char* className)
{
    QList<QWidget*> windows;
    const QWidgetList widgets = QApplication::topLevelWidgets();
    for (QWidget* widget : widgets) {
        if (widget->isVisible() && qstrcmp(widget->metaObject()->className(), className) == 0)
            windows.append(widget);
    }
    return windows;
}

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Deletions can post further events and deferred deletes, so events are processed and
    // deletions sent again.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tapRow(QWidget* dialog, int row)
{
    auto* list = dialog->findChild<QListWidget*>();
    // A dialog without a list, or a row past the end, is ignored and nothing is clicked.
    if (!list || row >= list->count())
        return;
    QListWidgetItem* item = list->item(row);
    // The click goes to the item's centre in viewport coordinates, so the list handles it as a
    // real click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

ModalScript::Step chooseRow(int row)
{
    // The row is captured by value, so the step can run later, once the dialog is shown.
    return [row](QWidget* dialog) { tapRow(dialog, row); };
}

QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        // A 5-byte file modified at 1000 ms gives "1000 5\n" before its bytes, so a new time or
        // size changes the entry even when the contents match.
        const QByteArray stamp = QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + ' '
            + QByteArray::number(info.size()) + '\n';
        // The folder prefix is cut off: folder "/tmp/a" and path "/tmp/a/x/f" give the key "/x/f".
        files.insert(path.mid(folder.size()), stamp + TestFiles::read(path));
    }
    return files;
}

} // namespace ViewProbe
