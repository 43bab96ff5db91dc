#ifndef DOVID_ITEMSAVE_H
#define DOVID_ITEMSAVE_H

#include <QFile>
#include <QString>

#include "records/idgen.h"
#include "search-engine/indexfiling.h"
#include "search-engine/indexitem.h"

class QWidget;

// What the item forms share when they save: the required-text test, the
// messages for a save that did not happen, and the save of a new item (a new
// item file from the data root's counters, the item file and its keyword
// index entry), whole or not at all.
namespace ItemSave
{

// True, with `message` shown in a new error window over `form`, when `text`
// is empty. A new window every time, so the message cannot be silenced.
bool refuseEmpty(QWidget* form, const QString& text, const QString& message);

// Tells the user that the data root has no new file for the item.
void refusePath(QWidget* form);

// Tells the user that the item file could not be written.
void refuseWrite(QWidget* form);

// Tells the user that the keyword index could not be saved, so the item was
// not saved either.
void refuseIndex(QWidget* form);

// Writes a new item of one kind and indexes it; true when the item was saved.
// `fill` gets the new record to set its fields; `indexDate` and
// `keywordText` are asked after the file is written. `userFolder` has no
// final "/". When the index cannot be saved the new file is removed again,
// so that no item exists that no search can find.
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
    ItemFile file(&record, path);
    if (!file.write()) {
        refuseWrite(form);
        return false;
    }
    if (!IndexFiling::file(userFolder + QLatin1Char('/'), IndexItem(indexDate(), path, type, disease),
                           keywordText())) {
        QFile::remove(path);
        refuseIndex(form);
        return false;
    }
    return true;
}

} // namespace ItemSave

#endif
