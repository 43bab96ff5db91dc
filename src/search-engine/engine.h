#ifndef DOVID_ENGINE_H
#define DOVID_ENGINE_H

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QMultiHash>
#include <QObject>
#include <QPair>
#include <QString>

#include "search-engine/indexitem.h"

// One user folder's keyword index held in memory: keyword to entries, one
// pair per insertion. It reads and rewrites the folder's "index" file whole
// and answers exact and partial keyword searches under a kind filter. Many
// engines may stand for one file at once; the last save wins.
class Engine : public QObject {
    Q_OBJECT

public:
    // `directory` ends in "/"; the index file is directory + "index". Reads
    // nothing.
    explicit Engine(const QString& directory, QObject* parent = nullptr);

    // Makes the index file empty (zero bytes); the index in memory stays.
    void create();
    // Replaces the index in memory with the file's; a missing, unreadable or
    // damaged file gives an empty index. The filter stays.
    void load();
    // Rewrites the file with the whole index in memory. The bytes of a file
    // that failed to load are first kept beside it as "index.damaged" (or
    // "index.damaged.N" when that name holds other bytes); when they cannot
    // be kept, or the last load could not open the file, nothing is written.
    // True when the new file is in place. While a FileBatch is open the
    // bytes go into it instead, and load() reads the batch's bytes of a file
    // it changes.
    bool save();

    // One more pair, even when an equal one is present already.
    void addItem(const QString& key, const IndexItem& entry);
    // Removes every pair of exactly `key` and `entry`; true when one went.
    bool removeItem(const QString& key, const IndexItem& entry);
    // The key of every pair holding `entry`, once per pair.
    QList<QString> keys(const IndexItem& entry) const;
    // Every (key, entry) pair of the item whose file is `location`, whatever
    // date, kind and disease its entries carry now, once per pair. Locations
    // are compared as whole strings.
    QList<QPair<QString, IndexItem>> pairsOf(const QString& location) const;

    // Entries stored under exactly `query`, newest first, under the filter.
    QList<IndexItem> exactSearch(const QString& query) const;
    // Entries of keys that contain `query` ignoring case but are not equal to
    // it, once per pair, in the index's own order, under the filter.
    QList<IndexItem> partialSearch(const QString& query) const;

    // `bit` is a kind bit (1 << (kind - 1)); 0 in the filter means all kinds.
    void setFilter(int bit, bool on);
    quint8 filter() const;

private:
    bool passes(const IndexItem& entry) const;
    // The whole index in the file's form.
    bool write(QIODevice& file) const;
    // Takes the index from the file's bytes; a damaged file gives none.
    void read(QIODevice& file);
    bool keepDamagedFile();

    QMultiHash<QString, IndexItem> m_index;
    QString m_path;
    quint8 m_filter;
    // The bytes of a file that the last load could not read, kept until a
    // save has put them beside the new file.
    QByteArray m_damaged;
    // The last load found a file that it could not open; saves are refused
    // until a load reads it.
    bool m_unreadable = false;
};

#endif
