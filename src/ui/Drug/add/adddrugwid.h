#ifndef DOVID_ADDDRUGWID_H
#define DOVID_ADDDRUGWID_H

#include <QString>
#include <QWidget>

class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The add form of a drug: files a new drug item under the keywords of its
// name, dated the day it was prescribed.
class AddDrugWid : public QWidget
{
    Q_OBJECT

public:
    // `userFolder` is the current user's folder without its final "/".
    AddDrugWid(const QString& userFolder, QWidget* parent = nullptr);

public slots:
    void performSave();
    void performReset();

private:
    QString userFolder;
    QLabel* nameLabel;
    QLabel* dateLabel;
    QLabel* durationLabel;
    QDateEdit* dateEdit;
    QLineEdit* nameEdit;
    QGridLayout* grid;
    QSpinBox* durationBox;
    QPushButton* saveButton;
    QPushButton* resetButton;
};

#endif
