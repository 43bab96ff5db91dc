/*
 * Opens a stored drug for editing. The constructor reads the file into a private record and fills
 * the fields from it. performSave then hands ItemSave the hit, the read result and a filler that
 * writes the fields back. The index date and text are taken from the filled record, so they follow
 * the edited date and name.
 */
#include "ui/Drug/edit/editdrugwid.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "records/drug.h"
#include "records/xdrug.h"
#include "search-engine/widgets/itembutton.h"
#include "ui/ItemSave/itemsave.h"

// drugFile is built from drug and entry, which the header declares before it, so both already
// exist when it is constructed; reordering those members would break this.
EditDrugWid::EditDrugWid(const QString& userFolder, IndexItem entry, QWidget* parent)
    : QWidget(parent), userFolder(userFolder), entry(entry), drug(std::make_unique<Drug>()),
      drugFile(std::make_unique<XDrug>(drug.get(), entry.location()))
{
    // The read must come before the widgets, which take their starting text and date from the
    // record it fills.
    readWhole = drugFile->read();

    nameLabel = new QLabel(tr("Name"));
    dateLabel = new QLabel(tr("Date"));
    durationLabel = new QLabel(tr("Duration"));
    nameEdit = new QLineEdit(drug->name());
    dateEdit = new QDateEdit(drug->date());
    durationBox = new QSpinBox;
    // A stored duration beyond the box's 99 shows, and is saved, as 99.
    durationBox->setValue(drug->duration());
    saveButton = new QPushButton(tr("Save"));
    resetButton = new QPushButton(tr("Reset"));

    grid = new QGridLayout;
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(nameEdit, 0, 1);
    grid->addWidget(dateLabel, 1, 0);
    grid->addWidget(dateEdit, 1, 1);
    grid->addWidget(durationLabel, 2, 0);
    grid->addWidget(durationBox, 2, 1);
    grid->addWidget(saveButton, 3, 0);
    grid->addWidget(resetButton, 3, 1);
    setLayout(grid);

    connect(saveButton, &QPushButton::clicked, this, &EditDrugWid::performSave);
    connect(resetButton, &QPushButton::clicked, this, &EditDrugWid::performReset);
}

EditDrugWid::~EditDrugWid() = default;

void EditDrugWid::performReset()
{
    // Reset empties the form and sets today's date; it does not bring back the stored values.
    nameEdit->clear();
    dateEdit->setDate(QDate::currentDate());
    durationBox->setValue(0);
}

void EditDrugWid::performSave()
{
    if (ItemSave::refuseEmpty(this, nameEdit->text(), tr("Please enter the name of the drug")))
        return;
    const bool saved = ItemSave::saveEditedItem<Drug, XDrug>(
        this, userFolder, entry, readWhole, ItemButton::DrugItem,
        [this](Drug* record) {
            record->setName(nameEdit->text());
            record->setDate(dateEdit->date());
            record->setDuration(static_cast<quint16>(durationBox->value()));
        },
        [](const Drug& record) { return record.date(); }, [](const Drug& record) { return record.name(); });
    if (saved)
        close();
}
