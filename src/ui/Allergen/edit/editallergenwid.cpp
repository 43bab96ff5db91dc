/*
 * Builds the allergen edit form from the record read out of the entry's file and saves it through
 * the shared item saver. The constructor fills the name and type rows from that record. Reset
 * empties only the name. Save refuses an empty name, then gives the saver a setter that stamps
 * today's date, the typed name and the chosen type. It also gives two functions that return the
 * date and the name.
 */
#include "ui/Allergen/edit/editallergenwid.h"

#include <QVBoxLayout>

#include "records/allergen.h"
#include "records/xallergen.h"
#include "search-engine/widgets/itembutton.h"
#include "ui/Allergen/edit/editbottom.h"
#include "ui/Allergen/edit/editmiddle.h"
#include "ui/Allergen/edit/editupper.h"
#include "ui/ItemSave/itemsave.h"

EditAllergenWid::EditAllergenWid(const QString& userFolder, IndexItem entry, QWidget* parent)
    : QWidget(parent), allergen(std::make_unique<Allergen>()), userFolder(userFolder), entry(entry)
{
    // read() fills the owned record, and its result is kept so that performSave can pass it to the
    // saver.
    XAllergen file(allergen.get(), entry.location());
    readWhole = file.read();
    openedName = allergen->name();

    column = new QVBoxLayout;
    nameRow = new EditUpper(allergen->name());
    typeRow = new EditMiddle;
    // A stored type outside the four rows leaves "Drug" selected.
    typeRow->setType(allergen->type());
    buttonRow = new EditBottom;
    column->addWidget(nameRow);
    column->addWidget(typeRow);
    column->addWidget(buttonRow);
    setLayout(column);

    connect(buttonRow, &EditBottom::savePressed, this, &EditAllergenWid::performSave);
    connect(buttonRow, &EditBottom::resetPressed, this, &EditAllergenWid::performReset);
}

EditAllergenWid::~EditAllergenWid() = default;

void EditAllergenWid::performReset()
{
    // Only the name: the type row keeps its choice.
    nameRow->clear();
}

void EditAllergenWid::performSave()
{
    if (ItemSave::refuseEmpty(this, nameRow->text(), tr("Please enter the name of the allergen")))
        return;
    // The first lambda fills the record that will be written. The other two take the record and
    // return today's date and its name.
    const bool saved = ItemSave::saveEditedItem<Allergen, XAllergen>(
        this, userFolder, entry, readWhole, ItemButton::AllergenItem,
        [this](Allergen* record) {
            record->setDate(QDate::currentDate());
            record->setName(nameRow->text());
            record->setType(typeRow->type());
        },
        [](const Allergen&) { return QDate::currentDate(); }, [](const Allergen& record) { return record.name(); });
    // A refused or failed save leaves the form open with the fields as typed, so the user can try
    // again.
    if (saved)
        close();
}
