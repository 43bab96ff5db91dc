#ifndef DOVID_FILELOCK_H
#define DOVID_FILELOCK_H

#include <QByteArray>
#include <QString>

#include <chrono>

// An exclusive flock() on a lock file. The kernel drops it with the last
// descriptor of the process, so a lock whose holder is gone (killed, or its
// machine lost power) is free again whatever the file holds, and what a file
// holds never keeps a lock.
//
// Every object of one process that names the same file shares one lock: the
// first takes it, the others join, and it goes with the last of them, or when
// the process exits. (flock() belongs to an open file, so two objects of one
// process would otherwise shut each other out.)
//
// Only a plain file of this user's, with no other name, is ever taken as a
// lock file: a link at the name is never followed, and a folder, a link or
// any other kind of entry there is no lock file at all. What such a name
// stands for is never opened for writing, changed or removed.
class FileLock
{
public:
    enum class OnRelease { KeepFile, RemoveFile };
    // Why the lock was not taken.
    enum class Trouble {
        None,
        HeldElsewhere,
        Link,
        Folder,
        NotPlainFile,
        NotOwned,
        OtherNames,
        Unsteady,
        OpenFailed,
    };

    // Takes the lock on `path`, creating the file (mode 0600) when it is not
    // there. A lock held by another process is waited for up to `wait`. When
    // this object takes the lock first, `content` replaces what the file
    // held (nothing when empty).
    FileLock(const QString& path, std::chrono::milliseconds wait, OnRelease onRelease,
             const QByteArray& content = QByteArray());
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool isHeld() const { return m_held; }
    // Another process held the lock for the whole wait.
    bool heldElsewhere() const { return m_trouble == Trouble::HeldElsewhere; }
    Trouble trouble() const { return m_trouble; }
    // The errno of the open that failed, for Trouble::OpenFailed; else 0.
    int error() const { return m_error; }
    // Why the lock was not taken, in plain words about the lock file ("it is
    // a symbolic link"); empty when it is held.
    QString reason() const;
    // Gives this object's share of the lock back, as the destructor does.
    void release();

private:
    QString m_path;
    bool m_held = false;
    Trouble m_trouble = Trouble::None;
    int m_error = 0;
};

#endif
