#ifndef DOVID_ITEMSAVE_H
#define DOVID_ITEMSAVE_H

#include <QByteArray>
#include <QFile>
#include <QString>

#include "records/filebatch.h"
#include "records/idgen.h"
#include "search-engine/indexfiling.h"
#include "search-engine/indexitem.h"
#include "ui/ItemSave/forminput.h"

class QWidget;

// What the item forms share when they save: the required-text test, the
// messages for a save that did not happen, and the save of a new item (a new
// item file from the data root's counters, the item file and its keyword
// index entry) and the save of an edited item (the file rewritten in place,
// its entry moved to the keywords of the new text), whole or not at all.
namespace ItemSave
{

// True, with `message` shown in a new error window over `form`, when `text`
// is empty. A new window every time, so the message cannot be silenced.
bool refuseEmpty(QWidget* form, const QString& text, const QString& message);

// Tells the user that the data root has no new file for the item.
void refusePath(QWidget* form);

// Tells the user that the item file could not be written. With `batch`,
// the save of several files whose commit failed, the message names the files
// it could not put back (see unrestoredText()).
void refuseWrite(QWidget* form, const FileBatch* batch = nullptr);

// Tells the user that the keyword index could not be saved, so the item was
// not saved either.
void refuseIndex(QWidget* form, const FileBatch* batch = nullptr);

// Tells the user why the commit of `batch`, the save of the item at `path`
// and its index, failed: refuseWrite() for the item's file, refuseIndex()
// for the index.
void refuseCommit(QWidget* form, const FileBatch& batch, const QString& path);

// `message`, followed by the names of the files that the failed commit of
// `batch` could not put back as they were, with where each one's old
// content is kept; `message` alone when there are none.
QString unrestoredText(const QString& message, const FileBatch* batch);
// The same for a batch already closed, from what its unrestored() gave.
QString unrestoredText(const QString& message, const QList<QPair<QString, QString>>& unrestored);

// Writes a new item of one kind and indexes it; true when the item was saved.
// `fill` gets the new record to set its fields; `indexDate` and
// `keywordText` are asked after the file is written. `userFolder` has no
// final "/". The file and its index entry are written together (FileBatch):
// when either cannot be, neither is, so that no item exists that no search
// can find.
template <class Record, class ItemFile, class Fill, class IndexDate, class KeywordText>
bool saveNewItem(QWidget* form, const QString& userFolder, IdGen::FileKind kind, quint8 type, const QString& disease,
                 Fill fill, IndexDate indexDate, KeywordText keywordText)
{
    IdGen idGen(userFolder);
    const QString path = idGen.generate(kind);
    if (path.isEmpty()) {
        refusePath(form);
        return false;
    }
    Record record;
    fill(&record);
    FileBatch batch(userFolder);
    ItemFile file(&record, path);
    if (!file.write()) {
        refuseWrite(form);
        return false;
    }
    const IndexItem entry(indexDate(), path, type, disease);
    if (!IndexFiling::file(userFolder + QLatin1Char('/'), entry, keywordText())) {
        refuseIndex(form);
        return false;
    }
    if (!batch.commit()) {
        refuseCommit(form, batch, path);
        return false;
    }
    // A reusable form keeps what it saved: that is no longer unsaved input.
    FormInput::markSaved(form);
    return true;
}

// Tells the user that an item that the appointment links could not be
// written, so the appointment was not saved either.
void refuseBackLink(QWidget* form, const FileBatch* batch = nullptr);

// Tells the user that the appointment map "appoint_list" could not be
// written, so the appointment was not saved either.
void refuseAppointmentList(QWidget* form, const FileBatch* batch = nullptr);

// Tells the user that the item file could not be read, so that saving would
// replace what it holds.
void refuseUnread(QWidget* form);

// Tells the user that the item was deleted while its edit window was open.
void refuseGone(QWidget* form);

// Whether the edited item at `path` may be written at all: false, with the
// user told, when its file could not be read when the form opened
// (`openedWhole`; the form then shows empty fields, not the item), or when
// the item is gone.
bool mayRewrite(QWidget* form, const QString& path, bool openedWhole);

// Rewrites an edited item at the location of `opened`, the entry the form
// was opened on; true when the item was saved. Edit windows stay open beside
// the others, so the item is taken as it is now: a fresh record is read from
// the file, `fill` stores the form's values into it, and every field that the
// form does not show (back-links, report, drug id) goes back as the file
// holds it now. `keyText` gives a record's key text and `entryDate` the date
// of its entry; the item's pairs move from the keywords of the key text the
// file holds now to those of the new one, carrying the disease the index
// gives the item now. Nothing is written when the file could not be read at
// opening or cannot be read now, or the item is gone (see mayRewrite()).
// `userFolder` ends in "/". The file and the index are written together
// (FileBatch): when either cannot be, neither changes, so the item stays as
// it was, under the keywords it is found by. `fill` runs inside that batch:
// a file it hands FileBatch::current() (one the new values make needless)
// changes with the item or not at all.
template <class Record, class ItemFile, class Fill, class EntryDate, class KeyText>
bool saveEditedItem(QWidget* form, const QString& userFolder, const IndexItem& opened, bool openedWhole, quint8 type,
                    Fill fill, EntryDate entryDate, KeyText keyText)
{
    const QString path = opened.location();
    if (!mayRewrite(form, path, openedWhole))
        return false;
    Record record;
    ItemFile file(&record, path);
    if (!file.read()) {
        refuseUnread(form);
        return false;
    }
    const QString oldKeyText = keyText(record);
    FileBatch batch(userFolder);
    fill(&record);
    if (!file.write()) {
        refuseWrite(form);
        return false;
    }
    const IndexItem entry(entryDate(record), path, type, opened.disease());
    if (!IndexFiling::refileItem(userFolder, oldKeyText, entry, keyText(record))) {
        refuseIndex(form);
        return false;
    }
    if (!batch.commit()) {
        refuseCommit(form, batch, path);
        return false;
    }
    return true;
}

} // namespace ItemSave

#endif
