/*
 * Edits a stored vaccine: the constructor reads the entry's item file into an owned record and
 * fills the name, date and validity editors from it. Save passes the edited fields, the entry and
 * the read result to ItemSave, and the form closes only when that save succeeds. Unlike the
 * symptom form, the re-filed entry takes its date from the record, not from the old entry.
 */
#include "ui/Vaccine/edit/editvaccinewid.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "records/vaccine.h"
#include "records/xvaccine.h"
#include "search-engine/widgets/itembutton.h"
#include "ui/ItemSave/itemsave.h"

EditVaccineWid::EditVaccineWid(const QString& userFolder, IndexItem entry, QWidget* parent)
    : QWidget(parent), userFolder(userFolder), entry(entry), vaccine(std::make_unique<Vaccine>()),
      vaccineFile(std::make_unique<XVaccine>(vaccine.get(), entry.location()))
{
    readWhole = vaccineFile->read();

    nameLabel = new QLabel(tr("Name"));
    dateLabel = new QLabel(tr("Date"));
    validityLabel = new QLabel(tr("Validity"));
    nameEdit = new QLineEdit(vaccine->name());
    dateEdit = new QDateEdit(vaccine->date());
    validityBox = new QSpinBox;
    // A stored validity beyond the box's 99 shows, and is saved, as 99.
    validityBox->setValue(vaccine->validity());
    saveButton = new QPushButton(tr("Save"));
    resetButton = new QPushButton(tr("Reset"));

    grid = new QGridLayout;
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(nameEdit, 0, 1);
    grid->addWidget(dateLabel, 1, 0);
    grid->addWidget(dateEdit, 1, 1);
    grid->addWidget(validityLabel, 2, 0);
    grid->addWidget(validityBox, 2, 1);
    grid->addWidget(saveButton, 3, 0);
    grid->addWidget(resetButton, 3, 1);
    setLayout(grid);

    connect(saveButton, &QPushButton::clicked, this, &EditVaccineWid::performSave);
    connect(resetButton, &QPushButton::clicked, this, &EditVaccineWid::performReset);
}

EditVaccineWid::~EditVaccineWid() = default;

void EditVaccineWid::performReset()
{
    // Reset blanks the name and sets today's date instead of restoring the values that were read.
    nameEdit->clear();
    dateEdit->setDate(QDate::currentDate());
    validityBox->setValue(0);
}

void EditVaccineWid::performSave()
{
    if (ItemSave::refuseEmpty(this, nameEdit->text(), tr("Please enter the name of the disease")))
        return;
    const bool saved = ItemSave::saveEditedItem<Vaccine, XVaccine>(
        this, userFolder, entry, readWhole, ItemButton::VaccineItem,
        [this](Vaccine* record) {
            record->setName(nameEdit->text());
            record->setDate(dateEdit->date());
            // The spin box keeps values from 0 to 99, which fit in quint16 without loss.
            record->setValidity(static_cast<quint16>(validityBox->value()));
        },
        [](const Vaccine& record) { return record.date(); }, [](const Vaccine& record) { return record.name(); });
    if (saved)
        close();
}
