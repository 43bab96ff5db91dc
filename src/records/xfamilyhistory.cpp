/*
 * Stores a family history as a `familyhistory` root with name, then members, and reads the two
 * back by position.
 */
#include "records/xfamilyhistory.h"

#include "records/familyhistory.h"
#include "records/xmlstore.h"

XFamilyHistory::XFamilyHistory(FamilyHistory* history, const QString& path, QObject* parent)
    : QObject(parent), m_history(history), m_path(path)
{
}

bool XFamilyHistory::write()
{
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("familyhistory"));
    doc.appendChild(root);
    XmlStore::appendText(doc, root, QStringLiteral("name"), m_history->name());
    // Written in decimal, the form toUnsigned() reads back.
    XmlStore::appendText(doc, root, QStringLiteral("members"), QString::number(m_history->members()));
    return XmlStore::save(m_path, doc);
}

bool XFamilyHistory::read()
{
    QDomDocument doc;
    if (!XmlStore::load(m_path, doc))
        return false;
    const QList<QDomNode> field = XmlStore::fields(doc, 2);
    m_history->setName(XmlStore::text(field[0]));
    // Members keep their low 8 bits: "300" reads as 44, and text that is not an unsigned number
    // reads as 0.
    m_history->setMembers(quint8(XmlStore::toUnsigned(XmlStore::text(field[1]), 8)));
    return true;
}
