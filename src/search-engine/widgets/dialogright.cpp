/*
 * Stacks two buttons vertically and re-emits each click as its own signal, so the owning dialog
 * connects to this widget rather than to the buttons.
 */
#include "search-engine/widgets/dialogright.h"

#include <QPushButton>
#include <QVBoxLayout>

DialogRight::DialogRight(QWidget* parent)
    : QWidget(parent), m_layout(new QVBoxLayout(this)), m_newButton(new QPushButton(tr("New..."), this)),
      m_chooseButton(new QPushButton(tr("Choose"), this))
{
    m_layout->addWidget(m_newButton);
    m_layout->addWidget(m_chooseButton);

    connect(m_newButton, &QPushButton::clicked, this, &DialogRight::onNew);
    connect(m_chooseButton, &QPushButton::clicked, this, &DialogRight::onChoose);
}

void DialogRight::onNew()
{
    emit newPressed();
}

void DialogRight::onChoose()
{
    emit choosePressed();
}
