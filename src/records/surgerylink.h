#ifndef DOVID_SURGERYLINK_H
#define DOVID_SURGERYLINK_H

#include <QString>

// An appointment's link to a surgery, by the surgery's file alone.
struct SurgeryLink {
    QString file;

    bool operator==(const SurgeryLink& other) const { return file == other.file; }
    bool operator!=(const SurgeryLink& other) const { return !(*this == other); }
};

#endif
