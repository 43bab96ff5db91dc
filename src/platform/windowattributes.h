#ifndef DOVID_WINDOWATTRIBUTES_H
#define DOVID_WINDOWATTRIBUTES_H

#include <QSize>

class QWidget;

// The phone's window attributes, as far as a desktop window manager can show
// them. The phone stacks each window that another window opens over its
// opener and keeps the main window in landscape; a desktop has neither, so a
// stacked window becomes a top-level window kept over the window that opened
// it, and landscape gives the window the phone screen's landscape shape.
class WindowAttributes {
public:
    // The phone's screen held in landscape.
    static QSize landscapeSize();

    static void setLandscape(QWidget* window);
    static void setStacked(QWidget* window);

    static bool isLandscape(const QWidget* window);
    static bool isStacked(const QWidget* window);

private:
    WindowAttributes() = delete;
};

#endif
