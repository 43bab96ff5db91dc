#ifndef DOVID_DELETEWID_H
#define DOVID_DELETEWID_H

#include <QObject>
#include <QString>

#include "search-engine/indexitem.h"

// Deletes one item of a user, all within the constructor: first its links on
// the far side (an appointment's linked items lose its path; a linked item
// disappears from the appointments that link it), then its index entries,
// then its file, with an investigation's report picture unless another
// investigation names it (see ReportPictures). A file that is not an item
// file of the folder (an index edited by hand may name any) stays, with its
// picture, while the rest of the deletion goes on. Linked files that cannot
// be read, or that hold an item of another kind than the link names, are
// left alone. The deletion is whole or not at all: every file is written
// first and all are put in place together (FileBatch), so that when a linked
// file or the index cannot be written, or the item file cannot be removed,
// the item, its links and its entries stay as they were. Should a file that
// was replaced already not go back (a rename that fails part-way),
// message() names it.
class DeleteWid : public QObject
{
    Q_OBJECT

public:
    // `folder` is the user folder without its final "/"; `entry` is the
    // item's index entry.
    DeleteWid(QString folder, IndexItem entry, QObject* parent = nullptr);

    // True when the item's index entries are gone, and its file unless it
    // was one to keep.
    bool deleted() const { return m_deleted; }
    // What to tell the user, as plain text: that the item was deleted, or
    // that its file was kept, naming it; when it is not deleted, that it
    // could not be, and the files that could not be put back as they were,
    // if any.
    QString message() const { return m_message; }

private:
    QString folder;
    bool m_deleted = false;
    QString m_message = tr("The item could not be deleted.");
};

#endif
