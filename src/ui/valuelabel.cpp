#include "ui/valuelabel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <cmath>

namespace
{

// Line widths that no text reaches: a layout without wrapping.
constexpr int unlimited = QWIDGETSIZE_MAX;

// Up to this many average characters a value shows in one line when the
// window has the room; a longer value asks for lines of this width.
constexpr int preferredCharacters = 80;
// A value of up to this many characters keeps to one line however narrow
// the window is made.
constexpr int unbrokenCharacters = 20;

} // namespace

ValueLabel::ValueLabel(const QString& text, QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setText(text);
    // Also gives the label the height-for-width size policy.
    setWordWrap(true);
}

QSize ValueLabel::layOut(QTextLayout* layout, int width) const
{
    QString shown = text();
    // A stored line feed starts a new line, as QLabel shows it.
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout->setText(shown);
    layout->setFont(font());
    QTextOption option(alignment());
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);

    qreal height = 0;
    qreal widest = 0;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(qMax(width, 1));
        line.setPosition(QPointF(0, height));
        height += line.height();
        widest = qMax(widest, line.naturalTextWidth());
    }
    layout->endLayout();
    return QSize(int(std::ceil(widest)), int(std::ceil(height)));
}

QSize ValueLabel::frame() const
{
    const QMargins margins = contentsMargins();
    QSize room(margins.left() + margins.right(), margins.top() + margins.bottom());
    if (indent() > 0)
        room.rwidth() += indent();
    return room;
}

QSize ValueLabel::sizeHint() const
{
    QTextLayout layout;
    const int natural = layOut(&layout, unlimited).width();
    const int width = qMin(natural, fontMetrics().averageCharWidth() * preferredCharacters);
    return layOut(&layout, width) + frame();
}

QSize ValueLabel::minimumSizeHint() const
{
    QTextLayout layout;
    const int natural = layOut(&layout, unlimited).width();
    const int width = qMin(natural, fontMetrics().averageCharWidth() * unbrokenCharacters);
    // One line high, as QLabel's own minimum: the window's height follows the
    // width it is given.
    return QSize(width, fontMetrics().height()) + frame();
}

int ValueLabel::heightForWidth(int width) const
{
    QTextLayout layout;
    return layOut(&layout, width - frame().width()).height() + frame().height();
}

void ValueLabel::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QTextLayout layout;
    QRect area = contentsRect();
    if (indent() > 0)
        area.setLeft(area.left() + indent());
    const int textHeight = layOut(&layout, area.width()).height();
    // Placed in the rows of the grid like QLabel places its text.
    if (alignment() & Qt::AlignVCenter)
        area.setTop(area.top() + qMax(0, (area.height() - textHeight) / 2));
    else if (alignment() & Qt::AlignBottom)
        area.setTop(area.top() + qMax(0, area.height() - textHeight));
    QPainter painter(this);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    layout.draw(&painter, area.topLeft());
}
