/*
 * Builds six check boxes from one table of box, bit, grid cell and slot. Each box is ticked from
 * the filter byte passed in, then wired to a slot that forwards its one bit and new state to the
 * engine.
 */
#include "search-engine/widgets/filterdialog.h"

#include <QCheckBox>
#include <QGridLayout>

#include "search-engine/engine.h"

namespace
{
// Each kind's bit in the engine's filter byte. Each is a distinct power of two, so a tick touches
// only its own kind.
const int kSymptomBit = 1;
const int kAllergenBit = 2;
const int kDrugBit = 4;
const int kInvestigationBit = 8;
const int kSurgeryBit = 16;
const int kFamilyHistoryBit = 32;
} // namespace

FilterDialog::FilterDialog(Engine* engine, quint8 filter, QWidget* parent)
    : QDialog(parent), m_layout(new QGridLayout(this)), m_symptom(new QCheckBox(QStringLiteral("Symptom"))),
      m_allergen(new QCheckBox(QStringLiteral("Allergen"))), m_drug(new QCheckBox(QStringLiteral("Drug"))),
      m_investigation(new QCheckBox(QStringLiteral("Investigation"))),
      m_surgery(new QCheckBox(QStringLiteral("Surgery"))),
      m_familyHistory(new QCheckBox(QStringLiteral("Family History"))), m_engine(engine)
{
    // One row per box gives the bit it reflects, its cell in the two-by-three grid and its slot.
    // All three loops below walk this table.
    const struct {
        QCheckBox* box;
        int bit;
        int row;
        int column;
        void (FilterDialog::*slot)(int);
    } boxes[] = {
        {m_symptom, kSymptomBit, 0, 0, &FilterDialog::symptomChecked},
        {m_allergen, kAllergenBit, 0, 1, &FilterDialog::allergenChecked},
        {m_drug, kDrugBit, 0, 2, &FilterDialog::drugChecked},
        {m_investigation, kInvestigationBit, 1, 0, &FilterDialog::investigationChecked},
        {m_surgery, kSurgeryBit, 1, 1, &FilterDialog::surgeryChecked},
        {m_familyHistory, kFamilyHistoryBit, 1, 2, &FilterDialog::familyhistChecked},
    };
    // For example, filter 5 (1 + 4) ticks Symptom and Drug and leaves the other four clear.
    for (const auto& entry : boxes)
        entry.box->setChecked((filter & entry.bit) != 0);
    for (const auto& entry : boxes)
        m_layout->addWidget(entry.box, entry.row, entry.column);
    // Connected only now, so that the ticks above leave the filter alone.
    for (const auto& entry : boxes)
        connect(entry.box, &QCheckBox::stateChanged, this, entry.slot);
}

void FilterDialog::setBit(int bit, int state)
{
    // Any state but Qt::Checked clears the bit.
    m_engine->setFilter(bit, state == Qt::Checked);
}

void FilterDialog::symptomChecked(int state)
{
    setBit(kSymptomBit, state);
}

void FilterDialog::allergenChecked(int state)
{
    setBit(kAllergenBit, state);
}

void FilterDialog::drugChecked(int state)
{
    setBit(kDrugBit, state);
}

void FilterDialog::investigationChecked(int state)
{
    setBit(kInvestigationBit, state);
}

void FilterDialog::surgeryChecked(int state)
{
    setBit(kSurgeryBit, state);
}

void FilterDialog::familyhistChecked(int state)
{
    setBit(kFamilyHistoryBit, state);
}
