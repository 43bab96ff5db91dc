#include "platform/device/devicewindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "platform/deskplaces.h"
#include "platform/device/devicestandin.h"

DeviceWindow::DeviceWindow(DeviceStandIn* device, QWidget* parent)
    : QWidget(parent), m_device(device), m_placed(false)
{
    setWindowTitle(tr("Phone keys"));
    // The keys are pressed while the camera window is in front: taking the
    // activation from it would pause its viewfinder, as on the phone when
    // another window comes up. So this window never takes it. It is not kept
    // above the others either: the program's notices and menus must show.
    setWindowFlags(windowFlags() | Qt::WindowDoesNotAcceptFocus);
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
    showState();
    // Small enough for the strip with any frame around it.
    setMaximumSize(QSize(DeskPlaces::phoneKeysWidth, DeskPlaces::phoneKeysHeight).shrunkBy(DeskPlaces::frameAllowance()));
}

void DeviceWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_placed)
        return;
    m_placed = true;
    // In the screen's top right corner, in the strip the program's camera
    // window leaves free, rather than over the middle of its windows.
    const QRect strip = DeskPlaces::phoneKeys(screen()->availableGeometry());
    move(strip.right() - frameGeometry().width() + 1, strip.top());
}

void DeviceWindow::closeEvent(QCloseEvent* event)
{
    // Ending here would leave the program's camera without keys, lens cover
    // and display, with no word in the camera window: the desktop's task bar
    // brings the window back.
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
