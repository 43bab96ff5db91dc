#ifndef DOVID_LINKEDITEM_H
#define DOVID_LINKEDITEM_H

#include <QString>

// Changing an item file on the far side of a link: read, change, write back.
// A file that cannot be read (missing, empty, cut off, not XML) is left as it
// is: writing the fresh record back would replace the item with an empty one
// that holds nothing but the change. So is a file whose root element is not
// the expected kind's: the readers take elements by position, so a symptom
// read as an appointment (or the other way round) would come back as a file
// of the wrong kind with its texts and links gone.
namespace LinkedItem
{

// What became of the item file.
enum class Outcome {
    // Read, changed and written back.
    Changed,
    // Unreadable, or an item of another kind: not touched.
    LeftAlone,
    // Read, but the new file could not be written: the old one is still whole.
    NotWritten
};

// Whether the file at `path` parses and its root element is `tag`.
bool hasRoot(const QString& path, const QString& tag);

// Reads the item at `path` into a fresh `Record` through `ItemFile`, hands
// the record to `change` and writes it back to the same path, provided that
// the file holds an item of ItemFile's kind.
template <class Record, class ItemFile, class Change>
Outcome update(const QString& path, Change change)
{
    if (!hasRoot(path, ItemFile::rootTag()))
        return Outcome::LeftAlone;
    Record record;
    ItemFile file(&record, path);
    if (!file.read())
        return Outcome::LeftAlone;
    change(record);
    return file.write() ? Outcome::Changed : Outcome::NotWritten;
}

// The kinds that appointments link, numbered as in the index entries.
enum LinkedKind { Symptom = 1, Drug = 3, Investigation = 4, Surgery = 5 };

// Adds `appointment` to the back-links of the item of `kind` at `item`
// (once: a path already there stays where it is). False when the item file
// was left alone or could not be written (see update()), or `kind` is not a
// linked kind.
bool addBackLink(int kind, const QString& item, const QString& appointment);
// Removes every occurrence of `appointment` from the item's back-links; false
// as for addBackLink.
bool removeBackLink(int kind, const QString& item, const QString& appointment);
// addBackLink() and removeBackLink(), telling a file left alone from one
// that could not be written; a kind that is not linked leaves the file alone.
Outcome linkAppointment(int kind, const QString& item, const QString& appointment);
Outcome unlinkAppointment(int kind, const QString& item, const QString& appointment);

} // namespace LinkedItem

#endif
