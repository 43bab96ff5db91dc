/*
 * Builds the modal notice for a start-up left without a data root: a wrapping message beside an
 * Exit button.
 */
#include "fatalmessage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

FatalMessage::FatalMessage(QWidget* parent) : QDialog(parent)
{
    setModal(true);
    message = new QLabel(tr("You MUST specify a VALID root directory for the application to function. Restart "
                            "application and specify a VALID root directory. Exiting now"));
    message->setWordWrap(true);
    exitButton = new QPushButton(tr("Exit"));
    // Exit only accepts the dialog; the caller then ends the process.
    connect(exitButton, &QPushButton::clicked, this, &QDialog::accept);

    layout = new QHBoxLayout(this);
    layout->addWidget(message);
    layout->addWidget(exitButton);
}
