#ifndef DOVID_DISEASELINKING_H
#define DOVID_DISEASELINKING_H

#include <QList>
#include <QPair>
#include <QString>

#include "search-engine/indexitem.h"

// Linking an item to a disease: its file filed under the disease in
// "disease.xml", and every index pair of the item given the disease. The two
// files are saved together (FileBatch), so that a link that fails, or a
// program killed part-way, leaves both as they were or both linked: never a
// list that names the item while its hits offer the link again.
namespace DiseaseLinking
{

// What became of a link; anything but Linked changed neither file.
enum class Result {
    Linked,
    // "disease.xml" is there but cannot be opened or parsed.
    ListUnreadable,
    // The name is no element name, even with its blanks turned into "_".
    InvalidName,
    // The index holds no pair of the item.
    NotIndexed,
    // "disease.xml" could not be saved.
    ListNotSaved,
    // The index could not be saved.
    IndexNotSaved
};

struct Outcome {
    Result result = Result::Linked;
    // After a save that failed part-way: the files that could not be put
    // back, each with the name its old content is kept under (as
    // FileBatch::unrestored() gives them).
    QList<QPair<QString, QString>> unrestored;
};

// Links the item at entry.location() to `disease` in the user folder
// `directory` (ending in "/"), both files taken as they are now: the item's
// pairs are found by its file, whatever date and disease the entry carries.
Outcome link(const QString& directory, const IndexItem& entry, const QString& disease);

} // namespace DiseaseLinking

#endif
