/*
 * Builds a three-field form for a new drug. On Save it hands ItemSave a filler that copies the
 * name, prescription date and duration into the new record, along with the chosen date and the
 * name text for its index entry. The form closes only when that save reports success, so a refused
 * empty name or a failed save leaves the input in place.
 */
#include "ui/Drug/add/adddrugwid.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "ui/ItemSave/itemsave.h"
#include "records/drug.h"
#include "records/xdrug.h"
#include "search-engine/widgets/itembutton.h"

AddDrugWid::AddDrugWid(const QString& userFolder, QWidget* parent) : QWidget(parent), userFolder(userFolder)
{
    nameLabel = new QLabel(tr("Name"));
    dateLabel = new QLabel(tr("Date prescribed"));
    durationLabel = new QLabel(tr("Duration(days)"));
    dateEdit = new QDateEdit(QDate::currentDate());
    nameEdit = new QLineEdit;
    durationBox = new QSpinBox;
    // Durations start at zero days, and the box keeps Qt's default top of 99, so the quint16 cast
    // in performSave never truncates.
    durationBox->setMinimum(0);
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

    connect(saveButton, &QPushButton::clicked, this, &AddDrugWid::performSave);
    connect(resetButton, &QPushButton::clicked, this, &AddDrugWid::performReset);
}

void AddDrugWid::performSave()
{
    if (ItemSave::refuseEmpty(this, nameEdit->text(), tr("Please enter the name of the drug")))
        return;
    const bool saved = ItemSave::saveNewItem<Drug, XDrug>(
        this, userFolder, IdGen::Drug, ItemButton::DrugItem, QStringLiteral(""),
        [this](Drug* drug) {
            drug->setName(nameEdit->text());
            drug->setDate(dateEdit->date());
            drug->setDuration(static_cast<quint16>(durationBox->value()));
        },
        [this] { return dateEdit->date(); }, [this] { return nameEdit->text(); });
    if (saved)
        close();
}

void AddDrugWid::performReset()
{
    // Reset returns the form to how the constructor left it, with today's date rather than the
    // last date chosen.
    nameEdit->clear();
    dateEdit->setDate(QDate::currentDate());
    durationBox->setValue(0);
}
