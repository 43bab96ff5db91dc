#ifndef DOVID_TEST_SAMPLES_H
#define DOVID_TEST_SAMPLES_H

#include <QByteArray>
#include <QString>

class Allergen;
class Appointment;
class Drug;
class FamilyHistory;
class Investigation;
class Surgery;
class Symptom;
class Vaccine;

// The sample records of the golden files in tests/data/records, one per kind.
namespace Samples
{

void fill(Vaccine& vaccine);
void fill(Allergen& allergen);
void fill(FamilyHistory& history);
void fill(Symptom& symptom);
void fill(Surgery& surgery);
void fill(Drug& drug);
void fill(Investigation& investigation);
void fill(Appointment& appointment);

// The kinds by the name of their golden file: "vaccine" is vaccine.xml.
QStringList kinds();
// Writes the kind's sample record to `path` through its item file class.
void writeSample(const QString& kind, const QString& path);
// Fills the kind's sample record, reads `source` into it when `read` is set,
// and returns the bytes of the record written to `scratch`: two records are
// the same when these bytes are.
QByteArray snapshot(const QString& kind, const QString& source, bool read, const QString& scratch);

} // namespace Samples

#endif
