#include "platform/deskplaces.h"

QRect DeskPlaces::phoneKeys(const QRect& available)
{
    const QSize size = QSize(phoneKeysWidth, phoneKeysHeight).boundedTo(available.size());
    return QRect(QPoint(available.right() - size.width() + 1, available.top()), size);
}

QRect DeskPlaces::camera(const QRect& available, const QSize& wanted)
{
    const QRect keys = phoneKeys(available);
    const QRect left(available.topLeft(), QPoint(keys.left() - 1, available.bottom()));
    const QRect below(QPoint(available.left(), keys.bottom() + 1), available.bottomRight());
    auto within = [&](const QRect& area) { return QRect(area.topLeft(), wanted.boundedTo(area.size())); };
    auto fits = [&](const QRect& area) {
        return area.width() >= wanted.width() && area.height() >= wanted.height();
    };
    if (fits(left))
        return within(left);
    if (fits(below))
        return within(below);
    const QRect leftPlace = within(left);
    const QRect belowPlace = within(below);
    if (leftPlace.isEmpty() && belowPlace.isEmpty()) {
        // A screen no larger than the strip has no room beside it.
        return within(available);
    }
    // The place that shows the window's wanted shape the largest.
    auto scaleOf = [&](const QRect& place) {
        if (place.isEmpty())
            return 0.0;
        return qMin(double(place.width()) / wanted.width(), double(place.height()) / wanted.height());
    };
    return scaleOf(leftPlace) >= scaleOf(belowPlace) ? leftPlace : belowPlace;
}

QMargins DeskPlaces::frameAllowance()
{
    // A title bar and thin borders, with room to spare.
    return QMargins(8, 40, 8, 8);
}
