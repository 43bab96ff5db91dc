/*
 * Collects a disease name and the relatives who had it, and saves them as a new family history
 * through ItemSave. The filler turns the six check boxes into member bits. The index entry is
 * dated the day of the save, since the form has no date field. The form closes only after a
 * successful save.
 */
#include "ui/FamilyHistory/add/addfamilyhistorywid.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/ItemSave/itemsave.h"
#include "records/familyhistory.h"
#include "records/xfamilyhistory.h"
#include "search-engine/widgets/itembutton.h"

AddFamilyHistoryWid::AddFamilyHistoryWid(const QString& userFolder, QWidget* parent)
    : QWidget(parent), userFolder(userFolder)
{
    grid = new QGridLayout;
    nameLabel = new QLabel(tr("Disease name"));
    nameEdit = new QLineEdit;
    motherBox = new QCheckBox(tr("Mother"));
    fatherBox = new QCheckBox(tr("Father"));
    brotherBox = new QCheckBox(tr("Brother"));
    sisterBox = new QCheckBox(tr("Sister"));
    grandFatherBox = new QCheckBox(tr("GrandFather"));
    grandMotherBox = new QCheckBox(tr("GrandMother"));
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

    connect(saveButton, &QPushButton::clicked, this, &AddFamilyHistoryWid::performSave);
    connect(resetButton, &QPushButton::clicked, this, &AddFamilyHistoryWid::performReset);
}

void AddFamilyHistoryWid::performSave()
{
    // An empty name stops the save before any record is filled.
    if (ItemSave::refuseEmpty(this, nameEdit->text(), tr("Please enter the disease name")))
        return;
    const bool saved = ItemSave::saveNewItem<FamilyHistory, XFamilyHistory>(
        this, userFolder, IdGen::FamilyHistory, ItemButton::FamilyHistoryItem, QStringLiteral(""),
        [this](FamilyHistory* history) {
            history->setName(nameEdit->text());
            // The boxes in the order of the family-member bits 1, 2, 4, ... 32.
            const QCheckBox* const boxes[] = {motherBox, fatherBox,      brotherBox,
                                              sisterBox, grandFatherBox, grandMotherBox};
            // Each box shifts the bit left once, so ticking mother and sister calls addMembers
            // with 1 and then with 8, and leaves 2, 4, 16 and 32 unused.
            int bit = 1;
            for (const QCheckBox* box : boxes) {
                if (box->isChecked())
                    history->addMembers(bit);
                bit <<= 1;
            }
        },
        [] { return QDate::currentDate(); }, [this] { return nameEdit->text(); });
    if (saved)
        close();
}

void AddFamilyHistoryWid::performReset()
{
    // Reset unticks all six boxes and empties the name; nothing is saved or deleted.
    for (QCheckBox* box : {motherBox, fatherBox, brotherBox, sisterBox, grandFatherBox, grandMotherBox})
        box->setChecked(false);
    nameEdit->clear();
}
