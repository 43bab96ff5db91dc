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
    passField->setEchoMode(QLineEdit::Password);
    loginButton = new QPushButton(QStringLiteral("Log In"));
    mainLayout->addWidget(label);
    mainLayout->addWidget(passField);
    mainLayout->addWidget(loginButton);
    connect(loginButton, &QPushButton::clicked, this, &PassDialog::button_clicked);
}

void PassDialog::button_clicked()
{
    PassMan* pass = new PassMan(PassMan::defaultPath());
    pass->load();
    const bool ok = pass->checkPassword(user, passField->text());
    pass->deleteLater();
    if (ok)
        accept();
    else
        reject();
}
