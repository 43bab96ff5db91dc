#ifndef DOVID_APPOINTMENTSAVE_H
#define DOVID_APPOINTMENTSAVE_H

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "records/druglink.h"
#include "records/investigationlink.h"
#include "records/surgerylink.h"
#include "records/symptomlink.h"
#include "search-engine/indexitem.h"

class Appointment;
class QWidget;

// What the appointment forms share: the kind rows of their link pickers and
// the save of an appointment with the back-links in the items it links and
// its keyword index entry, whole or not at all.
namespace AppointmentSave
{

// The link kinds in the order of the forms' kind rows.
QStringList kindNames();
// The kind bit of a kind row (1 symptom, 4 drug, 16 surgery, 8
// investigation); 0 for a row outside them.
int kindBit(int row);

// An appointment's four link lists.
struct Links {
    QList<SymptomLink> symptoms;
    QList<InvestigationLink> investigations;
    QList<DrugLink> drugs;
    QList<SurgeryLink> surgeries;
};
Links linksOf(const Appointment& appointment);

// Counts the appointment's links as input of `form` that no field shows
// (FormInput::setHeld): call it when the form opens and whenever the links
// change.
void holdLinks(QWidget* form, const Appointment& appointment);

// The items that links point at, each once, as (index kind, file path), in
// the order in which their back-links are written: symptoms,
// investigations, drugs, surgeries.
using LinkedItems = QList<QPair<int, QString>>;
LinkedItems linkedItems(const Appointment& appointment);

// Saves the new appointment `appointment` as the file at entry.location():
// puts its path into the back-links of the items it links, writes the file,
// files `entry` under the keywords of its name (`folder` ends in "/") and
// adds the appointment under its entry's date to "appoint_list".
// Items whose files cannot be read are skipped and left as they are. The
// files are written together (FileBatch): when a back-link, the file, the
// index or the map cannot be written the user is told over `form`, and no file changes
// (a file that could not be put back after a rename failed part-way is
// named). True when everything was saved.
bool saveNew(QWidget* form, Appointment* appointment, const QString& folder, const IndexItem& entry);

// Saves an edited appointment, the one at opened.location(), the entry its
// form was opened on; `openedWhole` says whether the form could read its
// file then, `atOpening` holds the links it read. Edit windows stay open
// beside the others, so the appointment is taken as its file holds it now:
// the name, date and time become those of `edited`, and its links are the
// file's links now with the links that the form removed since opening taken
// out and those it added put in (a link that a deleted item's clean-up took
// away meanwhile stays away). The back-links move from the items the file
// links now to those it links then, and the index entry moves as
// IndexFiling::refileItem() moves it, from the keywords of the name in the
// file to those of the new name, dated `edited`'s date. The pairs of the
// appointment in "appoint_list" become one pair under that date (a map that
// does not hold the appointment is left alone). Nothing is written
// when the file could not be read at opening or cannot be read now, or the
// appointment is gone. Failures are told and undone as for saveNew().
bool saveEdited(QWidget* form, const QString& folder, const IndexItem& opened, bool openedWhole, const Links& atOpening,
                const Appointment& edited);

} // namespace AppointmentSave

#endif
