#ifndef DOVID_ADDITEMBUTTON_H
#define DOVID_ADDITEMBUTTON_H

#include <QPushButton>
#include <QStringList>

class QLabel;
class QVBoxLayout;

// One tile of the add hub: the icon of an item kind above its name. The hub
// numbers its tiles 0 to 7 in an order of its own (see AddItemWidget).
class AddItemButton : public QPushButton
{
    Q_OBJECT

public:
    explicit AddItemButton(int index, QWidget* parent = nullptr);

private:
    QVBoxLayout* column;
    QLabel* iconLabel;
    QLabel* nameLabel;
    QStringList names;
    QStringList icons;
};

#endif
