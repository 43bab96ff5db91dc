/*
 * Writes an allergen record to its item file and reads it back. write() builds an `Allergen` root
 * with name, type, date and drug id in that order, and read() takes the same four children by
 * position, so the two orders must stay alike.
 */
#include "records/xallergen.h"

#include "records/allergen.h"
#include "records/xmlstore.h"

namespace
{
// Only the three named codes are kept apart; anything else counts as food.
QString typeText(int type)
{
    // A type outside Drug..Synthetic, such as an unknown code, is written as "3", which
    // typeFromText() reads as Food.
    return type >= Allergen::Drug && type <= Allergen::Synthetic ? QString::number(type) : QStringLiteral("3");
}

// Only the exact texts match: " 0", "00", an empty or a missing type all yield Food.
int typeFromText(const QString& text)
{
    if (text == QLatin1String("0"))
        return Allergen::Drug;
    if (text == QLatin1String("1"))
        return Allergen::Natural;
    if (text == QLatin1String("2"))
        return Allergen::Synthetic;
    return Allergen::Food;
}
} // namespace

XAllergen::XAllergen(Allergen* allergen, const QString& path, QObject* parent)
    : QObject(parent), m_allergen(allergen), m_path(path)
{
}

bool XAllergen::write()
{
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("Allergen"));
    doc.appendChild(root);
    XmlStore::appendText(doc, root, QStringLiteral("name"), m_allergen->name());
    XmlStore::appendText(doc, root, QStringLiteral("type"), typeText(m_allergen->type()));
    XmlStore::appendText(doc, root, QStringLiteral("date"), XmlStore::dateText(m_allergen->date()));
    const bool isDrug = m_allergen->type() == Allergen::Drug;
    // Only a drug's id is stored; every other kind writes "n/a" in its place.
    XmlStore::appendText(doc, root, QStringLiteral("drugid"), isDrug ? m_allergen->drugId() : QStringLiteral("n/a"));
    return XmlStore::save(m_path, doc);
}

bool XAllergen::read()
{
    QDomDocument doc;
    if (!XmlStore::load(m_path, doc))
        return false;
    const QList<QDomNode> field = XmlStore::fields(doc, 4);
    m_allergen->setName(XmlStore::text(field[0]));
    const int type = typeFromText(XmlStore::text(field[1]));
    m_allergen->setType(type);
    m_allergen->setDate(XmlStore::toDate(XmlStore::text(field[2])));
    // Other kinds store "n/a" here; their drug id is not the file's to change.
    if (type == Allergen::Drug)
        m_allergen->setDrugId(XmlStore::text(field[3]));
    return true;
}
