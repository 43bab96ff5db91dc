/*
 * Carries an appointment's link change to the item file on the far side. The kind number picks the
 * record and file classes, and update() checks the root with hasRoot(), reads, changes and writes
 * back. The Outcome then says whether the file was written.
 */
#include "records/linkeditem.h"

#include <QDomDocument>

#include "records/drug.h"
#include "records/investigation.h"
#include "records/surgery.h"
#include "records/symptom.h"
#include "records/xdrug.h"
#include "records/xinvestigation.h"
#include "records/xmlstore.h"
#include "records/xsurgery.h"
#include "records/xsymptom.h"

namespace LinkedItem
{

namespace
{

// Applies `change` to the record of the item, with the record and file
// classes of its kind.
template <class Change>
Outcome changeBackLinks(int kind, const QString& item, Change change)
{
    // The numbers are those of LinkedKind; 2 or any other number takes the default, and no file is
    // opened.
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
        return Outcome::LeftAlone;
    }
}

} // namespace

bool hasRoot(const QString& path, const QString& tag)
{
    QDomDocument doc;
    // A file that does not parse gives false before any element is looked at.
    if (!XmlStore::load(path, doc))
        return false;
    // The node the readers take their fields from.
    const QDomNode root = doc.firstChild();
    return root.isElement() && root.toElement().tagName() == tag;
}

bool addBackLink(int kind, const QString& item, const QString& appointment)
{
    // LeftAlone and NotWritten both give false; only a file written back counts.
    return linkAppointment(kind, item, appointment) == Outcome::Changed;
}

bool removeBackLink(int kind, const QString& item, const QString& appointment)
{
    return unlinkAppointment(kind, item, appointment) == Outcome::Changed;
}

Outcome linkAppointment(int kind, const QString& item, const QString& appointment)
{
    // The lambda drops addLink's result, so a path already listed still writes the file back and
    // gives Changed.
    return changeBackLinks(kind, item, [&](auto& record) { record.addLink(appointment); });
}

Outcome unlinkAppointment(int kind, const QString& item, const QString& appointment)
{
    return changeBackLinks(kind, item, [&](auto& record) { record.removeLink(appointment); });
}

} // namespace LinkedItem
