/*
 * A labelled combo box whose row index is the allergen type code. type() and setType() pass that
 * index straight through.
 */
#include "ui/Allergen/edit/editmiddle.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

EditMiddle::EditMiddle(QWidget* parent)
    : QWidget(parent), typeNames{QStringLiteral("Drug"), QStringLiteral("Natural"), QStringLiteral("Synthetic"),
                                 QStringLiteral("Food")}
{
    // The rows stand in the order of the allergen type codes.
    typeBox = new QComboBox;
    // The items are added in typeNames order, so currentIndex equals the type code. The first row,
    // Drug, is current until setType changes it.
    typeBox->addItems(typeNames);
    label = new QLabel(QStringLiteral("Type"));
    row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(typeBox);
    setLayout(row);
}

void EditMiddle::setType(int type)
{
    if (type >= 0 && type < typeNames.size())
        typeBox->setCurrentIndex(type);
}

int EditMiddle::type() const
{
    return typeBox->currentIndex();
}
