#include "ui/Allergen/add/upper.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

upper::upper(QWidget* parent) : QWidget(parent)
{
    label = new QLabel(QStringLiteral("Allergy name"));
    nameEdit = new QLineEdit;
    layout = new QHBoxLayout;
    layout->addWidget(label);
    layout->addWidget(nameEdit);
    setLayout(layout);
}

QString upper::text() const
{
    return nameEdit->text();
}

void upper::clear()
{
    nameEdit->clear();
}
