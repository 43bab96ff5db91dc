/*
 * Stores a drug as a `drug` root whose children are date, name, duration and a `linkedto` list of
 * appointments, in that order. read() takes them back by position, so this kind's order, with date
 * before name, must stay the same in both.
 */
#include "records/xdrug.h"

#include "records/drug.h"
#include "records/xmlstore.h"

XDrug::XDrug(Drug* drug, const QString& path, QObject* parent) : QObject(parent), m_drug(drug), m_path(path) {}

bool XDrug::write()
{
    QDomDocument doc;
    QDomElement root = doc.createElement(rootTag());
    doc.appendChild(root);
    XmlStore::appendText(doc, root, QStringLiteral("date"), XmlStore::dateText(m_drug->date()));
    XmlStore::appendText(doc, root, QStringLiteral("name"), m_drug->name());
    XmlStore::appendText(doc, root, QStringLiteral("duration"), QString::number(m_drug->duration()));
    XmlStore::appendLinks(doc, root, QStringLiteral("linkedto"), m_drug->links());
    return XmlStore::save(m_path, doc);
}

QString XDrug::rootTag()
{
    return QStringLiteral("drug");
}

bool XDrug::read()
{
    QDomDocument doc;
    if (!XmlStore::load(m_path, doc))
        return false;
    const QList<QDomNode> field = XmlStore::fields(doc, 4);
    m_drug->setDate(XmlStore::toDate(XmlStore::text(field[0])));
    m_drug->setName(XmlStore::text(field[1]));
    // Duration keeps its low 16 bits: "70000" reads as 4464, and text that is no unsigned number
    // reads as 0.
    m_drug->setDuration(quint16(XmlStore::toUnsigned(XmlStore::text(field[2]), 16)));
    for (const QString& appointment : XmlStore::childTexts(field[3]))
        m_drug->addLink(appointment);
    return true;
}
