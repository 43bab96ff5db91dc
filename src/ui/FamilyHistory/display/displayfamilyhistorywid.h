#ifndef DOVID_DISPLAYFAMILYHISTORYWID_H
#define DOVID_DISPLAYFAMILYHISTORYWID_H

#include <QWidget>

class FamilyHistory;
class QGridLayout;
class QLabel;

// Shows a family history: the disease and the relatives who had it, one per line.
class DisplayFamilyHistoryWid : public QWidget
{
    Q_OBJECT

public:
    // The record stays the caller's and must outlive the view.
    DisplayFamilyHistoryWid(FamilyHistory* history, QWidget* parent = nullptr);

private:
    FamilyHistory* history;
    QGridLayout* grid;
    QLabel* nameCaption;
    QLabel* nameValue;
    QLabel* membersCaption;
    QLabel* membersValue;
};

#endif
