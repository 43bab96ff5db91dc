/*
 * A labelled one-line field for an allergen name. text() reads what was typed and clear() empties
 * it.
 */
#include "ui/Allergen/add/upper.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

upper::upper(QWidget* parent) : QWidget(parent)
{
    label = new QLabel(QStringLiteral("Allergy name"));
    nameEdit = new QLineEdit;
    row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(nameEdit);
    setLayout(row);
}

QString upper::text() const
{
    return nameEdit->text();
}

void upper::clear()
{
    nameEdit->clear();
}
