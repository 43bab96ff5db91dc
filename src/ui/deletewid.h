#ifndef DOVID_DELETEWID_H
#define DOVID_DELETEWID_H

#include <QObject>
#include <QString>

#include "search-engine/indexitem.h"

// Deletes one item of a user, all within the constructor: first its links on
// the far side (an appointment's linked items lose its path; a linked item
// disappears from the appointments that link it), then its index entries,
// then its file. Linked files that cannot be read are left alone. The item
// file goes only when the index without its entries was saved, and when the
// file cannot be removed its entries are filed again, so that a failed
// deletion leaves the item where the search finds it.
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
    void removeLinks(const IndexItem& entry);
    // Removes the entry's pairs from the index, then the item file; true
    // when both went.
    bool removeEntryAndFile(const IndexItem& entry);

    QString folder;
    bool m_deleted = false;
};

#endif
