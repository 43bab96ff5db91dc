#include "ui/Allergen/add/addallergenwid.h"

#include <QVBoxLayout>

#include "ui/ItemSave/itemsave.h"
#include "records/allergen.h"
#include "records/xallergen.h"
#include "search-engine/widgets/itembutton.h"
#include "ui/Allergen/add/bottom.h"
#include "ui/Allergen/add/middle.h"
#include "ui/Allergen/add/upper.h"

AddAllergenWid::AddAllergenWid(const QString& userFolder, QWidget* parent) : QWidget(parent), userFolder(userFolder)
{
    column = new QVBoxLayout;
    nameRow = new upper;
    typeRow = new Middle;
    buttonRow = new bottom;
    column->addWidget(nameRow);
    column->addWidget(typeRow);
    column->addWidget(buttonRow);
    setLayout(column);

    connect(buttonRow, &bottom::savePressed, this, &AddAllergenWid::performSave);
    connect(buttonRow, &bottom::resetPressed, this, &AddAllergenWid::performReset);
}

void AddAllergenWid::performReset()
{
    // Only the name: the type row stays as chosen for the next allergen.
    nameRow->clear();
}

void AddAllergenWid::performSave()
{
    if (ItemSave::refuseEmpty(this, nameRow->text(), tr("Please enter the allergen name")))
        return;
    // An allergen's index entry has no disease at all (a null text), unlike
    // the other kinds' empty one.
    const bool saved = ItemSave::saveNewItem<Allergen, XAllergen>(
        this, userFolder, IdGen::Allergen, ItemButton::AllergenItem, QString(),
        [this](Allergen* allergen) {
            allergen->setDate(QDate::currentDate());
            allergen->setName(nameRow->text());
            allergen->setType(typeRow->type());
        },
        [] { return QDate::currentDate(); }, [this] { return nameRow->text(); });
    if (saved)
        close();
}
