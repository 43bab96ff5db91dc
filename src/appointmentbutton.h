#ifndef DOVID_APPOINTMENTBUTTON_H
#define DOVID_APPOINTMENTBUTTON_H

#include <QDate>
#include <QPushButton>
#include <QSize>
#include <QString>

class Appointment;
class QHBoxLayout;
class QLabel;
class XAppointment;

// One coming appointment in the start-up panel: the doctor's name and the
// date, as its file held them when the button was built. A tap hands on the
// appointment file's path.
class AppointmentButton : public QPushButton
{
    Q_OBJECT

public:
    // Reads the appointment file at `path`. A file that cannot be read still
    // gives a button, with empty texts.
    explicit AppointmentButton(const QString& path, QWidget* parent = nullptr);
    ~AppointmentButton() override;

    QSize sizeHint() const override;

signals:
    void AppointItemClicked(QString path);

public slots:
    void appointClicked();

private:
    QString path;
    QHBoxLayout* layout;
    QDate date;
    QString title;
    QLabel* dateLabel;
    QLabel* titleLabel;
    Appointment* appointment;
    XAppointment* appointmentFile;
};

#endif
