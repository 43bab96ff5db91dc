/*
 * Stores an appointment as an `appointment` root with name, date and time texts, followed by four
 * link sections: symptoms and drugs, whose links carry attributes, then surgeries and
 * investigations as plain <link> lists. read() takes the seven children by position and the links
 * of each section by index, so write() and read() must keep one order. Each link's text is its
 * `file`.
 */
#include "records/xappointment.h"

#include "records/appointment.h"
#include "records/xmlstore.h"

XAppointment::XAppointment(Appointment* appointment, const QString& path, QObject* parent)
    : QObject(parent), m_appointment(appointment), m_path(path)
{
}

QString XAppointment::rootTag()
{
    return QStringLiteral("appointment");
}

bool XAppointment::write()
{
    QDomDocument doc;
    QDomElement root = doc.createElement(rootTag());
    doc.appendChild(root);
    XmlStore::appendText(doc, root, QStringLiteral("name"), m_appointment->name());
    XmlStore::appendText(doc, root, QStringLiteral("date"), XmlStore::dateText(m_appointment->date()));
    XmlStore::appendText(doc, root, QStringLiteral("time"), XmlStore::timeText(m_appointment->time()));

    // Each symptom link becomes a <symptom> element holding its file, with the date in
    // dateText()'s English form and the duration in decimal as attributes.
    QDomElement symptoms = doc.createElement(QStringLiteral("symptomcomplained"));
    root.appendChild(symptoms);
    for (const SymptomLink& link : m_appointment->symptoms()) {
        QDomElement element = XmlStore::appendText(doc, symptoms, QStringLiteral("symptom"), link.file);
        element.setAttribute(QStringLiteral("date"), XmlStore::dateText(link.date));
        element.setAttribute(QStringLiteral("duration"), QString::number(link.duration));
    }

    // Drug links keep their dosage and duration as decimal attributes; read() turns text that does
    // not fit an int into 0.
    QDomElement drugs = doc.createElement(QStringLiteral("drugprescribed"));
    root.appendChild(drugs);
    for (const DrugLink& link : m_appointment->drugs()) {
        QDomElement element = XmlStore::appendText(doc, drugs, QStringLiteral("drug"), link.file);
        element.setAttribute(QStringLiteral("dosage"), QString::number(link.dosage));
        element.setAttribute(QStringLiteral("duration"), QString::number(link.duration));
    }

    // Surgery and investigation links keep only their file, so appendLinks() writes them as plain
    // <link> lists.
    QStringList surgeries;
    for (const SurgeryLink& link : m_appointment->surgeries())
        surgeries.append(link.file);
    XmlStore::appendLinks(doc, root, QStringLiteral("surgeryadvised"), surgeries);

    QStringList investigations;
    for (const InvestigationLink& link : m_appointment->investigations())
        investigations.append(link.file);
    XmlStore::appendLinks(doc, root, QStringLiteral("investigationadvised"), investigations);

    return XmlStore::save(m_path, doc);
}

bool XAppointment::read()
{
    QDomDocument doc;
    if (!XmlStore::load(m_path, doc))
        return false;
    // Seven fields in write()'s order: name, date, time, then the symptom, drug, surgery and
    // investigation sections. A file with fewer children gives null nodes, whose texts are empty
    // and whose sections hold no links.
    const QList<QDomNode> field = XmlStore::fields(doc, 7);
    m_appointment->setName(XmlStore::text(field[0]));
    m_appointment->setDate(XmlStore::toDate(XmlStore::text(field[1])));
    m_appointment->setTime(XmlStore::toTime(XmlStore::text(field[2])));

    // Every child of a section is a link, whatever its name; a missing
    // attribute reads as an empty text, so as a null date or 0.
    const QDomNodeList symptoms = field[3].childNodes();
    for (int i = 0; i < symptoms.count(); ++i) {
        // A child that is not an element gives a null element, whose attributes all read as empty,
        // so its link gets a null date and a duration of 0.
        const QDomElement element = symptoms.item(i).toElement();
        SymptomLink link;
        link.file = XmlStore::text(symptoms.item(i));
        link.date = XmlStore::toDate(element.attribute(QStringLiteral("date")));
        link.duration = XmlStore::toInt(element.attribute(QStringLiteral("duration")));
        m_appointment->addSymptom(link);
    }

    const QDomNodeList drugs = field[4].childNodes();
    for (int i = 0; i < drugs.count(); ++i) {
        const QDomElement element = drugs.item(i).toElement();
        DrugLink link;
        link.file = XmlStore::text(drugs.item(i));
        link.dosage = XmlStore::toInt(element.attribute(QStringLiteral("dosage")));
        link.duration = XmlStore::toInt(element.attribute(QStringLiteral("duration")));
        m_appointment->addDrug(link);
    }

    for (const QString& file : XmlStore::childTexts(field[5]))
        m_appointment->addSurgery(SurgeryLink{file});
    for (const QString& file : XmlStore::childTexts(field[6]))
        m_appointment->addInvestigation(InvestigationLink{file});
    return true;
}
