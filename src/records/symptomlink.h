#ifndef DOVID_SYMPTOMLINK_H
#define DOVID_SYMPTOMLINK_H

#include <QDate>
#include <QString>

// An appointment's link to a symptom: the symptom's file, the day entered with
// the link and how many hours the symptom lasted.
struct SymptomLink {
    QString file;
    QDate date;
    int duration = 0;

    bool operator==(const SymptomLink& other) const;
    bool operator!=(const SymptomLink& other) const { return !(*this == other); }
};

#endif
