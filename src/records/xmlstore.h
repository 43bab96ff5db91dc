#ifndef DOVID_XMLSTORE_H
#define DOVID_XMLSTORE_H

#include <QDate>
#include <QDomDocument>
#include <QDomElement>
#include <QDomNode>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

// What the item files and "config.xml" have in common: loading and saving a
// whole document, and the text forms of their values.
namespace XmlStore
{

// Parses the file into `doc`; false, with `doc` untouched, when the file
// cannot be opened or is not well-formed XML. A file that the open
// FileBatch changes is read as the batch holds it.
bool load(const QString& path, QDomDocument& doc);
// Parses `bytes` as load() parses a file's content, with the same limits.
bool parse(const QByteArray& bytes, QDomDocument& doc);
// Replaces the file with fileBytes(). The old file stays whole unless every
// byte of the new one was written; false, writing nothing, when `doc` has
// no form that reads back. While a FileBatch is open the bytes go into it
// instead.
bool save(const QString& path, const QDomDocument& doc);
// The bytes save() writes for `doc`: `doc.toString(1)` less the characters
// that XML cannot hold (see storable()), when that reads back as a
// document. Else the text as it is, if that reads back; else false.
bool fileBytes(const QDomDocument& doc, QByteArray& bytes);
// Saves `doc` as the file's first content when nothing is at `path`. A file
// that is there is left alone even when it cannot be opened (no read
// permission, no file handle left): it may be the only copy of what it holds.
// True when the file was written.
bool create(const QString& path, const QDomDocument& doc);

// `text` without the characters that XML 1.0 does not allow anywhere in a
// document: the controls other than tab, line feed and carriage return,
// U+FFFE, U+FFFF and halves of surrogate pairs standing alone. The DOM
// writes them as they are, and the parser then refuses the whole file.
QString storable(const QString& text);

// Appends <tag>text</tag> to `parent`; the text node is there even when empty.
QDomElement appendText(QDomDocument& doc, QDomNode& parent, const QString& tag, const QString& text);
// Appends <tag> holding one <link>path</link> per path.
void appendLinks(QDomDocument& doc, QDomNode& parent, const QString& tag, const QStringList& paths);

// Whether `name` comes back whole as the tag of an element of its own when
// written as one: only such names may become tags of a stored file.
bool isElementName(const QString& name);

// The first `count` children of the document's first node (the root), by
// position; null nodes stand in for missing ones. Names are not looked at.
QList<QDomNode> fields(const QDomDocument& doc, int count);
// The value of the node's first child: its text, or empty.
QString text(const QDomNode& node);
// The texts of a section's children, by index until the first missing one.
QStringList childTexts(const QDomNode& section);

// The value of an unsigned decimal number cut to its low `bits` bits; a text
// that is not an unsigned number gives 0.
quint64 toUnsigned(const QString& text, int bits);
// A signed decimal number; 0 when the text is not one that fits an int.
int toInt(const QString& text);

// Always the English names, whatever the locale.
QString dateText(QDate date);
// Reads the English form and the system locale's.
QDate toDate(const QString& text);
QString timeText(QTime time);
QTime toTime(const QString& text);

} // namespace XmlStore

#endif
