#ifndef DOVID_FILEUTIL_H
#define DOVID_FILEUTIL_H

#include <QByteArray>
#include <QMap>
#include <QString>

namespace TestFiles {
// The whole content of a file; an empty array when it cannot be read.
QByteArray read(const QString& path);
// Writes `bytes` as the whole file, making its folder; false on any failure.
bool write(const QString& path, const QByteArray& bytes);
// The permission bits of a file or folder (st_mode & 07777); -1 when it is
// not there.
int mode(const QString& path);
// Every file below `folder` (hidden ones too), by its path relative to
// `folder`, with its content; a folder holding nothing stands as its path
// followed by "/" with no content. For checking that an operation left a
// whole folder as it was.
QMap<QString, QByteArray> tree(const QString& folder);
// Makes `folder` hold exactly `files`, as tree() gives them (a key ending
// in "/" is an empty folder): whatever it held is removed first.
bool lay(const QString& folder, const QMap<QString, QByteArray>& files);
// How the tree `now` differs from `expected`, one line a file: "  extra
// NAME", "  changed NAME" or "  missing NAME".
QString differences(const QMap<QString, QByteArray>& now, const QMap<QString, QByteArray>& expected);
// A file of tests/data.
QString dataPath(const QString& name);
// Attributes stand in no fixed order in a file (the XML writer keeps them
// in a hash): `xml` with each start tag's attributes put in alphabetical
// order, so that files can be compared byte for byte.
QByteArray sortedAttributes(const QByteArray& xml);
// Parses hex digits, ignoring white space: "00 01 ff" -> {0x00, 0x01, 0xff}.
QByteArray hex(const char* digits);
} // namespace TestFiles

#endif
