#include "stillcam/stillcam.h"

#include <QCloseEvent>
#include <QDBusInterface>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QTextStream>
#include <QVBoxLayout>

#include <unistd.h>

#include "platform/cameramanager.h"
#include "platform/commandrunner.h"
#include "platform/deskplaces.h"
#include "platform/lenscover.h"
#include "platform/windowattributes.h"

namespace {

const char* const halService = "org.freedesktop.Hal";
const char* const halInterface = "org.freedesktop.Hal.Device";
const char* const launchKeyPath = "/org/freedesktop/Hal/devices/platform_cam_launch";
const char* const focusKeyPath = "/org/freedesktop/Hal/devices/platform_cam_focus";
const char* const lensCoverPath = "/org/freedesktop/Hal/devices/platform_cam_shutter";

const char* const mceService = "com.nokia.mce";

} // namespace

QPointer<StillCam> StillCam::instance;
bool StillCam::capturing = false;
bool StillCam::focusStartDone = false;

QDBusConnection StillCam::systemBusConnection()
{
    // Made on first use rather than before the program starts: the bus
    // address may be set by then, and Qt wants its application object first.
    static QDBusConnection connection = QDBusConnection::systemBus();
    return connection;
}

StillCam::StillCam(QString path, QWidget* parent)
    : QWidget(parent), path(nullptr), frameColour(Qt::white), messageLabel(nullptr), layout(nullptr), manager(nullptr),
      mce(nullptr), colourKey(0), paused(false), closed(false), keysShown(false), cameraNotice(nullptr)
{
    setWindowTitle(tr("Take an Image."));
    installEventFilter(this);
    // One camera window at a time: the earlier one's picture path is no
    // longer the one its form keeps, so a picture taken there would be lost.
    if (instance)
        instance->close();
    instance = this;
    // The platform's own camera program lets go of the camera.
    runDsmetool(QStringLiteral("-k"));
    Property::registerTypes();

    const QByteArray local = path.toLocal8Bit();
    this->path = new char[local.size() + 1];
    qstrcpy(this->path, local.constData());
    frameColour = Qt::white;

    QDBusConnection hal = QDBusConnection::systemBus();
    hal.connect(QString(), launchKeyPath, halInterface, QStringLiteral("PropertyModified"), this,
                SLOT(shutter_released(int, QList<Property>)));
    hal = QDBusConnection::systemBus();
    hal.connect(QString(), focusKeyPath, halInterface, QStringLiteral("PropertyModified"), this,
                SLOT(focus_locked(int, QList<Property>)));
    hal = QDBusConnection::systemBus();
    hal.connect(QString(), lensCoverPath, halInterface, QStringLiteral("PropertyModified"), this,
                SLOT(cam_shutter(int, QList<Property>)));

    QDBusConnection bus = systemBusConnection();
    mce = new QDBusInterface(mceService, QStringLiteral("/com/nokia/mce/request"),
                             QStringLiteral("com.nokia.mce.request"), bus, this);
    bus.connect(mceService, QStringLiteral("/com/nokia/mce/signal"), QStringLiteral("com.nokia.mce.signal"),
                QStringLiteral("display_status_ind"), this, SLOT(displayStateChanged(QDBusMessage)));
    mce->callWithCallback(QStringLiteral("get_display_status"), {}, this, SLOT(setDisplayState(QString)),
                          SLOT(displayStateError(QDBusError)));

    setupCamera();

    focusStartDone = true;
    if (coverOpen()) {
        focusStartDone = false;
    } else {
        layout = new QVBoxLayout(this);
        messageLabel = new QLabel;
        messageLabel->setTextFormat(Qt::RichText);
        messageLabel->setAlignment(Qt::AlignCenter);
        messageLabel->setText(
            tr("<font size=10><b> <p align='center'> Please open the shutter </p> </b></font>"));
        layout->addWidget(messageLabel);
    }
    if (!manager->isBuilt()) {
        // Without a camera the window would stay dark without a word.
        if (!layout)
            layout = new QVBoxLayout(this);
        cameraNotice = new QLabel(manager->problem());
        // Dark words on a light panel of their own: the window around it
        // is dark while the cover is open and light while it is closed.
        QPalette panel = cameraNotice->palette();
        panel.setColor(QPalette::Window, Qt::white);
        panel.setColor(QPalette::WindowText, Qt::black);
        panel.setColor(QPalette::Text, Qt::black);
        cameraNotice->setPalette(panel);
        cameraNotice->setAutoFillBackground(true);
        cameraNotice->setMargin(16);
        cameraNotice->setWordWrap(true);
        cameraNotice->setAlignment(Qt::AlignCenter);
        cameraNotice->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(cameraNotice, 0, Qt::AlignCenter);
    }
}

StillCam::~StillCam()
{
    // A window that goes with its opener is not closed first.
    releasePhoneKeys();
    stopViewfinder();
    runDsmetool(QStringLiteral("-t"));
    delete[] path;
    // The manager, a child of the window, goes with it and takes the whole
    // pipeline with it.
}

QSize StillCam::sizeHint() const
{
    return QSize(800, 600);
}

QSize StillCam::minimumSizeHint() const
{
    return QSize(800, 600);
}

QString StillCam::newPicturePath(const QString& userDir)
{
    return userDir + QLatin1Char('/') + QString::number(QDateTime::currentMSecsSinceEpoch())
           + QStringLiteral(".jpg");
}

StillCam* StillCam::openOn(const QString& path, QWidget* opener)
{
    StillCam* camera = new StillCam(path, opener);
    WindowAttributes::setStacked(camera);
    camera->setAttribute(Qt::WA_DeleteOnClose);
    camera->setWindowFlags(camera->windowFlags() | Qt::Window);
    connect(camera, &StillCam::done, camera, &QWidget::close);
    // Beside the Phone keys window, never over it: its keys take the picture.
    const QMargins frame = DeskPlaces::frameAllowance();
    const QRect place = DeskPlaces::camera(camera->screen()->availableGeometry(), camera->sizeHint().grownBy(frame));
    camera->move(place.topLeft());
    camera->resize(place.size().shrunkBy(frame));
    camera->show();
    camera->showPhoneKeys();
    return camera;
}

void StillCam::showPhoneKeys()
{
    // The desktop's stand-in for the phone's keys brings its window forward,
    // minimised or covered as it may be, and keeps it above the others while
    // the window is open: its Launch key takes the picture.
    keysShown = true;
    callPhoneKeys(QStringLiteral("ShowKeys"));
}

void StillCam::releasePhoneKeys()
{
    // Without a camera window the keys are no longer kept above the other
    // windows, whose title bars may lie under them.
    if (!keysShown)
        return;
    keysShown = false;
    callPhoneKeys(QStringLiteral("CameraGone"));
}

void StillCam::callPhoneKeys(const QString& method)
{
    // Where no stand-in serves the bus (the phone itself), the bus's error
    // reply is dropped.
    QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("org.mydovid.Device"), QStringLiteral("/org/mydovid/Device"),
                                       QStringLiteral("org.mydovid.Device"), method);
    call.setAutoStartService(false);
    systemBusConnection().send(call);
}

void StillCam::setupCamera()
{
    manager = new CameraManager(this);
    colourKey = 1;
    manager->build(&colourKey);
    showFocusFrame();
    connect(manager, &CameraManager::captureStarted, this, [this] { startCapture(manager, this); });
    connect(manager, &CameraManager::captureEnded, this, [this] { endCapture(manager, this); });
    connect(manager, &CameraManager::pictureDone, this,
            [this](const QString& fileName) { captureDone(manager, fileName, this); });
    manager->setMode(1);
    setFlashMode(1);
    setAspectRatioResolution(1, 1);
    manager->setExposureMode(2);
    manager->setFocusMode(16, true);
    manager->setZoom(3.0);
    capturing = false;
    setPreviewMode(false);
}

void StillCam::showFocusFrame()
{
    // Where the viewfinder covers the window's own painting, it draws the
    // frame itself, at the place the window paints it on the phone's screen.
    manager->setFocusFrame(QRect(375, 165, 100, 75), QSize(800, 480), QColor(frameColour));
}

void StillCam::setFlashMode(int mode)
{
    manager->setFlashMode(mode);
}

void StillCam::setAspectRatioResolution(int aspectRatio, int resolution)
{
    manager->setAspectRatioResolution(aspectRatio, resolution);
}

void StillCam::setPreviewMode(bool preview)
{
    manager->setPreviewMode(preview ? 1 : 2);
}

void StillCam::startViewfinder()
{
    manager->play(winId());
}

void StillCam::stopViewfinder()
{
    manager->stop();
}

void StillCam::runDsmetool(const QString& option)
{
    CommandRunner::execute(QStringLiteral("/usr/sbin/dsmetool"), {option, QStringLiteral("/usr/bin/camera-ui")});
}

void StillCam::getPicture()
{
    manager->captureStill(QString::fromLocal8Bit(path));
}

void StillCam::startCapture(CameraManager* manager, void* window)
{
    (void)manager;
    (void)window;
}

void StillCam::endCapture(CameraManager* manager, void* window)
{
    (void)manager;
    (void)window;
}

void StillCam::captureDone(CameraManager* manager, const QString& fileName, void* window)
{
    (void)fileName;
    (void)window;
    capturing = false;
    // Leaves the picture in view for a moment before the window goes.
    sleep(1);
    manager->stop();
    // The window whose camera took the picture, which need not be the one
    // built last; a camera of no window reaches nobody.
    if (auto* owner = qobject_cast<StillCam*>(manager->parent()))
        owner->completed();
}

void StillCam::completed()
{
    emit done();
}

void StillCam::paintEvent(QPaintEvent* event)
{
    (void)event;
    if (!coverOpen() || paused)
        return;
    QPainter painter(this);
    painter.save();
    // The viewfinder sink shows its picture where the window has this colour.
    painter.fillRect(0, 0, width(), height(),
                     QColor((colourKey >> 16) & 0xFF, (colourKey >> 8) & 0xFF, colourKey & 0xFF, 255));
    // Without a camera there is no picture to frame.
    if (manager->isBuilt()) {
        painter.setPen(QColor(frameColour));
        painter.drawRect(375, 165, 100, 75);
    }
    painter.restore();
}

void StillCam::closeEvent(QCloseEvent* event)
{
    stopViewfinder();
    runDsmetool(QStringLiteral("-t"));
    closed = true;
    releasePhoneKeys();
    event->accept();
}

std::optional<bool> StillCam::deviceState(const QString& devicePath)
{
    QDBusInterface device(halService, devicePath, halInterface, QDBusConnection::systemBus());
    const QDBusMessage reply = device.call(QStringLiteral("GetProperty"), QStringLiteral("button.state.value"));
    // No answer, an error or an empty one changes nothing.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    QVariant value = reply.arguments().first();
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value.toBool();
}

void StillCam::shutter_released(int count, QList<Property> properties)
{
    (void)count;
    (void)properties;
    const std::optional<bool> pressed = deviceState(launchKeyPath);
    if (!pressed || !*pressed)
        return;
    capturing = true;
    getPicture();
}

void StillCam::focus_locked(int count, QList<Property> properties)
{
    (void)count;
    (void)properties;
    const std::optional<bool> pressed = deviceState(focusKeyPath);
    if (!pressed)
        return;
    frameColour = *pressed ? Qt::green : Qt::white;
    showFocusFrame();
    repaint();
    lockFocus(*pressed);
}

void StillCam::cam_shutter(int count, QList<Property> properties)
{
    (void)count;
    (void)properties;
    const std::optional<bool> closed = deviceState(lensCoverPath);
    if (!closed)
        return;
    if (*closed) {
        stopViewfinder();
        close();
        return;
    }
    if (messageLabel)
        messageLabel->hide();
    startViewfinder();
}

void StillCam::lockFocus(bool lock)
{
    if (capturing)
        return;
    if (!focusStartDone) {
        startViewfinder();
        focusStartDone = true;
    }
    manager->setFocusLock(lock);
}

bool StillCam::coverOpen()
{
    QFile* file = new QFile(LensCover::stateFilePath());
    QString word;
    if (file->open(QIODevice::ReadOnly)) {
        QTextStream stream(file);
        stream >> word;
    }
    file->close();
    delete file;
    return word == QLatin1String("open");
}

void StillCam::setDisplayState(QString state)
{
    if (state == QLatin1String("on")) {
        if (coverOpen())
            startViewfinder();
    } else if (state == QLatin1String("off")) {
        stopViewfinder();
    }
}

void StillCam::displayStateChanged(QDBusMessage message)
{
    const QList<QVariant> arguments = message.arguments();
    // A signal without its text says nothing about the display.
    if (arguments.isEmpty() || arguments.first().metaType() != QMetaType::fromType<QString>())
        return;
    setDisplayState(arguments.first().toString());
}

void StillCam::displayStateError(QDBusError error)
{
    (void)error;
}

bool StillCam::eventFilter(QObject* object, QEvent* event)
{
    if (object != this || event->type() != QEvent::ActivationChange)
        return QWidget::eventFilter(object, event);
    // A window being closed loses its activation too; closing has stopped the
    // viewfinder and let go of the camera already.
    if (closed)
        return true;
    if (!isActiveWindow()) {
        paused = true;
        runDsmetool(QStringLiteral("-t"));
        stopViewfinder();
        repaint();
    } else if (paused) {
        paused = false;
        runDsmetool(QStringLiteral("-k"));
        startViewfinder();
    }
    return true;
}
