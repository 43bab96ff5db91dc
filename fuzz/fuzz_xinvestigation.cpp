// The investigation file reader, XInvestigation::read (the course is in
// itemfuzz.h).

#include "itemfuzz.h"

#include "records/investigation.h"
#include "records/xinvestigation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return Fuzz::fuzzItem<Investigation, XInvestigation>(
        data, size,
        [](Investigation& i) {
            // Every field, the link included, gets a set value, so a read of a file that does not
            // parse and still changes any of them is caught.
            i.setDate(QDate(2001, 2, 3));
            i.setTime(QTime(4, 5, 6));
            i.setDetails(QStringLiteral("untouched"));
            i.setReport(QStringLiteral("/untouched/1.jpg"));
            i.setType(17);
            i.addLink(QStringLiteral("/untouched/app9.xml"));
        },
        [](const Investigation& a, const Investigation& b, bool loose) {
            // Date, time and type compare exactly. Details, the report path and the links go
            // through the blank-text rule when loose is set, since the report path is stored as
            // text like the details.
            return a.date() == b.date() && a.time() == b.time() &&
                   Fuzz::text(a.details(), loose) == Fuzz::text(b.details(), loose) &&
                   Fuzz::text(a.report(), loose) == Fuzz::text(b.report(), loose) && a.type() == b.type() &&
                   Fuzz::links(a.links(), loose) == Fuzz::links(b.links(), loose);
        });
}
