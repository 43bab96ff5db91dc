#ifndef DOVID_EDITSURGERYWID_H
#define DOVID_EDITSURGERYWID_H

#include <QString>
#include <QWidget>
#include <memory>

#include "search-engine/indexitem.h"

class QDateEdit;
class QGridLayout;
class QLabel;
class QPushButton;
class QTextEdit;
class Surgery;
class XSurgery;

// The edit form of a surgery: rewrites its file, back-links unchanged, and
// moves its index entry to the keywords of the new details.
class EditSurgeryWid : public QWidget
{
    Q_OBJECT

public:
    // `userFolder` ends in "/"; `entry` is the hit the form edits.
    EditSurgeryWid(const QString& userFolder, IndexItem entry, QWidget* parent = nullptr);
    ~EditSurgeryWid() override;

public slots:
    void perform_save();
    void perform_reset();

private:
    QGridLayout* grid;
    QDateEdit* dateEdit;
    QString userFolder;
    IndexItem entry;
    std::unique_ptr<Surgery> surgery;
    std::unique_ptr<XSurgery> surgeryFile;
    QLabel* dateLabel;
    QLabel* detailLabel;
    QTextEdit* detailsEdit;
    QPushButton* saveButton;
    QPushButton* resetButton;
    // Whether the file was read whole when the form opened; when not, the
    // form shows empty fields and its save writes nothing.
    bool readWhole = false;
};

#endif
