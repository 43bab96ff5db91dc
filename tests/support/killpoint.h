#ifndef DOVID_KILLPOINT_H
#define DOVID_KILLPOINT_H

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Ends the process with SIGKILL just before its Nth call that changes a
// file inside one of the folders given (the folders themselves included),
// such as a data root and the folder of the password file, which a change
// of users writes both: a process killed at
// any step of a save, as a power cut or a crash would leave it, except that
// what reached the kernel stays. The calls that count are those of the C
// library that make, write, sync, rename, link, remove, truncate or change
// the mode of a file, or make or remove a folder: open() and its kin with
// O_CREAT, O_TRUNC or write access, write() and its kin on a descriptor of a
// file there, fsync(), fdatasync(), ftruncate(), fchmod() on one, rename(),
// renameat(), renameat2(), link(), linkat(), symlink(), unlink(), unlinkat(),
// mkdir(), rmdir(), truncate(), chmod(). Reads never count. The test
// binary's own definitions stand in for the C library's, so that the
// program's calls and Qt's come here alike.
//
// The folder and N come from the environment of a child process, which
// environment() makes; N = 0 only counts. Without them every call goes
// straight through.
namespace KillPoint
{

// `base` for a child that is killed before its call `at` (0: never) inside
// `folder`, an absolute path without symbolic links.
QProcessEnvironment environment(QProcessEnvironment base, const QString& folder, int at);
// The same for calls inside any of `folders`, each absolute and without
// symbolic links; the calls of all of them are counted as one row.
QProcessEnvironment environment(QProcessEnvironment base, const QStringList& folders, int at);

// The calls counted so far in this process, one line each: the call and
// the names it changed, relative to the folder (to the folder that holds
// all of them, when there are several).
QStringList calls();

// How a child ended: killed at its call, or finished with its exit status;
// what it printed (a test's children print their calls(), a line each) and
// what it wrote to its standard error.
struct Run {
    bool finished = false;
    bool killed = false;
    int status = -1;
    QStringList calls;
    QString errors;
};

// Waits for `child` to end; one that hangs is ended by its pid and counts
// as not finished.
Run finish(QProcess& child);

} // namespace KillPoint

#endif
