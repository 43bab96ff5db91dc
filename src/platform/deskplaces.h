#ifndef DOVID_DESKPLACES_H
#define DOVID_DESKPLACES_H

#include <QMargins>
#include <QRect>
#include <QSize>

// Where windows go on a desktop screen so that the camera window and the
// "Phone keys" window of the device stand-in never cover each other: a click
// meant for a key must land on the key. Rectangles are frame rectangles
// within a screen's available geometry.
class DeskPlaces {
public:
    // The strip in the top right corner that the Phone keys window keeps for
    // itself, frame included.
    static QRect phoneKeys(const QRect& available);
    // The frame rectangle of a camera window that would like to be `wanted`
    // (frame included): left of the Phone keys strip where it fits there,
    // else below it; where it fits in neither, the one of the two places that
    // shows the window's shape the largest, with the window cut down to it.
    static QRect camera(const QRect& available, const QSize& wanted);
    // Room kept for a window manager's frame around a window's contents,
    // whose real size is known only once the window is on the screen.
    static QMargins frameAllowance();

    static constexpr int phoneKeysWidth = 300;
    static constexpr int phoneKeysHeight = 220;

private:
    DeskPlaces() = delete;
};

#endif
