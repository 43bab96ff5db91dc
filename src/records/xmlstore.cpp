#include "records/xmlstore.h"

#include "records/filebatch.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QXmlStreamReader>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The program's files are three levels deep. The DOM needs stack and time in
// proportion to the nesting, so a damaged file nested thousands of levels
// deep could otherwise stop the program; such a file counts as unparsable.
const int kMaxDepth = 256;

// The largest refused text kept for the next parse to compare with.
const qsizetype kMaxRemembered = 64 * 1024;

// Whether the DOM may be given `bytes`: false when they nest too deep, and
// also when they are not well-formed, which the pass over them finds just as
// the DOM's own reader would (same reader, same settings): the DOM would
// refuse them, and a second parse would only cost time.
bool mayParse(const QByteArray& bytes)
{
    // Without entity references (no '&'), every element opens with a '<' of
    // its own in the bytes, so a text with no more of them than the limit
    // cannot go deeper, and needs no second parse. That holds only where '<'
    // is its ASCII byte: in UTF-8, and in UTF-16 or UTF-32, the encodings a
    // reader assumes when none is declared. A declared encoding (EBCDIC
    // writes '<' as another byte) or zero bytes take the whole pass.
    const bool lessThanIsItsByte = !bytes.contains("encoding") && !bytes.contains('\0');
    if (lessThanIsItsByte && !bytes.contains('&') && bytes.count('<') <= kMaxDepth)
        return true;
    QXmlStreamReader reader(bytes);
    // As the DOM reads them: an undeclared prefix is no error there, so here
    // it must not end the pass before the depth is known.
    reader.setNamespaceProcessing(false);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && ++depth > kMaxDepth)
            return false;
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    return !reader.hasError();
}

// The whole file at `path`, read with plain system calls: every call of
// every reader comes here, and a QFile costs more than the parse of a small
// file. False when the file cannot be opened or read to its end (a folder
// cannot be read).
bool readWhole(const QString& path, QByteArray& bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    bool ok = ::fstat(fd, &info) == 0;
    if (ok) {
        // The size is a first guess only: the file may grow while it is read.
        bytes.resize(qMax<qsizetype>(info.st_size, 0) + 1);
        qsizetype size = 0;
        for (;;) {
            if (size == bytes.size())
                bytes.resize(size * 2);
            const ssize_t got = ::read(fd, bytes.data() + size, size_t(bytes.size() - size));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                ok = got == 0;
                break;
            }
            size += got;
        }
        bytes.truncate(size);
    }
    ::close(fd);
    return ok;
}

} // namespace

namespace XmlStore
{

bool load(const QString& path, QDomDocument& doc)
{
    if (const std::optional<QByteArray> staged = FileBatch::staged(path))
        return parse(*staged, doc);
    QByteArray bytes;
    return readWhole(path, bytes) && parse(bytes, doc);
}

bool parse(const QByteArray& bytes, QDomDocument& doc)
{
    // Whether bytes parse depends on nothing else, and a damaged file is
    // often read many times in a row (for each counter, each user, each
    // try): the last bytes refused are known at once. They are shared with
    // the caller's array, not copied.
    thread_local QByteArray refused;
    if (!refused.isNull() && bytes == refused)
        return false;
    QDomDocument parsed;
    if (!mayParse(bytes) || !parsed.setContent(bytes, false)) {
        refused = bytes.size() <= kMaxRemembered ? bytes : QByteArray();
        return false;
    }
    doc = parsed;
    return true;
}

bool save(const QString& path, const QDomDocument& doc)
{
    QByteArray bytes;
    return fileBytes(doc, bytes) && FileBatch::save(path, bytes);
}

bool fileBytes(const QDomDocument& doc, QByteArray& bytes)
{
    // Filtering the whole text covers every element text and attribute of
    // every kind of file at once.
    const QString text = doc.toString(1);
    const QString kept = storable(text);
    if (kept.size() == text.size()) {
        bytes = text.toUtf8();
        return true;
    }
    // The reader takes such characters in names, where dropping them can
    // break the markup: two attributes of one name, a name that may not
    // start so, "--" in a comment. The text as the DOM wrote it is then
    // the next choice; where neither reads back, nothing is written.
    for (const QString& candidate : {kept, text}) {
        QDomDocument probe;
        const QByteArray utf8 = candidate.toUtf8();
        if (parse(utf8, probe)) {
            bytes = utf8;
            return true;
        }
    }
    return false;
}

bool create(const QString& path, const QDomDocument& doc)
{
    return !QFileInfo::exists(path) && save(path, doc);
}

QString storable(const QString& text)
{
    const auto allowed = [](char32_t c) {
        return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
            || (c >= 0x10000 && c <= 0x10FFFF);
    };
    const qsizetype size = text.size();
    const QChar* const data = text.constData();
    QString kept;
    bool dropped = false;
    for (qsizetype i = 0; i < size; ++i) {
        char32_t c = data[i].unicode();
        qsizetype width = 1;
        if (data[i].isHighSurrogate() && i + 1 < size && data[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(data[i], data[i + 1]);
            width = 2;
        }
        // A surrogate standing alone keeps its own value, which is refused.
        if (allowed(c)) {
            if (dropped)
                kept.append(data + i, width);
        } else if (!dropped) {
            dropped = true;
            kept.reserve(size);
            kept.append(data, i);
        }
        i += width - 1;
    }
    return dropped ? kept : text;
}

QDomElement appendText(QDomDocument& doc, QDomNode& parent, const QString& tag, const QString& text)
{
    QDomElement element = doc.createElement(tag);
    parent.appendChild(element);
    element.appendChild(doc.createTextNode(text));
    return element;
}

void appendLinks(QDomDocument& doc, QDomNode& parent, const QString& tag, const QStringList& paths)
{
    QDomElement section = doc.createElement(tag);
    parent.appendChild(section);
    for (const QString& path : paths)
        appendText(doc, section, QStringLiteral("link"), path);
}

bool isElementName(const QString& name)
{
    if (name.isEmpty())
        return false;
    // The very parser that reads the files back decides.
    QDomDocument probe;
    const QString xml = QLatin1Char('<') + name + QStringLiteral("/>");
    return probe.setContent(xml, false) && probe.documentElement().tagName() == name;
}

QList<QDomNode> fields(const QDomDocument& doc, int count)
{
    QList<QDomNode> nodes;
    QDomNode node = doc.firstChild().firstChild();
    for (int i = 0; i < count; ++i) {
        nodes.append(node);
        node = node.nextSibling();
    }
    return nodes;
}

QString text(const QDomNode& node)
{
    return node.firstChild().nodeValue();
}

QStringList childTexts(const QDomNode& section)
{
    QStringList texts;
    const QDomNodeList children = section.childNodes();
    for (int i = 0; i < children.count(); ++i)
        texts.append(text(children.item(i)));
    return texts;
}

quint64 toUnsigned(const QString& text, int bits)
{
    const quint64 mask = bits >= 64 ? ~quint64(0) : (quint64(1) << bits) - 1;
    bool ok = false;
    const quint64 value = text.toULongLong(&ok, 10);
    if (ok)
        return value & mask;

    // Too long for 64 bits: the low bits are still well defined, as the
    // remainder of the decimal number, digit by digit. (bits <= 32 here.)
    const QString digits = text.trimmed();
    const int start = digits.startsWith(QLatin1Char('+')) ? 1 : 0;
    if (digits.size() <= start || bits > 32)
        return 0;
    quint64 rest = 0;
    for (int i = start; i < digits.size(); ++i) {
        const QChar c = digits.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        rest = ((rest * 10) + (c.unicode() - '0')) & mask;
    }
    return rest;
}

int toInt(const QString& text)
{
    return text.toInt(nullptr, 10);
}

QString dateText(QDate date)
{
    return date.toString(Qt::TextDate);
}

QDate toDate(const QString& text)
{
    const QDate english = QDate::fromString(text, Qt::TextDate);
    if (english.isValid() || text.isEmpty())
        return english;
    // Files written under another language hold the system locale's short
    // day and month names in the same order (QLocale() is the system's,
    // since the program never sets another).
    return QLocale().toDate(text, QStringLiteral("ddd MMM d yyyy"));
}

QString timeText(QTime time)
{
    return time.toString(Qt::TextDate);
}

QTime toTime(const QString& text)
{
    return QTime::fromString(text, Qt::TextDate);
}

} // namespace XmlStore
