#ifndef DOVID_APPOINTMENTNAMEWID_H
#define DOVID_APPOINTMENTNAMEWID_H

#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QLineEdit;

// The doctor's name row of the appointment add form.
class AppointmentNameWid : public QWidget
{
    Q_OBJECT

public:
    explicit AppointmentNameWid(QWidget* parent = nullptr);

    QString text() const;
    void clear();

private:
    QLabel* label;
    QLineEdit* nameEdit;
    QHBoxLayout* layout;
};

#endif
