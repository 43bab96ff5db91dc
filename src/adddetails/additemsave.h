#ifndef DOVID_ADDITEMSAVE_H
#define DOVID_ADDITEMSAVE_H

#include <QDate>
#include <QString>

#include "records/idgen.h"
#include "search-engine/indexitem.h"

class QWidget;

// The save that the add forms of the simple kinds share: the required-text
// test, a new item file from the data root's counters, the item file and the
// keyword index entry. Each form supplies its kind's record, file class,
// setters, index date and keyword text.
namespace AddItemSave
{

// True, with `message` shown in a new error window over `form`, when `text`
// is empty. A new window every time, so the message cannot be silenced.
bool refuseEmpty(QWidget* form, const QString& text, const QString& message);

// Tells the user that the data root has no new file for the item.
void refusePath(QWidget* form);

// Tells the user that the item file could not be written.
void refuseWrite(QWidget* form);

// True when a file stands at `path` after its write: item paths are new, so
// a file there is the one just written.
bool written(const QString& path);

// Files `entry` under every keyword of `keywordText` in the index of
// `userFolder` (without its final "/") and saves the index.
void fileUnderKeywords(const QString& userFolder, const IndexItem& entry, const QString& keywordText);

// Writes a new item of one kind and indexes it; true when the item was saved.
// `fill` gets the new record to set its fields; `indexDate` and
// `keywordText` are asked after the file is written.
template <class Record, class ItemFile, class Fill, class IndexDate, class KeywordText>
bool saveNewItem(QWidget* form, const QString& userFolder, IdGen::FileKind kind, quint8 type, const QString& disease,
                 Fill fill, IndexDate indexDate, KeywordText keywordText)
{
    Record* record = new Record;
    IdGen* idGen = new IdGen(userFolder);
    const QString path = idGen->generate(kind);
    if (path.isEmpty()) {
        refusePath(form);
        record->deleteLater();
        idGen->deleteLater();
        return false;
    }
    fill(record);
    ItemFile* file = new ItemFile(record, path);
    file->write();
    const bool saved = written(path);
    if (saved)
        fileUnderKeywords(userFolder, IndexItem(indexDate(), path, type, disease), keywordText());
    else
        refuseWrite(form);
    record->deleteLater();
    idGen->deleteLater();
    file->deleteLater();
    return saved;
}

} // namespace AddItemSave

#endif
