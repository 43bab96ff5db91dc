/*
 * Lists item files of one kind by a short text and hands the picked path back through the string
 * the opener lent. The constructor reads each file once and adds its row in the order of files, so
 * row i is files[i]. A click and a ListKeyChooser choice both lead to onItemDoubleClicked(), which
 * stores the path and then accepts. An empty file list shows a notice instead of the list.
 */
#include "ui/ShowItemsDialog/showitemsdialog.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "records/appointment.h"
#include "records/drug.h"
#include "records/investigation.h"
#include "records/surgery.h"
#include "records/symptom.h"
#include "records/xappointment.h"
#include "records/xdrug.h"
#include "records/xinvestigation.h"
#include "records/xsurgery.h"
#include "records/xsymptom.h"
#include "search-engine/textcut.h"
#include "search-engine/widgets/listkeychooser.h"
#include "ui/displaywindow.h"

namespace
{

template <typename Record, typename File, typename Getter> QString readText(const QString& path, Getter text)
{
    // The record from DisplayWindow::readRecord() is released through deleteLater() once its text
    // has been copied.
    Record* record = DisplayWindow::readRecord<Record, File>(path, nullptr);
    const QString result = (record->*text)();
    record->deleteLater();
    return result;
}

// Linked items are listed by the start of their text; every such row ends in
// "...", also a short one, so that the rows of one list look alike.
QString shortened(const QString& text)
{
    // The text is cut by TextCut::first() with a limit of 20, and "..." is added whatever the
    // length.
    return TextCut::first(text, 20) + QStringLiteral("...");
}

QString rowText(int kind, const QString& path)
{
    switch (kind) {
    // Appointments are listed by their full name, without the cut and the "...".
    case 0:
        return readText<Appointment, XAppointment>(path, &Appointment::name);
    case 1:
        return shortened(readText<Symptom, XSymptom>(path, &Symptom::description));
    case 4:
        return shortened(readText<Drug, XDrug>(path, &Drug::name));
    case 8:
        return shortened(readText<Investigation, XInvestigation>(path, &Investigation::details));
    case 16:
        return shortened(readText<Surgery, XSurgery>(path, &Surgery::details));
    // An unknown kind adds an empty row, so the rows still line up with files.
    default:
        return QString();
    }
}

} // namespace

ShowItemsDialog::ShowItemsDialog(int kind, QStringList files, QString* chosen, QWidget* parent)
    : QDialog(parent), chosen(chosen), kind(kind)
{
    setModal(true);
    setWindowTitle(tr("Choose an item"));

    // Created without a parent; the layout or the else branch below gives it one.
    list = new QListWidget;
    this->files = files;
    for (const QString& path : this->files)
        list->addItem(rowText(kind, path));

    layout = new QVBoxLayout(this);
    if (!this->files.isEmpty()) {
        layout->addWidget(list);
        // A single click is enough to choose.
        connect(list, &QListWidget::itemClicked, this, &ShowItemsDialog::onItemDoubleClicked);
        // The ListKeyChooser made on the list reports its choice through the same slot.
        connect(new ListKeyChooser(list), &ListKeyChooser::chosen, this, &ShowItemsDialog::onItemDoubleClicked);
    } else {
        QLabel* notice = new QLabel(QStringLiteral("<font size=\"3\">No items to show.</font>"));
        notice->setTextFormat(Qt::RichText);
        layout->addWidget(notice);
        // Not in the layout, so nothing else owns it.
        list->setParent(this);
        list->hide();
    }
}

void ShowItemsDialog::onItemDoubleClicked(QListWidgetItem* item)
{
    Q_UNUSED(item);
    // The item argument is ignored; the current row is used, and an out-of-range row does nothing.
    const int row = list->currentRow();
    if (row < 0 || row >= files.size())
        return;
    *chosen = files.at(row);
    accept();
}
