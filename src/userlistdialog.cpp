/*
 * Lists the users read from the data root's configuration; a click on a row, or the key chooser's
 * `chosen` signal, goes to onUserClick. The lent QDir is moved into the chosen user's folder
 * before `catchcurruser` is emitted and the dialog accepted. A missing folder shows an error and
 * keeps the list open.
 */
#include "userlistdialog.h"

#include "records/config.h"
#include "search-engine/widgets/listkeychooser.h"
#include "ui/plainmessage.h"

#include <QErrorMessage>
#include <QListWidget>
#include <QVBoxLayout>

UserListDialog::UserListDialog(QDir* dir, QWidget* parent) : QDialog(parent), dir(dir)
{
    setModal(true);
    setWindowTitle(tr("User List"));
    mainLayout = new QVBoxLayout(this);
    list = new QListWidget;
    mainLayout->addWidget(list);
    // The data root's path is passed with a trailing slash; the Config object is only read here
    // and is released once control returns to the event loop.
    Config* config = new Config(dir->absolutePath() + QLatin1Char('/'));
    list->addItems(config->userList());
    config->deleteLater();
    connect(list, &QListWidget::itemClicked, this, &UserListDialog::onUserClick);
    // Keys reach the same slot as clicks, so both kinds of choice pass the folder check.
    connect(new ListKeyChooser(list), &ListKeyChooser::chosen, this, &UserListDialog::onUserClick);
}

void UserListDialog::onUserClick(QListWidgetItem* item)
{
    const QString user = item->text();
    // Without the folder the caller would take a user whose items and index
    // are nowhere; the list stays open for another choice.
    if (!dir->cd(user)) {
        QErrorMessage* box = new QErrorMessage(this);
        box->showMessage(
            PlainMessage::html(tr("The folder of the user \"%1\" is missing from the data root.").arg(user)));
        return;
    }
    emit catchcurruser(user);
    accept();
}
