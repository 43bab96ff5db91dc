/*
 * Collects a new vaccine. The details grid holds the inputs, and the bottom row only forwards its
 * Save and Reset clicks to this form as signals. Saving creates a new item through ItemSave, filed
 * under the keywords of its name and dated by the date administered, and closes the form when that
 * save succeeds.
 */
#include "ui/Vaccine/add/addvaccinewid.h"

#include <QVBoxLayout>

#include "ui/ItemSave/itemsave.h"
#include "records/vaccine.h"
#include "records/xvaccine.h"
#include "search-engine/widgets/itembutton.h"
#include "ui/Vaccine/add/vaccinebottomwid.h"
#include "ui/Vaccine/add/vaccinedetailswid.h"

AddVaccineWid::AddVaccineWid(const QString& userFolder, QWidget* parent) : QWidget(parent), userFolder(userFolder)
{
    details = new VaccineDetailsWid;
    bottomRow = new VaccineBottomWid;
    column = new QVBoxLayout;
    column->addWidget(details);
    column->addWidget(bottomRow);
    setLayout(column);

    connect(bottomRow, &VaccineBottomWid::sendSave, this, &AddVaccineWid::performSave);
    connect(bottomRow, &VaccineBottomWid::sendReset, this, &AddVaccineWid::performReset);
}

void AddVaccineWid::performSave()
{
    // Nothing is written while the name is empty.
    if (ItemSave::refuseEmpty(this, details->name(), tr("Please enter the name of the vaccine")))
        return;
    const bool saved = ItemSave::saveNewItem<Vaccine, XVaccine>(
        this, userFolder, IdGen::Vaccine, ItemButton::VaccineItem, QStringLiteral(""),
        [this](Vaccine* vaccine) {
            vaccine->setName(details->name());
            vaccine->setDate(details->date());
            vaccine->setValidity(details->validity());
        },
        [this] { return details->date(); }, [this] { return details->name(); });
    if (saved)
        close();
}

void AddVaccineWid::performReset()
{
    // Resets to an empty name, today's date and zero months.
    details->resetAll();
}
