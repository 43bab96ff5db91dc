#ifndef DOVID_DISPLAYSURGERYWID_H
#define DOVID_DISPLAYSURGERYWID_H

#include <QString>
#include <QWidget>

class QGridLayout;
class QLabel;
class QPushButton;
class Surgery;

// Shows a surgery's date and details, and lists the appointments that link it.
class DisplaySurgeryWid : public QWidget
{
    Q_OBJECT

public:
    // The record stays the caller's and must outlive the view.
    DisplaySurgeryWid(Surgery* surgery, QWidget* parent = nullptr);

public slots:
    void displaylinks();
    void displayAppointment();

private:
    Surgery* surgery;
    QGridLayout* grid;
    QLabel* dateCaption;
    QLabel* dateValue;
    QLabel* detailsCaption;
    QLabel* detailsValue;
    QPushButton* appointmentsButton;
    QString chosenPath;
};

#endif
