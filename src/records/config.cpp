#include "records/config.h"

#include "records/savefile.h"
#include "records/xmlstore.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace
{
const QString kFileName = QStringLiteral("config.xml");

QString storedName(const QString& name)
{
    QString stored = name;
    stored.replace(QLatin1Char(' '), QLatin1Char('_'));
    return stored;
}

// The first element called `name` below the document's first node.
QDomElement section(const QDomDocument& doc, const QString& name)
{
    return doc.firstChild().toElement().elementsByTagName(name).item(0).toElement();
}

// The first child element of `parent` called `tag`.
QDomElement childNamed(const QDomElement& parent, const QString& tag)
{
    for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName() == tag)
            return child;
    }
    return QDomElement();
}

// The text of the counter `tag`.
QString counterText(const QDomDocument& doc, const QString& tag)
{
    return childNamed(section(doc, QStringLiteral("id")), tag).text();
}

// Gives every counter `tag` that holds anything the text `value`.
void setCounter(QDomDocument& doc, const QString& tag, const QString& value)
{
    const QDomElement ids = section(doc, QStringLiteral("id"));
    for (QDomElement counter = ids.firstChildElement(); !counter.isNull(); counter = counter.nextSiblingElement()) {
        if (counter.tagName() != tag || !counter.hasChildNodes())
            continue;
        counter.replaceChild(doc.createTextNode(value), counter.firstChild());
    }
}

QDomDocument defaultDocument()
{
    static const char* const counters[] = {"symptom",       "appointment", "allergen", "drug",
                                           "investigation", "surgery",     "vaccine",  "familyhistory"};
    QDomDocument doc;
    QDomElement config = doc.createElement(QStringLiteral("config"));
    doc.appendChild(config);
    QDomElement id = doc.createElement(QStringLiteral("id"));
    config.appendChild(id);
    for (const char* counter : counters)
        XmlStore::appendText(doc, id, QString::fromLatin1(counter), QStringLiteral("0"));
    config.appendChild(doc.createElement(QStringLiteral("users")));
    return doc;
}
} // namespace

Config::Config(const QString& root, QObject* parent) : QObject(parent), m_root(root)
{
    // A file that is there is kept as it is, even one that does not open or
    // parse: it may be the only copy of the counters and the users.
    XmlStore::create(filePath(), defaultDocument());
}

QStringList Config::userList() const
{
    QDomDocument doc;
    load(doc);
    QStringList users;
    const QDomElement list = section(doc, QStringLiteral("users"));
    for (QDomElement user = list.firstChildElement(); !user.isNull(); user = user.nextSiblingElement())
        users.append(user.tagName());
    return users;
}

bool Config::isReadable() const
{
    QDomDocument doc;
    return load(doc);
}

bool Config::isChangeable() const
{
    // The process's own rights, as an open would meet them.
    const auto mayWrite = [](const QString& path, int mode) {
        return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), mode, AT_EACCESS) == 0;
    };
    return isReadable() && mayWrite(filePath(), W_OK) && mayWrite(m_root, W_OK | X_OK);
}

QString Config::getId(const QString& tag) const
{
    QDomDocument doc;
    load(doc);
    return counterText(doc, tag);
}

void Config::setId(const QString& tag, const QString& value)
{
    QDomDocument doc;
    if (!load(doc))
        return;
    setCounter(doc, tag, value);
    save(doc);
}

QString Config::advanceId(const QString& tag, const std::function<QString(const QString&)>& next)
{
    QDomDocument doc;
    if (!load(doc))
        return QString();
    const QString last = counterText(doc, tag);
    if (last.isEmpty())
        return QString();
    const QString value = next(last);
    if (value.isEmpty())
        return QString();
    setCounter(doc, tag, value);
    // The check parses what was written, not the document in memory: the
    // written form need not read back as the same text. A failed save leaves
    // the file as it was read.
    QByteArray bytes;
    QString stored = last;
    if (XmlStore::fileBytes(doc, bytes) && saveWholeFile(filePath(), bytes)) {
        QDomDocument written;
        XmlStore::parse(bytes, written);
        stored = counterText(written, tag);
    }
    return stored == value ? value : QString();
}

void Config::addUser(QString& name)
{
    QDomDocument doc;
    if (!load(doc))
        return;
    // An invalid tag would make the file unreadable for every later call.
    if (!isValidUserName(name))
        return;
    name = storedName(name);
    QDomElement users = section(doc, QStringLiteral("users"));
    if (!users.isNull() && childNamed(users, name).isNull())
        XmlStore::appendText(doc, users, name, m_root + name + QLatin1Char('/'));
    save(doc);
}

bool Config::removeUser(const QString& name)
{
    QDomDocument doc;
    if (!load(doc))
        return false;
    QDomElement users = section(doc, QStringLiteral("users"));
    const QDomElement user = childNamed(users, name);
    if (user.isNull())
        return true;
    users.removeChild(user);
    return save(doc);
}

bool Config::isValidUserName(const QString& name)
{
    return XmlStore::isElementName(storedName(name));
}

QString Config::filePath() const
{
    return m_root + kFileName;
}

bool Config::load(QDomDocument& doc) const
{
    return XmlStore::load(filePath(), doc);
}

bool Config::save(const QDomDocument& doc) const
{
    return XmlStore::save(filePath(), doc);
}
