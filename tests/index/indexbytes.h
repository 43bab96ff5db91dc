#ifndef DOVID_TEST_INDEXBYTES_H
#define DOVID_TEST_INDEXBYTES_H

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include "search-engine/indexitem.h"

// Builds and reads index files byte by byte from the format's description,
// without QDataStream, so the tests do not check the engine against itself.
namespace IndexBytes {

QByteArray u32(quint32 value);
// quint32 byte count then UTF-16 big-endian; a null string is FF FF FF FF.
QByteArray string(const QString& text);
// Key, then Julian day, location, kind byte, disease.
QByteArray record(const QString& key, qint32 day, const QString& location, quint8 type, const QString& disease);
QByteArray record(const QString& key, const IndexItem& entry);

using Pair = QPair<QString, IndexItem>;
// The records of a well-formed file, in file order; `ok` is false when the
// bytes are not one.
QList<Pair> decode(const QByteArray& bytes, bool* ok);

} // namespace IndexBytes

#endif
