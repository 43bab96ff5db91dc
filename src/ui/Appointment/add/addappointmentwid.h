#ifndef DOVID_ADDAPPOINTMENTWID_H
#define DOVID_ADDAPPOINTMENTWID_H

#include <QDate>
#include <QList>
#include <QMultiMap>
#include <QString>
#include <QWidget>

#include "records/druglink.h"
#include "records/investigationlink.h"
#include "records/surgerylink.h"
#include "records/symptomlink.h"

class Appointment;
class AppointmentBottomBar;
class AppointmentDateTimeWid;
class AppointmentLinkWid;
class AppointmentNameWid;
class QVBoxLayout;

// The add form of an appointment: the doctor's name, date and time, and
// links to items already in the record, picked one at a time. Saving writes
// the back-links into the linked items, the appointment's file, its index
// entry under the doctor's name, and the pair of date and file in the
// folder's "appoint_list". A form serves one appointment: a save closes it.
class AddAppointmentWid : public QWidget
{
    Q_OBJECT

public:
    // `userDir` is the current user's folder without its final "/".
    AddAppointmentWid(const QString& userDir, QWidget* parent = nullptr);
    ~AddAppointmentWid() override;

public slots:
    void performAddLinks(int index);
    void performReset();
    void performSave();

private:
    AppointmentBottomBar* bottomBar;
    AppointmentDateTimeWid* dateTimeWid;
    AppointmentLinkWid* linkWid;
    AppointmentNameWid* nameWid;
    QVBoxLayout* layout;
    QMultiMap<QDate, QString> appointMap;
    Appointment* appointment;
    QString userDir;
    QList<SymptomLink> symptomLinks;
    QList<DrugLink> drugLinks;
    QList<SurgeryLink> surgeryLinks;
    QList<InvestigationLink> investigationLinks;
};

#endif
