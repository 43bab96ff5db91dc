/*
 * Opens a stored family history for editing. The constructor reads its file into a private record,
 * then fills the name and ticks the boxes from the record. performSave rebuilds the members from
 * the boxes and hands the record to ItemSave with the hit and the read result. The index text
 * follows the new name, and the form closes only on a successful save.
 */
#include "ui/FamilyHistory/edit/editfamilyhistorywid.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "records/familyhistory.h"
#include "records/xfamilyhistory.h"
#include "search-engine/widgets/itembutton.h"
#include "ui/ItemSave/itemsave.h"

// historyFile takes history and entry, which the header declares before it; initialisers run in
// declaration order, so moving those members after historyFile would break the binding.
EditFamilyHistoryWid::EditFamilyHistoryWid(const QString& userFolder, IndexItem entry, QWidget* parent)
    : QWidget(parent), entry(entry), history(std::make_unique<FamilyHistory>()),
      historyFile(std::make_unique<XFamilyHistory>(history.get(), entry.location())), userFolder(userFolder)
{
    // The read fills history, so it has to run before the name field and the boxes copy from it.
    readWhole = historyFile->read();

    grid = new QGridLayout;
    nameLabel = new QLabel(tr("Name"));
    nameEdit = new QLineEdit(history->name());
    motherBox = new QCheckBox(tr("Mother"));
    fatherBox = new QCheckBox(tr("Father"));
    brotherBox = new QCheckBox(tr("Brother"));
    sisterBox = new QCheckBox(tr("Sister"));
    grandFatherBox = new QCheckBox(tr("GrandFather"));
    grandMotherBox = new QCheckBox(tr("GrandMother"));
    motherBox->setChecked(history->hasMother());
    fatherBox->setChecked(history->hasFather());
    brotherBox->setChecked(history->hasBrother());
    sisterBox->setChecked(history->hasSister());
    grandFatherBox->setChecked(history->hasGrandfather());
    grandMotherBox->setChecked(history->hasGrandmother());
    saveButton = new QPushButton(tr("Save"));
    resetButton = new QPushButton(tr("Reset"));

    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(nameEdit, 0, 1);
    grid->addWidget(motherBox, 1, 0);
    grid->addWidget(fatherBox, 1, 1);
    grid->addWidget(brotherBox, 2, 0);
    grid->addWidget(sisterBox, 2, 1);
    grid->addWidget(grandFatherBox, 3, 0);
    grid->addWidget(grandMotherBox, 3, 1);
    grid->addWidget(saveButton, 4, 0);
    grid->addWidget(resetButton, 4, 1);
    setLayout(grid);

    connect(saveButton, &QPushButton::clicked, this, &EditFamilyHistoryWid::performSave);
    connect(resetButton, &QPushButton::clicked, this, &EditFamilyHistoryWid::performReset);
}

EditFamilyHistoryWid::~EditFamilyHistoryWid() = default;

void EditFamilyHistoryWid::performSave()
{
    if (ItemSave::refuseEmpty(this, nameEdit->text(), tr("Please enter the name of the disease")))
        return;
    const bool saved = ItemSave::saveEditedItem<FamilyHistory, XFamilyHistory>(
        this, userFolder, entry, readWhole, ItemButton::FamilyHistoryItem,
        [this](FamilyHistory* record) {
            record->setName(nameEdit->text());
            // Exactly the ticked relatives, in the order of the bits 1, 2, 4, ... 32.
            record->setMembers(0);
            const QCheckBox* const boxes[] = {motherBox, fatherBox,      brotherBox,
                                              sisterBox, grandFatherBox, grandMotherBox};
            int bit = 1;
            for (const QCheckBox* box : boxes) {
                if (box->isChecked())
                    record->addMembers(bit);
                bit <<= 1;
            }
        },
        [this](const FamilyHistory&) { return entry.date(); },
        [](const FamilyHistory& record) { return record.name(); });
    if (saved)
        close();
}

void EditFamilyHistoryWid::performReset()
{
    // Reset unticks everything and empties the name rather than restoring what the file held.
    for (QCheckBox* box : {motherBox, fatherBox, brotherBox, sisterBox, grandFatherBox, grandMotherBox})
        box->setChecked(false);
    nameEdit->clear();
}
