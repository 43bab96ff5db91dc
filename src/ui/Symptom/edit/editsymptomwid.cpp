/*
 * Edits a stored symptom: the constructor reads the entry's item file into an owned record and
 * fills the form from it. Saving passes the form's values, the entry and whether the read was
 * whole to ItemSave, which files the item under the keywords of its characteristics and keeps the
 * entry's old date. The form closes only when that save succeeds.
 */
#include "ui/Symptom/edit/editsymptomwid.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

#include "records/symptom.h"
#include "records/xsymptom.h"
#include "search-engine/widgets/itembutton.h"
#include "ui/ItemSave/itemsave.h"

EditSymptomWid::EditSymptomWid(const QString& userFolder, IndexItem entry, QWidget* parent)
    : QWidget(parent), entry(entry), userFolder(userFolder), symptom(std::make_unique<Symptom>()),
      symptomFile(std::make_unique<XSymptom>(symptom.get(), entry.location()))
{
    readWhole = symptomFile->read();

    grid = new QGridLayout;
    grid->setVerticalSpacing(10);
    characteristicsEdit = new QLineEdit(symptom->characteristics());
    descriptionEdit = new QTextEdit;
    descriptionEdit->setPlainText(symptom->description());
    saveButton = new QPushButton(tr("SAVE"));
    resetButton = new QPushButton(tr("RESET"));
    detailsLabel = new QLabel(tr("Details"));
    characteristicsLabel = new QLabel(tr("Characteristics"));

    grid->addWidget(detailsLabel, 0, 0);
    grid->addWidget(descriptionEdit, 0, 1);
    grid->addWidget(characteristicsLabel, 1, 0);
    grid->addWidget(characteristicsEdit, 1, 1);
    grid->addWidget(saveButton, 2, 0);
    grid->addWidget(resetButton, 2, 1);
    setLayout(grid);

    connect(saveButton, &QPushButton::clicked, this, &EditSymptomWid::perform_save);
    connect(resetButton, &QPushButton::clicked, this, &EditSymptomWid::perform_reset);
}

EditSymptomWid::~EditSymptomWid() = default;

void EditSymptomWid::perform_save()
{
    if (ItemSave::refuseEmpty(this, characteristicsEdit->text(), tr("Please enter the characteristics")))
        return;
    const bool saved = ItemSave::saveEditedItem<Symptom, XSymptom>(
        this, userFolder, entry, readWhole, ItemButton::SymptomItem,
        [this](Symptom* record) {
            record->setCharacteristics(characteristicsEdit->text());
            record->setDescription(descriptionEdit->toPlainText());
        },
        [this](const Symptom&) { return entry.date(); },
        [](const Symptom& record) { return record.characteristics(); });
    if (saved)
        close();
}

void EditSymptomWid::perform_reset()
{
    // Reset empties the fields instead of restoring what was read, so a save right after it is
    // refused because the characteristics are empty.
    descriptionEdit->clear();
    characteristicsEdit->clear();
}
