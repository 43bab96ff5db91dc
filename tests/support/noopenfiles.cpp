/*
 * Lowers the soft open-file limit to zero while the object lives and restores it afterwards.
 */
#include "noopenfiles.h"

NoOpenFiles::NoOpenFiles()
{
    getrlimit(RLIMIT_NOFILE, &m_old);
    rlimit limit = m_old;
    limit.rlim_cur = 0;
    setrlimit(RLIMIT_NOFILE, &limit);
}

NoOpenFiles::~NoOpenFiles()
{
    setrlimit(RLIMIT_NOFILE, &m_old);
}
