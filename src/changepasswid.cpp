#include "changepasswid.h"

#include "passman.h"
#include "ui/plainmessage.h"

#include <QErrorMessage>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{

QLineEdit* passwordField()
{
    QLineEdit* field = new QLineEdit;
    field->setEchoMode(QLineEdit::Password);
    return field;
}

} // namespace

ChangePassWid::ChangePassWid(QString user, QWidget* parent) : QWidget(parent), user(user)
{
    setWindowTitle(QStringLiteral("Reset Password "));
    mainLayout = new QGridLayout(this);
    oldLabel = new QLabel(QStringLiteral("Old Password"));
    newLabel = new QLabel(QStringLiteral("New Password"));
    retypeLabel = new QLabel(QStringLiteral("Retype Password"));
    doneButton = new QPushButton(QStringLiteral("Done"));
    oldField = passwordField();
    newField = passwordField();
    retypeField = passwordField();
    mainLayout->addWidget(oldLabel, 0, 0);
    mainLayout->addWidget(oldField, 0, 1);
    mainLayout->addWidget(newLabel, 1, 0);
    mainLayout->addWidget(newField, 1, 1);
    mainLayout->addWidget(retypeLabel, 2, 0);
    mainLayout->addWidget(retypeField, 2, 1);
    mainLayout->addWidget(doneButton, 3, 0);
    mainLayout->addWidget(new QLabel, 3, 1);
    connect(doneButton, &QPushButton::clicked, this, &ChangePassWid::passauth);
}

void ChangePassWid::passauth()
{
    if (newField->text() != retypeField->text()) {
        tell(tr("The new and the retyped passwords do not match"));
        return;
    }
    // An empty password would open the record to anyone, as the new-user
    // dialog knows too.
    if (newField->text().isEmpty()) {
        tell(tr("You should enter the new password."));
        return;
    }
    // The check and the change are made under one lock of the password
    // file, which a wrong password gives back untouched.
    PassMan pass(PassMan::defaultPath());
    pass.load();
    if (!pass.lockTrouble().isEmpty()) {
        tell(tr("The password was not changed; the old one still holds. %1").arg(pass.lockTrouble()));
        return;
    }
    if (!pass.checkPassword(user, oldField->text())) {
        tell(tr("The password is wrong...Try Again"));
        return;
    }
    pass.removeUser(user);
    pass.addUser(user, newField->text());
    const bool saved = pass.save();
    // The old password stays valid when the file could not be replaced, and
    // the user has to know that.
    if (saved)
        tell(tr("The password was successfully changed"));
    else
        tell(tr("The new password could not be saved; the old one still holds"));
}

void ChangePassWid::tell(const QString& message)
{
    QErrorMessage* box = new QErrorMessage(this);
    box->showMessage(PlainMessage::html(message));
}
