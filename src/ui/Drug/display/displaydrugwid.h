#ifndef DOVID_DISPLAYDRUGWID_H
#define DOVID_DISPLAYDRUGWID_H

#include <QString>
#include <QWidget>

class Drug;
class QGridLayout;
class QLabel;
class QPushButton;

// Shows a drug's name, the day it was prescribed and for how many days, and
// lists the appointments that link it.
class DisplayDrugWid : public QWidget
{
    Q_OBJECT

public:
    // The record stays the caller's and must outlive the view.
    DisplayDrugWid(Drug* drug, QWidget* parent = nullptr);

public slots:
    void displayLinks();
    void displayAppointment();

private:
    QGridLayout* grid;
    QLabel* nameCaption;
    QLabel* nameValue;
    QLabel* dateCaption;
    QLabel* dateValue;
    QLabel* durationCaption;
    QLabel* durationValue;
    QPushButton* appointmentsButton;
    Drug* drug;
    QString chosenPath;
};

#endif
