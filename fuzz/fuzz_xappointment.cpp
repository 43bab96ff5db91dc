// The appointment file reader, XAppointment::read (the course is in
// itemfuzz.h). Its four link lists read back under the same rule as the
// back-links of the other kinds.

#include "itemfuzz.h"

#include "records/appointment.h"
#include "records/xappointment.h"

namespace {

template <typename T>
QList<T> links(const QList<T>& list, bool loose)
{
    // Hands Fuzz::links a getter for the link's file field, so this one template serves every link
    // type here that has a file member.
    return Fuzz::links(list, loose, [](T& link) -> QString& { return link.file; });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first lambda sets name, date and time and adds one link to each of the four lists, so
    // every list the comparison reads holds a link.
    return Fuzz::fuzzItem<Appointment, XAppointment>(
        data, size,
        [](Appointment& a) {
            a.setName(QStringLiteral("untouched"));
            a.setDate(QDate(2001, 2, 3));
            a.setTime(QTime(4, 5, 6));
            a.addSymptom(SymptomLink{QStringLiteral("/untouched/sym9.xml"), QDate(2001, 2, 4), 5});
            a.addDrug(DrugLink{QStringLiteral("/untouched/dru9.xml"), 2, 7});
            a.addSurgery(SurgeryLink{QStringLiteral("/untouched/sur9.xml")});
            a.addInvestigation(InvestigationLink{QStringLiteral("/untouched/inv9.xml")});
        },
        [](const Appointment& a, const Appointment& b, bool loose) {
            // Name is compared through Fuzz::text under the loose flag, date and time must be
            // equal, and each of the four link lists goes through links() above.
            return Fuzz::text(a.name(), loose) == Fuzz::text(b.name(), loose) && a.date() == b.date() &&
                   a.time() == b.time() && links(a.symptoms(), loose) == links(b.symptoms(), loose) &&
                   links(a.drugs(), loose) == links(b.drugs(), loose) &&
                   links(a.surgeries(), loose) == links(b.surgeries(), loose) &&
                   links(a.investigations(), loose) == links(b.investigations(), loose);
        });
}
