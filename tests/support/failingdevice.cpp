/*
 * Writes spend a byte allowance: the last is cut to what remains, later ones return -1.
 */
#include "failingdevice.h"

FailingDevice::FailingDevice(qint64 failAfter, QObject* parent) : QBuffer(parent), m_left(failAfter)
{
}

qint64 FailingDevice::writeData(const char* data, qint64 len)
{
    if (m_left <= 0)
        return -1;
    const qint64 n = qMin(len, m_left);
    m_left -= n;
    return QBuffer::writeData(data, n);
}
