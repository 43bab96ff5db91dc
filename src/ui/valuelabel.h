#ifndef DOVID_VALUELABEL_H
#define DOVID_VALUELABEL_H

#include <QLabel>
#include <QSize>
#include <QString>

class QPaintEvent;
class QTextLayout;

// A stored value in a read-only view: the text exactly as stored, never
// taken for markup, wrapped to the width the window gives it. Lines break at
// word boundaries and, inside a word too long for the line, anywhere, so a
// long value makes its view longer, never wider than the screen. QLabel's own
// word wrap keeps a long word whole and makes the label as wide as the word.
class ValueLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ValueLabel(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Lays the text out in lines of `width` pixels into `layout`; returns
    // the size the lines take.
    QSize layOut(QTextLayout* layout, int width) const;
    // The horizontal and vertical room the margins and the indent take.
    QSize frame() const;
};

#endif
