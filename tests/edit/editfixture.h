#ifndef DOVID_TEST_EDITFIXTURE_H
#define DOVID_TEST_EDITFIXTURE_H

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include "search-engine/indexitem.h"

class QWidget;

// Item files, index entries and edit forms for the tests of editing and
// deleting items.
namespace EditFixture
{

// Makes the user folder "<dataRoot>alice" and returns it with its final "/".
QString makeFolder(const QString& dataRoot);
// Writes `xml` as the file `name` in `folder` (ending in "/"); returns its path.
QString writeItem(const QString& folder, const QString& name, const QByteArray& xml);
// Adds one pair of `entry` under each of `keys` to the folder's index.
void fileUnder(const QString& folder, const IndexItem& entry, const QStringList& keys);

// The edit form of the kind `type` (0 appointment to 7) on `entry`.
QWidget* makeForm(int type, const QString& folder, const IndexItem& entry);
void clickSave(QWidget* form);
void clickReset(QWidget* form);
// Types `text` into the field that holds the kind's key text.
void setKeyText(QWidget* form, int type, const QString& text);

// The pairs of the folder's index whose entry is at `location`, each as
// "key julianDay kind disease" (a null disease as "<null>"), sorted; "<bad
// index>" alone when the file cannot be read.
QStringList pairsAt(const QString& folder, const QString& location);
// One such pair, for building expected lists.
QString pair(const QString& key, QDate date, int kind, const QString& disease);
// The date as the item files write it.
QByteArray dateText(QDate date);

} // namespace EditFixture

#endif
