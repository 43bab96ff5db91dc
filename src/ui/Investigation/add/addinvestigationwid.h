#ifndef DOVID_ADDINVESTIGATIONWID_H
#define DOVID_ADDINVESTIGATIONWID_H

#include <QString>
#include <QWidget>

#include "ui/Investigation/takenpicture.h"

class Investigation;
class QComboBox;
class QDateTimeEdit;
class QGridLayout;
class QLabel;
class QPushButton;
class QTextEdit;
class StillCam;

// The add form of an investigation: its date and time, one of the 21 test
// types, the details (filed under their keywords) and the photographed
// report. "Capture image/video" names a new picture after the moment of the
// tap and opens the camera window on it; once that window has written the
// picture, the save stores its path as the report. A camera window closed
// without a picture leaves the report as it was. A picture that no save
// stored goes when the form lets go of it (a newer one, RESET, the hub
// closed).
class AddInvestigationWid : public QWidget
{
    Q_OBJECT

public:
    // `userDir` is the current user's folder without its final "/".
    AddInvestigationWid(QString userDir, QWidget* parent);

    // The path of the last picture a camera window wrote; null before one and
    // after a reset.
    QString reportPath() const;

public slots:
    void reset_function();
    void perform_save();
    void imagevideo();

private:
    QString userDir;
    QString picturePath;
    QGridLayout* grid;
    QLabel* dateTimeLabel;
    QLabel* typeLabel;
    QLabel* detailsLabel;
    QLabel* reportLabel;
    QTextEdit* detailsEdit;
    QComboBox* typeBox;
    QDateTimeEdit* dateTimeEdit;
    QPushButton* captureButton;
    QPushButton* saveButton;
    QPushButton* resetButton;
    // Only while a save is under way.
    Investigation* investigation;
    // The camera window of the last capture; it deletes itself when it closes.
    StillCam* camera;
    TakenPicture picture;
};

#endif
