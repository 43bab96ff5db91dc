/*
 * Starts the program: prepares the application and its names, builds and shows the main window,
 * whose constructor runs the whole start-up, and runs the event loop.
 */
#include <QApplication>

#include "mainwidget.h"
#include "platform/digicamframework.h"
#include "platform/displaychoice.h"
#include "platform/windowattributes.h"

int main(int argc, char** argv)
{
    // Runs before QApplication is built, while Qt can still choose its platform.
    DisplayChoice::preferX11();
    QApplication app(argc, argv);
    DigiCamFramework::init(&argc, &argv);
    QApplication::setAttribute(Qt::AA_NativeWindows);
    QApplication::setApplicationName(QStringLiteral("My Dovid"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    QApplication::setOrganizationName(QStringLiteral("Quill Foxes"));

    // The start-up inside the constructor may end the process.
    MainWidget window;
    WindowAttributes::setLandscape(&window);
    WindowAttributes::setStacked(&window);
    window.show();
    return app.exec();
}
