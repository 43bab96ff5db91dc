/*
 * The edit form of a surgery. The constructor reads the file at the entry's location into an owned
 * record, notes in readWhole whether the read succeeded, and fills the fields from that record.
 * SAVE requires details and then calls ItemSave::saveEditedItem(), which reads the file again,
 * stores only the date and details into it, and moves the index entry from the old details'
 * keywords to the new ones. The form closes on success.
 */
#include "ui/Surgery/edit/editsurgerywid.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

#include "records/surgery.h"
#include "records/xsurgery.h"
#include "search-engine/widgets/itembutton.h"
#include "ui/ItemSave/itemsave.h"

EditSurgeryWid::EditSurgeryWid(const QString& userFolder, IndexItem entry, QWidget* parent)
    : QWidget(parent), userFolder(userFolder), entry(entry), surgery(std::make_unique<Surgery>()),
      surgeryFile(std::make_unique<XSurgery>(surgery.get(), entry.location()))
{
    // When the read fails, the fields show whatever the fresh record holds, and mayRewrite() later
    // refuses the save.
    readWhole = surgeryFile->read();

    grid = new QGridLayout;
    grid->setVerticalSpacing(10);
    dateLabel = new QLabel(tr("Date"));
    // The date edit starts at the date read from the file.
    dateEdit = new QDateEdit(surgery->date());
    detailLabel = new QLabel(tr("Detail"));
    detailsEdit = new QTextEdit;
    detailsEdit->setPlainText(surgery->details());
    saveButton = new QPushButton(tr("SAVE"));
    resetButton = new QPushButton(tr("RESET"));

    grid->addWidget(dateLabel, 0, 0);
    grid->addWidget(dateEdit, 0, 1);
    grid->addWidget(detailLabel, 1, 0);
    grid->addWidget(detailsEdit, 1, 1);
    grid->addWidget(saveButton, 2, 0);
    grid->addWidget(resetButton, 2, 1);
    setLayout(grid);

    connect(saveButton, &QPushButton::clicked, this, &EditSurgeryWid::perform_save);
    connect(resetButton, &QPushButton::clicked, this, &EditSurgeryWid::perform_reset);
}

EditSurgeryWid::~EditSurgeryWid() = default;

void EditSurgeryWid::perform_save()
{
    if (ItemSave::refuseEmpty(this, detailsEdit->toPlainText(), tr("Please enter the details")))
        return;
    const bool saved = ItemSave::saveEditedItem<Surgery, XSurgery>(
        this, userFolder, entry, readWhole, ItemButton::SurgeryItem,
        [this](Surgery* record) {
            record->setDate(dateEdit->date());
            record->setDetails(detailsEdit->toPlainText());
        },
        [](const Surgery& record) { return record.date(); }, [](const Surgery& record) { return record.details(); });
    if (saved)
        close();
}

void EditSurgeryWid::perform_reset()
{
    // Reset sets today's date and empty details, not the values read at opening.
    dateEdit->setDate(QDate::currentDate());
    detailsEdit->clear();
}
