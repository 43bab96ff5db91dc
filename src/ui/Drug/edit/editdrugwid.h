#ifndef DOVID_EDITDRUGWID_H
#define DOVID_EDITDRUGWID_H

#include <QString>
#include <QWidget>
#include <memory>

#include "search-engine/indexitem.h"

class Drug;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class XDrug;

// The edit form of a drug: rewrites the drug's file and moves its index
// entry to the keywords of the new name, dated the day prescribed.
class EditDrugWid : public QWidget
{
    Q_OBJECT

public:
    // `userFolder` ends in "/"; `entry` is the hit the form edits.
    EditDrugWid(const QString& userFolder, IndexItem entry, QWidget* parent = nullptr);
    ~EditDrugWid() override;

public slots:
    void performReset();
    void performSave();

private:
    QLabel* nameLabel;
    QLabel* dateLabel;
    QLabel* durationLabel;
    QLineEdit* nameEdit;
    QDateEdit* dateEdit;
    QSpinBox* durationBox;
    QGridLayout* grid;
    QPushButton* saveButton;
    QPushButton* resetButton;
    QString userFolder;
    IndexItem entry;
    std::unique_ptr<Drug> drug;
    std::unique_ptr<XDrug> drugFile;
    // Whether the file was read whole when the form opened; when not, the
    // form shows empty fields and its save writes nothing.
    bool readWhole = false;
};

#endif
