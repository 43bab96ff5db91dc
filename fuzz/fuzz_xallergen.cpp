// The allergen file reader, XAllergen::read (the course is in itemfuzz.h).

#include "itemfuzz.h"

#include "records/allergen.h"
#include "records/xallergen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first lambda gives the allergen a value for each of the four fields the second lambda
    // compares: name, drug id, date and type.
    return Fuzz::fuzzItem<Allergen, XAllergen>(
        data, size,
        [](Allergen& a) {
            a.setName(QStringLiteral("untouched"));
            a.setDrugId(QStringLiteral("untouched-id"));
            a.setDate(QDate(2001, 2, 3));
            a.setType(Allergen::Synthetic);
        },
        [](const Allergen& a, const Allergen& b, bool loose) {
            // Name and drug id are compared through Fuzz::text under the loose flag; date and type
            // must match exactly.
            return Fuzz::text(a.name(), loose) == Fuzz::text(b.name(), loose) &&
                   Fuzz::text(a.drugId(), loose) == Fuzz::text(b.drugId(), loose) && a.date() == b.date() &&
                   a.type() == b.type();
        });
}
