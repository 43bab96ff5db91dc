#ifndef DOVID_EDITLINKSDIALOG_H
#define DOVID_EDITLINKSDIALOG_H

#include <QDialog>
#include <QList>
#include <QStringList>

#include "records/druglink.h"
#include "records/investigationlink.h"
#include "records/surgerylink.h"
#include "records/symptomlink.h"

class Appointment;
class QGridLayout;
class QListWidget;
class QPushButton;

// Shows an appointment's links of one kind by the linked items' texts and
// removes the chosen ones from the appointment in memory; the edit form
// writes the change when it saves.
class EditLinksDialog : public QDialog
{
    Q_OBJECT

public:
    // `kind` is a kind bit: 1 symptoms, 4 drugs, 8 investigations, 16
    // surgeries; any other shows nothing. The appointment stays the caller's.
    EditLinksDialog(Appointment* appointment, int kind, QWidget* parent = nullptr);

public slots:
    void selectAll();
    void performDelete();

private:
    void showTexts();

    Appointment* appointment;
    int kind;
    QListWidget* list;
    QPushButton* deleteButton;
    QPushButton* selectButton;
    // Row n of the list, text n and link n of the kind's list belong together.
    QStringList texts;
    QGridLayout* layout;
    QList<SymptomLink> symptomLinks;
    QList<InvestigationLink> investigationLinks;
    QList<SurgeryLink> surgeryLinks;
    QList<DrugLink> drugLinks;
};

#endif
