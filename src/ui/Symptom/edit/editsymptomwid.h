#ifndef DOVID_EDITSYMPTOMWID_H
#define DOVID_EDITSYMPTOMWID_H

#include <QString>
#include <QWidget>
#include <memory>

#include "search-engine/indexitem.h"

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class Symptom;
class XSymptom;

// The edit form of a symptom: rewrites its file, back-links unchanged, and
// moves its index entry, which keeps its date, to the keywords of the new
// characteristics.
class EditSymptomWid : public QWidget
{
    Q_OBJECT

public:
    // `userFolder` ends in "/"; `entry` is the hit the form edits.
    EditSymptomWid(const QString& userFolder, IndexItem entry, QWidget* parent = nullptr);
    ~EditSymptomWid() override;

public slots:
    void perform_save();
    void perform_reset();

private:
    IndexItem entry;
    QGridLayout* grid;
    QString userFolder;
    std::unique_ptr<Symptom> symptom;
    std::unique_ptr<XSymptom> symptomFile;
    QLineEdit* characteristicsEdit;
    QTextEdit* descriptionEdit;
    QPushButton* saveButton;
    QPushButton* resetButton;
    QLabel* detailsLabel;
    QLabel* characteristicsLabel;
    // Whether the file was read whole when the form opened; when not, the
    // form shows empty fields and its save writes nothing.
    bool readWhole = false;
};

#endif
