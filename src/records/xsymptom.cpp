/*
 * Stores a Symptom record as an XML file with a symptom root holding description, characteristics
 * and linkedto children, through XmlStore. write builds the whole document from the record and
 * saves it to the path. read loads that path and fills the record back from those children.
 */
#include "records/xsymptom.h"

#include "records/symptom.h"
#include "records/xmlstore.h"

XSymptom::XSymptom(Symptom* symptom, const QString& path, QObject* parent)
    : QObject(parent), m_symptom(symptom), m_path(path)
{
}

QString XSymptom::rootTag()
{
    return QStringLiteral("symptom");
}

bool XSymptom::write()
{
    QDomDocument doc;
    QDomElement root = doc.createElement(rootTag());
    doc.appendChild(root);
    XmlStore::appendText(doc, root, QStringLiteral("description"), m_symptom->description());
    XmlStore::appendText(doc, root, QStringLiteral("characteristics"), m_symptom->characteristics());
    XmlStore::appendLinks(doc, root, QStringLiteral("linkedto"), m_symptom->links());
    return XmlStore::save(m_path, doc);
}

bool XSymptom::read()
{
    QDomDocument doc;
    if (!XmlStore::load(m_path, doc))
        return false;
    // Fields are read by position, so their order must follow the order write appends them.
    const QList<QDomNode> field = XmlStore::fields(doc, 3);
    m_symptom->setDescription(XmlStore::text(field[0]));
    m_symptom->setCharacteristics(XmlStore::text(field[1]));
    // Each linked name is added; links already on the record stay.
    for (const QString& appointment : XmlStore::childTexts(field[2]))
        m_symptom->addLink(appointment);
    return true;
}
