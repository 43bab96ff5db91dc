/*
 * Assembles the appointment add form from its name, date-time, link and button rows, and owns one
 * Appointment that collects links as they are picked. Each pick opens the search dialog on that
 * record, and holdLinks is called again afterwards. Save refuses an empty name, asks IdGen for a
 * new file path and copies the fields into the record. It then passes the record to the
 * appointment saver with a new index entry, reloads appoint_list and closes the form.
 */
#include "ui/Appointment/add/addappointmentwid.h"

#include <QVBoxLayout>

#include "records/appointment.h"
#include "records/appointmentmap.h"
#include "records/idgen.h"
#include "search-engine/widgets/itembutton.h"
#include "ui/Appointment/add/appointmentbottombar.h"
#include "ui/Appointment/add/appointmentdatetimewid.h"
#include "ui/Appointment/add/appointmentlinkwid.h"
#include "ui/Appointment/add/appointmentnamewid.h"
#include "ui/ItemSave/appointmentsave.h"
#include "ui/ItemSave/forminput.h"
#include "ui/ItemSave/itemsave.h"
#include "ui/SearchDialog/searchdialog.h"

AddAppointmentWid::AddAppointmentWid(const QString& userDir, QWidget* parent) : QWidget(parent), userDir(userDir)
{
    nameWid = new AppointmentNameWid;
    dateTimeWid = new AppointmentDateTimeWid;
    linkWid = new AppointmentLinkWid;
    bottomBar = new AppointmentBottomBar;

    layout = new QVBoxLayout(this);
    layout->addWidget(nameWid);
    layout->addWidget(dateTimeWid);
    layout->addWidget(linkWid);
    layout->addWidget(bottomBar);

    appointment = new Appointment;
    // Called again after every change to the record's links below, so each call gets the latest
    // set.
    AppointmentSave::holdLinks(this, *appointment);

    connect(linkWid, &AppointmentLinkWid::addLinks, this, &AddAppointmentWid::performAddLinks);
    connect(bottomBar, &AppointmentBottomBar::sendReset, this, &AddAppointmentWid::performReset);
    connect(bottomBar, &AppointmentBottomBar::sendAdd, this, &AddAppointmentWid::performSave);
}

AddAppointmentWid::~AddAppointmentWid()
{
    delete appointment;
}

void AddAppointmentWid::performAddLinks(int index)
{
    // kindBit turns the chosen row into the search dialog's kind flag. A result of 0 opens no
    // search.
    const int bit = AppointmentSave::kindBit(index);
    if (bit == 0)
        return;
    // Left as a hidden child when it closes; it goes with the form.
    SearchDialog* dialog = new SearchDialog(userDir + QLatin1Char('/'), bit, appointment, this);
    dialog->exec();
    AppointmentSave::holdLinks(this, *appointment);
}

void AddAppointmentWid::performReset()
{
    nameWid->clear();
    dateTimeWid->reset();
    // The fields as reset are those of a new form, taken at this moment; the
    // links stay, and they are still to be saved.
    AppointmentSave::holdLinks(this, Appointment());
    FormInput::markSaved(this);
    AppointmentSave::holdLinks(this, *appointment);
}

void AddAppointmentWid::performSave()
{
    if (ItemSave::refuseEmpty(this, nameWid->text(), tr("Please enter the doctors name")))
        return;

    IdGen idGen(userDir);
    // An empty path means no new file name was produced. The user is told, and the record is left
    // unchanged.
    const QString path = idGen.generate(IdGen::Appointment);
    if (path.isEmpty()) {
        ItemSave::refusePath(this);
        return;
    }

    appointment->setName(nameWid->text());
    appointment->setDate(dateTimeWid->date());
    appointment->setTime(dateTimeWid->time());

    symptomLinks = appointment->symptoms();
    drugLinks = appointment->drugs();
    surgeryLinks = appointment->surgeries();
    investigationLinks = appointment->investigations();

    // The entry's disease is null, not empty: the index file keeps the two apart.
    const IndexItem entry(dateTimeWid->date(), path, ItemButton::AppointmentItem, QString());
    // If the saver fails, the form stays open with the record already filled. A second Add then
    // starts again from the name check.
    if (!AppointmentSave::saveNew(this, appointment, userDir + QLatin1Char('/'), entry))
        return;

    AppointmentMap map(userDir + QStringLiteral("/appoint_list"));
    map.load();
    appointMap = map.map();
    FormInput::markSaved(this);
    close();
}
