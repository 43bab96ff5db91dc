/*
 * The add form of a symptom. Characteristics are required and the description may be empty. SAVE
 * files a new symptom through ItemSave::saveNewItem() under the keywords of the characteristics,
 * with today's date as the index date, and closes only on success. RESET empties both fields.
 */
#include "ui/Symptom/add/addsymptomwid.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

#include "ui/ItemSave/itemsave.h"
#include "records/symptom.h"
#include "records/xsymptom.h"
#include "search-engine/widgets/itembutton.h"

AddSymptomWid::AddSymptomWid(const QString& userFolder, QWidget* parent)
    : QWidget(parent), userFolder(userFolder), symptom(nullptr)
{
    grid = new QGridLayout;
    grid->setVerticalSpacing(20);
    descriptionLabel = new QLabel(tr("Description"));
    characteristicsLabel = new QLabel(tr("Characteristics"));
    descriptionEdit = new QTextEdit;
    characteristicsEdit = new QLineEdit;
    saveButton = new QPushButton(tr("SAVE"));
    resetButton = new QPushButton(tr("RESET"));

    grid->addWidget(characteristicsLabel, 0, 0);
    grid->addWidget(characteristicsEdit, 0, 1);
    grid->addWidget(descriptionLabel, 1, 0);
    grid->addWidget(descriptionEdit, 1, 1);
    grid->addWidget(saveButton, 2, 0);
    grid->addWidget(resetButton, 2, 1);
    setLayout(grid);

    connect(saveButton, &QPushButton::clicked, this, &AddSymptomWid::perform_save);
    connect(resetButton, &QPushButton::clicked, this, &AddSymptomWid::reset_function);
}

void AddSymptomWid::perform_save()
{
    // Only the characteristics are checked; an empty description is saved as it is.
    if (ItemSave::refuseEmpty(this, characteristicsEdit->text(), tr("Please enter the characteristics")))
        return;
    // The item type is SymptomItem, and the index entry carries an empty disease string.
    const bool saved = ItemSave::saveNewItem<Symptom, XSymptom>(
        this, userFolder, IdGen::Symptom, ItemButton::SymptomItem, QStringLiteral(""),
        [this](Symptom* record) {
            // symptom points at the record that saveNewItem() owns, and only while the fill runs.
            symptom = record;
            symptom->setCharacteristics(characteristicsEdit->text());
            symptom->setDescription(descriptionEdit->toPlainText());
        },
        [] { return QDate::currentDate(); }, [this] { return characteristicsEdit->text(); });
    // The record has been released by the save.
    symptom = nullptr;
    // On failure ItemSave has already shown the reason, and the form stays open with its input.
    if (saved)
        close();
}

void AddSymptomWid::reset_function()
{
    // Reset empties both fields.
    descriptionEdit->clear();
    characteristicsEdit->clear();
}
