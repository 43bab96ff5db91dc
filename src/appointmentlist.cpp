#include "appointmentlist.h"

#include <QLabel>
#include <QVBoxLayout>

#include "appointmentbutton.h"

AppointmentList::AppointmentList(QList<AppointmentButton*> buttons, QWidget* parent) : QWidget(parent)
{
    layout = new QVBoxLayout(this);
    // The scroll area may give the panel more height than it needs: the
    // header and the buttons stand from the top.
    layout->setAlignment(Qt::AlignTop);
    fill(buttons);
}

void AppointmentList::fill(QList<AppointmentButton*> buttons)
{
    if (buttons.isEmpty()) {
        layout->addWidget(new QLabel(QStringLiteral("<font size=\"7\">No appointments found</font>")));
        return;
    }
    // The second font tag is left open, as the header has always been written.
    layout->addWidget(new QLabel(QStringLiteral("<font size=\"5\">List of Appointments<font>")));
    for (AppointmentButton* button : buttons)
        layout->addWidget(button);
}
