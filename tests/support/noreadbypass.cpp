/*
 * Drops the two file-permission bypass capabilities from the calling thread's effective set
 * through raw capget and capset, saving both words of the set so that the destructor can put them
 * back.
 */
#include "noreadbypass.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{

bool getCaps(__user_cap_data_struct (&data)[2])
{
    // Version 3 uses two 32-bit data words, hence the two-element arrays; pid 0 means the calling
    // thread.
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, data) == 0;
}

bool setCaps(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capset, &header, data) == 0;
}

} // namespace

NoReadBypass::NoReadBypass()
{
    __user_cap_data_struct data[2] = {};
    if (!getCaps(data))
        return;
    m_effective[0] = data[0].effective;
    m_effective[1] = data[1].effective;
    // Both numbers are below 32, so both bits live in the first word.
    data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    m_valid = setCaps(data);
}

NoReadBypass::~NoReadBypass()
{
    if (!m_valid)
        return;
    __user_cap_data_struct data[2] = {};
    if (!getCaps(data))
        return;
    data[0].effective = m_effective[0];
    data[1].effective = m_effective[1];
    setCaps(data);
}
