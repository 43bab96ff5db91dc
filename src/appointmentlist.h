#ifndef DOVID_APPOINTMENTLIST_H
#define DOVID_APPOINTMENTLIST_H

#include <QList>
#include <QWidget>

class AppointmentButton;
class QVBoxLayout;

// The panel of coming appointments in the main window's scroll area: a
// header over their buttons, or a notice that there are none.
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
