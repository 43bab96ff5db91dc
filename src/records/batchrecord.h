#ifndef DOVID_BATCHRECORD_H
#define DOVID_BATCHRECORD_H

#include <QList>
#include <QString>

#include <sys/types.h>

// The record that a save of several files (FileBatch) keeps in its folder,
// as the hidden file ".dovid-batch", while it renames its new files into
// place. It is written, synced, only once every new file is written and
// synced beside its target, and removed once every rename is on the disk; a
// process killed between the two leaves it, and the next opening of the
// folder carries it out to its end with a rename per line. A batch that
// puts its old files back after a failed rename turns it round first, so
// that a kill then ends in the old files. Each name that a line holds is
// checked against its target's name, and each file against the one the
// batch saw, so that a record can never touch a file of another making; one
// that is cut off or damaged counts as none.
class BatchRecord
{
public:
    // A file as the batch saw it; `valid` false for none.
    struct FileId {
        bool valid = false;
        dev_t device = 0;
        ino_t inode = 0;
        bool operator==(const FileId& other) const
        {
            return valid == other.valid && (!valid || (device == other.device && inode == other.inode));
        }
        // The file at `path` itself (a link is not followed).
        static FileId of(const QString& path);
    };

    // One change: the new file `copy` renamed to `target`, or `target`
    // removed; `kept` is the second name under which the old file `old`
    // waits beside its target until the batch is done.
    struct Line {
        bool removed = false;
        QString target;
        QString copy;
        FileId copyId;
        QString kept;
        FileId old;
    };

    enum class Direction { Forward, Back };

    // The record's path in `folder` (no final "/").
    static QString pathIn(const QString& folder);
    // Whether `name` is one of the second names that a batch gives the old
    // file `target`: its name and ".dovid-old", or ".dovid-old." and a number.
    static bool isKeptName(const QString& name, const QString& target);

    // Puts the record in place in `folder`, whole, synced, with its folder
    // synced; a record that is there is replaced.
    static bool write(const QString& folder, Direction direction, const QList<Line>& lines);
    // Carries out a record found in `folder` (forward: every rename and
    // removal made; back, or forward when a copy it lists is gone before its
    // rename: every old file in its place again), removes the
    // second names it lists and the copies that are no longer needed, and
    // then the record. True when there was none, it was damaged (it is then
    // removed: its batch never began), or it was carried out.
    static bool carryOut(const QString& folder);
    // Removes the record of `folder` and syncs the folder.
    static void remove(const QString& folder);
};

#endif
