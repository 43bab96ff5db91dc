#ifndef DOVID_ITEMLIST_H
#define DOVID_ITEMLIST_H

#include <QList>
#include <QString>
#include <QWidget>

#include "search-engine/indexitem.h"
#include "search-engine/widgets/itembutton.h"

class Engine;
class QVBoxLayout;

// The hits of one search, one button under the other. It relays every
// button's signals, so the main window connects to the list alone.
class ItemList : public QWidget
{
    Q_OBJECT

public:
    ItemList(const QString& folder, Engine* engine, const QList<ItemButton*>& buttons, QWidget* parent = nullptr);
    ItemList(const QString& folder, Engine* engine, QWidget* parent = nullptr);

signals:
    void triggerOpen(QString location, ItemButton::ItemType type);
    void triggerEdit(IndexItem item);
    void triggerDisease(IndexItem item);
    void triggerDelete(IndexItem item, ItemButton* button);

public slots:
    void sendTrigger(QString loc, ItemButton::ItemType type);
    void sendTrigger2(IndexItem item);
    void sendTrigger3(IndexItem item);
    void sendTrigger4(IndexItem item, ItemButton* button);

private:
    QVBoxLayout* m_layout;
    Engine* m_engine;
    QString m_folder;
};

#endif
