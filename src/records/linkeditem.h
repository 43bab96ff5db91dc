#ifndef DOVID_LINKEDITEM_H
#define DOVID_LINKEDITEM_H

#include <QString>

// Changing an item file on the far side of a link: read, change, write back.
// A file that cannot be read (missing, empty, cut off, not XML) is left as it
// is: writing the fresh record back would replace the item with an empty one
// that holds nothing but the change.
namespace LinkedItem
{

// Reads the item at `path` into a fresh `Record` through `ItemFile`, hands
// the record to `change` and writes it back to the same path. True when the
// file was read and written; false, with the file untouched, when it could
// not be read, and false too when the write failed.
template <class Record, class ItemFile, class Change>
bool update(const QString& path, Change change)
{
    Record record;
    ItemFile file(&record, path);
    if (!file.read())
        return false;
    change(record);
    return file.write();
}

// The kinds that appointments link, numbered as in the index entries.
enum LinkedKind { Symptom = 1, Drug = 3, Investigation = 4, Surgery = 5 };

// Adds `appointment` to the back-links of the item of `kind` at `item`
// (once: a path already there stays where it is). False when the item file
// could not be read or written, or `kind` is not a linked kind. With `read`
// given, it tells the two failures apart: true once the item was read, so a
// false result then means that the new file could not be written.
bool addBackLink(int kind, const QString& item, const QString& appointment, bool* read = nullptr);
// Removes every occurrence of `appointment` from the item's back-links; false
// and `read` as for addBackLink.
bool removeBackLink(int kind, const QString& item, const QString& appointment, bool* read = nullptr);

} // namespace LinkedItem

#endif
