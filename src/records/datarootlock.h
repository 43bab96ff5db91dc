#ifndef DOVID_DATAROOTLOCK_H
#define DOVID_DATAROOTLOCK_H

#include "records/filelock.h"

#include <QString>

// Keeps a data root to one program at a time. Every save rewrites a whole
// file from what that program holds in memory, so a second program on the
// same root would drop whatever the first one saved in the meantime.
//
// The first object on a root takes the lock file ".lock" in it and holds an
// flock on it; further objects of the same program share that lock, and it
// goes with the last of them, or when the process exits. A root is held
// while a running process holds that flock, whatever the file says: a lock
// file that no process holds (left by a killed program, emptied by a power
// loss, written by another program or host) is taken over. No user can be
// called ".lock": a user name must begin with a letter, "_" or a blank.
class DataRootLock
{
public:
    // `root` is the data root path, with or without its final "/".
    explicit DataRootLock(const QString& root);
    DataRootLock(const DataRootLock&) = delete;
    DataRootLock& operator=(const DataRootLock&) = delete;

    bool isHeld() const { return m_lock.isHeld(); }
    // Another program that is still running holds the root.
    bool heldElsewhere() const { return m_lock.heldElsewhere(); }
    // The lock was not taken because nothing can be written in the root at
    // all: it is gone, its file system is read-only, or it refuses new files
    // and holds no lock file. No save can happen there either, so a program
    // may go on without the lock. Any other lock that cannot be taken (a
    // folder or a link at the name, say) leaves the root unguarded, and the
    // program must not go on.
    bool rootUnwritable() const;
    // Why the lock was not taken, as FileLock::reason() says it.
    QString reason() const { return m_lock.reason(); }

    static QString fileName();

private:
    QString m_path;
    FileLock m_lock;
};

#endif
