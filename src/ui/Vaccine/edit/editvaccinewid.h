#ifndef DOVID_EDITVACCINEWID_H
#define DOVID_EDITVACCINEWID_H

#include <QString>
#include <QWidget>
#include <memory>

#include "search-engine/indexitem.h"

class Vaccine;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class XVaccine;

// The edit form of a vaccine: rewrites the vaccine's file and moves its index
// entry to the keywords of the new name, dated the day it was given.
class EditVaccineWid : public QWidget
{
    Q_OBJECT

public:
    // `userFolder` ends in "/"; `entry` is the hit the form edits.
    EditVaccineWid(const QString& userFolder, IndexItem entry, QWidget* parent = nullptr);
    ~EditVaccineWid() override;

public slots:
    void performSave();
    void performReset();

private:
    QLabel* nameLabel;
    QLabel* dateLabel;
    QLabel* validityLabel;
    QLineEdit* nameEdit;
    QDateEdit* dateEdit;
    QSpinBox* validityBox;
    QGridLayout* grid;
    QPushButton* saveButton;
    QPushButton* resetButton;
    QString userFolder;
    IndexItem entry;
    std::unique_ptr<Vaccine> vaccine;
    std::unique_ptr<XVaccine> vaccineFile;
    // Whether the file was read whole when the form opened; when not, the
    // form shows empty fields and its save writes nothing.
    bool readWhole = false;
};

#endif
