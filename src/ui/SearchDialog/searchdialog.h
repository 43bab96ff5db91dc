#ifndef DOVID_SEARCHDIALOG_H
#define DOVID_SEARCHDIALOG_H

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include "search-engine/indexitem.h"

class Appointment;
class Engine;
class QDateEdit;
class QGridLayout;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

// Picks one link target of an appointment: searches the user's index for
// items of one kind, takes the link's own details (a symptom's date and
// hours, a drug's dosage and days) and adds the link record to the
// appointment in memory. The appointment form writes it later.
class SearchDialog : public QDialog
{
    Q_OBJECT

public:
    // `folder` is the user folder path ending in "/"; `kindBit` is 1 symptom,
    // 4 drug, 8 investigation or 16 surgery. The appointment stays the
    // caller's.
    SearchDialog(const QString& folder, int kindBit, Appointment* target, QWidget* parent = nullptr);
    ~SearchDialog() override;

public slots:
    void performSearch();
    void onAddClicked();

private:
    QString rowText(const IndexItem& entry) const;
    // Row 2 of the grid: a label and its field, then the duration's label
    // and the duration box.
    void addDetailRow(const QString& first, QWidget* firstField, const QString& duration);

    int m_kindBit;
    QStringList m_labels;
    QList<IndexItem> m_results;
    QGridLayout* m_layout;
    QListWidget* m_resultList;
    QLineEdit* m_query;
    QDateEdit* m_dateEdit;
    QPushButton* m_addButton;
    QPushButton* m_searchButton;
    QSpinBox* m_dosageBox;
    QSpinBox* m_durationBox;
    Engine* m_engine;
    QString m_folder;
    Appointment* m_target;
};

#endif
