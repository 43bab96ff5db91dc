#ifndef DOVID_APPOINTMENTLIST_H
#define DOVID_APPOINTMENTLIST_H

#include <QList>
#include <QWidget>

class AppointmentButton;
class QVBoxLayout;

// The start-up panel of the main window's scroll area: a header over the
// buttons of the coming appointments, or a notice that there are none.
class AppointmentList : public QWidget
{
    Q_OBJECT

public:
    // The panel adopts the buttons, in the given order.
    explicit AppointmentList(QList<AppointmentButton*> buttons, QWidget* parent = nullptr);

    void fill(QList<AppointmentButton*> buttons);

private:
    QVBoxLayout* layout;
};

#endif
