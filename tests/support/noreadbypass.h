#ifndef DOVID_NOREADBYPASS_H
#define DOVID_NOREADBYPASS_H

#include <cstdint>

// Makes the process obey file modes while the object lives, as any account
// but root does: root's read and write bypass (CAP_DAC_OVERRIDE and
// CAP_DAC_READ_SEARCH) leaves the effective set and comes back afterwards.
// The suite runs as root, where a file of mode 0200 would open anyway.
// Capabilities belong to a thread: this one's alone change.
class NoReadBypass
{
public:
    NoReadBypass();
    ~NoReadBypass();
    NoReadBypass(const NoReadBypass&) = delete;
    NoReadBypass& operator=(const NoReadBypass&) = delete;

    // False when the capabilities could not be read or dropped.
    bool isValid() const { return m_valid; }

private:
    std::uint32_t m_effective[2] = {0, 0};
    bool m_valid = false;
};

#endif
