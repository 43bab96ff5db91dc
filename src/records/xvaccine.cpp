/*
 * Stores a Vaccine record as an XML file with a Vaccine root holding name, validity and date,
 * through XmlStore. write saves the record whole to the path, and read fills it back from that
 * file.
 */
#include "records/xvaccine.h"

#include "records/vaccine.h"
#include "records/xmlstore.h"

XVaccine::XVaccine(Vaccine* vaccine, const QString& path, QObject* parent)
    : QObject(parent), m_vaccine(vaccine), m_path(path)
{
}

bool XVaccine::write()
{
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("Vaccine"));
    doc.appendChild(root);
    XmlStore::appendText(doc, root, QStringLiteral("name"), m_vaccine->name());
    // Validity goes out as decimal text and comes back through XmlStore::toUnsigned.
    XmlStore::appendText(doc, root, QStringLiteral("validity"), QString::number(m_vaccine->validity()));
    XmlStore::appendText(doc, root, QStringLiteral("date"), XmlStore::dateText(m_vaccine->date()));
    return XmlStore::save(m_path, doc);
}

bool XVaccine::read()
{
    QDomDocument doc;
    if (!XmlStore::load(m_path, doc))
        return false;
    // Positions here must match the order write appends name, validity and date.
    const QList<QDomNode> field = XmlStore::fields(doc, 3);
    m_vaccine->setName(XmlStore::text(field[0]));
    m_vaccine->setValidity(quint16(XmlStore::toUnsigned(XmlStore::text(field[1]), 16)));
    m_vaccine->setDate(XmlStore::toDate(XmlStore::text(field[2])));
    return true;
}
