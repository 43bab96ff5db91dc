// The drug file reader, XDrug::read (the course is in itemfuzz.h).

#include "itemfuzz.h"

#include "records/drug.h"
#include "records/xdrug.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return Fuzz::fuzzItem<Drug, XDrug>(
        data, size,
        [](Drug& d) {
            // Each field gets a set value, so that a read of a file that does not parse and still
            // changes any field is caught by the comparison.
            d.setName(QStringLiteral("untouched"));
            d.setDate(QDate(2001, 2, 3));
            d.setDuration(4321);
            d.addLink(QStringLiteral("/untouched/app9.xml"));
        },
        [](const Drug& a, const Drug& b, bool loose) {
            // Name and link paths go through the blank-text rule when loose is set; date and
            // duration must always match exactly.
            return Fuzz::text(a.name(), loose) == Fuzz::text(b.name(), loose) && a.date() == b.date() &&
                   a.duration() == b.duration() && Fuzz::links(a.links(), loose) == Fuzz::links(b.links(), loose);
        });
}
