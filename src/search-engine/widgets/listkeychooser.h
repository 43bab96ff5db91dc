#ifndef DOVID_LISTKEYCHOOSER_H
#define DOVID_LISTKEYCHOOSER_H

#include <QObject>

class QEvent;
class QListWidget;
class QListWidgetItem;

// Lets the keyboard choose in a list that is chosen from by a tap: Return or
// Enter on the list chooses its current row, as a tap on that row would.
class ListKeyChooser : public QObject
{
    Q_OBJECT

public:
    // Watches `list`, whose child it becomes.
    explicit ListKeyChooser(QListWidget* list);

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The current row, made the one selected row first, as a tap leaves it.
    void chosen(QListWidgetItem* item);

private:
    QListWidget* m_list;
};

#endif
