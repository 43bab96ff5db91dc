#ifndef DOVID_TEST_INDEXFILE_H
#define DOVID_TEST_INDEXFILE_H

#include <QList>
#include <QString>

// One (keyword, entry) pair of an index file, read straight from its bytes so
// that a null disease (byte count FF FF FF FF) and an empty one (0) stay apart.
struct IndexPair {
    QString key;
    qint32 julianDay = 0;
    QString location;
    quint8 kind = 0;
    QString disease;
    bool diseaseNull = false;
};

// The pairs of the index file at `path`, in file order; `ok` is false when the
// file is missing, cut short or has bytes after its last record.
QList<IndexPair> readIndexFile(const QString& path, bool* ok);

// The pairs filed under `key`.
QList<IndexPair> pairsOf(const QList<IndexPair>& pairs, const QString& key);

#endif
