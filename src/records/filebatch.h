#ifndef DOVID_FILEBATCH_H
#define DOVID_FILEBATCH_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The changes of a save that rewrites several files, put in place together.
// While a batch is open the stored files' savers (the item files, the index,
// the appointment map) hand it their bytes instead of writing them, and
// their readers see what it holds, so that a later step of the save builds
// on an earlier one (a file changed twice gets both changes). commit() then
// writes and syncs every new file whole beside the one it replaces, and only
// when all are written renames them into place: a full disk or a size limit
// stops it before anything changed. Before the first rename it leaves a
// record of the renames and removals to come in the folder it was opened for
// (BatchRecord), removed once all are on the disk, so that a process
// killed part-way leaves a save that the next opening of the folder
// (recover()) or the next commit there finishes. Each old file stays under a
// second name (a hard link) until the batch is done, so that putting one
// back when a rename fails part-way is a rename too and needs no room
// either.
class FileBatch
{
public:
    // Opens the batch: saves go into it until it is destroyed. Its record
    // goes into `recordFolder`, the user folder whose opening recovers it,
    // wherever its files are (a link edited by hand may name one in another
    // folder); empty: into the folder of its first file.
    explicit FileBatch(const QString& recordFolder = QString());
    // Closes it; changes that were not committed are dropped.
    ~FileBatch();
    FileBatch(const FileBatch&) = delete;
    FileBatch& operator=(const FileBatch&) = delete;

    // Opening a user's record: finishes a save of several files of `folder` that a killed process left part-way
    // (or leaves the old files when it had not begun), then removes what killed saves left in `folder` and, for
    // hidden copies only, in `root` (empty: none). False when a record was found but could not be carried out.
    static bool recover(const QString& folder, const QString& root = QString());

    // The batch open now, or null.
    static FileBatch* current();
    // Hands `bytes` for `path` to the open batch, or saves them at once
    // (saveWholeFile()) when none is open. True when held or saved.
    static bool save(const QString& path, const QByteArray& bytes);
    // The content the open batch gives `path`: its new bytes, or none at all
    // (empty) for a file it removes. Nothing when no batch is open or the
    // batch leaves the file as it is.
    static std::optional<QByteArray> staged(const QString& path);

    // `path` gets `bytes`; a later call for the same path replaces them.
    void write(const QString& path, const QByteArray& bytes);
    // `path` goes (a file that is not there stays away).
    void remove(const QString& path);

    // Puts every change in place; true when all are. When not, every file is
    // as it was, except those that unrestored() names.
    bool commit();
    // After a failed commit(): the file whose change could not be made.
    QString failed() const { return m_failed; }
    // After a failed commit(): the files that had been replaced already and
    // could not be put back, each followed by the name under which its old
    // content stays beside it (empty when it could not be kept).
    QList<QPair<QString, QString>> unrestored() const { return m_unrestored; }

private:
    struct Change {
        QString path;
        bool removed = false;
        QByteArray bytes;
    };
    Change* find(const QString& path);
    // The folder that keeps the batch's record.
    QString folder() const;

    QString m_recordFolder;
    QList<Change> m_changes;
    FileBatch* m_outer;
    QString m_failed;
    QList<QPair<QString, QString>> m_unrestored;
};

#endif
