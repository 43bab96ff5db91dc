#ifndef DOVID_FILESIZELIMIT_H
#define DOVID_FILESIZELIMIT_H

#include <sys/resource.h>

// Makes every write past `bytes` bytes of any file fail (EFBIG) while the
// object lives. Unlike a read-only folder this also stops root, so a failed
// save can be tested wherever the suite runs.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old;
    void (*m_oldHandler)(int);
};

#endif
