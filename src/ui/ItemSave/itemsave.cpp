#include "ui/ItemSave/itemsave.h"

#include <QCoreApplication>
#include <QErrorMessage>
#include <QWidget>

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

} // namespace ItemSave
