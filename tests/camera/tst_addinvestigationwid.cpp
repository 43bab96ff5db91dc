/*
 * Tests the investigation add form: its grid layout and type list, what SAVE writes (item XML,
 * index keys, counter), its refusal of empty details, the report path set when a camera window
 * completes, and RESET. It also covers how the hub and the edit form open cameras. initTestCase
 * starts the private bus before anything opens the system bus, selects the test camera source and
 * replaces the command runner. Each test builds its own TestHome and user folder, finds camera
 * windows as direct StillCam children of the form, and closes or deletes them before the form
 * goes. reportOnlyWithAPicture also starts the device program and takes a real picture through its
 * launch key.
 */
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <QTest>

#include "adddetails/additemwidget.h"
#include "fileutil.h"
#include "formprobe.h"
#include "indexfile.h"
#include "platform/cameramanager.h"
#include "platform/commandrunner.h"
#include "platform/windowattributes.h"
#include "picturetaking.h"
#include "privatebus.h"
#include "stillcam/stillcam.h"
#include "testhome.h"
#include "records/investigation.h"
#include "records/xinvestigation.h"
#include "search-engine/indexitem.h"
#include "ui/Investigation/add/addinvestigationwid.h"
#include "ui/Investigation/edit/editinvestigationwid.h"
#include "ui/Investigation/display/displayreportsdialog.h"

using namespace FormProbe;

// The investigation add form: its fields, the report picture path made at the
// tap of "Capture image/video", the camera window it opens, and its save
// checked on disk. The camera windows run on a private bus, most of them with
// no device stand-in, so they take no picture; where one stands in for the
// phone's keys, its launch key takes a picture of the test source.
class TestAddInvestigationWid : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void layoutAndTypes();
    void savesWithoutCaptureAnEmptyReport();
    void typeIsTheRow_data();
    void typeIsTheRow();
    void refusesEmptyDetails();
    void captureOpensTheCameraOnANewPath();
    void twoTapsGiveTwoPaths();
    void reportOnlyWithAPicture_data();
    void reportOnlyWithAPicture();
    void resetClearsEverythingAndThePath();
    void hubShowsTheFormAndTakesItsCamerasAlong();
    void editFormOpensTheCameraTheSameWay();
    void pictureNoSaveStoredGoes_data();
    void pictureNoSaveStoredGoes();

private:
    PrivateBus bus;
};

namespace {

// Null when the form's layout is not a grid; callers dereference the result, so the tested forms
// must use a QGridLayout.
QGridLayout* gridOf(QWidget* form)
{
    return qobject_cast<QGridLayout*>(form->layout());
}

QWidget* cell(QWidget* form, int row, int column)
{
    // An empty grid position has no item, so the result is null.
    QLayoutItem* item = gridOf(form)->itemAtPosition(row, column);
    return item ? item->widget() : nullptr;
}

QString text(QWidget* widget)
{
    // Labels and push buttons are the only widgets whose text is read; any other widget gives an
    // empty string.
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* push = qobject_cast<QPushButton*>(widget))
        return push->text();
    return QString();
}

void click(QWidget* form, const QString& name)
{
    // The QVERIFY2 names the missing button, but it returns only from this helper, so the calling
    // test goes on after the failure is logged.
    QPushButton* push = button(form, name);
    QVERIFY2(push, qPrintable(name));
    QTest::mouseClick(push, Qt::LeftButton);
}

QList<StillCam*> camerasOf(QWidget* form)
{
    // Direct children only, so cameras inside nested widgets are not counted.
    return form->findChildren<StillCam*>(Qt::FindDirectChildrenOnly);
}

void closeCameras(QWidget* form)
{
    // Cameras set to delete on close are deleted later by the event loop, so the list is polled
    // until it is empty.
    for (StillCam* camera : camerasOf(form))
        camera->close();
    QTRY_VERIFY(camerasOf(form).isEmpty());
}

// The text of one element of an item file, found by its name.
QString element(const QString& file, const QString& name)
{
    const QString xml = QString::fromUtf8(TestFiles::read(file));
    // The match is greedy and the dot also matches newlines, so multi-line text such as details is
    // captured whole; a missing element gives an empty string.
    const QRegularExpression pattern(QStringLiteral("<%1>(.*)</%1>").arg(name),
                                     QRegularExpression::DotMatchesEverythingOption);
    return pattern.match(xml).captured(1);
}

} // namespace

void TestAddInvestigationWid::initTestCase()
{
    // Set before the bus and any camera exist, so every camera made in these tests uses the test
    // source.
    qputenv("DOVID_CAMERA_SOURCE", "test");
    // Must run before anything opens the system bus, because the bus address is read from the
    // environment that start sets.
    QVERIFY(bus.start());
    // Every command run through CommandRunner reports exit code 0 without being run.
    CommandRunner::setRunner([](const QString&, const QStringList&) { return 0; });
}

void TestAddInvestigationWid::layoutAndTypes()
{
    TestHome home;
    // One second of margin on each side of construction brackets the form's initial date and time.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    AddInvestigationWid form(makeUserFolder(home.dataRoot()), nullptr);
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    QCOMPARE(gridOf(&form)->verticalSpacing(), 10);
    QCOMPARE(gridOf(&form)->rowCount(), 5);
    QCOMPARE(gridOf(&form)->columnCount(), 2);
    QCOMPARE(text(cell(&form, 0, 0)), QString("Date/Time"));
    QVERIFY(qobject_cast<QDateTimeEdit*>(cell(&form, 0, 1)));
    QCOMPARE(text(cell(&form, 1, 0)), QString("Type"));
    QVERIFY(qobject_cast<QComboBox*>(cell(&form, 1, 1)));
    QCOMPARE(text(cell(&form, 2, 0)), QString("Details"));
    QVERIFY(qobject_cast<QTextEdit*>(cell(&form, 2, 1)));
    QCOMPARE(text(cell(&form, 3, 0)), QString("Report"));
    QCOMPARE(text(cell(&form, 3, 1)), QString("Capture image/video"));
    QCOMPARE(text(cell(&form, 4, 0)), QString("SAVE"));
    QCOMPARE(text(cell(&form, 4, 1)), QString("RESET"));

    auto* types = form.findChild<QComboBox*>();
    const QStringList expected{"Angiography",
                               "Biopsy",
                               "Blood Test",
                               "Colonoscopy",
                               "CT",
                               "ECG",
                               "Echo Cardiography",
                               "Electro Encephalography (EEG)",
                               "Endoscopy",
                               "FNAC",
                               "Funduscopy",
                               "Holter Test",
                               "MRI",
                               "Sputum Test",
                               "Stool Test",
                               "Throat Swab",
                               "Treadmill",
                               "Urine Test",
                               "Ultrasonography (USG)",
                               "X-Ray",
                               "Other"};
    QStringList shown;
    for (int row = 0; row < types->count(); ++row)
        shown << types->itemText(row);
    QCOMPARE(shown, expected);
    QCOMPARE(types->currentIndex(), 0);
    const QDateTime now = form.findChild<QDateTimeEdit*>()->dateTime();
    // Accepts a shown time from 61 s before construction up to 1 s after it.
    QVERIFY(now >= before.addSecs(-60) && now <= after);
    QVERIFY(form.findChild<QTextEdit*>()->toPlainText().isEmpty());
    // With no capture yet, the report path is a null string, not merely an empty one.
    QVERIFY(form.reportPath().isNull());
}

void TestAddInvestigationWid::savesWithoutCaptureAnEmptyReport()
{
    TestHome home;
    // The counter starts at 6, so the save writes inv7.xml and raises the counter to 7.
    const QString folder = makeUserFolder(home.dataRoot(), {{"investigation", 6}});
    AddInvestigationWid form(folder, nullptr);
    form.show();
    form.findChild<QDateTimeEdit*>()->setDateTime(QDateTime(QDate(2021, 3, 9), QTime(8, 4, 5)));
    // Row 2 is Blood Test; the file stores the row number, 2.
    form.findChild<QComboBox*>()->setCurrentIndex(2);
    form.findChild<QTextEdit*>()->setPlainText("Haemoglobin low\nferritin high");
    click(&form, "SAVE");
    QVERIFY(form.isHidden());

    QCOMPARE(filesIn(folder), (QStringList{"index", "inv7.xml"}));
    QCOMPARE(TestFiles::read(folder + "/inv7.xml"),
             QByteArray("<investigation>\n <date>Tue Mar 9 2021</date>\n <time>08:04:05</time>\n <type>2</type>\n"
                        " <details>Haemoglobin low\nferritin high</details>\n <report></report>\n <linkedto/>\n"
                        "</investigation>\n"));
    QCOMPARE(counter(home.dataRoot(), "investigation"), QString("7"));

    // Keywords from both lines; only blanks part words.
    bool ok = false;
    const QList<IndexPair> pairs = readIndexFile(folder + "/index", &ok);
    QVERIFY(ok);
    QStringList keys;
    for (const IndexPair& pair : pairs) {
        keys << pair.key;
        QCOMPARE(pair.location, folder + "/inv7.xml");
        QCOMPARE(pair.julianDay, qint32(QDate(2021, 3, 9).toJulianDay()));
        // Every index entry points at the new file, carries the date as a Julian day and has kind
        // 4.
        QCOMPARE(pair.kind, quint8(4));
        QCOMPARE(pair.disease, QString());
        QVERIFY(!pair.diseaseNull);
    }
    keys.sort();
    // Keys come out lower-cased ("Haemoglobin" gives "haemoglobin"), and "low\nferritin" stays a
    // single key.
    QCOMPARE(keys, (QStringList{"haemoglobin", "high", "low\nferritin"}));

    // Read back, the empty report shows as no picture at all.
    Investigation stored;
    XInvestigation file(&stored, folder + "/inv7.xml");
    QVERIFY(file.read());
    DisplayReportsDialog report(stored.report());
    auto* label = report.findChild<QLabel*>();
    QVERIFY(label->text().contains("NO IMAGE"));
}

void TestAddInvestigationWid::typeIsTheRow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("stored");
    // The stored type is the row index as text, whatever the row's label; for example, row 12
    // (MRI) stores "12".
    QTest::newRow("first") << 0 << "0";
    QTest::newRow("MRI") << 12 << "12";
    QTest::newRow("X-Ray") << 19 << "19";
    QTest::newRow("Other") << 20 << "20";
}

void TestAddInvestigationWid::typeIsTheRow()
{
    QFETCH(int, row);
    QFETCH(QString, stored);
    TestHome home;
    const QString folder = makeUserFolder(home.dataRoot());
    AddInvestigationWid form(folder, nullptr);
    form.findChild<QComboBox*>()->setCurrentIndex(row);
    form.findChild<QTextEdit*>()->setPlainText("chest");
    // A fresh folder's counter is 0, so the first save writes inv1.xml.
    click(&form, "SAVE");
    QCOMPARE(element(folder + "/inv1.xml", "type"), stored);
}

void TestAddInvestigationWid::refusesEmptyDetails()
{
    TestHome home;
    const QString folder = makeUserFolder(home.dataRoot());
    AddInvestigationWid form(folder, nullptr);
    form.show();
    // A camera opened but never completed leaves no report, and SAVE still refuses because of the
    // empty details.
    click(&form, "Capture image/video");
    click(&form, "SAVE");
    click(&form, "SAVE");
    // A new message every time, so none is silenced.
    QCOMPARE(shownErrors(&form), (QStringList{"Please enter the details", "Please enter the details"}));
    QVERIFY(form.isVisible());
    QVERIFY(filesIn(folder).isEmpty());
    QCOMPARE(counter(home.dataRoot(), "investigation"), QString("0"));
    // The open camera is closed before the form is destroyed at the end of the scope.
    closeCameras(&form);
}

void TestAddInvestigationWid::captureOpensTheCameraOnANewPath()
{
    TestHome home;
    const QString folder = makeUserFolder(home.dataRoot());
    AddInvestigationWid form(folder, nullptr);
    form.show();
    // The picture name is a millisecond stamp taken at the tap, so it must fall between these two
    // readings.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    click(&form, "Capture image/video");
    const qint64 after = QDateTime::currentMSecsSinceEpoch();

    const QList<StillCam*> cameras = camerasOf(&form);
    QCOMPARE(cameras.size(), 1);
    // The QPointer becomes null once the window deletes itself, which is how the test sees the
    // window go.
    QPointer<StillCam> camera = cameras.first();
    QVERIFY(camera->isWindow());
    QVERIFY(camera->isVisible());
    QVERIFY(camera->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(WindowAttributes::isStacked(camera));
    // The form stays usable under the camera window.
    QVERIFY(form.isVisible());
    QVERIFY(button(&form, "SAVE")->isEnabled());
    // No picture yet, so no report yet.
    QVERIFY(form.reportPath().isNull());
    // The picture done, the window closes and goes, and its path is the report.
    camera->completed();
    QTRY_VERIFY(camera.isNull());

    const QString path = form.reportPath();
    // A positive integer with no leading zero followed by .jpg, for example 123456789.jpg.
    const QRegularExpression name(QStringLiteral("^([1-9][0-9]*)\\.jpg$"));
    QVERIFY(path.startsWith(folder + "/"));
    const QRegularExpressionMatch match = name.match(path.mid(folder.size() + 1));
    QVERIFY2(match.hasMatch(), qPrintable(path));
    const qint64 stamp = match.captured(1).toLongLong();
    QVERIFY(stamp >= before && stamp <= after);
}

void TestAddInvestigationWid::twoTapsGiveTwoPaths()
{
    TestHome home;
    const QString folder = makeUserFolder(home.dataRoot());
    AddInvestigationWid form(folder, nullptr);
    form.show();
    click(&form, "Capture image/video");
    camerasOf(&form).first()->completed();
    const QString first = form.reportPath();
    // The 5 ms wait makes the second tap's millisecond stamp differ from the first one's.
    QTest::qWait(5);
    click(&form, "Capture image/video");
    // The first window may not be deleted yet, so the newest window is taken as the last child.
    QPointer<StillCam> second = camerasOf(&form).last();
    second->completed();
    QTRY_VERIFY(second.isNull());
    QVERIFY(!first.isNull());
    QVERIFY(form.reportPath() != first);
    closeCameras(&form);

    form.findChild<QTextEdit*>()->setPlainText("xray");
    click(&form, "SAVE");
    // The save stores the latest path, not the first one.
    QCOMPARE(element(folder + "/inv1.xml", "report"), form.reportPath());
}

void TestAddInvestigationWid::reportOnlyWithAPicture_data()
{
    QTest::addColumn<bool>("picture");
    QTest::newRow("window closed without a picture") << false;
    QTest::newRow("picture taken") << true;
}

void TestAddInvestigationWid::reportOnlyWithAPicture()
{
    QFETCH(bool, picture);
    TestHome home;
    const QString folder = makeUserFolder(home.dataRoot());
    // The stand-in's keys take the picture, from the test source.
    DeviceProcess device;
    // Started before the form, so the device program's bus name already exists when the camera
    // starts.
    QVERIFY(device.start());
    // Points the camera at the device program's cover file; it is unset before saving, so later
    // tests do not see it.
    qputenv("DOVID_LENS_COVER_FILE", device.coverFile().toLocal8Bit());
    AddInvestigationWid form(folder, nullptr);
    form.show();
    click(&form, "Capture image/video");
    QPointer<StillCam> camera = camerasOf(&form).value(0);
    QVERIFY(camera);
    // Waits for the camera manager to run before any key press.
    QTRY_VERIFY(camera->findChild<CameraManager*>()->isRunning());
    if (picture) {
        QVERIFY(device.setLaunchKey(true));
        // StillCam::capturing is a static flag, so the key is released only after a capture has
        // begun.
        QTRY_VERIFY(StillCam::capturing);
        QVERIFY(device.setLaunchKey(false));
        // Finishing the picture can take longer than the default wait, hence the 20 s timeout for
        // the window to close itself.
        QTRY_VERIFY_WITH_TIMEOUT(camera.isNull(), 20000);
    } else {
        camera->close();
        QTRY_VERIFY(camera.isNull());
    }
    qunsetenv("DOVID_LENS_COVER_FILE");
    form.findChild<QTextEdit*>()->setPlainText("ultrasound abdomen");
    click(&form, "SAVE");
    QVERIFY(form.isHidden());

    const QString report = element(folder + "/inv1.xml", "report");
    if (picture) {
        QVERIFY(report.startsWith(folder + "/"));
        QVERIFY(report.endsWith(".jpg"));
        // QImage loads the file, which shows that a real picture was written.
        QVERIFY(!QImage(report).isNull());
    } else {
        QCOMPARE(report, QString());
        // No picture file is left in the folder.
        QCOMPARE(filesIn(folder), (QStringList{"index", "inv1.xml"}));
    }

    // Shown again with its input and saved again: the same report.
    form.show();
    QCOMPARE(form.findChild<QTextEdit*>()->toPlainText(), QString("ultrasound abdomen"));
    click(&form, "SAVE");
    QCOMPARE(element(folder + "/inv2.xml", "report"), report);
}

void TestAddInvestigationWid::resetClearsEverythingAndThePath()
{
    TestHome home;
    const QString folder = makeUserFolder(home.dataRoot());
    AddInvestigationWid form(folder, nullptr);
    form.show();
    auto* when = form.findChild<QDateTimeEdit*>();
    when->setDateTime(QDateTime(QDate(2001, 1, 1), QTime(1, 1)));
    form.findChild<QComboBox*>()->setCurrentIndex(7);
    form.findChild<QTextEdit*>()->setPlainText("brain waves");
    click(&form, "Capture image/video");
    camerasOf(&form).first()->completed();
    // Waits until the completed window has been deleted.
    closeCameras(&form);
    QVERIFY(!form.reportPath().isNull());

    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    click(&form, "RESET");
    // RESET clears the path and all fields and writes nothing to disk.
    QVERIFY(form.reportPath().isNull());
    QVERIFY(form.findChild<QTextEdit*>()->toPlainText().isEmpty());
    QCOMPARE(form.findChild<QComboBox*>()->currentIndex(), 0);
    QCOMPARE(form.findChild<QComboBox*>()->currentText(), QString("Angiography"));
    QVERIFY(when->dateTime() >= before.addSecs(-60));
    QVERIFY(filesIn(folder).isEmpty());

    form.findChild<QTextEdit*>()->setPlainText("again");
    click(&form, "SAVE");
    // After RESET the saved report is empty.
    QCOMPARE(element(folder + "/inv1.xml", "report"), QString());
}

void TestAddInvestigationWid::hubShowsTheFormAndTakesItsCamerasAlong()
{
    TestHome home;
    QDir dir(makeUserFolder(home.dataRoot()));
    // The hub owns the form, so deleting it at the end must take the open camera along.
    auto* hub = new AddItemWidget(&dir);
    hub->show();
    QList<AddInvestigationWid*> forms = hub->findChildren<AddInvestigationWid*>(Qt::FindDirectChildrenOnly);
    QCOMPARE(forms.size(), 1);
    AddInvestigationWid* form = forms.first();
    QVERIFY(form->isHidden());
    // The form starts hidden and is not deleted on close, because the hub keeps it.
    QVERIFY(!form->testAttribute(Qt::WA_DeleteOnClose));
    click(form, "Capture image/video");
    QPointer<StillCam> camera = camerasOf(form).value(0);
    QVERIFY(camera);
    // The hub's own order of its forms: vaccine, investigation, drug.
    QStringList order;
    // children() keeps the order in which children were added, so this records the order in which
    // the hub made its forms.
    for (QObject* child : hub->children()) {
        const QByteArray name = child->metaObject()->className();
        if (name == "AddVaccineWid" || name == "AddInvestigationWid" || name == "AddDrugWid")
            order << name;
    }
    QCOMPARE(order, (QStringList{"AddVaccineWid", "AddInvestigationWid", "AddDrugWid"}));
    delete hub;
    // The camera belongs to the form, so it is deleted together with the hub.
    QVERIFY(camera.isNull());
}

void TestAddInvestigationWid::editFormOpensTheCameraTheSameWay()
{
    TestHome home;
    const QString folder = makeUserFolder(home.dataRoot());
    AddInvestigationWid add(folder, nullptr);
    add.findChild<QTextEdit*>()->setPlainText("knee");
    click(&add, "SAVE");
    const QString path = folder + "/inv1.xml";
    QVERIFY(QFile::exists(path));

    // Kind 4 is the investigation kind seen in the index; the folder is passed with a trailing
    // slash.
    EditInvestigationWid edit(folder + "/", IndexItem(QDate::currentDate(), path, 4, ""), nullptr);
    edit.show();
    // The edit form's button is labelled differently, but the camera window it opens must have the
    // same attributes.
    click(&edit, "Capture Image");
    const QList<StillCam*> cameras = camerasOf(&edit);
    QCOMPARE(cameras.size(), 1);
    QPointer<StillCam> camera = cameras.first();
    QVERIFY(camera->isWindow());
    QVERIFY(camera->isVisible());
    QVERIFY(camera->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(WindowAttributes::isStacked(camera));
    camera->completed();
    QTRY_VERIFY(camera.isNull());
}

void TestAddInvestigationWid::pictureNoSaveStoredGoes_data()
{
    // What is done after two pictures were taken in the hub's form, and
    // whether the last one stays afterwards.
    QTest::addColumn<QString>("road");
    // road names what happens next: closed, saved, reset, saved reset or named.
    QTest::addColumn<bool>("stays");
    QTest::newRow("hub closed") << "closed" << false;
    QTest::newRow("saved, then hub closed") << "saved" << true;
    QTest::newRow("RESET") << "reset" << false;
    QTest::newRow("saved, then RESET") << "saved reset" << true;
    QTest::newRow("named by an investigation written by hand, hub closed") << "named" << true;
}

// A picture the form took and no save stored goes when the form lets go of
// it: for a newer picture, at RESET, or when the hub closes (as a change of
// user closes it); a picture that a save or an investigation keeps stays.
void TestAddInvestigationWid::pictureNoSaveStoredGoes()
{
    QFETCH(QString, road);
    QFETCH(bool, stays);
    TestHome home;
    const QString folder = makeUserFolder(home.dataRoot());
    QDir dir(folder);
    QPointer<AddItemWidget> hub = new AddItemWidget(&dir);
    hub->show();
    // Opens the investigation form inside the hub before any picture is taken.
    hub->AddInvestigationClicked();
    AddInvestigationWid* form = hub->findChild<AddInvestigationWid*>();
    // The second picture replaces the first, which goes.
    const QString first = PictureTaking::take(form);
    const QString taken = PictureTaking::take(form);
    QVERIFY(!first.isEmpty() && !taken.isEmpty() && taken != first);
    QVERIFY(!QFileInfo::exists(first));
    QVERIFY(QFileInfo::exists(taken));

    // Both saved rows go through this branch; the saved reset row also runs the RESET below.
    if (road.startsWith("saved")) {
        form->findChild<QTextEdit*>()->setPlainText("chest");
        click(form, "SAVE");
        QCOMPARE(element(folder + "/inv1.xml", "report"), taken);
    } else if (road == "named") {
        // A hand-written item that names taken as its report keeps that picture, although the form
        // never saved it.
        const QByteArray xml = "<investigation>\n <date>Wed Dec 3 2025</date>\n <time>09:05:07</time>\n"
                               " <type>12</type>\n <details>Chest</details>\n <report>" +
                               taken.toUtf8() + "</report>\n <linkedto/>\n</investigation>\n";
        QVERIFY(TestFiles::write(folder + "/inv9.xml", xml));
    }
    // Matches both the reset and the saved reset rows.
    if (road.endsWith("reset")) {
        click(form, "RESET");
        QCOMPARE(QFileInfo::exists(taken), stays);
    }
    // Deleting the hub makes the form let go of its picture; stays says whether the file must
    // survive.
    delete hub;
    QCOMPARE(QFileInfo::exists(taken), stays);
    // The first picture was removed when the second replaced it, whatever happened afterwards.
    QVERIFY(!QFileInfo::exists(first));
}

QTEST_MAIN(TestAddInvestigationWid)
#include "tst_addinvestigationwid.moc"
