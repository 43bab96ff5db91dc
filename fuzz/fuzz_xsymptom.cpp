// The symptom file reader, XSymptom::read (the course is in itemfuzz.h).

#include "itemfuzz.h"

#include "records/symptom.h"
#include "records/xsymptom.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return Fuzz::fuzzItem<Symptom, XSymptom>(
        data, size,
        [](Symptom& s) {
            // Both texts and one link get set values, so a read of a file that does not parse and
            // still changes any of them is caught.
            s.setDescription(QStringLiteral("untouched"));
            s.setCharacteristics(QStringLiteral("untouched too"));
            s.addLink(QStringLiteral("/untouched/app9.xml"));
        },
        [](const Symptom& a, const Symptom& b, bool loose) {
            // Description, characteristics and link paths all go through the blank-text rule when
            // loose is set; nothing here compares exactly.
            return Fuzz::text(a.description(), loose) == Fuzz::text(b.description(), loose) &&
                   Fuzz::text(a.characteristics(), loose) == Fuzz::text(b.characteristics(), loose) &&
                   Fuzz::links(a.links(), loose) == Fuzz::links(b.links(), loose);
        });
}
