/*
 * Asks for a name and a password and hands them to a UserStore at the lent folder's path. When the
 * store reports the user added, the folder moves into the new user's, the name is emitted and the
 * dialog accepts; every other outcome keeps it open behind an error box.
 */
#include "newuserdialog.h"

#include "records/userstore.h"
#include "ui/plainmessage.h"

#include <QErrorMessage>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

NewUserDialog::NewUserDialog(QDir* dir, QWidget* parent) : QDialog(parent), dir(dir)
{
    setModal(true);
    setWindowTitle(tr("Add New User"));
    nameLabel = new QLabel(tr("Name"));
    passLabel = new QLabel(tr("Password"));
    nameField = new QLineEdit;
    passField = new QLineEdit;
    // The password shows while it is typed and is masked once editing ends.
    passField->setEchoMode(QLineEdit::PasswordEchoOnEdit);
    addButton = new QPushButton(tr("Add User"));
    mainLayout = new QGridLayout(this);
    mainLayout->addWidget(nameLabel, 0, 0);
    mainLayout->addWidget(nameField, 0, 1);
    mainLayout->addWidget(passLabel, 1, 0);
    mainLayout->addWidget(passField, 1, 1);
    mainLayout->addWidget(addButton, 2, 0);
    mainLayout->addWidget(new QLabel, 2, 1);
    connect(addButton, &QPushButton::clicked, this, &NewUserDialog::config_user);
}

void NewUserDialog::config_user()
{
    using Addition = UserStore::Addition;
    // absolutePath carries no final "/", so one is put in when the user's folder is joined below:
    // root "/data" and name "ann" give "/data/ann".
    const QString rootPath = dir->absolutePath();
    UserStore users(rootPath);
    QString name;
    // The store fills `name` with the name as it uses it; the notices for a name already taken
    // quote that form.
    const Addition done = users.addUser(nameField->text(), passField->text(), &name);
    switch (done) {
    case Addition::Added:
        dir->setPath(rootPath + QLatin1Char('/') + name);
        // Emitted only after the path has moved, so a slot on `username` that reads the folder
        // already sees the new user's.
        emit username(name);
        accept();
        return;
    case Addition::Incomplete:
        // Each failure returns without accepting, so both fields keep what was typed for another
        // try.
        tell(tr("You should enter the username and password."));
        return;
    case Addition::UnusableName:
        // What an element name allows once blanks are "_" (letters and digits
        // of any script; the parser reads one ":" as a prefix's end).
        tell(tr("This name cannot be used. A user name begins with a letter, \"_\" or a blank, and then holds only "
                "letters, digits, blanks, \"_\", \"-\", \".\" and at most one \":\", which a letter or \"_\" "
                "must follow."));
        return;
    case Addition::Listed:
        tell(tr("There is already a user called \"%1\".").arg(name));
        return;
    case Addition::FolderNotMade:
        tell(tr("The folder of the new user could not be made."));
        return;
    case Addition::PasswordLocked:
        tell(tr("The password of the new user cannot be stored, so no user was made. %1").arg(users.lockTrouble()));
        return;
    case Addition::NameTakenElsewhere:
        tell(tr("There is already a user called \"%1\" on this computer. Please choose another name.").arg(name));
        return;
    case Addition::ConfigNotChanged:
        tell(tr("The new user could not be added to \"config.xml\"."));
        return;
    case Addition::IndexNotMade:
        tell(tr("The index of the new user could not be made."));
        return;
    case Addition::PasswordNotStored:
        tell(tr("The password of the new user could not be stored."));
        return;
    }
}

void NewUserDialog::tell(const QString& message)
{
    // A new box for each notice, owned by the dialog and freed with it.
    QErrorMessage* box = new QErrorMessage(this);
    box->showMessage(PlainMessage::html(message));
}
