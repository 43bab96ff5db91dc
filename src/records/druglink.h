#ifndef DOVID_DRUGLINK_H
#define DOVID_DRUGLINK_H

#include <QString>

// An appointment's link to a drug: the drug's file, the dosage and the number
// of days it is taken.
struct DrugLink {
    QString file;
    int dosage = 0;
    int duration = 0;

    bool operator==(const DrugLink& other) const;
    bool operator!=(const DrugLink& other) const { return !(*this == other); }
};

#endif
