#ifndef DOVID_ITEMFUZZ_H
#define DOVID_ITEMFUZZ_H

// The one course of every item file target. An item file reader must leave
// the record exactly as it was when the file does not parse, must never
// touch the file it reads, and what it did read must survive being written
// and read back: the only loss the file form allows is that a text of blanks
// alone reads back empty (the parser drops such text). After that first
// round the record is a fixed point of writing and reading.
//
// Each target gives its record kind, its file class, a function that puts
// recognisable values in every field of a fresh record (`fill`) and one that
// compares two records field by field (`same`, with `loose` set when the
// blank-text loss is allowed).

#include "fuzzsupport.h"

#include <QByteArray>
#include <QDomDocument>
#include <QList>
#include <QString>
#include <QStringList>

namespace Fuzz {

// True for a text of XML white space alone, the empty text included.
inline bool isBlank(const QString& text)
{
    for (const QChar c : text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            return false;
    }
    return true;
}

inline QString text(const QString& value, bool loose)
{
    return loose && isBlank(value) ? QString() : value;
}

// A link list as it reads back: with `loose`, blank file paths become empty,
// and the entries that then equal an earlier one are dropped, as the adding
// operations of the records drop them.
template <typename T, typename FileOf>
QList<T> links(const QList<T>& list, bool loose, FileOf fileOf)
{
    if (!loose)
        return list;
    QList<T> result;
    for (T link : list) {
        QString& file = fileOf(link);
        file = text(file, true);
        if (!result.contains(link))
            result.append(link);
    }
    return result;
}

inline QStringList links(const QStringList& list, bool loose)
{
    return links(list, loose, [](QString& file) -> QString& { return file; });
}

template <typename Record, typename File, typename Fill, typename Same>
int fuzzItem(const uint8_t* data, size_t size, Fill fill, Same same)
{
    const QByteArray input = bytes(data, size);
    const QString dir = freshDir(QStringLiteral("item"));
    const QString path = dir + QStringLiteral("item.xml");
    FUZZ_CHECK(writeFile(path, input));

    Record record;
    fill(record);
    File(&record, path).read();
    FUZZ_CHECK(readFile(path) == input);

    if (!QDomDocument().setContent(input)) {
        Record untouched;
        fill(untouched);
        FUZZ_CHECK(same(record, untouched, false));
        return 0;
    }

    const QString first = dir + QStringLiteral("first.xml");
    File(&record, first).write();
    Record again;
    fill(again);
    File(&again, first).read();
    FUZZ_CHECK(same(record, again, true));

    const QString second = dir + QStringLiteral("second.xml");
    File(&again, second).write();
    FUZZ_CHECK(readFile(second) == readFile(first) || !same(record, again, false));
    Record third;
    fill(third);
    File(&third, second).read();
    FUZZ_CHECK(same(again, third, false));
    return 0;
}

} // namespace Fuzz

#endif
