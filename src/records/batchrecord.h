#ifndef DOVID_BATCHRECORD_H
#define DOVID_BATCHRECORD_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The record that a save of several files (FileBatch) keeps in its folder,
// as the hidden file ".dovid-batch", while it renames its new files into
// place. It is written, synced, only once every new file is written and
// synced beside its target, and removed once every rename is on the disk; a
// process killed between the two leaves it, and the next opening of the
// folder carries it out to its end with a rename per line. A batch that
// puts its old files back after a failed rename turns it round first, so
// that a kill then ends in the old files.
//
// The record names the files of its own folder, and of the other folders
// of the data root, relative to its folder, and tells each new file and each
// old one by the SHA-256 of its content: a data root copied back from a
// backup, or moved, has new inode numbers and perhaps another path, and its
// record is carried out there as it would have been in place. A record
// names only files that the program writes (item files, the index, the
// disease list, the appointment map, report pictures, "config.xml", user
// folders and the shared files its batch was given); one that names any
// other, is larger than any batch makes, or does not match its checksum is
// none of the program's, and nothing of it is done.
class BatchRecord
{
public:
    // One change: the new file `copy` renamed to `target`, or `target`
    // removed, or the folder `copy` renamed to `target`; `kept` is the
    // second name under which the old file waits beside its target until
    // the batch is done. The sums are the SHA-256 of the contents, in hex;
    // `oldSum` is empty when there was no old file.
    enum class Kind { Rename, Removal, Move };
    struct Line {
        Kind kind = Kind::Rename;
        QString target;
        QString copy;
        QByteArray copySum;
        QString kept;
        QByteArray oldSum;
    };

    enum class Direction { Forward, Back };

    // What a record can be.
    enum class Outcome {
        // None was there, or it was carried out.
        Done,
        // One of the program's that cannot be carried out now: a file it
        // needs is not as it left it. Everything stays as it is.
        NotNow,
        // A file at the record's name that no batch of the program wrote
        // (damaged, too large, or naming files that are not the
        // program's). Everything stays as it is.
        Foreign,
    };

    // The record's path in `folder` (no final "/").
    static QString pathIn(const QString& folder);
    // Whether `name` is one of the second names that a batch gives the old
    // file `target`: its name and ".dovid-old", or ".dovid-old." and a number.
    static bool isKeptName(const QString& name, const QString& target);
    // The SHA-256 of `bytes`, in hex.
    static QByteArray sum(const QByteArray& bytes);
    // The SHA-256 of the plain file at `path` (a link is not followed);
    // empty when it cannot be read.
    static QByteArray sumOf(const QString& path);

    // Whether a record in `folder` may hold `line`: see the class comment.
    static bool mayHold(const QString& folder, const Line& line, const QStringList& sharedFiles);

    // Puts the record in place in `folder`, whole, synced, with its folder
    // synced; a record that is there is replaced. False, with nothing
    // written, when `lines` hold a line that no record may hold, or more
    // than a record may, or when something else than a plain file stands
    // at the record's name.
    static bool write(const QString& folder, Direction direction, const QList<Line>& lines,
                      const QStringList& sharedFiles);
    // Carries out a record found in `folder`: forward, when every rename and
    // removal it lists is made or can still be made; else back, every old
    // file in its place again. It then removes the second names it lists,
    // the copies no longer needed and the record; folders moved aside stay
    // for FileBatch::recover() to remove. Something other than a plain file
    // at the record's name is no record and is left alone.
    static Outcome carryOut(const QString& folder, const QStringList& sharedFiles);
    // Removes the record of `folder` and syncs the folder.
    static void remove(const QString& folder);

    // Renames the folder `from` to `to`, never over an entry that is there:
    // a folder a person made at the name stays, with what it holds.
    static bool moveFolder(const QString& from, const QString& to);
    // Whether `name` is a hidden name that a batch gives a folder it moves
    // (FileBatch::hiddenFolderPath()); `movedAside` tells whether it is one
    // moved aside to go, not a new one.
    static bool isHiddenFolder(const QString& name, bool* movedAside = nullptr);
    // A folder moved aside goes with all it holds; a link that stood for it
    // goes alone, leaving what it leads to.
    static void removeMovedAside(const QString& path);
};

#endif
