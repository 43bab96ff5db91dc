// mydovid-device: the phone's camera keys, lens cover and display service for
// My Dovid on a desktop. Start it on the bus the program uses
// (DBUS_SYSTEM_BUS_ADDRESS) before the program.

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>

#include <memory>

#include "platform/device/devicestandin.h"
#include "platform/device/devicewindow.h"
#include "platform/lenscover.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mydovid-device"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The phone's camera keys, lens cover and display on a desktop bus."));
    parser.addHelpOption();
    const QCommandLineOption coverFile(QStringLiteral("cover-file"),
                                       QStringLiteral("The lens cover's state file (default: DOVID_LENS_COVER_FILE, "
                                                      "else the phone's)."),
                                       QStringLiteral("path"), LensCover::stateFilePath());
    const QCommandLineOption cover(QStringLiteral("cover"), QStringLiteral("The lens cover at start: open or closed."),
                                   QStringLiteral("state"), QStringLiteral("open"));
    // Not "--display": Qt's X11 platform takes that for the X display.
    const QCommandLineOption display(QStringLiteral("display-state"), QStringLiteral("The display at start: on or off."),
                                     QStringLiteral("state"), QStringLiteral("on"));
    const QCommandLineOption hidden(QStringLiteral("no-window"), QStringLiteral("Serve the bus without a window."));
    parser.addOptions({coverFile, cover, display, hidden});
    parser.process(app);

    QTextStream err(stderr);
    const QString coverState = parser.value(cover);
    const QString displayState = parser.value(display);
    if ((coverState != QLatin1String("open") && coverState != QLatin1String("closed"))
        || (displayState != QLatin1String("on") && displayState != QLatin1String("off"))) {
        err << "mydovid-device: --cover takes open or closed, --display-state on or off\n";
        return 2;
    }

    DeviceStandIn device(parser.value(coverFile), coverState == QLatin1String("open"),
                         displayState == QLatin1String("on"));
    QString error;
    if (!device.start(&error)) {
        err << "mydovid-device: " << error << '\n';
        return 1;
    }
    // Without its window, nothing of the stand-in shows: a camera window
    // asking for the keys finds none to bring forward.
    std::unique_ptr<DeviceWindow> window;
    if (!parser.isSet(hidden)) {
        window = std::make_unique<DeviceWindow>(&device);
        window->show();
    }
    return app.exec();
}
