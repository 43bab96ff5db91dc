#ifndef DOVID_EDITINVESTIGATIONWID_H
#define DOVID_EDITINVESTIGATIONWID_H

#include <QString>
#include <QWidget>
#include <memory>

#include "search-engine/indexitem.h"
#include "ui/Investigation/takenpicture.h"

class Investigation;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QPushButton;
class QTextEdit;
class QTimeEdit;
class StillCam;
class XInvestigation;

// The edit form of an investigation: rewrites its file, back-links unchanged,
// and moves its index entry to the keywords of the new details. The report
// stays as read unless a new picture is taken for it; the picture it
// replaces then goes with the save, unless another investigation names it.
// A picture taken that no save stored goes with the window.
class EditInvestigationWid : public QWidget
{
    Q_OBJECT

public:
    // `userFolder` ends in "/"; `entry` is the hit the form edits.
    EditInvestigationWid(const QString& userFolder, IndexItem entry, QWidget* parent = nullptr);
    ~EditInvestigationWid() override;

    // The path of the last picture a camera window wrote, which the next
    // save stores as the report; null before one and after a reset.
    QString reportPath() const { return picturePath; }

public slots:
    void perform_reset();
    void perform_save();

private:
    // "Capture Image": names the new report picture after the moment of the
    // tap and opens the camera on it.
    void captureImage();
    // Opens the camera window, which writes the picture at `path`.
    StillCam* openCamera(const QString& path);

    QGridLayout* grid;
    std::unique_ptr<XInvestigation> investigationFile;
    std::unique_ptr<Investigation> investigation;
    QString userFolder;
    QLabel* dateLabel;
    QLabel* timeLabel;
    QLabel* typeLabel;
    QLabel* detailsLabel;
    QLabel* reportLabel;
    IndexItem entry;
    QDateEdit* dateEdit;
    QTimeEdit* timeEdit;
    QPushButton* saveButton;
    QPushButton* resetButton;
    QPushButton* captureButton;
    QComboBox* typeBox;
    QTextEdit* detailsEdit;
    // The path of the last picture the camera window wrote, stored as the
    // report at the next save; null until then and after a reset.
    QString picturePath;
    TakenPicture picture{this, userFolder};
    // Whether the file was read whole when the form opened; when not, the
    // form shows empty fields and its save writes nothing.
    bool readWhole = false;
};

#endif
