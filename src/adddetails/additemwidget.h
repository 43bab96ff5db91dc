#ifndef DOVID_ADDITEMWIDGET_H
#define DOVID_ADDITEMWIDGET_H

#include <QWidget>

class AddAllergenWid;
class AddDrugWid;
class AddFamilyHistoryWid;
class AddInvestigationWid;
class AddItemButton;
class AddSurgeryWid;
class AddSymptomWid;
class AddVaccineWid;
class QDir;
class QGridLayout;
class QLabel;

// The add hub: one tile per item kind, each opening that kind's add form over
// the hub in the current user's folder. The forms of the simple kinds are
// built once with the hub and only shown and hidden afterwards, so each keeps
// its input for as long as the hub lives.
class AddItemWidget : public QWidget
{
    Q_OBJECT

public:
    // `userDir` is the main window's current-user folder; the hub only reads it.
    AddItemWidget(QDir* userDir, QWidget* parent = nullptr);

public slots:
    void AddAllergenClicked();
    void AddVaccineClicked();
    void AddInvestigationClicked();
    void AddAppointmentClicked();
    void AddDrugClicked();
    void AddFamilyHistoryClicked();
    void AddSurgeryClicked();
    void AddSymptomClicked();

private:
    QGridLayout* grid;
    // In hub order: appointment, symptom, investigation, surgery, drug,
    // allergen, vaccine, family history.
    AddItemButton* tiles[8];
    QLabel* heading;
    QDir* userDir;
    AddAllergenWid* allergenForm;
    AddVaccineWid* vaccineForm;
    AddInvestigationWid* investigationForm;
    AddDrugWid* drugForm;
    AddFamilyHistoryWid* familyHistoryForm;
    AddSurgeryWid* surgeryForm;
    AddSymptomWid* symptomForm;
};

#endif
