#ifndef DOVID_SAVEFILE_H
#define DOVID_SAVEFILE_H

#include <QByteArray>
#include <QFileDevice>
#include <QString>

class QSaveFile;

// Replaces the file at `path` with `bytes` in one step: the old file stays
// whole unless every byte of the new one reached the disk, and the rename is
// synced too, so that a power loss leaves the old file or the new one. With
// `permissions`
// set, the new file gets exactly those before any byte is written; without,
// a file that is there keeps its mode and a new one is its owner's alone
// (read and write), since every file of the program holds health records.
bool saveWholeFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions = {});

// Opens `file` for writing as saveWholeFile() does, with the same modes, for
// savers that write their bytes piece by piece and then call commitWholeFile().
// Whole or partial copies that an earlier save of the same file left behind
// when its process was killed are removed first: names that are exactly the
// file's name, a "." and six letters, as QSaveFile makes them.
bool openWholeFile(QSaveFile& file, QFileDevice::Permissions permissions = {});
// Puts the new file in place of the old one and syncs the folder, so that
// the rename lasts through a power loss. False when the old file is still
// there.
bool commitWholeFile(QSaveFile& file);

// The mode of the program's own files: the owner's alone.
constexpr QFileDevice::Permissions ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The mode of the program's own folders: the owner's alone.
constexpr QFileDevice::Permissions ownerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// Keeps `bytes`, the content of a file at `path` that could not be read, as
// `path` + ".damaged" before the file is replaced. An earlier copy of other
// bytes is never overwritten: the next free name ".damaged.N" is taken
// instead. True when the bytes are kept (also when a copy of exactly them is
// there already).
bool keepDamagedCopy(const QString& path, const QByteArray& bytes);

#endif
