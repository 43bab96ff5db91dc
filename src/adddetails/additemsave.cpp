/*
 * Holds the steps shared by saveNewItem. Errors are shown in a fresh QErrorMessage parented to the
 * form. A save is judged only by whether the item file now exists. A saved item is filed under
 * each keyword of its text in the user's index.
 */
#include "adddetails/additemsave.h"

#include <QCoreApplication>
#include <QErrorMessage>
#include <QFileInfo>
#include <QWidget>

#include "search-engine/engine.h"
#include "search-engine/keyfinder.h"

namespace AddItemSave
{

namespace
{
void showError(QWidget* form, const QString& message)
{
    // Parented to the form, each error window goes when the form does.
    QErrorMessage* error = new QErrorMessage(form);
    error->showMessage(message);
}
} // namespace

bool refuseEmpty(QWidget* form, const QString& text, const QString& message)
{
    if (!text.isEmpty())
        return false;
    showError(form, message);
    return true;
}

void refusePath(QWidget* form)
{
    showError(form, QCoreApplication::translate("AddItemSave",
                                                "The item was not saved: the data root has no free number left "
                                                "for an item of this kind, or its \"config.xml\" cannot be used."));
}

void refuseWrite(QWidget* form)
{
    showError(form,
              QCoreApplication::translate("AddItemSave", "The item was not saved: its file could not be written."));
}

bool written(const QString& path)
{
    // Only existence is tested, not content, which holds up because a generated item path has no
    // file before the write.
    return QFileInfo::exists(path);
}

void fileUnderKeywords(const QString& userFolder, const IndexItem& entry, const QString& keywordText)
{
    Engine* engine = new Engine(userFolder + QLatin1Char('/'));
    // The index is loaded before any key is added and saved once, after the last key.
    engine->load();
    KeyFinder* finder = new KeyFinder(keywordText);
    const QStringList keys = finder->keys();
    for (const QString& key : keys)
        engine->addItem(key, entry);
    engine->save();
    // deleteLater rather than delete: both objects are freed when control returns to the event
    // loop, not here.
    engine->deleteLater();
    finder->deleteLater();
}

} // namespace AddItemSave
