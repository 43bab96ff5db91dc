/*
 * Hides every menu found under a menu bar, submenus included, while the bar itself stays in place.
 */
#include "platform/applicationmenu.h"

#include <QMenu>
#include <QMenuBar>

void ApplicationMenu::putAway(QMenuBar* menuBar)
{
    const QList<QMenu*> menus = menuBar->findChildren<QMenu*>();
    for (QMenu* menu : menus)
        menu->hide();
}
