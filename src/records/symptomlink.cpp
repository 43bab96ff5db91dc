/*
 * Links are equal only when file, day and hours all match.
 */
#include "records/symptomlink.h"

bool SymptomLink::operator==(const SymptomLink& other) const
{
    return date == other.date && duration == other.duration && file == other.file;
}
