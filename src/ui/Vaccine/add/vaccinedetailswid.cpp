/*
 * Holds the vaccine add form's inputs, which are read through getters. resetAll puts every field
 * back to its initial state: an empty name, today's date and zero months.
 */
#include "ui/Vaccine/add/vaccinedetailswid.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

VaccineDetailsWid::VaccineDetailsWid(QWidget* parent) : QWidget(parent)
{
    nameLabel = new QLabel(tr("Name"));
    validityLabel = new QLabel(tr("Validity (months)"));
    dateLabel = new QLabel(tr("Date Administered"));
    nameEdit = new QLineEdit;
    dateEdit = new QDateEdit(QDate::currentDate());
    validityBox = new QSpinBox;
    // QSpinBox's default maximum of 99 is kept, so validity ranges from 0 to 99 months.
    validityBox->setMinimum(0);

    grid = new QGridLayout;
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(nameEdit, 0, 1);
    grid->addWidget(dateLabel, 1, 0);
    grid->addWidget(dateEdit, 1, 1);
    grid->addWidget(validityLabel, 2, 0);
    grid->addWidget(validityBox, 2, 1);
    setLayout(grid);
}

QString VaccineDetailsWid::name() const
{
    return nameEdit->text();
}

QDate VaccineDetailsWid::date() const
{
    return dateEdit->date();
}

quint16 VaccineDetailsWid::validity() const
{
    // The box's range of 0 to 99 always fits in quint16, so the cast loses nothing.
    return static_cast<quint16>(validityBox->value());
}

void VaccineDetailsWid::resetAll()
{
    nameEdit->clear();
    dateEdit->setDate(QDate::currentDate());
    validityBox->setValue(0);
}
