#ifndef DOVID_FAILINGDEVICE_H
#define DOVID_FAILINGDEVICE_H

#include <QBuffer>

// A buffer that accepts `failAfter` bytes and then refuses every write.
class FailingDevice : public QBuffer {
public:
    explicit FailingDevice(qint64 failAfter, QObject* parent = nullptr);

protected:
    qint64 writeData(const char* data, qint64 len) override;

private:
    qint64 m_left;
};

#endif
