#ifndef DOVID_INVESTIGATIONLINK_H
#define DOVID_INVESTIGATIONLINK_H

#include <QString>

// An appointment's link to an investigation, by the investigation's file alone.
struct InvestigationLink {
    QString file;

    bool operator==(const InvestigationLink& other) const { return file == other.file; }
    bool operator!=(const InvestigationLink& other) const { return !(*this == other); }
};

#endif
