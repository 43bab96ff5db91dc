#include "adddetails/additemwidget.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>

#include "adddetails/additembutton.h"
#include "platform/windowattributes.h"
#include "ui/Allergen/add/addallergenwid.h"
#include "ui/Appointment/add/addappointmentwid.h"
#include "ui/Drug/add/adddrugwid.h"
#include "ui/FamilyHistory/add/addfamilyhistorywid.h"
#include "ui/Investigation/add/addinvestigationwid.h"
#include "ui/ItemSave/forminput.h"
#include "ui/Surgery/add/addsurgerywid.h"
#include "ui/Symptom/add/addsymptomwid.h"
#include "ui/Vaccine/add/addvaccinewid.h"

namespace
{
// A form of the hub, made a stacked window over it. No delete-on-close:
// closing the form only hides it and keeps its input.
template <class Form> Form* stackedForm(const QString& userFolder, QWidget* hub)
{
    Form* form = new Form(userFolder, hub);
    WindowAttributes::setStacked(form);
    form->setWindowFlags(form->windowFlags() | Qt::Window);
    // What the form shows when it is built is nothing the user typed.
    FormInput::markSaved(form);
    return form;
}
} // namespace

AddItemWidget::AddItemWidget(QDir* userDir, QWidget* parent) : QWidget(parent), userDir(userDir)
{
    setWindowTitle(QStringLiteral("dedozur(add details)"));

    heading = new QLabel(tr("Choose an item to add"));
    for (int i = 0; i < 8; ++i)
        tiles[i] = new AddItemButton(i);

    grid = new QGridLayout;
    setLayout(grid);
    grid->addWidget(heading, 0, 0, 1, -1);
    for (int i = 0; i < 8; ++i)
        grid->addWidget(tiles[i], 1 + i / 4, i % 4);

    connect(tiles[0], &QPushButton::clicked, this, &AddItemWidget::AddAppointmentClicked);
    connect(tiles[1], &QPushButton::clicked, this, &AddItemWidget::AddSymptomClicked);
    connect(tiles[2], &QPushButton::clicked, this, &AddItemWidget::AddInvestigationClicked);
    connect(tiles[3], &QPushButton::clicked, this, &AddItemWidget::AddSurgeryClicked);
    connect(tiles[4], &QPushButton::clicked, this, &AddItemWidget::AddDrugClicked);
    connect(tiles[5], &QPushButton::clicked, this, &AddItemWidget::AddAllergenClicked);
    connect(tiles[6], &QPushButton::clicked, this, &AddItemWidget::AddVaccineClicked);
    connect(tiles[7], &QPushButton::clicked, this, &AddItemWidget::AddFamilyHistoryClicked);

    // Built now, so that their date fields start at the day the hub was opened.
    const QString folder = userDir->absolutePath();
    allergenForm = stackedForm<AddAllergenWid>(folder, this);
    vaccineForm = stackedForm<AddVaccineWid>(folder, this);
    investigationForm = stackedForm<AddInvestigationWid>(folder, this);
    drugForm = stackedForm<AddDrugWid>(folder, this);
    familyHistoryForm = stackedForm<AddFamilyHistoryWid>(folder, this);
    surgeryForm = stackedForm<AddSurgeryWid>(folder, this);
    symptomForm = stackedForm<AddSymptomWid>(folder, this);
}

void AddItemWidget::AddAllergenClicked()
{
    allergenForm->show();
}

void AddItemWidget::AddVaccineClicked()
{
    vaccineForm->show();
}

void AddItemWidget::AddInvestigationClicked()
{
    investigationForm->show();
}

void AddItemWidget::AddAppointmentClicked()
{
    // A new form on every tap, gone when it closes: an appointment form
    // serves one appointment.
    AddAppointmentWid* form = stackedForm<AddAppointmentWid>(userDir->absolutePath(), this);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
}

void AddItemWidget::AddDrugClicked()
{
    drugForm->show();
}

void AddItemWidget::AddFamilyHistoryClicked()
{
    familyHistoryForm->show();
}

void AddItemWidget::AddSurgeryClicked()
{
    surgeryForm->show();
}

void AddItemWidget::AddSymptomClicked()
{
    symptomForm->show();
}
