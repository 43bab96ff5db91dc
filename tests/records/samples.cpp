/*
 * Builds one fixed sample record of each kind and turns a record into bytes by writing it through
 * the kind's X-prefixed file class to a scratch file. snapshot fills the sample, can read a source
 * file over it, then writes and returns the scratch bytes, so two records compare equal when their
 * snapshots do. writeSample is the same path with no read, used to make a golden file. The sample
 * values include characters that XML must escape, a null text field, a repeated link and a link
 * with a null date.
 */
#include "samples.h"

#include <QStringList>

#include "fileutil.h"
#include "records/allergen.h"
#include "records/appointment.h"
#include "records/drug.h"
#include "records/familyhistory.h"
#include "records/investigation.h"
#include "records/surgery.h"
#include "records/symptom.h"
#include "records/vaccine.h"
#include "records/xallergen.h"
#include "records/xappointment.h"
#include "records/xdrug.h"
#include "records/xfamilyhistory.h"
#include "records/xinvestigation.h"
#include "records/xsurgery.h"
#include "records/xsymptom.h"
#include "records/xvaccine.h"

namespace Samples
{

namespace
{
// Link and report paths are built under this fixed folder so the written files hold the same
// absolute paths on every run.
const QString kUser = QStringLiteral("/data/root/Jane_Doe");

// Filling comes before reading, so the source's values replace the sample's. The scratch file is
// written and then read back whole.
template <typename Record, typename File> QByteArray snap(const QString& source, bool read, const QString& scratch)
{
    Record record;
    fill(record);
    // When `read` is false the bytes are those of the filled sample alone.
    if (read)
        File(&record, source).read();
    File(&record, scratch).write();
    return TestFiles::read(scratch);
}
} // namespace

void fill(Vaccine& vaccine)
{
    // The name holds <, > and &, which the written XML must escape.
    vaccine.setName(QStringLiteral("Hep <B> & C"));
    vaccine.setValidity(12);
    vaccine.setDate(QDate(2026, 12, 17));
}

void fill(Allergen& allergen)
{
    allergen.setName(QStringLiteral("Penicillin"));
    allergen.setType(Allergen::Drug);
    allergen.setDate(QDate(2026, 1, 5));
    allergen.setDrugId(QStringLiteral("PCN-500"));
}

void fill(FamilyHistory& history)
{
    history.setName(QStringLiteral("Diabetes"));
    history.setMembers(FamilyHistory::Mother | FamilyHistory::Sister);
}

void fill(Symptom& symptom)
{
    // A null description, and characteristics with double quotes and the "]]>" sequence that
    // closes an XML CDATA section.
    symptom.setDescription(QString());
    symptom.setCharacteristics(QStringLiteral("Sharp \"pain\" ]]> here"));
    symptom.addLink(kUser + QStringLiteral("/app1.xml"));
    symptom.addLink(kUser + QStringLiteral("/app2.xml"));
}

void fill(Surgery& surgery)
{
    surgery.setDetails(QStringLiteral("Appendectomy"));
}

void fill(Drug& drug)
{
    drug.setDate(QDate(2025, 3, 9));
    drug.setName(QStringLiteral("Amoxicillin 500 mg"));
    drug.setDuration(65535);
    drug.addLink(kUser + QStringLiteral("/app3.xml"));
}

void fill(Investigation& investigation)
{
    investigation.setDate(QDate(2026, 12, 17));
    investigation.setTime(QTime(9, 5, 7));
    investigation.setType(Investigation::MRI);
    investigation.setDetails(QStringLiteral("Left knee"));
    investigation.setReport(kUser + QStringLiteral("/1765962307000.jpg"));
}

void fill(Appointment& appointment)
{
    appointment.setName(QStringLiteral("Dr. O'Neil & partners"));
    appointment.setDate(QDate(2026, 1, 5));
    appointment.setTime(QTime(14, 30));
    appointment.addSymptom(SymptomLink{kUser + QStringLiteral("/sym1.xml"), QDate(2026, 12, 17), 3});
    // The same symptom path is linked a second time with a null date, so the sample holds both a
    // duplicate link and a missing date.
    appointment.addSymptom(SymptomLink{kUser + QStringLiteral("/sym1.xml"), QDate(), 12});
    appointment.addDrug(DrugLink{kUser + QStringLiteral("/dru4.xml"), 2, 7});
    appointment.addSurgery(SurgeryLink{kUser + QStringLiteral("/sur2.xml")});
}

QStringList kinds()
{
    // Adding a kind needs its name here and a matching branch in snapshot.
    return {"vaccine", "allergen", "familyhistory", "symptom", "surgery", "drug", "investigation", "appointment"};
}

QByteArray snapshot(const QString& kind, const QString& source, bool read, const QString& scratch)
{
    if (kind == QLatin1String("vaccine"))
        return snap<Vaccine, XVaccine>(source, read, scratch);
    if (kind == QLatin1String("allergen"))
        return snap<Allergen, XAllergen>(source, read, scratch);
    if (kind == QLatin1String("familyhistory"))
        return snap<FamilyHistory, XFamilyHistory>(source, read, scratch);
    if (kind == QLatin1String("symptom"))
        return snap<Symptom, XSymptom>(source, read, scratch);
    if (kind == QLatin1String("surgery"))
        return snap<Surgery, XSurgery>(source, read, scratch);
    if (kind == QLatin1String("drug"))
        return snap<Drug, XDrug>(source, read, scratch);
    if (kind == QLatin1String("investigation"))
        return snap<Investigation, XInvestigation>(source, read, scratch);
    if (kind == QLatin1String("appointment"))
        return snap<Appointment, XAppointment>(source, read, scratch);
    // An unknown kind writes nothing and returns an empty array.
    return QByteArray();
}

void writeSample(const QString& kind, const QString& path)
{
    // An empty source with `read` false writes the filled sample straight to `path`.
    snapshot(kind, QString(), false, path);
}

} // namespace Samples
