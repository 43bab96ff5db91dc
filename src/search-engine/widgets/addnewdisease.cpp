/*
 * Lays out a modal name prompt of a label, a line and "Add", whose click copies the line into the
 * caller's string and accepts.
 */
#include "search-engine/widgets/addnewdisease.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

AddNewDisease::AddNewDisease(QString* name, QWidget* parent)
    : QDialog(parent), m_label(new QLabel(tr("Name"), this)), m_nameLine(new QLineEdit(this)),
      m_addButton(new QPushButton(tr("Add"), this)), m_layout(new QHBoxLayout(this)), m_name(name)
{
    setModal(true);
    m_layout->addWidget(m_label);
    m_layout->addWidget(m_nameLine);
    m_layout->addWidget(m_addButton);

    connect(m_addButton, &QPushButton::clicked, this, &AddNewDisease::performAdd);
}

void AddNewDisease::performAdd()
{
    // The link dialog decides whether it takes the name: it knows the list.
    *m_name = m_nameLine->text();
    // Accepted is what exec() then returns, so the caller reads the string only after this.
    accept();
}
