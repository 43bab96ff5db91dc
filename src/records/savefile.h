#ifndef DOVID_SAVEFILE_H
#define DOVID_SAVEFILE_H

#include <QByteArray>
#include <QFile>
#include <QFileDevice>
#include <QString>
#include <QStringList>

// Replaces the file at `path` with `bytes` in one step: the old file stays
// whole unless every byte of the new one reached the disk, and the rename is
// synced too, so that a power loss leaves the old file or the new one. With
// `permissions`
// set, the new file gets exactly those before any byte is written; without,
// a file that is there keeps its mode and a new one is its owner's alone
// (read and write), since every file of the program holds health records.
bool saveWholeFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions = {});

// The new content of the file at `path`, written piece by piece beside it and
// put in its place by commit(), for savers that do not hold their bytes at
// once. The copy is named ".NAME.dovid-save-" and eight hex digits (NAME the
// file's name), a name that nothing but a save makes, so that copies a person
// keeps beside the file are never taken for one. A link at `path` is
// followed: the file it points to is replaced.
class SaveFile
{
public:
    explicit SaveFile(const QString& path);
    // A save not committed removes its copy.
    ~SaveFile();
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    // Makes the copy, with the modes that saveWholeFile() gives. Copies that
    // earlier saves of the same file left behind when their process was
    // killed are removed first; a copy that a running save still writes
    // (it holds a lock on it) stays.
    bool open(QFileDevice::Permissions permissions = {});
    // Where the bytes go, unbuffered, so that a short write (a full disk, a
    // size limit) shows in write()'s result.
    QIODevice& device() { return m_device; }
    // Brings every byte written so far to the disk; commit() does so too.
    // A save of several files syncs each copy before it names them in its
    // record, so that a kill after that leaves copies that are whole.
    bool sync();
    // The copy's full path, once open() made it.
    QString copyPath() const;
    // Puts the copy in place of the file and syncs the folder, so that the
    // rename lasts through a power loss. False, with the copy removed, when
    // the old file is still there, as after any write that failed.
    bool commit();
    // Removes the copy and leaves the file as it is.
    void cancel();

private:
    // The folder, the file that is replaced, as a name in it, and the copy's
    // name.
    QByteArray m_folderPath;
    QByteArray m_target;
    QByteArray m_copy;
    QFile m_device;
    // The copy, locked while this save writes it, and its folder.
    int m_fd = -1;
    int m_folder = -1;
};

// Brings the renames and removals made in the folder of each of `files` to
// the disk, each folder once.
void syncFoldersOf(const QStringList& files);

// Removes from `folder` every save's copy, of any file, that no running save
// holds locked: what saves killed part-way left there.
void removeLeftoverCopies(const QString& folder);

// Whether `entry` is named as a save's copy of the file `name`: a ".", the
// name, ".dovid-save-" and eight hex digits.
bool isSaveCopyOf(const QString& entry, const QString& name);

// The mode of the program's own files: the owner's alone.
constexpr QFileDevice::Permissions ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The mode of the program's own folders: the owner's alone.
constexpr QFileDevice::Permissions ownerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// Keeps `bytes`, the content of a file at `path` that could not be read, as
// `path` + ".damaged" before the file is replaced. An earlier copy of other
// bytes is never overwritten: the next free name ".damaged.N" is taken
// instead. True when the bytes are kept (also when a copy of exactly them is
// there already).
bool keepDamagedCopy(const QString& path, const QByteArray& bytes);

#endif
