/*
 * Builds the type row as a label beside a combo box of four type names. type() returns the current
 * index itself, so reordering typeNames changes the stored codes.
 */
#include "ui/Allergen/add/middle.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

Middle::Middle(QWidget* parent) : QWidget(parent)
{
    typeBox = new QComboBox;
    // The rows stand in the order of the allergen type codes.
    typeNames = std::make_unique<QStringList>();
    *typeNames << QStringLiteral("Drug") << QStringLiteral("Natural") << QStringLiteral("Synthetic")
               << QStringLiteral("Food");
    typeBox->addItems(*typeNames);
    // Drug, code 0, stays chosen until the user picks another row.
    typeBox->setCurrentIndex(0);
    label = new QLabel(QStringLiteral("Type"));
    row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(typeBox);
    setLayout(row);
}

int Middle::type() const
{
    return typeBox->currentIndex();
}
