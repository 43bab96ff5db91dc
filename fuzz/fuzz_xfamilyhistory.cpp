// The family-history file reader, XFamilyHistory::read (the course is in
// itemfuzz.h).

#include "itemfuzz.h"

#include "records/familyhistory.h"
#include "records/xfamilyhistory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return Fuzz::fuzzItem<FamilyHistory, XFamilyHistory>(
        data, size,
        [](FamilyHistory& f) {
            // Both fields get set values, so a failed read that changes either one is caught.
            f.setName(QStringLiteral("untouched"));
            f.setMembers(42);
        },
        [](const FamilyHistory& a, const FamilyHistory& b, bool loose) {
            // Only the name may lose blank text; the member count always compares exactly.
            return Fuzz::text(a.name(), loose) == Fuzz::text(b.name(), loose) && a.members() == b.members();
        });
}
