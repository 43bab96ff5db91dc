/*
 * A row of Save and Reset buttons that holds no form state: each click is re-emitted as sendSave
 * or sendReset, and the owning form connects those signals to its own save and reset.
 */
#include "ui/Vaccine/add/vaccinebottomwid.h"

#include <QHBoxLayout>
#include <QPushButton>

VaccineBottomWid::VaccineBottomWid(QWidget* parent) : QWidget(parent)
{
    saveButton = new QPushButton(tr("Save"));
    resetButton = new QPushButton(tr("Reset"));
    row = new QHBoxLayout;
    row->addWidget(saveButton);
    row->addWidget(resetButton);
    setLayout(row);

    connect(saveButton, &QPushButton::clicked, this, &VaccineBottomWid::onSavePressed);
    connect(resetButton, &QPushButton::clicked, this, &VaccineBottomWid::onResetPressed);
}

void VaccineBottomWid::onResetPressed()
{
    emit sendReset();
}

void VaccineBottomWid::onSavePressed()
{
    emit sendSave();
}
