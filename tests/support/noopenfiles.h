#ifndef DOVID_NOOPENFILES_H
#define DOVID_NOOPENFILES_H

#include <sys/resource.h>

// Makes every new open() of the process fail (EMFILE) while the object lives:
// a file that is there but cannot be opened, which a read-only mode cannot
// give when the suite runs as root.
class NoOpenFiles
{
public:
    NoOpenFiles();
    ~NoOpenFiles();
    NoOpenFiles(const NoOpenFiles&) = delete;
    NoOpenFiles& operator=(const NoOpenFiles&) = delete;

private:
    rlimit m_old;
};

#endif
