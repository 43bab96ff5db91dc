#include "ui/Vaccine/add/vaccinebottomwid.h"

#include <QHBoxLayout>
#include <QPushButton>

VaccineBottomWid::VaccineBottomWid(QWidget* parent) : QWidget(parent)
{
    saveButton = new QPushButton(tr("Save"));
    resetButton = new QPushButton(tr("Reset"));
    layout = new QHBoxLayout;
    layout->addWidget(saveButton);
    layout->addWidget(resetButton);
    setLayout(layout);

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
