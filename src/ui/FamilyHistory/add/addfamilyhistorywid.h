#ifndef DOVID_ADDFAMILYHISTORYWID_H
#define DOVID_ADDFAMILYHISTORYWID_H

#include <QString>
#include <QWidget>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// The add form of a family history: a disease and the relatives who had it,
// filed under the keywords of the disease name.
class AddFamilyHistoryWid : public QWidget
{
    Q_OBJECT

public:
    // `userFolder` is the current user's folder without its final "/".
    AddFamilyHistoryWid(const QString& userFolder, QWidget* parent = nullptr);

public slots:
    void performSave();
    void performReset();

private:
    QString userFolder;
    QGridLayout* grid;
    QLabel* nameLabel;
    QLineEdit* nameEdit;
    QCheckBox* motherBox;
    QCheckBox* fatherBox;
    QCheckBox* brotherBox;
    QCheckBox* sisterBox;
    QCheckBox* grandFatherBox;
    QCheckBox* grandMotherBox;
    QPushButton* saveButton;
    QPushButton* resetButton;
};

#endif
