/*
 * Buttons and the layout are made without parents; setLayout() hands them to this widget, which
 * then owns them. Save stands to the left of Reset.
 */
#include "ui/Allergen/add/bottom.h"

#include <QHBoxLayout>
#include <QPushButton>

bottom::bottom(QWidget* parent) : QWidget(parent)
{
    saveButton = new QPushButton(QStringLiteral("Save"));
    resetButton = new QPushButton(QStringLiteral("Reset"));
    row = new QHBoxLayout;
    row->addWidget(saveButton);
    row->addWidget(resetButton);
    setLayout(row);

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
