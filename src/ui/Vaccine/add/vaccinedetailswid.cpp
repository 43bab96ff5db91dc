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
    validityBox->setMinimum(0);

    layout = new QGridLayout;
    layout->addWidget(nameLabel, 0, 0);
    layout->addWidget(nameEdit, 0, 1);
    layout->addWidget(dateLabel, 1, 0);
    layout->addWidget(dateEdit, 1, 1);
    layout->addWidget(validityLabel, 2, 0);
    layout->addWidget(validityBox, 2, 1);
    setLayout(layout);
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
    return static_cast<quint16>(validityBox->value());
}

void VaccineDetailsWid::resetAll()
{
    nameEdit->clear();
    dateEdit->setDate(QDate::currentDate());
    validityBox->setValue(0);
}
