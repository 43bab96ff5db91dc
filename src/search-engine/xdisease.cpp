#include "search-engine/xdisease.h"

#include <QDomDocument>
#include <QDomElement>

#include "records/xmlstore.h"

namespace
{
const QString kRoot = QStringLiteral("diseases");
const QString kFile = QStringLiteral("file");
} // namespace

XDisease::XDisease(const QString& directory, QObject* parent)
    : QObject(parent), m_path(directory + QStringLiteral("disease.xml"))
{
    // A file that is there stays as it is, even one that does not open or
    // parse: it may be the only record of the links made so far.
    QDomDocument doc;
    doc.appendChild(doc.createElement(kRoot));
    XmlStore::create(m_path, doc);
}

QStringList XDisease::diseases() const
{
    QStringList names;
    QDomDocument doc;
    if (!XmlStore::load(m_path, doc))
        return names;
    const QDomElement root = doc.documentElement();
    for (QDomElement disease = root.firstChildElement(); !disease.isNull(); disease = disease.nextSiblingElement())
        names.append(disease.tagName());
    return names;
}

XDisease::Result XDisease::addFile(const QString& disease, const QString& file)
{
    QDomDocument doc;
    if (!XmlStore::load(m_path, doc))
        return Unreadable;
    const QString name = storedName(disease);
    // A tag the parser would not read back would make the whole list
    // unreadable from then on.
    if (!XmlStore::isElementName(name))
        return InvalidName;

    QDomElement root = doc.documentElement();
    // Any depth, as the list has always been searched: a disease named like
    // the "file" element is found inside the first disease that holds a link.
    const QDomNodeList found = root.elementsByTagName(name);
    QDomElement target = found.item(0).toElement();
    if (target.isNull()) {
        target = doc.createElement(name);
        root.appendChild(target);
    }
    XmlStore::appendText(doc, target, kFile, file);
    return XmlStore::save(m_path, doc) ? Added : NotSaved;
}

QString XDisease::storedName(const QString& disease)
{
    QString name = disease;
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    return name;
}

bool XDisease::isValidName(const QString& disease)
{
    return XmlStore::isElementName(storedName(disease));
}
