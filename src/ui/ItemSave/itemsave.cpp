/*
 * Shows the error messages the item forms give when a save is refused, and holds the edit guard
 * mayRewrite(). Every refusal goes through showError(), which opens a new error window over the
 * form. The messages for a failed batch commit pass through unrestoredText(), which appends the
 * files the batch could not put back. refuseCommit() chooses between the write message and the
 * index message by the file the batch reports as failed.
 */
#include "ui/ItemSave/itemsave.h"

#include "ui/plainmessage.h"

#include <QCoreApplication>
#include <QErrorMessage>
#include <QFileInfo>
#include <QStringList>
#include <QWidget>

namespace ItemSave
{

namespace
{
void showError(QWidget* form, const QString& message)
{
    // A fresh QErrorMessage on each call, parented to the form. QErrorMessage shows its text as
    // rich text, so the message is passed through PlainMessage::html first.
    QErrorMessage* error = new QErrorMessage(form);
    error->showMessage(PlainMessage::html(message));
}
} // namespace

bool refuseEmpty(QWidget* form, const QString& text, const QString& message)
{
    // Only an empty string is refused; text of spaces alone passes. False tells the caller to go
    // on with the save.
    if (!text.isEmpty())
        return false;
    showError(form, message);
    return true;
}

void refusePath(QWidget* form)
{
    showError(form, QCoreApplication::translate("ItemSave",
                                                "The item was not saved: the data root has no free number left "
                                                "for an item of this kind, or its \"config.xml\" cannot be used."));
}

void refuseWrite(QWidget* form, const FileBatch* batch)
{
    showError(form, unrestoredText(QCoreApplication::translate(
                                       "ItemSave", "The item was not saved: its file could not be written."),
                                   batch));
}

void refuseIndex(QWidget* form, const FileBatch* batch)
{
    showError(form, unrestoredText(QCoreApplication::translate(
                                       "ItemSave", "The item was not saved: the keyword index could not be written."),
                                   batch));
}

void refuseCommit(QWidget* form, const FileBatch& batch, const QString& path)
{
    // When the file the batch names as failed is the item's own path, the item's file is blamed.
    // Any other failed file is taken as the index.
    if (batch.failed() == path)
        refuseWrite(form, &batch);
    else
        refuseIndex(form, &batch);
}

void refuseBackLink(QWidget* form, const FileBatch* batch)
{
    showError(form, unrestoredText(QCoreApplication::translate("ItemSave", "The appointment was not saved: an item "
                                                                           "it links could not be written."),
                                   batch));
}

void refuseAppointmentList(QWidget* form, const FileBatch* batch)
{
    showError(form, unrestoredText(QCoreApplication::translate("ItemSave", "The appointment was not saved: "
                                                                           "\"appoint_list\" could not be written."),
                                   batch));
}

QString unrestoredText(const QString& message, const FileBatch* batch)
{
    // A null batch, meaning a failure before any commit, gives the message unchanged.
    return batch ? unrestoredText(message, batch->unrestored()) : message;
}

QString unrestoredText(const QString& message, const QList<QPair<QString, QString>>& unrestored)
{
    if (unrestored.isEmpty())
        return message;
    QStringList files;
    for (const auto& file : unrestored) {
        // Each pair is a file name and the place its old content is kept. An empty second part
        // shows the name alone. For example, ("a", "") and ("b", "b.old") give "a, b (its old
        // content is kept as b.old)".
        files.append(file.second.isEmpty()
                         ? file.first
                         : QCoreApplication::translate("ItemSave", "%1 (its old content is kept as %2)")
                               .arg(file.first, file.second));
    }
    return message + QLatin1Char(' ') +
           QCoreApplication::translate("ItemSave", "These files could not be put back as they were: %1.")
               .arg(files.join(QStringLiteral(", ")));
}

void refuseUnread(QWidget* form)
{
    showError(form, QCoreApplication::translate("ItemSave", "The item was not saved: its file could not be read, and "
                                                            "saving would replace what it holds."));
}

void refuseGone(QWidget* form)
{
    showError(form, QCoreApplication::translate("ItemSave",
                                                "The item was not saved: it was deleted while this window was open."));
}

bool mayRewrite(QWidget* form, const QString& path, bool openedWhole)
{
    // The unread check comes first, so an item that could not be read at opening gets that message
    // even when its file is also gone.
    if (!openedWhole) {
        refuseUnread(form);
        return false;
    }
    if (!QFileInfo::exists(path)) {
        refuseGone(form);
        return false;
    }
    return true;
}

} // namespace ItemSave
