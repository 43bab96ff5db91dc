#ifndef DOVID_FAILINGRENAME_H
#define DOVID_FAILINGRENAME_H

#include <QMap>
#include <QString>

// Makes rename() and renameat() onto the files of the given names fail (EIO) while the
// object lives, each after as many renames onto it as its count allows: a
// replacement that fails part-way, after every new file was written. The
// test process's own rename() and renameat() stand in for the C library's, so that Qt's
// renames and the program's come here too.
class FailingRename
{
public:
    explicit FailingRename(const QMap<QString, int>& allowed);
    ~FailingRename();
    FailingRename(const FailingRename&) = delete;
    FailingRename& operator=(const FailingRename&) = delete;
};

#endif
