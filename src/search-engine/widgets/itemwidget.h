#ifndef DOVID_ITEMWIDGET_H
#define DOVID_ITEMWIDGET_H

#include <QDate>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class RWid;

// The picture drawn on a hit button: the kind icon beside the item's texts.
class ItemWidget : public QWidget
{
    Q_OBJECT

public:
    ItemWidget(const QPixmap& icon, const QString& title, const QString& subtitle, QDate date, const QString& disease,
               QWidget* parent = nullptr);

    QSize sizeHint() const override;

private:
    QLabel* m_iconLabel;
    RWid* m_texts;
    QHBoxLayout* m_layout;
};

#endif
