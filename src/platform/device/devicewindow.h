#ifndef DOVID_DEVICEWINDOW_H
#define DOVID_DEVICEWINDOW_H

#include <QWidget>

class DeviceStandIn;
class QCheckBox;

// The phone's hardware at the desk: the camera launch key and focus key are
// held down while their buttons are, the lens cover and the display are
// switched with their boxes. A small window with all of its frame on the
// screen, which stays above the program's windows while a camera window
// shows and is a window like any other when none does. Closing it only
// minimises it: the program's camera windows need the stand-in as long as
// the program runs, and each one that opens brings the window back.
class DeviceWindow : public QWidget
{
    Q_OBJECT

public:
    explicit DeviceWindow(DeviceStandIn* device, QWidget* parent = nullptr);

    // Shows the window again, not minimised, above the others, and keeps it
    // there until the last camera window has gone.
    void showAgain();
    // Lets other windows come over it again.
    void stopStayingOnTop();

    bool eventFilter(QObject* object, QEvent* event) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showState();
    void moveToTheEdge();
    void setStaysOnTop(bool onTop);

    DeviceStandIn* m_device;
    QCheckBox* m_cover;
    QCheckBox* m_display;
    bool m_placed;
};

#endif
