#ifndef DOVID_EDITFAMILYHISTORYWID_H
#define DOVID_EDITFAMILYHISTORYWID_H

#include <QString>
#include <QWidget>
#include <memory>

#include "search-engine/indexitem.h"

class FamilyHistory;
class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class XFamilyHistory;

// The edit form of a family history: rewrites its file and moves its index
// entry, which keeps its date, to the keywords of the new disease name.
class EditFamilyHistoryWid : public QWidget
{
    Q_OBJECT

public:
    // `userFolder` ends in "/"; `entry` is the hit the form edits.
    EditFamilyHistoryWid(const QString& userFolder, IndexItem entry, QWidget* parent = nullptr);
    ~EditFamilyHistoryWid() override;

public slots:
    void performSave();
    void performReset();

private:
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
    IndexItem entry;
    std::unique_ptr<FamilyHistory> history;
    std::unique_ptr<XFamilyHistory> historyFile;
    QString userFolder;
    // Whether the file was read whole when the form opened; when not, the
    // form shows empty fields and its save writes nothing.
    bool readWhole = false;
};

#endif
