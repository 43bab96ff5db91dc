#include "ui/Allergen/add/bottom.h"

#include <QHBoxLayout>
#include <QPushButton>

bottom::bottom(QWidget* parent) : QWidget(parent)
{
    saveButton = new QPushButton(QStringLiteral("Save"));
    resetButton = new QPushButton(QStringLiteral("Reset"));
    layout = new QHBoxLayout;
    layout->addWidget(saveButton);
    layout->addWidget(resetButton);
    setLayout(layout);

    connect(saveButton, &QPushButton::clicked, this, &bottom::onSave);
    connect(resetButton, &QPushButton::clicked, this, &bottom::onReset);
}

void bottom::onReset()
{
    emit resetPressed();
}

void bottom::onSave()
{
    emit savePressed();
}
