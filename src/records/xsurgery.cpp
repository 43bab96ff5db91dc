/*
 * Stores a Surgery record as an XML file with a surgery root holding date, details and linkedto
 * children, all through XmlStore. write builds the whole document from the record and saves it to
 * the path. read loads that path and fills the record from those three children.
 */
#include "records/xsurgery.h"

#include "records/surgery.h"
#include "records/xmlstore.h"

XSurgery::XSurgery(Surgery* surgery, const QString& path, QObject* parent)
    : QObject(parent), m_surgery(surgery), m_path(path)
{
}

QString XSurgery::rootTag()
{
    return QStringLiteral("surgery");
}

bool XSurgery::write()
{
    QDomDocument doc;
    QDomElement root = doc.createElement(rootTag());
    doc.appendChild(root);
    XmlStore::appendText(doc, root, QStringLiteral("date"), XmlStore::dateText(m_surgery->date()));
    XmlStore::appendText(doc, root, QStringLiteral("details"), m_surgery->details());
    XmlStore::appendLinks(doc, root, QStringLiteral("linkedto"), m_surgery->links());
    return XmlStore::save(m_path, doc);
}

bool XSurgery::read()
{
    QDomDocument doc;
    if (!XmlStore::load(m_path, doc))
        return false;
    // Fields are taken by position, so this order must match the order write appends them.
    const QList<QDomNode> field = XmlStore::fields(doc, 3);
    m_surgery->setDate(XmlStore::toDate(XmlStore::text(field[0])));
    m_surgery->setDetails(XmlStore::text(field[1]));
    // Links are only added here; none the record already holds are removed first.
    for (const QString& appointment : XmlStore::childTexts(field[2]))
        m_surgery->addLink(appointment);
    return true;
}
