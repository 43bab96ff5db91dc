#include "ui/ItemSave/itemsave.h"

#include <QCoreApplication>
#include <QErrorMessage>
#include <QFileInfo>
#include <QWidget>

#include "records/savefile.h"

namespace ItemSave
{

namespace
{
void showError(QWidget* form, const QString& message)
{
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
    showError(form, QCoreApplication::translate("ItemSave",
                                                "The item was not saved: the data root has no free number left "
                                                "for an item of this kind, or its \"config.xml\" cannot be used."));
}

void refuseWrite(QWidget* form)
{
    showError(form, QCoreApplication::translate("ItemSave", "The item was not saved: its file could not be written."));
}

void refuseIndex(QWidget* form)
{
    showError(form,
              QCoreApplication::translate("ItemSave", "The item was not saved: the keyword index could not be written."));
}

void refuseBackLink(QWidget* form)
{
    showError(form, QCoreApplication::translate("ItemSave", "The appointment was not saved: an item it links could "
                                                            "not be written."));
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

OldFile keepOldFile(const QString& path)
{
    OldFile old;
    QFile file(path);
    old.existed = QFileInfo::exists(path);
    if (QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly)) {
        old.bytes = file.readAll();
        old.read = file.error() == QFileDevice::NoError;
    }
    return old;
}

bool putBack(const QString& path, const OldFile& old)
{
    if (!old.existed)
        return QFile::remove(path) || !QFileInfo::exists(path);
    return old.read && saveWholeFile(path, old.bytes);
}

} // namespace ItemSave
