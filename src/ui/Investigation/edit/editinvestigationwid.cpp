/*
 * Builds the investigation edit form from the record read at the entry's location, then writes the
 * form's date, time, type, details and any newly taken report picture back through
 * ItemSave::saveEditedItem. The form owns the Investigation and its XInvestigation reader, and
 * passes readWhole, taken from that read, on to the save. A capture sets picturePath and hands the
 * path to the TakenPicture member, which removes the file unless a save calls stored(). A reset
 * clears both.
 */
#include "ui/Investigation/edit/editinvestigationwid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QTimeEdit>

#include "records/filebatch.h"
#include "records/investigation.h"
#include "records/xinvestigation.h"
#include "search-engine/widgets/itembutton.h"
#include "stillcam/stillcam.h"
#include "ui/Investigation/reportpictures.h"
#include "ui/ItemSave/itemsave.h"

EditInvestigationWid::EditInvestigationWid(const QString& userFolder, IndexItem entry, QWidget* parent)
    : QWidget(parent), userFolder(userFolder), entry(entry)
{
    investigation = std::make_unique<Investigation>();
    investigationFile = std::make_unique<XInvestigation>(investigation.get(), entry.location());
    // The read fills `investigation`, and the widgets below take their starting values from it, so
    // they must be built after this line.
    readWhole = investigationFile->read();

    grid = new QGridLayout;
    dateLabel = new QLabel(tr("Date"));
    timeLabel = new QLabel(tr("Time"));
    typeLabel = new QLabel(tr("Type"));
    detailsLabel = new QLabel(tr("Details"));
    reportLabel = new QLabel(tr("Report"));
    dateEdit = new QDateEdit(investigation->date());
    timeEdit = new QTimeEdit(investigation->time());
    saveButton = new QPushButton(tr("SAVE"));
    resetButton = new QPushButton(tr("Reset"));
    captureButton = new QPushButton(tr("Capture Image"));
    typeBox = new QComboBox;
    typeBox->addItems(Investigation::typeNames());
    // A stored type that names no row shows, and is saved, as "Other" until
    // the user picks a row.
    const int type = investigation->type();
    typeBox->setCurrentIndex(type >= 0 && type < typeBox->count() ? type : int(Investigation::Other));
    detailsEdit = new QTextEdit;
    detailsEdit->setPlainText(investigation->details());

    grid->addWidget(dateLabel, 0, 0);
    grid->addWidget(dateEdit, 0, 1);
    grid->addWidget(timeLabel, 1, 0);
    grid->addWidget(timeEdit, 1, 1);
    grid->addWidget(typeLabel, 2, 0);
    grid->addWidget(typeBox, 2, 1);
    grid->addWidget(detailsLabel, 3, 0);
    grid->addWidget(detailsEdit, 3, 1);
    grid->addWidget(reportLabel, 4, 0);
    grid->addWidget(captureButton, 4, 1);
    grid->addWidget(saveButton, 5, 0);
    grid->addWidget(resetButton, 5, 1);
    // setLayout reparents every widget placed in the grid to the form, which then owns and deletes
    // them.
    setLayout(grid);

    connect(saveButton, &QPushButton::clicked, this, &EditInvestigationWid::perform_save);
    connect(resetButton, &QPushButton::clicked, this, &EditInvestigationWid::perform_reset);
    connect(captureButton, &QPushButton::clicked, this, &EditInvestigationWid::captureImage);
}

// The destructor is defined here rather than in the header so that the unique_ptr members can
// delete Investigation and XInvestigation, which the header only declares.
EditInvestigationWid::~EditInvestigationWid() = default;

void EditInvestigationWid::perform_reset()
{
    // A reset does not return to the values read from the file: it sets the current date and time,
    // the first type row and empty details.
    dateEdit->setDate(QDate::currentDate());
    timeEdit->setTime(QTime::currentTime());
    typeBox->setCurrentIndex(0);
    detailsEdit->clear();
    // A picture taken since the form opened no longer replaces the report.
    picturePath = QString();
    // dropped() removes the picture file that no save stored and clears the form's held "picture"
    // value, so the reset form no longer counts it as unsaved input.
    picture.dropped();
}

void EditInvestigationWid::perform_save()
{
    // Empty details stop the save before any file is read or written.
    if (ItemSave::refuseEmpty(this, detailsEdit->toPlainText(), tr("Please enter the details")))
        return;
    // The first lambda copies the form's fields into the record that the save hands it; the two
    // after it give that record's date and details.
    const bool saved = ItemSave::saveEditedItem<Investigation, XInvestigation>(
        this, userFolder, entry, readWhole, ItemButton::InvestigationItem,
        [this](Investigation* record) {
            record->setDate(dateEdit->date());
            record->setTime(timeEdit->time());
            record->setDetails(detailsEdit->toPlainText());
            // The type is stored as the combo row number, the same index the constructor maps back
            // to a row.
            record->setType(typeBox->currentIndex());
            // With no new picture (a null path), or one the record already names, the report stays
            // as it is and no old picture is removed.
            if (picturePath.isNull() || picturePath == record->report())
                return;
            // The picture the new one replaces goes with this save, or not at all.
            ReportPictures::removeWith(*FileBatch::current(), userFolder, record->report(), entry.location());
            record->setReport(picturePath);
        },
        [](const Investigation& record) { return record.date(); },
        [](const Investigation& record) { return record.details(); });
    if (!saved)
        return;
    // The picture is marked stored only after a successful save, so the `picture` member's
    // destructor leaves it in place; after a failed save it stays unsaved and the form stays open.
    picture.stored();
    close();
}

// For a tap at 1765962307000 ms and a userFolder of "/data/u/", the picture goes to
// "/data/u/1765962307000.jpg", a name of the digits-then-".jpg" form that ReportPictures accepts
// as its own.
void EditInvestigationWid::captureImage()
{
    // The user folder already ends in "/".
    const QString path = userFolder + QString::number(QDateTime::currentMSecsSinceEpoch()) + QStringLiteral(".jpg");
    // The report moves to the new picture only once the camera window says
    // the picture is written: a window closed without one leaves the report
    // on the picture it had.
    connect(openCamera(path), &StillCam::done, this, [this, path] {
        picturePath = path;
        // taken() first removes any earlier picture that no save stored, so only the last capture
        // survives until a save.
        picture.taken(path);
    });
}

StillCam* EditInvestigationWid::openCamera(const QString& path)
{
    return StillCam::openOn(path, this);
}
