#include "search-engine/widgets/linkdiseasedialog.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QMessageBox>

#include "search-engine/widgets/addnewdisease.h"
#include "search-engine/widgets/dialogright.h"
#include "search-engine/xdisease.h"

LinkDiseaseDialog::LinkDiseaseDialog(const QString& folder, QString* chosen, const QString& location,
                                     QWidget* parent)
    : QDialog(parent), m_list(new QListWidget), m_layout(new QHBoxLayout(this)), m_buttons(new DialogRight),
      m_chosen(chosen), m_location(location), m_folder(folder), m_newDisease(nullptr)
{
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);

    m_layout->addWidget(m_list);
    m_layout->addWidget(m_buttons);

    XDisease* list = new XDisease(m_folder);
    // Plain rows: a name shows as typed, whatever characters it holds.
    m_list->addItems(list->diseases());
    list->deleteLater();

    m_newDisease = new AddNewDisease(&m_newName, this);

    connect(m_buttons, &DialogRight::newPressed, this, &LinkDiseaseDialog::addNew);
    connect(m_buttons, &DialogRight::choosePressed, this, &LinkDiseaseDialog::itemChosen);
}

void LinkDiseaseDialog::addNew()
{
    if (m_newDisease->exec() != QDialog::Accepted)
        return;
    m_list->insertItem(0, m_newName);
    m_list->setCurrentRow(0);
}

void LinkDiseaseDialog::itemChosen()
{
    // Accepting with no disease would make the caller file the item under
    // whatever its string held. A row that only took the focus, unselected,
    // was not chosen either.
    const QListWidgetItem* current = m_list->currentItem();
    if (!current || !current->isSelected())
        return;
    const QString name = current->text();
    *m_chosen = name;

    XDisease* list = new XDisease(m_folder);
    const XDisease::Result result = list->addFile(name, m_location);
    list->deleteLater();

    // The caller files the item under the name once the dialog accepts, so it
    // accepts only when "disease.xml" holds the link too.
    switch (result) {
    case XDisease::Added:
        accept();
        return;
    case XDisease::InvalidName:
        refuse(tr("\"%1\" cannot be used as the name of a disease. A name must begin with a letter or \"_\" "
                  "and hold only letters, digits, blanks and the characters \"_\", \"-\" and \".\".")
                   .arg(name));
        return;
    case XDisease::Unreadable:
        refuse(tr("The disease list could not be read, so the item was not linked."));
        return;
    case XDisease::NotSaved:
        refuse(tr("The disease list could not be saved, so the item was not linked."));
        return;
    }
}

void LinkDiseaseDialog::refuse(const QString& text)
{
    QMessageBox::warning(this, QStringLiteral("My Dovid"), text, QMessageBox::Ok);
}
