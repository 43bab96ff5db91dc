/*
 * Holds one investigation's fields in plain members, set and read one by one, with the test kept
 * as an int index into typeNames(). The appointment back-links change only through LinkList, so a
 * path is never listed twice and removing one takes out every copy of it.
 */
#include "records/investigation.h"

#include "records/linklist.h"

QStringList Investigation::typeNames()
{
    // Position is the type's number, matching InvestigationType: CT is 4 and Other is 20, so
    // inserting a name shifts every later number.
    return {QStringLiteral("Angiography"),
            QStringLiteral("Biopsy"),
            QStringLiteral("Blood Test"),
            QStringLiteral("Colonoscopy"),
            QStringLiteral("CT"),
            QStringLiteral("ECG"),
            QStringLiteral("Echo Cardiography"),
            QStringLiteral("Electro Encephalography (EEG)"),
            QStringLiteral("Endoscopy"),
            QStringLiteral("FNAC"),
            QStringLiteral("Funduscopy"),
            QStringLiteral("Holter Test"),
            QStringLiteral("MRI"),
            QStringLiteral("Sputum Test"),
            QStringLiteral("Stool Test"),
            QStringLiteral("Throat Swab"),
            QStringLiteral("Treadmill"),
            QStringLiteral("Urine Test"),
            QStringLiteral("Ultrasonography (USG)"),
            QStringLiteral("X-Ray"),
            QStringLiteral("Other")};
}

Investigation::Investigation(QObject* parent) : QObject(parent) {}

QDate Investigation::date() const
{
    return m_date;
}
void Investigation::setDate(QDate date)
{
    m_date = date;
}
QTime Investigation::time() const
{
    return m_time;
}
void Investigation::setTime(QTime time)
{
    m_time = time;
}
QString Investigation::details() const
{
    return m_details;
}
void Investigation::setDetails(const QString& details)
{
    m_details = details;
}
QString Investigation::report() const
{
    return m_report;
}
void Investigation::setReport(const QString& report)
{
    m_report = report;
}
int Investigation::type() const
{
    return m_type;
}
void Investigation::setType(int type)
{
    m_type = type;
}

QStringList Investigation::links() const
{
    return m_links;
}
bool Investigation::addLink(const QString& appointment)
{
    // False when the path is listed already; it then keeps its place.
    return LinkList::addUnique(m_links, appointment);
}
bool Investigation::removeLink(const QString& appointment)
{
    // True when at least one copy went; every equal path is removed, not only the first.
    return LinkList::removeAll(m_links, appointment);
}
