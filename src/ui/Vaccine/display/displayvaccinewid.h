#ifndef DOVID_DISPLAYVACCINEWID_H
#define DOVID_DISPLAYVACCINEWID_H

#include <QWidget>

class QGridLayout;
class QLabel;
class Vaccine;

// Shows a vaccine: its name, how many months it protects and when it was given.
class DisplayVaccineWid : public QWidget
{
    Q_OBJECT

public:
    // The record stays the caller's and must outlive the view.
    DisplayVaccineWid(Vaccine* vaccine, QWidget* parent = nullptr);

private:
    QGridLayout* grid;
    QLabel* nameCaption;
    QLabel* nameValue;
    QLabel* validityCaption;
    QLabel* validityValue;
    QLabel* dateCaption;
    QLabel* dateValue;
    Vaccine* vaccine;
};

#endif
