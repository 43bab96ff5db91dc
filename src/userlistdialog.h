#ifndef DOVID_USERLISTDIALOG_H
#define DOVID_USERLISTDIALOG_H

#include <QDialog>
#include <QDir>
#include <QString>

class QListWidget;
class QListWidgetItem;
class QVBoxLayout;

// Lists the users of the data root in the order of "config.xml"; one click
// chooses. The lent folder object stands at the data root while the dialog
// runs and is moved into the chosen user's folder before `catchcurruser`.
class UserListDialog : public QDialog
{
    Q_OBJECT

public:
    UserListDialog(QDir* dir, QWidget* parent = nullptr);

signals:
    void catchcurruser(QString user);

public slots:
    void onUserClick(QListWidgetItem* item);

private:
    QListWidget* list;
    QVBoxLayout* mainLayout;
    QDir* dir;
};

#endif
