/*
 * Places an icon label beside the RWid text column. The icon is stretched to 100 by 100 pixels
 * whatever its proportions.
 */
#include "search-engine/widgets/itemwidget.h"

#include <QHBoxLayout>
#include <QLabel>

#include "search-engine/widgets/rwid.h"

ItemWidget::ItemWidget(const QPixmap& icon, const QString& title, const QString& subtitle, QDate date,
                       const QString& disease, QWidget* parent)
    : QWidget(parent), m_iconLabel(new QLabel(this)), m_texts(new RWid(title, subtitle, date, disease, this)),
      m_layout(new QHBoxLayout(this))
{
    // A kind without an icon leaves the label empty.
    if (!icon.isNull())
        m_iconLabel->setPixmap(icon.scaled(100, 100, Qt::IgnoreAspectRatio, Qt::FastTransformation));

    m_layout->addWidget(m_iconLabel);
    m_layout->addWidget(m_texts);
}

QSize ItemWidget::sizeHint() const
{
    // This is a fixed hint. The owning button resizes this widget to its own width and keeps only
    // this height.
    return QSize(790, 100);
}
