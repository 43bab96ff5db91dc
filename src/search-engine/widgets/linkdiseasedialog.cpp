#include "search-engine/widgets/linkdiseasedialog.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QMessageBox>

#include "search-engine/widgets/addnewdisease.h"
#include "search-engine/widgets/dialogright.h"
#include "search-engine/widgets/listkeychooser.h"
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
    // Return in the list chooses its row, as "Choose" does.
    connect(new ListKeyChooser(m_list), &ListKeyChooser::chosen, this, &LinkDiseaseDialog::itemChosen);
}

void LinkDiseaseDialog::addNew()
{
    if (m_newDisease->exec() != QDialog::Accepted)
        return;
    // A row that "Choose" would refuse is no choice at all; an empty name is
    // one of them.
    if (!acceptable(m_newName))
        return;
    // The list shows stored names with "_" and typed ones with blanks; both
    // forms of one name are one disease in the file.
    const QString stored = XDisease::storedName(m_newName);
    for (int row = 0; row < m_list->count(); ++row) {
        if (XDisease::storedName(m_list->item(row)->text()) == stored) {
            m_list->setCurrentRow(row);
            return;
        }
    }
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
    if (!acceptable(name))
        return;
    // The caller saves the link, "disease.xml" and the index together, once
    // the dialog accepts: a save of the list alone here would leave it
    // naming an item whose index entries do not carry the disease.
    *m_chosen = name;
    accept();
}

bool LinkDiseaseDialog::acceptable(const QString& name)
{
    if (XDisease::isValidName(name))
        return true;
    refuseName(name);
    return false;
}

void LinkDiseaseDialog::refuseName(const QString& name)
{
    refuse(tr("\"%1\" cannot be used as the name of a disease. A name must begin with a letter or \"_\" "
              "and hold only letters, digits, blanks and the characters \"_\", \"-\" and \".\".")
               .arg(name));
}

void LinkDiseaseDialog::refuse(const QString& text)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("My Dovid"), text, QMessageBox::Ok, this);
    // The text quotes the name as typed: markup in it shows as typed too.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
