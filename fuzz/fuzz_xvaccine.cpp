// The vaccine file reader, XVaccine::read (the course is in itemfuzz.h).

#include "itemfuzz.h"

#include "records/vaccine.h"
#include "records/xvaccine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return Fuzz::fuzzItem<Vaccine, XVaccine>(
        data, size,
        [](Vaccine& v) {
            // All three fields get set values; this record kind has no links.
            v.setName(QStringLiteral("untouched"));
            v.setValidity(4321);
            v.setDate(QDate(2001, 2, 3));
        },
        [](const Vaccine& a, const Vaccine& b, bool loose) {
            // Only the name may lose blank text; validity and date always compare exactly.
            return Fuzz::text(a.name(), loose) == Fuzz::text(b.name(), loose) && a.validity() == b.validity() &&
                   a.date() == b.date();
        });
}
