/*
 * A one-line notice of whether a login succeeded, with an OK button that accepts it.
 */
#include "passdialoginfo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

PassDialogInfo::PassDialogInfo(int success, QWidget* parent) : QDialog(parent)
{
    mainLayout = new QHBoxLayout(this);
    // Any nonzero `success` counts as success; only the label chosen here is made, the other stays
    // null.
    if (success) {
        successLabel = new QLabel(tr("You have been successfully logged in"));
        mainLayout->addWidget(successLabel);
    } else {
        failureLabel = new QLabel(tr("The password is wrong..Try again"));
        mainLayout->addWidget(failureLabel);
    }
    okButton = new QPushButton(QStringLiteral("OK"));
    mainLayout->addWidget(okButton);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
}
