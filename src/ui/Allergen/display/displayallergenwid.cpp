#include "ui/Allergen/display/displayallergenwid.h"

#include <QGridLayout>
#include <QLabel>
#include <QStringList>

#include "records/allergen.h"
#include "ui/displaywindow.h"

DisplayAllergenWid::DisplayAllergenWid(Allergen* allergen, QWidget* parent) : QWidget(parent), allergen(allergen)
{
    grid = DisplayWindow::scrollingGrid(this);

    // Indexed by the allergen's type code; only a damaged file holds a code
    // outside the list, and it shows no name.
    const QStringList typeNames{QStringLiteral("Drug"), QStringLiteral("Natural"), QStringLiteral("Synthetic"),
                                QStringLiteral("Food")};

    nameCaption = new QLabel(tr("Name"));
    nameValue = DisplayWindow::valueLabel(allergen->name());
    typeCaption = new QLabel(tr("Type"));
    typeValue = DisplayWindow::valueLabel(typeNames.value(allergen->type()));

    grid->addWidget(nameCaption, 0, 0);
    grid->addWidget(nameValue, 0, 1);
    grid->addWidget(typeCaption, 1, 0);
    grid->addWidget(typeValue, 1, 1);
}
