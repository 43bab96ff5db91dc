#ifndef DOVID_INDEXFILING_H
#define DOVID_INDEXFILING_H

#include <QString>

#include "search-engine/indexitem.h"

// The index side of saving an item: its entry filed under the keywords of
// the item's key text, moved when the item changes, and the index file saved
// at once. Each call loads the folder's index anew, so entries that other
// windows saved in the meantime are kept.
namespace IndexFiling
{

// Files `entry` under every keyword of `keywordText` in the index of the user
// folder `directory` (ending in "/") and saves the index. True when the
// index file was saved.
bool file(const QString& directory, const IndexItem& entry, const QString& keywordText);

// Removes the pairs equal to `oldEntry` under the keywords of `oldKeywordText`
// (other pairs under those keywords, and the entry's pairs under other
// keywords, stay), files `newEntry` under the keywords of `newKeywordText`,
// and saves the index. True when the index file was saved.
bool refile(const QString& directory, const IndexItem& oldEntry, const QString& oldKeywordText,
            const IndexItem& newEntry, const QString& newKeywordText);

// Moves an edited item, the one at entry.location(), in the index as it is
// now: removes the item's pairs under the keywords of `oldKeywordText`,
// whatever their date and disease (a disease may have been linked, or
// another window may have re-filed the item, since the edit began), and
// files `entry` under the keywords of `newKeywordText`. When a removed pair
// carries a disease, the new entry carries that one instead of entry's. The
// item's pairs under other keywords stay. True when the index file was saved.
bool refileItem(const QString& directory, const QString& oldKeywordText, const IndexItem& entry,
                const QString& newKeywordText);

// What became of the index side of a disease link.
enum class DiseaseLink {
    Linked,
    // The index holds no pair of the item.
    NotIndexed,
    // The index file could not be saved.
    NotSaved
};

// Gives every pair of the item at entry.location() in the index of the user
// folder `directory` (ending in "/") the disease `disease`, whatever date and
// disease those pairs carry now, and saves the index: the index side of
// linking an item to a disease, which saves it in one batch with
// "disease.xml" (DiseaseLinking). An index that holds no pair of the item is
// not saved.
DiseaseLink fileUnderDisease(const QString& directory, const IndexItem& entry, const QString& disease);

} // namespace IndexFiling

#endif
