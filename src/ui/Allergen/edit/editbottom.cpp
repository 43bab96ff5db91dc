/*
 * A Save and Reset button row. Each click is turned into savePressed or resetPressed, so the edit
 * form connects to this widget and not to its buttons.
 */
#include "ui/Allergen/edit/editbottom.h"

#include <QHBoxLayout>
#include <QPushButton>

EditBottom::EditBottom(QWidget* parent) : QWidget(parent)
{
    saveButton = new QPushButton(QStringLiteral("Save"));
    resetButton = new QPushButton(QStringLiteral("Reset"));
    row = new QHBoxLayout;
    row->addWidget(saveButton);
    row->addWidget(resetButton);
    setLayout(row);

    connect(saveButton, &QPushButton::clicked, this, &EditBottom::onSave);
    connect(resetButton, &QPushButton::clicked, this, &EditBottom::onReset);
}

void EditBottom::onReset()
{
    emit resetPressed();
}

void EditBottom::onSave()
{
    emit savePressed();
}
