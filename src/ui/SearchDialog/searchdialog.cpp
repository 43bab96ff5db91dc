/*
 * Picks one link target for an appointment. The constructor loads the engine from the user folder,
 * limits it to one kind, builds the grid and fills the list once. Each search refills m_results
 * and m_labels in step and shows the labels, so list row i always stands for entry i.
 * onAddClicked() relies on that when it turns the current row into a link record on the target.
 * Detail fields exist only for symptoms (date and duration) and drugs (dosage and duration); for
 * the other kinds those pointers stay null.
 */
#include "ui/SearchDialog/searchdialog.h"

#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

#include "records/appointment.h"
#include "records/drug.h"
#include "records/investigation.h"
#include "records/surgery.h"
#include "records/symptom.h"
#include "records/xdrug.h"
#include "records/xinvestigation.h"
#include "records/xsurgery.h"
#include "records/xsymptom.h"
#include "search-engine/engine.h"

namespace
{

// The kind bits that kindBit may take. Only these four get rows or links.
enum KindBit { SymptomBit = 1, DrugBit = 4, InvestigationBit = 8, SurgeryBit = 16 };

// The row of one hit: the item's text read from its file and a date in
// parentheses. A file that cannot be read leaves the record empty, so the
// row still shows, with empty fields.
template <typename Record, typename File>
QString readRow(const QString& path, QString (Record::*text)() const, QDate (Record::*date)() const, QDate entryDate)
{
    // The read result is ignored, so a missing file still yields a row. The record and file are
    // released through deleteLater(), after the row text has been built.
    auto* record = new Record;
    auto* file = new File(record, path);
    file->read();
    // A null date getter, as for symptoms, falls back to the index entry's date. A symptom row is
    // its description followed by "(date)".
    const QDate shown = date ? (record->*date)() : entryDate;
    const QString row = (record->*text)() + QStringLiteral("(") + shown.toString(Qt::TextDate) + QStringLiteral(")");
    file->deleteLater();
    record->deleteLater();
    return row;
}

} // namespace

SearchDialog::SearchDialog(const QString& folder, int kindBit, Appointment* target, QWidget* parent)
    : QDialog(parent), m_kindBit(kindBit), m_layout(new QGridLayout(this)), m_resultList(new QListWidget(this)),
      m_query(new QLineEdit(this)), m_dateEdit(nullptr),
      m_addButton(new QPushButton(tr("Add Link to selected item"), this)),
      m_searchButton(new QPushButton(tr("Search"), this)), m_dosageBox(nullptr), m_durationBox(nullptr),
      m_engine(new Engine(folder)), m_folder(folder), m_target(target)
{
    setModal(true);
    setWindowTitle(tr("Search for an item and enter details (if applicable)"));
    m_results.clear();

    // The engine is loaded and filtered before the first search, so even the list on opening holds
    // only this kind.
    m_engine->load();
    m_engine->setFilter(kindBit, true);

    m_layout->addWidget(m_query, 0, 0, 1, 3);
    m_layout->addWidget(m_searchButton, 0, 3);
    m_layout->addWidget(m_resultList, 1, 0, 1, 4);
    // Grid rows: 0 holds the query and Search, 1 the results, 2 the detail fields, and 4 the add
    // button. Row 3 stays empty.
    if (kindBit == SymptomBit) {
        m_dateEdit = new QDateEdit(this);
        m_durationBox = new QSpinBox(this);
        addDetailRow(tr("Date"), m_dateEdit, tr("Duration (hrs)"));
    } else if (kindBit == DrugBit) {
        m_dosageBox = new QSpinBox(this);
        m_durationBox = new QSpinBox(this);
        addDetailRow(tr("Dosage"), m_dosageBox, tr("Duration (days)"));
    }
    m_layout->addWidget(m_addButton, 4, 0, 1, 4);

    // Runs once with the empty query, before the signals are connected, so the list is filled when
    // the dialog opens.
    performSearch();

    connect(m_query, &QLineEdit::returnPressed, this, &SearchDialog::performSearch);
    connect(m_searchButton, &QPushButton::clicked, this, &SearchDialog::performSearch);
    connect(m_addButton, &QPushButton::clicked, this, &SearchDialog::onAddClicked);
}

void SearchDialog::addDetailRow(const QString& first, QWidget* firstField, const QString& duration)
{
    m_layout->addWidget(new QLabel(first, this), 2, 0);
    m_layout->addWidget(firstField, 2, 1);
    m_layout->addWidget(new QLabel(duration, this), 2, 2);
    m_layout->addWidget(m_durationBox, 2, 3);
}

SearchDialog::~SearchDialog()
{
    // The engine has no parent, so it is released here.
    m_engine->deleteLater();
}

void SearchDialog::performSearch()
{
    const QString query = m_query->text();
    // All three lists are emptied together so that no row from an earlier query stays beside the
    // new ones.
    m_results.clear();
    m_labels.clear();
    m_resultList->clear();

    // Exact hits are left out on purpose: the list offers the items filed
    // under keywords that contain the query.
    m_results = m_engine->partialSearch(query);
    for (const IndexItem& entry : std::as_const(m_results))
        m_labels.append(rowText(entry));
    m_resultList->addItems(m_labels);
}

QString SearchDialog::rowText(const IndexItem& entry) const
{
    const QString path = entry.location();
    switch (m_kindBit) {
    case SymptomBit:
        return readRow<Symptom, XSymptom>(path, &Symptom::description, nullptr, entry.date());
    case DrugBit:
        return readRow<Drug, XDrug>(path, &Drug::name, &Drug::date, entry.date());
    case InvestigationBit:
        return readRow<Investigation, XInvestigation>(path, &Investigation::details, &Investigation::date,
                                                      entry.date());
    case SurgeryBit:
        return readRow<Surgery, XSurgery>(path, &Surgery::details, &Surgery::date, entry.date());
    }
    // No kind of this bit is ever listed; keep row i on entry i all the same.
    return QStringLiteral("()");
}

void SearchDialog::onAddClicked()
{
    const int row = m_resultList->currentRow();
    // The row must lie inside m_results and a target must exist. Otherwise no link is added, yet
    // the dialog is still accepted below.
    if (row >= 0 && row < m_results.size() && m_target) {
        const QString file = m_results.at(row).location();
        switch (m_kindBit) {
        case SymptomBit:
            // m_dateEdit and m_durationBox are created only for SymptomBit, and m_dosageBox only
            // for DrugBit, so each case reads only the boxes of its own kind.
            m_target->addSymptom(SymptomLink{file, m_dateEdit->date(), m_durationBox->value()});
            break;
        case DrugBit:
            m_target->addDrug(DrugLink{file, m_dosageBox->value(), m_durationBox->value()});
            break;
        case InvestigationBit:
            m_target->addInvestigation(InvestigationLink{file});
            break;
        case SurgeryBit:
            m_target->addSurgery(SurgeryLink{file});
            break;
        }
    }
    // Accepts in every case, whether or not a link was added.
    accept();
}
