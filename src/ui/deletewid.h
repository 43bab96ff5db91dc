#ifndef DOVID_DELETEWID_H
#define DOVID_DELETEWID_H

#include <QObject>
#include <QString>

#include "search-engine/indexitem.h"

// Deletes one item of a user, all within the constructor: first its links on
// the far side (an appointment's linked items lose its path; a linked item
// disappears from the appointments that link it), then its index entries,
// then its file. Linked files that cannot be read, or that hold an item of
// another kind than the link names, are left alone. The deletion is whole or
// not at all: when a linked file or the index cannot be written, or the item
// file cannot be removed, every file rewritten so far gets its old bytes
// back, so that a failed deletion leaves the item, its links and its entries
// as they were.
class DeleteWid : public QObject
{
    Q_OBJECT

public:
    // `folder` is the user folder without its final "/"; `entry` is the
    // item's index entry.
    DeleteWid(QString folder, IndexItem entry, QObject* parent = nullptr);

    // True when the item's index entries and its file are gone.
    bool deleted() const { return m_deleted; }

private:
    QString folder;
    bool m_deleted = false;
};

#endif
