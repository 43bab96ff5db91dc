// The surgery file reader, XSurgery::read (the course is in itemfuzz.h).

#include "itemfuzz.h"

#include "records/surgery.h"
#include "records/xsurgery.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return Fuzz::fuzzItem<Surgery, XSurgery>(
        data, size,
        [](Surgery& s) {
            // Details, date and one link get set values, so a failed read that changes any of them
            // is caught.
            s.setDetails(QStringLiteral("untouched"));
            s.setDate(QDate(2001, 2, 3));
            s.addLink(QStringLiteral("/untouched/app9.xml"));
        },
        [](const Surgery& a, const Surgery& b, bool loose) {
            // Details and link paths may lose blank text when loose is set; the date must always
            // match exactly.
            return Fuzz::text(a.details(), loose) == Fuzz::text(b.details(), loose) && a.date() == b.date() &&
                   Fuzz::links(a.links(), loose) == Fuzz::links(b.links(), loose);
        });
}
