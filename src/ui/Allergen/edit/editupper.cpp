/*
 * A labelled name field filled with the stored name. text() reads the current entry and clear()
 * empties it for Reset.
 */
#include "ui/Allergen/edit/editupper.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

EditUpper::EditUpper(const QString& name, QWidget* parent) : QWidget(parent)
{
    label = new QLabel(QStringLiteral("Allergy name"));
    nameEdit = new QLineEdit(name);
    row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(nameEdit);
    setLayout(row);
}

QString EditUpper::text() const
{
    return nameEdit->text();
}

void EditUpper::clear()
{
    nameEdit->clear();
}
