#ifndef DOVID_DISPLAYAPPOINTMENTWID_H
#define DOVID_DISPLAYAPPOINTMENTWID_H

#include <QString>
#include <QWidget>

class Appointment;
class QGridLayout;
class QLabel;
class QPushButton;

// Shows an appointment: the doctor's name, date and time. With the link
// buttons it also lists the linked symptoms, drugs, surgeries and
// investigations, and opens the one chosen in its own view.
class DisplayAppointmentWid : public QWidget
{
    Q_OBJECT

public:
    // The record stays the caller's and must outlive the view.
    DisplayAppointmentWid(bool withLinks, Appointment* appointment, QWidget* parent = nullptr);

public slots:
    void showSymptoms();
    void showDrugs();
    void showSurgery();
    void showInvestigations();
    void displayWidget();

private:
    void showLinks(int kind);

    QLabel* nameCaption;
    QLabel* nameValue;
    QLabel* dateCaption;
    QLabel* dateValue;
    QLabel* timeCaption;
    QLabel* timeValue;
    QString chosenPath;
    Appointment* appointment;
    QGridLayout* grid;
    QPushButton* symptomsButton = nullptr;
    QPushButton* drugsButton = nullptr;
    QPushButton* surgeryButton = nullptr;
    QPushButton* investigationsButton = nullptr;
    // 0 symptoms, 1 drugs, 2 surgeries, 3 investigations; none before the
    // first list.
    int listKind = -1;
};

#endif
