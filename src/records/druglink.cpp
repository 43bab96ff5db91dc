/*
 * Two links are equal only when file, dosage and duration all match.
 */
#include "records/druglink.h"

bool DrugLink::operator==(const DrugLink& other) const
{
    return dosage == other.dosage && duration == other.duration && file == other.file;
}
