#ifndef DOVID_EDITALLERGENWID_H
#define DOVID_EDITALLERGENWID_H

#include <QString>
#include <QWidget>
#include <memory>

#include "search-engine/indexitem.h"

class Allergen;
class EditBottom;
class EditMiddle;
class EditUpper;
class QVBoxLayout;

// The edit form of an allergen: rewrites its file, dated today, and moves its
// index entry to the keywords of the new name. The drug id that the form
// does not show is written back as it was read.
class EditAllergenWid : public QWidget
{
    Q_OBJECT

public:
    // `userFolder` ends in "/"; `entry` is the hit the form edits.
    EditAllergenWid(const QString& userFolder, IndexItem entry, QWidget* parent = nullptr);
    ~EditAllergenWid() override;

public slots:
    void performReset();
    void performSave();

private:
    QVBoxLayout* column;
    EditUpper* nameRow;
    EditMiddle* typeRow;
    EditBottom* buttonRow;
    std::unique_ptr<Allergen> allergen;
    QString userFolder;
    // The name the entry is filed under.
    QString openedName;
    IndexItem entry;
    // Whether the file was read whole when the form opened; when not, the
    // form shows empty fields and its save writes nothing.
    bool readWhole = false;
};

#endif
