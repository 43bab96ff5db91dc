/*
 * Stores an investigation as an `investigation` root with date, time, type, details, report and a
 * `linkedto` list of appointments. read() takes the six children back by position, so write() and
 * read() must keep this order. Dates and times use XmlStore's English text forms.
 */
#include "records/xinvestigation.h"

#include "records/investigation.h"
#include "records/xmlstore.h"

XInvestigation::XInvestigation(Investigation* investigation, const QString& path, QObject* parent)
    : QObject(parent), m_investigation(investigation), m_path(path)
{
}

QString XInvestigation::rootTag()
{
    return QStringLiteral("investigation");
}

bool XInvestigation::write()
{
    QDomDocument doc;
    QDomElement root = doc.createElement(rootTag());
    doc.appendChild(root);
    XmlStore::appendText(doc, root, QStringLiteral("date"), XmlStore::dateText(m_investigation->date()));
    XmlStore::appendText(doc, root, QStringLiteral("time"), XmlStore::timeText(m_investigation->time()));
    // The type is written as a decimal number; read() gives 0 for text that does not fit an int.
    XmlStore::appendText(doc, root, QStringLiteral("type"), QString::number(m_investigation->type()));
    XmlStore::appendText(doc, root, QStringLiteral("details"), m_investigation->details());
    XmlStore::appendText(doc, root, QStringLiteral("report"), m_investigation->report());
    XmlStore::appendLinks(doc, root, QStringLiteral("linkedto"), m_investigation->links());
    return XmlStore::save(m_path, doc);
}

bool XInvestigation::read()
{
    QDomDocument doc;
    if (!XmlStore::load(m_path, doc))
        return false;
    const QList<QDomNode> field = XmlStore::fields(doc, 6);
    m_investigation->setDate(XmlStore::toDate(XmlStore::text(field[0])));
    m_investigation->setTime(XmlStore::toTime(XmlStore::text(field[1])));
    m_investigation->setType(XmlStore::toInt(XmlStore::text(field[2])));
    m_investigation->setDetails(XmlStore::text(field[3]));
    m_investigation->setReport(XmlStore::text(field[4]));
    // Every child of the `linkedto` section counts as a link, whatever its tag.
    for (const QString& appointment : XmlStore::childTexts(field[5]))
        m_investigation->addLink(appointment);
    return true;
}
