#ifndef DOVID_DEVICEWINDOW_H
#define DOVID_DEVICEWINDOW_H

#include <QWidget>

class DeviceStandIn;
class QCheckBox;

// The phone's hardware at the desk: the camera launch key and focus key are
// held down while their buttons are, the lens cover and the display are
// switched with their boxes. Closing it only minimises it: the program's
// camera windows need the stand-in as long as the program runs.
class DeviceWindow : public QWidget
{
    Q_OBJECT

public:
    explicit DeviceWindow(DeviceStandIn* device, QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showState();

    DeviceStandIn* m_device;
    QCheckBox* m_cover;
    QCheckBox* m_display;
    bool m_placed;
};

#endif
