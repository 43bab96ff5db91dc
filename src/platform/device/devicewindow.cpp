#include "platform/device/devicewindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QWindow>

#include "platform/deskplaces.h"
#include "platform/device/devicestandin.h"

DeviceWindow::DeviceWindow(DeviceStandIn* device, QWidget* parent)
    : QWidget(parent), m_device(device), m_placed(false)
{
    setWindowTitle(tr("Phone keys"));
    // The keys are pressed while the camera window is in front: taking the
    // activation from it would pause its viewfinder, as on the phone when
    // another window comes up. So this window never takes it. It stays above
    // the others only while a camera window shows: a window manager puts
    // windows of the program in this corner as well (views, the report
    // picture, edit windows), and their title bars must not lie under it.
    setWindowFlags(windowFlags() | Qt::Tool | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* launch = new QPushButton(tr("Launch key (take the picture)"));
    auto* focus = new QPushButton(tr("Focus key (hold)"));
    m_cover = new QCheckBox(tr("Lens cover open"));
    m_display = new QCheckBox(tr("Display on"));

    auto* column = new QVBoxLayout(this);
    column->addWidget(launch);
    column->addWidget(focus);
    column->addWidget(m_cover);
    column->addWidget(m_display);

    connect(launch, &QPushButton::pressed, device, [device] { device->SetLaunchKey(true); });
    connect(launch, &QPushButton::released, device, [device] { device->SetLaunchKey(false); });
    connect(focus, &QPushButton::pressed, device, [device] { device->SetFocusKey(true); });
    connect(focus, &QPushButton::released, device, [device] { device->SetFocusKey(false); });
    connect(m_cover, &QCheckBox::toggled, device, &DeviceStandIn::SetLensCover);
    connect(m_display, &QCheckBox::toggled, device,
            [device](bool on) { device->SetDisplay(on ? QStringLiteral("on") : QStringLiteral("off")); });
    connect(device, &DeviceStandIn::changed, this, &DeviceWindow::showState);
    connect(device, &DeviceStandIn::keysWanted, this, &DeviceWindow::showAgain);
    connect(device, &DeviceStandIn::keysFree, this, &DeviceWindow::stopStayingOnTop);
    showState();
    // Small enough for the strip with any frame around it.
    setMaximumSize(QSize(DeskPlaces::phoneKeysWidth, DeskPlaces::phoneKeysHeight).shrunkBy(DeskPlaces::frameAllowance()));
    // Placed before it has a window of its own: then the position is the
    // frame's, and the window manager puts the title bar at the screen's top
    // edge, whatever its height. The frame's width is not known yet; room is
    // kept for it until the window is on the screen.
    adjustSize();
    const QRect strip = DeskPlaces::phoneKeys(screen()->availableGeometry());
    const QMargins frame = DeskPlaces::frameAllowance();
    move(strip.right() - (width() + frame.left() + frame.right()) + 1, strip.top());
}

void DeviceWindow::showAgain()
{
    // No window of the program, placed wherever the window manager likes,
    // covers the keys while they take a picture.
    setStaysOnTop(true);
    showNormal();
    raise();
}

void DeviceWindow::stopStayingOnTop()
{
    setStaysOnTop(false);
}

void DeviceWindow::setStaysOnTop(bool onTop)
{
    const Qt::WindowFlags flags =
        onTop ? windowFlags() | Qt::WindowStaysOnTopHint : windowFlags() & ~Qt::WindowStaysOnTopHint;
    if (flags == windowFlags())
        return;
    // Told to the window as it is: setWindowFlags() would hide it and have
    // the window manager place it anew, out of its corner.
    overrideWindowFlags(flags);
    if (windowHandle())
        windowHandle()->setFlags(flags);
}

void DeviceWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_placed && windowHandle())
        windowHandle()->installEventFilter(this);
}

bool DeviceWindow::eventFilter(QObject* object, QEvent* event)
{
    if (object == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed() && !m_placed) {
        m_placed = true;
        windowHandle()->removeEventFilter(this);
        moveToTheEdge();
    }
    return QWidget::eventFilter(object, event);
}

void DeviceWindow::moveToTheEdge()
{
    // In the screen's top right corner, in the strip the program's camera
    // window leaves free, rather than over the middle of its windows: on the
    // screen, the frame is known, and the window goes right up to the
    // screen's edge. A frame that is not known yet (one that does not hold
    // the window) leaves the window where it is.
    const QRect frame = frameGeometry();
    if (!frame.contains(geometry()))
        return;
    const QRect strip = DeskPlaces::phoneKeys(screen()->availableGeometry());
    move(strip.right() - frame.width() + 1, frame.top());
}

void DeviceWindow::closeEvent(QCloseEvent* event)
{
    // Ending here would leave the program's camera without keys, lens cover
    // and display, with no word in the camera window: the next camera window
    // brings the window back, as a desktop's task bar does.
    event->ignore();
    showMinimized();
}

void DeviceWindow::showState()
{
    // Changes made over the bus show here without being sent again.
    const QSignalBlocker coverBlocker(m_cover);
    const QSignalBlocker displayBlocker(m_display);
    m_cover->setChecked(m_device->coverOpen());
    m_display->setChecked(m_device->displayState() == QLatin1String("on"));
}
