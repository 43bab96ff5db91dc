#ifndef DOVID_DISPLAYSYMPTOMWID_H
#define DOVID_DISPLAYSYMPTOMWID_H

#include <QString>
#include <QWidget>

class QGridLayout;
class QLabel;
class QPushButton;
class Symptom;

// Shows a symptom's description and characteristics, and lists the
// appointments that link it.
class DisplaySymptomWid : public QWidget
{
    Q_OBJECT

public:
    // The record stays the caller's and must outlive the view.
    DisplaySymptomWid(Symptom* symptom, QWidget* parent = nullptr);

public slots:
    void displaylinks();
    void displayAppointment();

private:
    Symptom* symptom;
    QGridLayout* grid;
    QLabel* descriptionCaption;
    QLabel* characteristicsCaption;
    QLabel* descriptionValue;
    QLabel* characteristicsValue;
    QPushButton* appointmentsButton;
    QString chosenPath;
};

#endif
