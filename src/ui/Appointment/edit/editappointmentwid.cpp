/*
 * Builds the appointment edit window from the record read out of the entry's file and keeps the
 * four link lists as they were at opening. View/Delete opens the link editor and Add opens the
 * item search. Both work on the window's record for the kind chosen in the category box, and
 * holdLinks is called again after each. Save refuses an empty name, writes the new fields into the
 * record and passes it, with the opening links, to the appointment saver. Only on success are the
 * opening lists replaced and the window closed.
 */
#include "ui/Appointment/edit/editappointmentwid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

#include "records/appointment.h"
#include "records/xappointment.h"
#include "search-engine/widgets/itembutton.h"
#include "ui/Appointment/edit/editlinksdialog.h"
#include "ui/ItemSave/appointmentsave.h"
#include "ui/ItemSave/forminput.h"
#include "ui/ItemSave/itemsave.h"
#include "ui/SearchDialog/searchdialog.h"

EditAppointmentWid::EditAppointmentWid(const QString& folder, const IndexItem& entry, QWidget* parent)
    : QWidget(parent), entry(entry), folder(folder)
{
    appointment = new Appointment;
    // read() fills the owned record, and its success is kept for the saver.
    XAppointment file(appointment, entry.location());
    readWhole = file.read();
    // These copies are kept apart from the record, which the dialogs change in place, so Save
    // still knows which links the file held at opening.
    symptomLinks = appointment->symptoms();
    drugLinks = appointment->drugs();
    surgeryLinks = appointment->surgeries();
    investigationLinks = appointment->investigations();

    nameLabel = new QLabel(tr("Name of Doctor"));
    dateLabel = new QLabel(tr("Date"));
    timeLabel = new QLabel(tr("Time"));
    categoryLabel = new QLabel(tr("Category"));
    nameEdit = new QLineEdit(appointment->name());
    dateEdit = new QDateEdit(appointment->date());
    timeEdit = new QTimeEdit(appointment->time());
    category = new QComboBox;
    category->addItems(AppointmentSave::kindNames());
    category->setCurrentIndex(0);
    FormInput::notInput(category);
    viewButton = new QPushButton(tr("View/Delete Links"));
    addButton = new QPushButton(tr("Add Links"));
    saveButton = new QPushButton(tr("Save"));
    resetButton = new QPushButton(tr("Reset"));

    layout = new QGridLayout(this);
    layout->addWidget(nameLabel, 0, 0);
    layout->addWidget(nameEdit, 0, 1);
    layout->addWidget(dateLabel, 1, 0);
    layout->addWidget(dateEdit, 1, 1);
    layout->addWidget(timeLabel, 2, 0);
    layout->addWidget(timeEdit, 2, 1);
    layout->addWidget(categoryLabel, 3, 0);
    layout->addWidget(category, 3, 1);
    layout->addWidget(viewButton, 4, 0);
    layout->addWidget(addButton, 4, 1);
    layout->addWidget(saveButton, 5, 0);
    layout->addWidget(resetButton, 5, 1);

    connect(viewButton, &QPushButton::clicked, this, &EditAppointmentWid::onViewLinks);
    connect(addButton, &QPushButton::clicked, this, &EditAppointmentWid::onAddLinks);
    connect(saveButton, &QPushButton::clicked, this, &EditAppointmentWid::performSave);
    connect(resetButton, &QPushButton::clicked, this, &EditAppointmentWid::performReset);
    AppointmentSave::holdLinks(this, *appointment);
}

EditAppointmentWid::~EditAppointmentWid()
{
    delete appointment;
}

void EditAppointmentWid::onViewLinks()
{
    // If kindBit gives 0 for the chosen row, the editor opens with an empty list, because its
    // switch has no case for 0.
    EditLinksDialog* dialog =
        new EditLinksDialog(appointment, AppointmentSave::kindBit(category->currentIndex()), this);
    dialog->exec();
    AppointmentSave::holdLinks(this, *appointment);
}

void EditAppointmentWid::onAddLinks()
{
    SearchDialog* dialog =
        new SearchDialog(folder, AppointmentSave::kindBit(category->currentIndex()), appointment, this);
    dialog->exec();
    AppointmentSave::holdLinks(this, *appointment);
}

void EditAppointmentWid::performSave()
{
    if (ItemSave::refuseEmpty(this, nameEdit->text(), tr("Please enter the name of the doctor")))
        return;

    // Kept so the rollback below can restore the record if the save fails.
    const QString oldName = appointment->name();
    const QDate oldDate = appointment->date();
    const QTime oldTime = appointment->time();
    appointment->setName(nameEdit->text());
    appointment->setDate(dateEdit->date());
    appointment->setTime(timeEdit->time());

    // The aggregate is filled as symptoms, investigations, drugs, then surgeries, which is not the
    // order of the fields.
    const AppointmentSave::Links atOpening{symptomLinks, investigationLinks, drugLinks, surgeryLinks};
    if (!AppointmentSave::saveEdited(this, folder, entry, readWhole, atOpening, *appointment)) {
        // Nothing was saved: the record stays as it was read, only the
        // fields hold the new values.
        appointment->setName(oldName);
        appointment->setDate(oldDate);
        appointment->setTime(oldTime);
        return;
    }
    // After a successful save, the record's links become the new opening set, because the file now
    // holds them.
    symptomLinks = appointment->symptoms();
    drugLinks = appointment->drugs();
    surgeryLinks = appointment->surgeries();
    investigationLinks = appointment->investigations();
    FormInput::markSaved(this);
    close();
}

// Reset leaves the links and the record untouched. It only clears the name and sets the date and
// time to now.
void EditAppointmentWid::performReset()
{
    nameEdit->clear();
    dateEdit->setDate(QDate::currentDate());
    timeEdit->setTime(QTime::currentTime());
}
