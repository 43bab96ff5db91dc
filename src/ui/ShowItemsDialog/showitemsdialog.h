#ifndef DOVID_SHOWITEMSDIALOG_H
#define DOVID_SHOWITEMSDIALOG_H

#include <QDialog>
#include <QString>
#include <QStringList>

class QListWidget;
class QListWidgetItem;
class QVBoxLayout;

// Lists item files of one kind by a short text read from each and lets the
// user pick one with a single tap. The picked path goes into the string the
// opener lent before accepted() is emitted; closing the dialog otherwise
// leaves that string alone.
class ShowItemsDialog : public QDialog
{
    Q_OBJECT

public:
    // `kind` is the listed kind's bit (1 symptom, 4 drug, 8 investigation,
    // 16 surgery) or 0 for appointments; any other value lists empty rows.
    // `chosen` stays the opener's and must outlive the dialog.
    ShowItemsDialog(int kind, QStringList files, QString* chosen, QWidget* parent = nullptr);

public slots:
    void onItemDoubleClicked(QListWidgetItem* item);

private:
    QVBoxLayout* layout;
    QListWidget* list;
    QString* chosen;
    int kind;
    QStringList files;
};

#endif
