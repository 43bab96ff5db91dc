#include "search-engine/widgets/listkeychooser.h"

#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>

ListKeyChooser::ListKeyChooser(QListWidget* list) : QObject(list), m_list(list)
{
    list->installEventFilter(this);
}

bool ListKeyChooser::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_list || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || modifiers != Qt::NoModifier)
        return QObject::eventFilter(watched, event);
    QListWidgetItem* item = m_list->currentItem();
    // Without a row the key goes on as before.
    if (!item)
        return QObject::eventFilter(watched, event);
    // Taken here, so that the dialog does not also press its default button.
    m_list->setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
    emit chosen(item);
    return true;
}
