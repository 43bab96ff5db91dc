/*
 * A modal prompt that checks the typed password against the stored hash of the user it was given,
 * accepting on a match and rejecting otherwise.
 */
#include "passdialog.h"

#include "passman.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

PassDialog::PassDialog(QString user, QWidget* parent) : QDialog(parent), user(user)
{
    setModal(true);
    setWindowTitle(tr("Enter password"));
    mainLayout = new QHBoxLayout(this);
    label = new QLabel(QStringLiteral("Password"));
    passField = new QLineEdit;
    // Unlike the new-user form, the password never shows while typed.
    passField->setEchoMode(QLineEdit::Password);
    loginButton = new QPushButton(QStringLiteral("Log In"));
    mainLayout->addWidget(label);
    mainLayout->addWidget(passField);
    mainLayout->addWidget(loginButton);
    connect(loginButton, &QPushButton::clicked, this, &PassDialog::button_clicked);
}

void PassDialog::button_clicked()
{
    bool ok = false;
    {
        // Released before the dialog closes: the lock is no one's to keep
        // while a person reads a notice.
        PassMan pass(PassMan::defaultPath());
        pass.load();
        // A user with no stored hash never matches, since the missing entry is empty and a hash is
        // not.
        ok = pass.checkPassword(user, passField->text());
    }
    if (ok)
        accept();
    else
        reject();
}
