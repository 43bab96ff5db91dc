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
    // goes into `recordFolder`, the folder whose opening recovers it (a user
    // folder, or the data root for a change of users), wherever its files
    // are (a link edited by hand may name one in another user's folder);
    // empty: into the folder of its first file. `sharedFiles` are files
    // outside the data root that the batch may change too (the password
    // file, which every data root of the home folder shares).
    explicit FileBatch(const QString& recordFolder = QString(), const QStringList& sharedFiles = {});
    // Closes it; changes that were not committed are dropped.
    ~FileBatch();
    FileBatch(const FileBatch&) = delete;
    FileBatch& operator=(const FileBatch&) = delete;

    // Opening a user's record, or the data root at start-up: finishes a save of several files of `folder` that
    // a killed process left part-way (or leaves the old files when it had not begun), then removes what killed
    // saves left in `folder` and, for hidden copies only, in `root`, the data root of the user folder `folder`
    // (empty: `folder` is opened as a data root, and the hidden folders of killed changes of users go too).
    // `sharedFiles` as for the constructor. False when a record was found but could not be carried out, or is none of the program's
    // (`foreign` then set): nothing is then removed.
    static bool recover(const QString& folder, const QString& root = QString(), const QStringList& sharedFiles = {},
                        bool* foreign = nullptr);

    // The hidden names under which a batch puts a folder of the record's
    // folder: a new one, made whole there before the batch renames it into
    // place, and one moved aside, removed once its batch is done.
    enum class HiddenFolder { New, Gone };
    // A free hidden name beside the folder `name` of `parent`: ".", the
    // name, ".dovid-new-" or ".dovid-gone-", and eight hex digits. An
    // opening of `parent` (recover()) removes a moved-aside folder that no
    // record lists, and a new one that holds nothing but an index.
    static QString hiddenFolderPath(const QString& parent, const QString& name, HiddenFolder kind);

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
    // The folder `from`, directly in the record's folder, gets the free name
    // `to` beside it; one of the two is a hiddenFolderPath() of the other's
    // name. A folder moved aside (HiddenFolder::Gone) is removed with all
    // it holds once the batch is done; a kill before that leaves it to the
    // next recover().
    void moveFolder(const QString& from, const QString& to);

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
    QStringList m_sharedFiles;
    QList<Change> m_changes;
    QList<QPair<QString, QString>> m_moves;
    FileBatch* m_outer;
    QString m_failed;
    QList<QPair<QString, QString>> m_unrestored;
};

#endif
