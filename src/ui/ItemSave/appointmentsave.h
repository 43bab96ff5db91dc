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

// The items that links point at, each once, as (index kind, file path), in
// the order in which their back-links are written: symptoms,
// investigations, drugs, surgeries.
using LinkedItems = QList<QPair<int, QString>>;
LinkedItems linkedItems(const QList<SymptomLink>& symptoms, const QList<InvestigationLink>& investigations,
                        const QList<DrugLink>& drugs, const QList<SurgeryLink>& surgeries);
LinkedItems linkedItems(const Appointment& appointment);

// Saves `appointment` as the file at entry.location(): takes the
// appointment's path out of the back-links of the items in `before`, puts it
// into those of the items the record links now, writes the file, then moves
// the index entry from `oldEntry` under the keywords of `oldName` to
// `newEntry` under those of the record's name (`folder` ends in "/"). Items
// whose files cannot be read are skipped and left as they are. When the
// file or the index cannot be written the user is told over `form`, and the
// back-links and the file are put back as they were (a file that was not
// there before is removed). True when everything was saved.
bool save(QWidget* form, Appointment* appointment, const QString& folder, const LinkedItems& before,
          const IndexItem& oldEntry, const QString& oldName, const IndexItem& newEntry);

} // namespace AppointmentSave

#endif
