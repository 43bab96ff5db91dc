#ifndef DOVID_SAVEFILE_H
#define DOVID_SAVEFILE_H

#include <QByteArray>
#include <QFileDevice>
#include <QString>

// Replaces the file at `path` with `bytes` in one step: the old file stays
// whole unless every byte of the new one reached the disk. With `permissions`
// set, the new file gets exactly those before any byte is written.
bool saveWholeFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions = {});

// Keeps `bytes`, the content of a file at `path` that could not be read, as
// `path` + ".damaged" before the file is replaced. An earlier copy of other
// bytes is never overwritten: the next free name ".damaged.N" is taken
// instead. True when the bytes are kept (also when a copy of exactly them is
// there already).
bool keepDamagedCopy(const QString& path, const QByteArray& bytes);

#endif
