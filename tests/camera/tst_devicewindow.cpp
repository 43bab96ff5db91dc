#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

#include "platform/deskplaces.h"
#include "platform/device/devicestandin.h"
#include "platform/device/devicewindow.h"

// The "Phone keys" window of the device stand-in, on its own (no bus).
class TestDeviceWindow : public QObject {
    Q_OBJECT

private slots:
    void closingKeepsTheStandInRunning();
    void standsBesideTheProgramNotOverIt();

private:
    QTemporaryDir dir;
};

void TestDeviceWindow::closingKeepsTheStandInRunning()
{
    DeviceStandIn device(dir.filePath("cover"), true, true);
    DeviceWindow window(&device);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    // The camera windows need the stand-in: closing only puts it aside.
    QVERIFY(!window.close());
    QVERIFY(window.isMinimized());
    QVERIFY(window.isVisible());
    QCoreApplication::processEvents();
    QCOMPARE(lastClosed.size(), 0);
    // And it comes back as it was.
    window.showNormal();
    QVERIFY(!window.isMinimized());
}

void TestDeviceWindow::standsBesideTheProgramNotOverIt()
{
    DeviceStandIn device(dir.filePath("cover"), true, true);
    DeviceWindow window(&device);
    // Not kept above the program's notices and menus.
    QVERIFY(!(window.windowFlags() & Qt::WindowStaysOnTopHint));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // In the top right corner of the screen, not in its middle, within the
    // strip the camera window leaves free.
    const QRect free = window.screen()->availableGeometry();
    QTRY_COMPARE(window.frameGeometry().topRight(), free.topRight());
    QVERIFY(DeskPlaces::phoneKeys(free).contains(window.frameGeometry()));
    // And the keys have the room they ask for there.
    QVERIFY(window.width() >= window.sizeHint().width());
    QVERIFY(window.height() >= window.sizeHint().height());
}

QTEST_MAIN(TestDeviceWindow)
#include "tst_devicewindow.moc"
