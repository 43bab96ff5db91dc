#include "platform/windowattributes.h"

#include <QVariant>
#include <QWidget>

namespace {
const char* const landscapeProperty = "dovidLandscape";
const char* const stackedProperty = "dovidStacked";
} // namespace

QSize WindowAttributes::landscapeSize()
{
    return QSize(800, 480);
}

void WindowAttributes::setLandscape(QWidget* window)
{
    window->setProperty(landscapeProperty, true);
    // Only the first size is the phone's: a desktop user may resize freely.
    if (!window->testAttribute(Qt::WA_Resized))
        window->resize(landscapeSize());
}

void WindowAttributes::setStacked(QWidget* window)
{
    window->setProperty(stackedProperty, true);
    // A parented Qt::Window is transient for its parent, so the window
    // manager keeps it over the window that opened it.
    if (!window->isWindow())
        window->setWindowFlags(window->windowFlags() | Qt::Window);
    // The phone shows a stacked window over the whole screen, which is what
    // its forms are laid out for: a window sized from its hints alone would
    // squeeze them (the add hub's tiles hint at no size at all).
    if (!window->testAttribute(Qt::WA_Resized))
        window->resize(landscapeSize().expandedTo(window->sizeHint()));
}

bool WindowAttributes::isLandscape(const QWidget* window)
{
    return window->property(landscapeProperty).toBool();
}

bool WindowAttributes::isStacked(const QWidget* window)
{
    return window->property(stackedProperty).toBool();
}
