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
    void neverTakesTheActivation();
    void cameraAskingForTheKeysShowsThemAgain();
    void staysAboveWhileACameraWindowShows_data();
    void staysAboveWhileACameraWindowShows();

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

namespace
{

bool staysOnTop(DeviceWindow& window)
{
    return window.windowFlags().testFlag(Qt::WindowStaysOnTopHint) ||
           (window.windowHandle() && window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}

} // namespace

void TestDeviceWindow::neverTakesTheActivation()
{
    DeviceStandIn device(dir.filePath("cover"), true, true);
    DeviceWindow window(&device);
    // A small tool window, which never takes the activation from the camera
    // window; with no camera window open, other windows may come over it.
    QCOMPARE(window.windowType(), Qt::Tool);
    QVERIFY(window.windowFlags() & Qt::WindowDoesNotAcceptFocus);
    QVERIFY(window.testAttribute(Qt::WA_ShowWithoutActivating));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Shown, it stays what it was made.
    QCOMPARE(window.windowHandle()->flags() & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(window.windowHandle()->flags() & Qt::WindowDoesNotAcceptFocus);
    QVERIFY(!staysOnTop(window));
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

void TestDeviceWindow::staysAboveWhileACameraWindowShows_data()
{
    // The stand-in's calls in order, "show" for a camera window asking for
    // the keys, "gone" for one that goes; whether the keys stay above the
    // others after each.
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QList<bool>>("onTop");
    QTest::newRow("one camera window") << QStringList{"show", "gone"} << QList<bool>{true, false};
    QTest::newRow("opened again") << QStringList{"show", "gone", "show", "gone"}
                                  << QList<bool>{true, false, true, false};
    // A second camera window closes the first, which goes before the second
    // asks; and a program whose first window was still open.
    QTest::newRow("second replaces the first") << QStringList{"show", "gone", "show"} << QList<bool>{true, false, true};
    QTest::newRow("two open at once") << QStringList{"show", "show", "gone", "gone"}
                                      << QList<bool>{true, true, true, false};
    // A window that never asked leaves the keys as they are.
    QTest::newRow("gone without asking") << QStringList{"gone", "show", "gone", "gone"}
                                         << QList<bool>{false, true, false, false};
}

void TestDeviceWindow::staysAboveWhileACameraWindowShows()
{
    QFETCH(QStringList, calls);
    QFETCH(QList<bool>, onTop);
    DeviceStandIn device(dir.filePath("cover"), true, true);
    DeviceWindow window(&device);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(DeskPlaces::phoneKeys(window.screen()->availableGeometry()).contains(window.frameGeometry()));
    const QRect placed = window.frameGeometry();
    QVERIFY(!staysOnTop(window));
    for (int i = 0; i < calls.size(); ++i) {
        QMetaObject::invokeMethod(&device, calls.at(i) == "show" ? "ShowKeys" : "CameraGone");
        QCoreApplication::processEvents();
        const QByteArray step = QByteArray::number(i) + ": " + calls.at(i).toLatin1();
        QVERIFY2(staysOnTop(window) == onTop.at(i), step.constData());
        QVERIFY2(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint) ==
                     window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint),
                 step.constData());
        QCOMPARE(device.cameraShowing(), onTop.at(i));
        // Shown all the while, where it was: letting other windows over it
        // neither hides it nor has it placed anew.
        QVERIFY2(window.isVisible() && !window.isMinimized(), step.constData());
        QCOMPARE(window.frameGeometry(), placed);
    }
}

QTEST_MAIN(TestDeviceWindow)
#include "tst_devicewindow.moc"
