#ifndef DOVID_EDITAPPOINTMENTWID_H
#define DOVID_EDITAPPOINTMENTWID_H

#include <QList>
#include <QString>
#include <QWidget>

#include "records/druglink.h"
#include "records/investigationlink.h"
#include "records/surgerylink.h"
#include "records/symptomlink.h"
#include "search-engine/indexitem.h"

class Appointment;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;

// The edit window of an appointment: its doctor's name, date and time, and
// its links, removed in the link editor and added through the item search.
// Every change lives in the window's record until "Save", which rewrites the
// file, moves the back-links from the items linked at opening to those
// linked now, files the index entry under the new name, and moves the
// appointment in the folder's "appoint_list" to its new date.
class EditAppointmentWid : public QWidget
{
    Q_OBJECT

public:
    // `folder` is the user folder with its final "/"; `entry` is the
    // appointment's index entry.
    EditAppointmentWid(const QString& folder, const IndexItem& entry, QWidget* parent = nullptr);
    ~EditAppointmentWid() override;

public slots:
    void onViewLinks();
    void onAddLinks();
    void performSave();
    void performReset();

private:
    QGridLayout* layout;
    QLabel* nameLabel;
    QLabel* dateLabel;
    QLabel* timeLabel;
    QLabel* categoryLabel;
    QLineEdit* nameEdit;
    QDateEdit* dateEdit;
    QTimeEdit* timeEdit;
    QComboBox* category;
    QPushButton* saveButton;
    QPushButton* resetButton;
    QPushButton* viewButton;
    QPushButton* addButton;
    IndexItem entry;
    Appointment* appointment;
    QString folder;
    QList<SymptomLink> symptomLinks;
    QList<DrugLink> drugLinks;
    QList<SurgeryLink> surgeryLinks;
    QList<InvestigationLink> investigationLinks;
    // Whether the file was read whole when the form opened; when not, the
    // form shows empty fields and its save writes nothing.
    bool readWhole = false;
};

#endif
