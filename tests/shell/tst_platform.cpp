/*
 * Checks the desktop's window helpers and camera start-up helper, each test building its own
 * widgets. WindowAttributes gives a widget with no chosen size an 800×480 size when it is marked
 * landscape or stacked, and keeps a size already chosen. Stacking also turns a child widget into
 * its own window. DigiCamFramework::init must leave argc and argv as they were, and
 * DisplayChoice::preferX11 is driven through the DISPLAY and QT_QPA_PLATFORM environment
 * variables, which the test puts back afterwards.
 */
#include <QTest>
#include <QWidget>

#include "platform/digicamframework.h"
#include "platform/displaychoice.h"
#include "platform/windowattributes.h"

// The desktop's stand-ins for the phone's window attributes and camera
// framework start-up.
class TestPlatform : public QObject {
    Q_OBJECT

private slots:
    void landscapeGivesPhoneShapeOnce();
    void stackedWindowStaysOverItsOpener();
    void stackedWindowTakesTheScreen();
    void cameraStartLeavesArgumentsAlone();
    void xDisplayIsPreferred_data();
    void xDisplayIsPreferred();
};

void TestPlatform::landscapeGivesPhoneShapeOnce()
{
    QWidget fresh;
    QVERIFY(!WindowAttributes::isLandscape(&fresh));
    WindowAttributes::setLandscape(&fresh);
    QVERIFY(WindowAttributes::isLandscape(&fresh));
    QCOMPARE(fresh.size(), QSize(800, 480));

    // A size already chosen is the user's and stays.
    QWidget sized;
    sized.resize(300, 200);
    WindowAttributes::setLandscape(&sized);
    QCOMPARE(sized.size(), QSize(300, 200));
}

void TestPlatform::stackedWindowStaysOverItsOpener()
{
    QWidget opener;
    auto* opened = new QWidget(&opener);
    QVERIFY(!opened->isWindow());
    WindowAttributes::setStacked(opened);
    QVERIFY(WindowAttributes::isStacked(opened));
    QVERIFY(opened->isWindow());
    // The parent is kept, so the new window stays tied to its opener and is deleted with it.
    QCOMPARE(opened->parentWidget(), &opener);
    // Only the widget passed is marked, not its parent.
    QVERIFY(!WindowAttributes::isStacked(&opener));
}

void TestPlatform::stackedWindowTakesTheScreen()
{
    QWidget opener;
    // A widget that hints at almost nothing, like the add hub's tiles.
    auto* small = new QWidget(&opener);
    WindowAttributes::setStacked(small);
    QCOMPARE(small->size(), QSize(800, 480));

    // One that needs more than the screen is not cut down to it.
    auto* large = new QWidget(&opener);
    large->setMinimumSize(900, 300);
    WindowAttributes::setStacked(large);
    // The minimum width of 900 wins over the screen's 800, while the height of 300 is raised to
    // the screen's 480.
    QCOMPARE(large->size(), QSize(900, 480));

    // A size already chosen stays.
    auto* sized = new QWidget(&opener);
    sized->resize(300, 200);
    WindowAttributes::setStacked(sized);
    QCOMPARE(sized->size(), QSize(300, 200));
}

void TestPlatform::cameraStartLeavesArgumentsAlone()
{
    char program[] = "mydovid";
    char option[] = "-style";
    char value[] = "fusion";
    // The null entry ends the vector as argv's does, and count does not include it.
    char* args[] = {program, option, value, nullptr};
    int count = 3;
    char** vector = args;
    DigiCamFramework::init(&count, &vector);
    QVERIFY(DigiCamFramework::isInitialised());
    QCOMPARE(count, 3);
    // The pointer itself must be unchanged, not just the count, so no argument was removed or
    // moved.
    QCOMPARE(vector, args);
    QCOMPARE(QByteArray(vector[1]), QByteArray("-style"));
}

void TestPlatform::xDisplayIsPreferred_data()
{
    // A null text is a variable that is not set.
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<QByteArray>("chosen");
    // With an X display named and no platform chosen, xcb is chosen; an empty or unset display
    // leaves the platform unset.
    QTest::newRow("Wayland session with XWayland") << QByteArray(":0") << QByteArray() << QByteArray("xcb");
    QTest::newRow("platform set empty") << QByteArray(":1") << QByteArray("") << QByteArray("xcb");
    QTest::newRow("user's choice stays") << QByteArray(":0") << QByteArray("wayland") << QByteArray("wayland");
    QTest::newRow("no X display") << QByteArray() << QByteArray() << QByteArray();
    QTest::newRow("empty X display") << QByteArray("") << QByteArray() << QByteArray();
}

void TestPlatform::xDisplayIsPreferred()
{
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, platform);
    QFETCH(QByteArray, chosen);
    const QByteArray oldDisplay = qgetenv("DISPLAY");
    const QByteArray oldPlatform = qgetenv("QT_QPA_PLATFORM");
    // A null value unsets the variable, while an empty non-null value sets it to the empty string,
    // which the "platform set empty" row needs.
    auto set = [](const char* name, const QByteArray& value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    set("DISPLAY", display);
    set("QT_QPA_PLATFORM", platform);
    DisplayChoice::preferX11();
    // Read before the environment is put back below, since putting it back would hide the result.
    const bool isSet = qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
    const QByteArray result = qgetenv("QT_QPA_PLATFORM");
    set("DISPLAY", oldDisplay.isEmpty() ? QByteArray() : oldDisplay);
    set("QT_QPA_PLATFORM", oldPlatform);
    // isSet tells an unset variable from one set to empty, which the value from qgetenv alone
    // cannot.
    QCOMPARE(isSet, !chosen.isNull());
    QCOMPARE(result, chosen.isNull() ? QByteArray() : chosen);
}

QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
