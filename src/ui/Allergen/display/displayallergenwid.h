#ifndef DOVID_DISPLAYALLERGENWID_H
#define DOVID_DISPLAYALLERGENWID_H

#include <QWidget>

class Allergen;
class QGridLayout;
class QLabel;

// Shows an allergen's name and type.
class DisplayAllergenWid : public QWidget
{
    Q_OBJECT

public:
    // The record stays the caller's and must outlive the view.
    DisplayAllergenWid(Allergen* allergen, QWidget* parent = nullptr);

private:
    Allergen* allergen;
    QLabel* nameCaption;
    QLabel* nameValue;
    QLabel* typeCaption;
    QLabel* typeValue;
    QGridLayout* grid;
};

#endif
