#include "search-engine/widgets/itemlist.h"

#include <QVBoxLayout>

ItemList::ItemList(const QString& folder, Engine* engine, const QList<ItemButton*>& buttons, QWidget* parent)
    : ItemList(folder, engine, parent)
{
    for (ItemButton* button : buttons) {
        m_layout->addWidget(button);
        connect(button, &ItemButton::triggerOpen, this, &ItemList::sendTrigger);
        connect(button, &ItemButton::triggerEdit, this, &ItemList::sendTrigger2);
        connect(button, &ItemButton::triggerDisease, this, &ItemList::sendTrigger3);
        connect(button, &ItemButton::triggerDelete, this, &ItemList::sendTrigger4);
    }
}

ItemList::ItemList(const QString& folder, Engine* engine, QWidget* parent)
    : QWidget(parent), m_layout(new QVBoxLayout(this)), m_engine(engine), m_folder(folder)
{
    // The scroll area gives the list its whole visible width and at least its
    // height: the buttons keep their height and stand from the top.
    m_layout->setAlignment(Qt::AlignTop);
}

void ItemList::sendTrigger(QString loc, ItemButton::ItemType type)
{
    emit triggerOpen(loc, type);
}

void ItemList::sendTrigger2(IndexItem item)
{
    emit triggerEdit(item);
}

void ItemList::sendTrigger3(IndexItem item)
{
    emit triggerDisease(item);
}

void ItemList::sendTrigger4(IndexItem item, ItemButton* button)
{
    emit triggerDelete(item, button);
}
