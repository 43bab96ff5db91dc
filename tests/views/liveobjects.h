#ifndef DOVID_LIVEOBJECTS_H
#define DOVID_LIVEOBJECTS_H

#include <QtGlobal>

// Counts the QObjects alive in the process while the object lives, through
// the hooks that QtCore calls from every QObject's constructor and
// destructor. Objects made before the counter started are not counted, so
// only differences between two readings mean anything.
class LiveObjects {
public:
    LiveObjects();
    ~LiveObjects();
    LiveObjects(const LiveObjects&) = delete;
    LiveObjects& operator=(const LiveObjects&) = delete;

    // False when this Qt build offers no such hooks.
    bool isValid() const { return m_valid; }
    qint64 count() const;

private:
    bool m_valid = false;
    quintptr m_oldAdd = 0;
    quintptr m_oldRemove = 0;
};

#endif
