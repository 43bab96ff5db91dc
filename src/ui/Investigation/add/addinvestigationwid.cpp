/*
 * Builds the form for a new investigation and lets the user photograph a report through a camera
 * window. Saving goes through ItemSave, with the details as index text and the chosen date as
 * index date. picturePath carries the report from the camera callback to the save, and picture is
 * told when a path is taken, stored or dropped. A refused or failed save leaves the form open and
 * the picture unstored.
 */
#include "ui/Investigation/add/addinvestigationwid.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

#include "records/investigation.h"
#include "records/xinvestigation.h"
#include "search-engine/widgets/itembutton.h"
#include "stillcam/stillcam.h"
#include "ui/ItemSave/forminput.h"
#include "ui/ItemSave/itemsave.h"

AddInvestigationWid::AddInvestigationWid(QString userDir, QWidget* parent)
    : QWidget(parent), userDir(userDir), investigation(nullptr), camera(nullptr), picture(this, userDir)
{
    // Passing this makes the grid the widget's layout, so no setLayout call follows.
    grid = new QGridLayout(this);
    grid->setVerticalSpacing(10);

    dateTimeLabel = new QLabel(tr("Date/Time"));
    typeLabel = new QLabel(tr("Type"));
    dateTimeEdit = new QDateTimeEdit(QDateTime::currentDateTime());
    typeBox = new QComboBox;
    // The type names are stored by their row and shown as they stand.
    typeBox->addItems(Investigation::typeNames());
    detailsLabel = new QLabel(tr("Details"));
    detailsEdit = new QTextEdit;
    reportLabel = new QLabel(tr("Report"));
    captureButton = new QPushButton(tr("Capture image/video"));
    saveButton = new QPushButton(tr("SAVE"));
    resetButton = new QPushButton(tr("RESET"));

    grid->addWidget(dateTimeLabel, 0, 0);
    grid->addWidget(dateTimeEdit, 0, 1);
    grid->addWidget(typeLabel, 1, 0);
    grid->addWidget(typeBox, 1, 1);
    grid->addWidget(detailsLabel, 2, 0);
    grid->addWidget(detailsEdit, 2, 1);
    grid->addWidget(reportLabel, 3, 0);
    grid->addWidget(captureButton, 3, 1);
    grid->addWidget(saveButton, 4, 0);
    grid->addWidget(resetButton, 4, 1);

    connect(captureButton, &QPushButton::clicked, this, &AddInvestigationWid::imagevideo);
    connect(saveButton, &QPushButton::clicked, this, &AddInvestigationWid::perform_save);
    connect(resetButton, &QPushButton::clicked, this, &AddInvestigationWid::reset_function);
}

QString AddInvestigationWid::reportPath() const
{
    return picturePath;
}

void AddInvestigationWid::reset_function()
{
    dateTimeEdit->setDateTime(QDateTime::currentDateTime());
    detailsEdit->clear();
    // Row 0 is the first type name. Clearing the report path makes a later save store no picture
    // until a new one is taken.
    typeBox->setCurrentIndex(0);
    picturePath = QString();
    picture.dropped();
    // The form is as new: its date and time are now, not when it was built.
    FormInput::markSaved(this);
}

void AddInvestigationWid::perform_save()
{
    if (ItemSave::refuseEmpty(this, detailsEdit->toPlainText(), tr("Please enter the details")))
        return;
    const bool saved = ItemSave::saveNewItem<Investigation, XInvestigation>(
        this, userDir, IdGen::Investigation, ItemButton::InvestigationItem, QStringLiteral(""),
        [this](Investigation* record) {
            // The record is held in investigation only for this call; the report path stored is
            // null when no picture was taken.
            investigation = record;
            investigation->setDate(dateTimeEdit->date());
            investigation->setTime(dateTimeEdit->time());
            investigation->setDetails(detailsEdit->toPlainText());
            investigation->setType(typeBox->currentIndex());
            investigation->setReport(picturePath);
        },
        [this] { return dateTimeEdit->date(); }, [this] { return detailsEdit->toPlainText(); });
    // The record has been released by the save.
    investigation = nullptr;
    if (!saved)
        return;
    // The picture is marked as kept only after a successful save, so the form's later letting go
    // does not remove a stored report.
    picture.stored();
    close();
}

void AddInvestigationWid::imagevideo()
{
    // Each tap names a fresh path and opens a new window, and camera then points at the latest
    // one.
    const QString path = StillCam::newPicturePath(userDir);
    camera = StillCam::openOn(path, this);
    // The report is the new picture only once the camera window says it is
    // written: a window closed without one leaves the report as it was.
    connect(camera, &StillCam::done, this, [this, path] {
        // The path is copied into the lambda, so each window, once done, sets the report to the
        // picture it was opened on.
        picturePath = path;
        picture.taken(path);
    });
}
