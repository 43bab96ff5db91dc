#ifndef DOVID_APPOINTMENTDATETIMEWID_H
#define DOVID_APPOINTMENTDATETIMEWID_H

#include <QDate>
#include <QTime>
#include <QWidget>

class QDateTimeEdit;
class QHBoxLayout;
class QLabel;

// The date and time row of the appointment add form; it starts at the moment
// it is built.
class AppointmentDateTimeWid : public QWidget
{
    Q_OBJECT

public:
    explicit AppointmentDateTimeWid(QWidget* parent = nullptr);

    QDate date() const;
    QTime time() const;
    // Back to the current day and time.
    void reset();

private:
    QDateTimeEdit* dateTimeEdit;
    QLabel* label;
    QHBoxLayout* layout;
};

#endif
