#include <QtTest>
#include <QWidget>

#include "platform/digicamframework.h"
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
    QCOMPARE(opened->parentWidget(), &opener);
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
    char* args[] = {program, option, value, nullptr};
    int count = 3;
    char** vector = args;
    DigiCamFramework::init(&count, &vector);
    QVERIFY(DigiCamFramework::isInitialised());
    QCOMPARE(count, 3);
    QCOMPARE(vector, args);
    QCOMPARE(QByteArray(vector[1]), QByteArray("-style"));
}

QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
