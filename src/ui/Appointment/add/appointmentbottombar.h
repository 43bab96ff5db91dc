#ifndef DOVID_APPOINTMENTBOTTOMBAR_H
#define DOVID_APPOINTMENTBOTTOMBAR_H

#include <QWidget>

class QHBoxLayout;
class QPushButton;

// The button row of the appointment add form, relaying "Add" and "Reset".
class AppointmentBottomBar : public QWidget
{
    Q_OBJECT

public:
    explicit AppointmentBottomBar(QWidget* parent = nullptr);

signals:
    void sendReset();
    void sendAdd();

public slots:
    void onResetPressed();
    void onAddPressed();

private:
    QPushButton* addButton;
    QPushButton* resetButton;
    QHBoxLayout* layout;
};

#endif
