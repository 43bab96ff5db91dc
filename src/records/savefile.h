#ifndef DOVID_SAVEFILE_H
#define DOVID_SAVEFILE_H

#include <QByteArray>
#include <QFileDevice>
#include <QString>

// Replaces the file at `path` with `bytes` in one step: the old file stays
// whole unless every byte of the new one reached the disk. With `permissions`
// set, the new file gets exactly those before any byte is written.
bool saveWholeFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions = {});

#endif
