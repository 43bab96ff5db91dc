#include "records/linkeditem.h"

#include "records/drug.h"
#include "records/investigation.h"
#include "records/surgery.h"
#include "records/symptom.h"
#include "records/xdrug.h"
#include "records/xinvestigation.h"
#include "records/xsurgery.h"
#include "records/xsymptom.h"

namespace LinkedItem
{

namespace
{

// Applies `change` to the record of the item, with the record and file
// classes of its kind.
template <class Change>
bool changeBackLinks(int kind, const QString& item, Change change)
{
    switch (kind) {
    case Symptom:
        return update<::Symptom, XSymptom>(item, change);
    case Drug:
        return update<::Drug, XDrug>(item, change);
    case Investigation:
        return update<::Investigation, XInvestigation>(item, change);
    case Surgery:
        return update<::Surgery, XSurgery>(item, change);
    default:
        return false;
    }
}

} // namespace

bool addBackLink(int kind, const QString& item, const QString& appointment, bool* read)
{
    if (read)
        *read = false;
    return changeBackLinks(kind, item, [&](auto& record) {
        if (read)
            *read = true;
        record.addLink(appointment);
    });
}

bool removeBackLink(int kind, const QString& item, const QString& appointment, bool* read)
{
    if (read)
        *read = false;
    return changeBackLinks(kind, item, [&](auto& record) {
        if (read)
            *read = true;
        record.removeLink(appointment);
    });
}

} // namespace LinkedItem
