/*
 * Lays out one line of a search hit. On the left is a rich-text label with the disease in red and
 * the subtitle in yellow. On the right is the date in Qt's text form.
 */
#include "search-engine/widgets/typedatewid.h"

#include <QHBoxLayout>
#include <QLabel>

TypeDateWid::TypeDateWid(const QString& subtitle, QDate date, const QString& disease, QWidget* parent)
    : QWidget(parent), m_diseaseLabel(new QLabel(this)), m_dateLabel(new QLabel(this)), m_layout(new QHBoxLayout(this))
{
    // Rich text is set explicitly, so the font tags are always rendered and never left to Qt's
    // guess about plain text.
    m_diseaseLabel->setTextFormat(Qt::RichText);
    m_diseaseLabel->setText(diseaseMarkup(disease, subtitle));

    m_dateLabel->setText(date.toString(Qt::TextDate));
    m_dateLabel->setAlignment(Qt::AlignRight);

    m_layout->addWidget(m_diseaseLabel);
    m_layout->addWidget(m_dateLabel);
}

QString TypeDateWid::diseaseMarkup(const QString& disease, const QString& subtitle)
{
    return QStringLiteral("<font color='red'>") + disease.toHtmlEscaped() + QStringLiteral("</font>") +
           QStringLiteral("     ") + QStringLiteral("<font color='yellow'>") + subtitle.toHtmlEscaped() +
           QStringLiteral("</font>");
}
