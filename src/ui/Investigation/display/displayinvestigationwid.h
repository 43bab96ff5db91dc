#ifndef DOVID_DISPLAYINVESTIGATIONWID_H
#define DOVID_DISPLAYINVESTIGATIONWID_H

#include <QString>
#include <QWidget>

class Investigation;
class QGridLayout;
class QLabel;
class QPushButton;

// Shows an investigation: when it was done, the test's type and its details.
// It lists the appointments that link it and opens the report picture.
class DisplayInvestigationwid : public QWidget
{
    Q_OBJECT

public:
    // The record stays the caller's and must outlive the view.
    DisplayInvestigationwid(Investigation* investigation, QWidget* parent = nullptr);

public slots:
    void displaylinks();
    void displayAppointment();
    void dipslayImage();

private:
    Investigation* investigation;
    QPushButton* appointmentsButton;
    QPushButton* reportButton;
    QGridLayout* grid;
    QLabel* dateTimeCaption;
    QLabel* dateTimeValue;
    QLabel* typeCaption;
    QLabel* typeValue;
    QLabel* detailsCaption;
    QLabel* detailsValue;
    QLabel* reportCaption;
    QLabel* reportValue;
    QString dateTimeText;
    QString timeText;
    QString typeText;
    QString detailsText;
    QString chosenPath;
};

#endif
