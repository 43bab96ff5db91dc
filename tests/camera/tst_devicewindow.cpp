#include <QApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include "platform/deskplaces.h"
#include "platform/device/devicestandin.h"
#include "platform/device/devicewindow.h"

// The "Phone keys" window of the device stand-in, on its own (no bus).
class TestDeviceWindow : public QObject {
    Q_OBJECT

private slots:
    void closingKeepsTheStandInRunning();
    void standsBesideTheProgramNotOverIt();
    void staysAboveWithoutTakingTheActivation();
    void cameraAskingForTheKeysShowsThemAgain();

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

void TestDeviceWindow::staysAboveWithoutTakingTheActivation()
{
    DeviceStandIn device(dir.filePath("cover"), true, true);
    DeviceWindow window(&device);
    // A small tool window kept above the program's windows, which never
    // takes the activation from the camera window.
    QCOMPARE(window.windowType(), Qt::Tool);
    QVERIFY(window.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(window.windowFlags() & Qt::WindowDoesNotAcceptFocus);
    QVERIFY(window.testAttribute(Qt::WA_ShowWithoutActivating));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Shown, it stays what it was made.
    QCOMPARE(window.windowHandle()->flags() & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(window.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
    // All of it on the screen.
    QVERIFY(window.screen()->availableGeometry().contains(window.frameGeometry()));
}

void TestDeviceWindow::cameraAskingForTheKeysShowsThemAgain()
{
    DeviceStandIn device(dir.filePath("cover"), true, true);
    DeviceWindow window(&device);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect placed = window.frameGeometry();
    // Closed, then a camera window opens and asks for its keys (the call it
    // sends over the bus).
    QVERIFY(!window.close());
    QTRY_VERIFY(window.isMinimized());
    QMetaObject::invokeMethod(&device, "ShowKeys");
    QTRY_VERIFY(!window.isMinimized());
    QVERIFY(window.isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Where it was.
    QCOMPARE(window.frameGeometry(), placed);
}

QTEST_MAIN(TestDeviceWindow)
#include "tst_devicewindow.moc"
