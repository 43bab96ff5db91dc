/*
 * Stacks the shortened title over the line TypeDateWid builds from the subtitle, date and disease.
 */
#include "search-engine/widgets/rwid.h"

#include <QLabel>
#include <QVBoxLayout>

#include "search-engine/textcut.h"
#include "search-engine/widgets/typedatewid.h"

RWid::RWid(const QString& title, const QString& subtitle, QDate date, const QString& disease, QWidget* parent)
    : QWidget(parent), m_typeDate(nullptr), m_titleLabel(new QLabel(this)), m_layout(new QVBoxLayout(this))
{
    // A title is user text: never let the label read it as markup.
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setText(shortTitle(title));
    m_typeDate = new TypeDateWid(subtitle, date, disease, this);

    m_layout->addWidget(m_titleLabel);
    m_layout->addWidget(m_typeDate);
}

QSize RWid::sizeHint() const
{
    return QSize(725, 100);
}

QString RWid::shortTitle(const QString& title)
{
    // The ellipsis is added even when nothing was cut: "Flu" shows as "Flu...", while a
    // 25-character title keeps only its first 20.
    return TextCut::first(title, 20) + QStringLiteral("...");
}
