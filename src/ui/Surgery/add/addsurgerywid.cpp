/*
 * The add form of a surgery. SAVE requires details, then hands the date and details to
 * ItemSave::saveNewItem() as a new surgery. The item is indexed under the keywords of the details,
 * with the form's date as the index date. The form closes only when the save succeeds. RESET
 * restores today's date and empty details.
 */
#include "ui/Surgery/add/addsurgerywid.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

#include "ui/ItemSave/itemsave.h"
#include "records/surgery.h"
#include "records/xsurgery.h"
#include "search-engine/widgets/itembutton.h"

AddSurgeryWid::AddSurgeryWid(const QString& userFolder, QWidget* parent)
    : QWidget(parent), surgery(nullptr), userFolder(userFolder)
{
    // The date starts at today.
    dateEdit = new QDateEdit(QDate::currentDate());
    detailsEdit = new QTextEdit;
    QPushButton* saveButton = new QPushButton(tr("SAVE"));
    QPushButton* resetButton = new QPushButton(tr("RESET"));

    QGridLayout* grid = new QGridLayout;
    grid->setVerticalSpacing(20);
    grid->addWidget(new QLabel(tr("Date")), 0, 0);
    grid->addWidget(dateEdit, 0, 1);
    grid->addWidget(new QLabel(tr("Details")), 1, 0);
    grid->addWidget(detailsEdit, 1, 1);
    grid->addWidget(saveButton, 2, 0);
    grid->addWidget(resetButton, 2, 1);
    setLayout(grid);

    connect(resetButton, &QPushButton::clicked, this, &AddSurgeryWid::reset_function);
    connect(saveButton, &QPushButton::clicked, this, &AddSurgeryWid::perform_save);
}

QDate AddSurgeryWid::date() const
{
    return dateEdit->date();
}

QString AddSurgeryWid::details() const
{
    return detailsEdit->toPlainText();
}

void AddSurgeryWid::reset_function()
{
    dateEdit->setDate(QDate::currentDate());
    detailsEdit->clear();
}

void AddSurgeryWid::perform_save()
{
    // Empty details stop the save before anything is written.
    if (ItemSave::refuseEmpty(this, details(), tr("Please enter the details")))
        return;
    // The item type is SurgeryItem, and the index entry carries an empty disease string.
    const bool saved = ItemSave::saveNewItem<Surgery, XSurgery>(
        this, userFolder, IdGen::Surgery, ItemButton::SurgeryItem, QStringLiteral(""),
        [this](Surgery* record) {
            // surgery points at the record that saveNewItem() owns, and only while the fill runs.
            surgery = record;
            surgery->setDate(date());
            surgery->setDetails(details());
        },
        [this] { return date(); }, [this] { return details(); });
    // The record has been released by the save.
    surgery = nullptr;
    // On failure ItemSave has already shown the reason, and the form stays open with its input.
    if (saved)
        close();
}
