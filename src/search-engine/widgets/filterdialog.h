#ifndef DOVID_FILTERDIALOG_H
#define DOVID_FILTERDIALOG_H

#include <QDialog>

class Engine;
class QCheckBox;
class QGridLayout;

// One box per kind for six kinds; a tick or a clear changes the engine's
// kind filter at once, so the dialog has no buttons. Vaccines have no box:
// their bit stays as it is.
class FilterDialog : public QDialog
{
    Q_OBJECT

public:
    // The engine stays the caller's; `filter` is its current filter byte.
    FilterDialog(Engine* engine, quint8 filter, QWidget* parent = nullptr);

public slots:
    void symptomChecked(int state);
    void allergenChecked(int state);
    void drugChecked(int state);
    void investigationChecked(int state);
    void surgeryChecked(int state);
    void familyhistChecked(int state);

private:
    void setBit(int bit, int state);

    QGridLayout* m_layout;
    QCheckBox* m_symptom;
    QCheckBox* m_allergen;
    QCheckBox* m_drug;
    QCheckBox* m_investigation;
    QCheckBox* m_surgery;
    QCheckBox* m_familyHistory;
    Engine* m_engine;
};

#endif
