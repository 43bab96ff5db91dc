/*
 * Builds the search bar as one row, with the query line, the filter button and then the search
 * button, and turns their input into two signals. A click on the search button and Return in the
 * query line both go through buttonPressed() to searchPressed(). The filter button goes through
 * filterPressed() to filter(). The query is only read when a listener calls text().
 */
#include "search-engine/widgets/searchwidget.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

SearchWidget::SearchWidget(QWidget* parent)
    : QWidget(parent), m_layout(new QHBoxLayout(this)), m_searchButton(new QPushButton(this)),
      m_filterButton(new QPushButton(QStringLiteral("filter..."), this)), m_query(new QLineEdit(this))
{
    const QPixmap icon(QStringLiteral(":/icons/Search.png"));
    // The icon is forced to 20 by 20 pixels, whatever the shape of the picture.
    m_searchButton->setIcon(QIcon(icon.scaled(20, 20, Qt::IgnoreAspectRatio, Qt::FastTransformation)));

    m_layout->addWidget(m_query);
    m_layout->addWidget(m_filterButton);
    m_layout->addWidget(m_searchButton);

    connect(m_searchButton, &QPushButton::clicked, this, &SearchWidget::buttonPressed);
    connect(m_query, &QLineEdit::returnPressed, this, &SearchWidget::buttonPressed);
    connect(m_filterButton, &QPushButton::clicked, this, &SearchWidget::filterPressed);
}

QString SearchWidget::text() const
{
    return m_query->text();
}

void SearchWidget::buttonPressed()
{
    emit searchPressed();
}

void SearchWidget::filterPressed()
{
    emit filter();
}
