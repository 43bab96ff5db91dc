// The appointment add form: its refusals, the save with back-links, file,
// index entry and map pair, the saves that fail part way, and the hub's
// appointment tile.

#include <QComboBox>
#include <QDateTimeEdit>
#include <QErrorMessage>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTextEdit>

#include "../adddetails/formprobe.h"
#include "../adddetails/indexfile.h"
#include "adddetails/additembutton.h"
#include "adddetails/additemwidget.h"
#include "appointmentkit.h"
#include "filesizelimit.h"
#include "fileutil.h"
#include "records/appointmentmap.h"
#include "search-engine/engine.h"
#include "testhome.h"
#include "ui/Appointment/add/addappointmentwid.h"
#include "ui/ItemSave/forminput.h"

using namespace AppointmentKit;
using FormProbe::counter;
using FormProbe::filesIn;
using FormProbe::makeUserFolder;

namespace
{

// The form as the hub opens it: a window of its own, gone when closed.
QPointer<AddAppointmentWid> openForm(const QString& folder)
{
    // Built with no parent, so the form is its own top-level window. WA_DeleteOnClose makes a
    // close, or a save that closes it, end with the form deleted, which the tests see as a null
    // QPointer after settle.
    auto* form = new AddAppointmentWid(folder);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    return form;
}

void setWhen(QWidget* form, const QDateTime& when)
{
    // field takes the form's own QDateTimeEdit. A date edit inside a link dialog is skipped by
    // field's window check.
    field<QDateTimeEdit>(form)->setDateTime(when);
}

// Runs "Add Link" for the kind row `row`, answered by `answer`.
void addLink(QWidget* form, int row, const ModalScript::Step& answer)
{
    // The row picks the link kind in the form's combo box, as the tests below use it: 0 symptom, 1
    // drug, 2 surgery, 3 investigation.
    runDialog(form, row, "Add Link", answer);
}

QMultiMap<QDate, QString> mapOf(const QString& folder)
{
    QMultiMap<QDate, QString> map;
    // Reads the folder's appoint_list into a multimap from date to appointment path.
    AppointmentMap::read(folder + "/appoint_list", &map);
    return map;
}

// Computed once when the test binary starts: noon of the day after that start.
const QDateTime tomorrowNoon(QDate::currentDate().addDays(1), QTime(12, 0));

} // namespace

// Each test builds its own TestHome data root and user folder, so files and counters start fresh.
class TestAddAppointment : public QObject
{
    Q_OBJECT

private slots:
    void emptyNameRefused();
    void saveWithLinks();
    void saveWithoutLinksTouchesNoItem();
    void blankNameSavedUnderNoKeyword();
    void twoOnOneDate();
    void symptomLinkedTwice_data();
    void symptomLinkedTwice();
    void resetKeepsLinks();
    void unsavedInput_data();
    void unsavedInput();
    void closingWithoutSaveWritesNothing();
    void noNewPathSavesNothing();
    void failedFileWriteUndoesBackLinks();
    void failedIndexSaveUndoesEverything();
    void unreadableLinkedItemLeftAlone();
    void failedBackLinkWriteUndoesEverything();
    void unwritableMapRefusesSave();
    void damagedMapKeptAside();
    void lateTimeKeepsRowDate();
    void hubBuildsNewFormEachTap();
};

void TestAddAppointment::emptyNameRefused()
{
    TestHome home;
    // The appointment counter starts at 7, so the first save that goes through takes number 8 and
    // writes app8.xml.
    const QString folder = makeUserFolder(home.dataRoot(), {{"appointment", 7}});
    const QString symptom = addItem(folder, 1, "sym1.xml", "Headache");
    // The snapshot is taken after the item is written but before the form opens, so any file that
    // a refused save touched would differ from it.
    const auto before = snapshot(folder);
    QPointer<AddAppointmentWid> form = openForm(folder);
    addLink(form, 0, pickLink("Headache"));

    for (int attempt = 1; attempt <= 2; ++attempt) {
        QVERIFY(tap(form, "Add"));
        // Each refused tap adds one more visible error window, so after attempt n there are n
        // copies of the same text.
        QCOMPARE(errorTexts(form), QStringList(attempt, "Please enter the doctors name"));
    }
    QCOMPARE(snapshot(folder), before);
    // A refused save takes no number from the counter.
    QCOMPARE(counter(home.dataRoot(), "appointment"), QString("7"));
    QVERIFY(form->isVisible());

    // The links stay with the form: a named save writes them.
    nameLine(form)->setText("Grace Hopper");
    QVERIFY(tap(form, "Add"));
    settle();
    // The save that goes through closes the form, and settle deletes it.
    QVERIFY(form.isNull());
    QCOMPARE(backLinks(1, symptom), QStringList{folder + "/app8.xml"});
}

void TestAddAppointment::saveWithLinks()
{
    TestHome home;
    const QString folder = makeUserFolder(home.dataRoot());
    const QString headache = addItem(folder, 1, "sym1.xml", "Headache");
    const QString fever = addItem(folder, 1, "sym2.xml", "Fever");
    const QString aspirin = addItem(folder, 3, "dru1.xml", "Aspirin");
    const QString surgery = addItem(folder, 5, "sur1.xml", "Appendix");
    // The copied map already holds one pair for another path, so the save adds a second pair.
    QVERIFY(QFile::copy(TestFiles::dataPath("appointments/one-2011.appoint_list"), folder + "/appoint_list"));

    QPointer<AddAppointmentWid> form = openForm(folder);
    // Each symptom link carries its own date and hour count, set in the dialog by pickLink.
    addLink(form, 0, pickLink("Headache", {5}, QDate(2011, 2, 3)));
    addLink(form, 0, pickLink("Fever", {12}, QDate(2011, 2, 4)));
    // A drug link takes two numbers in spin-box order, dosage then days, and no date.
    addLink(form, 1, pickLink("Aspirin", {2, 7}));
    nameLine(form)->setText("Grace Hopper");
    setWhen(form, tomorrowNoon);
    QVERIFY(tap(form, "Add"));
    settle();
    QVERIFY(form.isNull());

    const QString path = folder + "/app1.xml";
    // The counter reads 1 after this first save, matching app1.xml.
    QCOMPARE(counter(home.dataRoot(), "appointment"), QString("1"));
    QCOMPARE(backLinks(1, headache), QStringList{path});
    QCOMPARE(backLinks(1, fever), QStringList{path});
    QCOMPARE(backLinks(3, aspirin), QStringList{path});
    // The surgery was never linked, so it gets no back-link.
    QCOMPARE(backLinks(5, surgery), QStringList{});

    const auto saved = readAppointment(path);
    QCOMPARE(saved->name(), QString("Grace Hopper"));
    QCOMPARE(saved->date(), tomorrowNoon.date());
    QCOMPARE(saved->time(), QTime(12, 0));
    // Symptom links keep the order in which they were added, each with the path, date and hours
    // picked.
    QCOMPARE(saved->symptoms(), (QList<SymptomLink>{{headache, QDate(2011, 2, 3), 5}, {fever, QDate(2011, 2, 4), 12}}));
    QCOMPARE(saved->drugs(), (QList<DrugLink>{{aspirin, 2, 7}}));
    QVERIFY(saved->surgeries().isEmpty());
    QVERIFY(saved->investigations().isEmpty());

    bool ok = false;
    // Each word of the name is filed in lower case with the appointment's path, kind 0, its date
    // as a Julian day, and no disease.
    const QList<IndexPair> pairs = readIndexFile(folder + "/index", &ok);
    QVERIFY(ok);
    for (const QString& key : {QString("grace"), QString("hopper")}) {
        const QList<IndexPair> filed = pairsOf(pairs, key);
        QCOMPARE(filed.size(), 1);
        QCOMPARE(filed[0].location, path);
        QCOMPARE(filed[0].kind, quint8(0));
        QCOMPARE(filed[0].julianDay, qint32(tomorrowNoon.date().toJulianDay()));
        QVERIFY(filed[0].diseaseNull);
    }

    const auto map = mapOf(folder);
    QCOMPARE(map.size(), 2);
    // The pair from the copied map stays, next to the new one.
    QCOMPARE(map.values(QDate(2011, 1, 1)), QStringList{"/d/alice/app1.xml"});
    QCOMPARE(map.values(tomorrowNoon.date()), QStringList{path});
}

void TestAddAppointment::saveWithoutLinksTouchesNoItem()
{
    TestHome home;
    const QString folder = makeUserFolder(home.dataRoot());
    const QString headache = addItem(folder, 1, "sym1.xml", "Headache");
    // The item's bytes are kept to show that a save with no links never rewrites it.
    const QByteArray item = TestFiles::read(headache);

    QPointer<AddAppointmentWid> form = openForm(folder);
    nameLine(form)->setText("Grace Hopper");
    setWhen(form, tomorrowNoon);
    QVERIFY(tap(form, "Add"));
    settle();

    QCOMPARE(TestFiles::read(headache), item);
    // The save adds only the appointment file, the map and the index.
    QCOMPARE(filesIn(folder), (QStringList{"app1.xml", "appoint_list", "index", "sym1.xml"}));
    // The user's first appointment starts the map with a count of 1.
    QCOMPARE(TestFiles::read(folder + "/appoint_list").left(4), TestFiles::hex("00000001"));
    // The map's key is the date set on the form.
    QCOMPARE(mapOf(folder).values(tomorrowNoon.date()), QStringList{folder + "/app1.xml"});
}

void TestAddAppointment::blankNameSavedUnderNoKeyword()
{
    TestHome home;
    const QString folder = makeUserFolder(home.dataRoot());
    // Another item in the index, so that the index file is there to read.
    addItem(folder, 1, "sym1.xml", "Headache");
    QPointer<AddAppointmentWid> form = openForm(folder);
    // A name of blanks passes the check that refused the empty name, so the save goes ahead.
    nameLine(form)->setText("   ");
    setWhen(form, tomorrowNoon);
    QVERIFY(tap(form, "Add"));
    settle();
    QVERIFY(form.isNull());

    const QString path = folder + "/app1.xml";
    // The parser drops a text of blanks only, so the name is looked for in
    // the file's bytes.
    QVERIFY(TestFiles::read(path).contains("<name>   </name>"));
    QCOMPARE(mapOf(folder).values(tomorrowNoon.date()), QStringList{path});
    bool ok = false;
    const QList<IndexPair> pairs = readIndexFile(folder + "/index", &ok);
    QVERIFY(ok);
    // The index still holds the symptom's pairs, so the loop has pairs to check. None of them
    // points at the appointment, since blanks give no keyword.
    QVERIFY(!pairs.isEmpty());
    for (const IndexPair& pair : pairs)
        QVERIFY2(pair.location != path, qPrintable(pair.key));
}

void TestAddAppointment::twoOnOneDate()
{
    TestHome home;
    const QString folder = makeUserFolder(home.dataRoot());
    // Each pass opens, fills and saves a separate form, and settle deletes it before the next
    // pass.
    for (const QString& name : {QString("First"), QString("Second")}) {
        QPointer<AddAppointmentWid> form = openForm(folder);
        nameLine(form)->setText(name);
        setWhen(form, QDateTime(QDate(2011, 1, 1), QTime(9, 0)));
        QVERIFY(tap(form, "Add"));
        settle();
    }
    // Written by hand from the format: two pairs of 1 January 2011, the one
    // added first standing first.
    const QString first = folder + "/app1.xml";
    const QString second = folder + "/app2.xml";
    auto pair = [](const QString& path) {
        // Each pair is the same four leading bytes, then the path's length in bytes as a
        // big-endian 32-bit number, then the path in big-endian UTF-16. For example, a path of 20
        // characters gives a length of 40.
        QByteArray bytes = TestFiles::hex("0025780B");
        const quint32 length = quint32(path.size() * 2);
        bytes += char(length >> 24);
        bytes += char(length >> 16);
        bytes += char(length >> 8);
        bytes += char(length);
        for (QChar c : path) {
            bytes += char(c.unicode() >> 8);
            bytes += char(c.unicode() & 0xff);
        }
        return bytes;
    };
    // The file starts with the pair count, 2 here, in four bytes, and the pair saved first comes
    // first.
    QCOMPARE(TestFiles::read(folder + "/appoint_list"), TestFiles::hex("00000002") + pair(first) + pair(second));
    // QMultiMap::values lists the most recent insert for a key first, so the order read back is
    // the reverse of the file's order.
    QCOMPARE(mapOf(folder).values(QDate(2011, 1, 1)), (QStringList{second, first}));
}

void TestAddAppointment::symptomLinkedTwice_data()
{
    // Linking the same symptom again with the same date and hours keeps one link; other hours make
    // a second link.
    QTest::addColumn<int>("secondHours");
    QTest::addColumn<int>("links");
    QTest::newRow("same date and hours") << 5 << 1;
    QTest::newRow("other hours") << 6 << 2;
}

void TestAddAppointment::symptomLinkedTwice()
{
    QFETCH(int, secondHours);
    QFETCH(int, links);
    TestHome home;
    const QString folder = makeUserFolder(home.dataRoot());
    const QString headache = addItem(folder, 1, "sym1.xml", "Headache");

    QPointer<AddAppointmentWid> form = openForm(folder);
    addLink(form, 0, pickLink("Headache", {5}, QDate(2011, 2, 3)));
    addLink(form, 0, pickLink("Headache", {secondHours}, QDate(2011, 2, 3)));
    nameLine(form)->setText("Grace Hopper");
    QVERIFY(tap(form, "Add"));
    settle();

    QCOMPARE(readAppointment(folder + "/app1.xml")->symptoms().size(), links);
    // In both cases the symptom gets a single back-link to the appointment.
    QCOMPARE(backLinks(1, headache), QStringList{folder + "/app1.xml"});
}

void TestAddAppointment::resetKeepsLinks()
{
    TestHome home;
    const QString folder = makeUserFolder(home.dataRoot());
    const QString surgery = addItem(folder, 5, "sur1.xml", "Appendix");

    QPointer<AddAppointmentWid> form = openForm(folder);
    // Row 2 links a surgery.
    addLink(form, 2, pickLink("Appendix"));
    nameLine(form)->setText("Grace Hopper");
    setWhen(form, QDateTime(QDate(2011, 1, 1), QTime(9, 0)));
    // Taken just before Reset, which sets the edit to the current time.
    const QDateTime before = QDateTime::currentDateTime();
    QVERIFY(tap(form, "Reset"));
    QCOMPARE(nameLine(form)->text(), QString());
    const QDateTime shown = field<QDateTimeEdit>(form)->dateTime();
    // The edit shows minutes, so "now" is to the minute.
    QVERIFY(shown.secsTo(before) < 61 && before.secsTo(shown) < 61);

    nameLine(form)->setText("Ada");
    QVERIFY(tap(form, "Add"));
    settle();
    // The surgery link added before Reset is still saved, and the surgery gets its back-link.
    QCOMPARE(readAppointment(folder + "/app1.xml")->surgeries(), QList<SurgeryLink>{{surgery}});
    QCOMPARE(backLinks(5, surgery), QStringList{folder + "/app1.xml"});
}

void TestAddAppointment::unsavedInput_data()
{
    // What is done to a form fresh from the hub's tile, in turn, and
    // whether it then holds input that is not saved.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("unsaved");
    QTest::newRow("nothing done") << QStringList{} << false;
    QTest::newRow("name typed") << QStringList{"type"} << true;
    QTest::newRow("symptom link added") << QStringList{"link 0 Headache"} << true;
    QTest::newRow("surgery link added") << QStringList{"link 2 Appendix"} << true;
    // Rejecting the link dialog adds nothing, so nothing counts as unsaved.
    QTest::newRow("link dialog closed without a pick") << QStringList{"close"} << false;
    // Changing the kind row alone does not count as input.
    QTest::newRow("kind row changed") << QStringList{"kind"} << false;
    QTest::newRow("reset, untouched") << QStringList{"reset"} << false;
    // Reset returns the name and the date to a fresh form's values, so changes it clears no longer
    // count.
    QTest::newRow("name and date changed, then reset") << QStringList{"type", "date", "reset"} << false;
    // Links survive Reset, so they still count as unsaved.
    QTest::newRow("link added, then reset: the link stays") << QStringList{"link 0 Headache", "reset"} << true;
    QTest::newRow("reset, then name typed") << QStringList{"reset", "type"} << true;
    QTest::newRow("reset, then link added") << QStringList{"reset", "link 2 Appendix"} << true;
    // Saved, the form closes; until it is gone it holds nothing to lose.
    QTest::newRow("link added, then saved") << QStringList{"link 0 Headache", "type", "save"} << false;
}

void TestAddAppointment::unsavedInput()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, unsaved);
    TestHome home;
    const QString folder = makeUserFolder(home.dataRoot());
    addItem(folder, 1, "sym1.xml", "Headache");
    addItem(folder, 5, "sur1.xml", "Appendix");
    QDir dir(folder);
    AddItemWidget hub(&dir);
    hub.show();
    // The hub's first AddItemButton is the appointment tile. Its form is the hub's child, which
    // findChild finds next.
    QTest::mouseClick(hub.findChildren<AddItemButton*>().value(0), Qt::LeftButton);
    QPointer<AddAppointmentWid> form = hub.findChild<AddAppointmentWid*>();
    QVERIFY(form);
    for (const QString& step : steps) {
        // Each step is split on spaces. For example, "link 0 Headache" gives kind row 0 and the
        // row text to pick.
        const QStringList words = step.split(' ');
        if (words[0] == "type") {
            QTest::keyClicks(nameLine(form), "Grace");
        } else if (words[0] == "date") {
            setWhen(form, tomorrowNoon);
        } else if (words[0] == "link") {
            addLink(form, words[1].toInt(), pickLink(words[2]));
        } else if (words[0] == "close") {
            // The dialog is rejected, so no link is added.
            addLink(form, 0, ModalScript::reject());
        } else if (words[0] == "kind") {
            field<QComboBox>(form)->setCurrentIndex(3);
        } else if (words[0] == "save") {
            QVERIFY(tap(form, "Add"));
            // After a save the form is hidden but not yet deleted, because settle is not called,
            // so it can still be asked about unsaved input.
            QVERIFY(form && !form->isVisible());
        } else {
            // "Now" at the reset is later than when the form was built.
            QTest::qWait(5);
            QVERIFY(tap(form, "Reset"));
        }
    }
    // The hub reports unsaved input exactly when its appointment form does.
    QCOMPARE(FormInput::hasUnsaved(form), unsaved);
    QCOMPARE(FormInput::hasUnsaved(&hub), unsaved);
}

void TestAddAppointment::closingWithoutSaveWritesNothing()
{
    TestHome home;
    const QString folder = makeUserFolder(home.dataRoot());
    addItem(folder, 1, "sym1.xml", "Headache");
    addItem(folder, 4, "inv1.xml", "Blood count");
    const auto before = snapshot(folder);
    // config.xml is where appointment numbers come from, as noNewPathSavesNothing shows. An
    // unchanged file shows that no number was taken.
    const QByteArray config = TestFiles::read(home.dataRoot() + "config.xml");

    QPointer<AddAppointmentWid> form = openForm(folder);
    addLink(form, 0, pickLink("Headache"));
    addLink(form, 3, pickLink("Blood"));
    nameLine(form)->setText("Grace Hopper");
    // Closing the form with links and a name but without a save deletes it, and writes neither the
    // folder nor config.xml.
    form->close();
    settle();
    QVERIFY(form.isNull());
    QCOMPARE(snapshot(folder), before);
    QCOMPARE(TestFiles::read(home.dataRoot() + "config.xml"), config);
}

void TestAddAppointment::noNewPathSavesNothing()
{
    TestHome home;
    const QString folder = makeUserFolder(home.dataRoot());
    const QString headache = addItem(folder, 1, "sym1.xml", "Headache");
    const QByteArray config = TestFiles::read(home.dataRoot() + "config.xml");
    // With config.xml cut short, the data root hands out no new number, so the save stops before
    // any file in the folder is written.
    QVERIFY(TestFiles::write(home.dataRoot() + "config.xml", "<config><id>"));
    const auto before = snapshot(folder);

    QPointer<AddAppointmentWid> form = openForm(folder);
    addLink(form, 0, pickLink("Headache"));
    nameLine(form)->setText("Grace Hopper");
    QVERIFY(tap(form, "Add"));
    settle();
    // The failed save leaves the form open with its input and one error window.
    QVERIFY(!form.isNull());
    QCOMPARE(errorTexts(form).size(), 1);
    QCOMPARE(snapshot(folder), before);
    QCOMPARE(nameLine(form)->text(), QString("Grace Hopper"));

    // Once the data root can hand out a number again, the same form saves
    // with its links.
    QVERIFY(TestFiles::write(home.dataRoot() + "config.xml", config));
    QVERIFY(tap(form, "Add"));
    settle();
    QVERIFY(form.isNull());
    QCOMPARE(backLinks(1, headache), QStringList{folder + "/app1.xml"});
}

void TestAddAppointment::failedFileWriteUndoesBackLinks()
{
    TestHome home;
    const QString folder = makeUserFolder(home.dataRoot());
    const QString headache = addItem(folder, 1, "sym1.xml", "Headache");
    const auto before = snapshot(folder);

    QPointer<AddAppointmentWid> form = openForm(folder);
    addLink(form, 0, pickLink("Headache"));
    // A name too long for the file to be written, while the symptom's file
    // and "config.xml" still fit.
    nameLine(form)->setText(QString(3000, QLatin1Char('x')));
    {
        // FileSizeLimit caps file writes at 2000 bytes while the limit object lives, which ends at
        // the close of this block, before settle.
        FileSizeLimit limit(2000);
        QVERIFY(tap(form, "Add"));
    }
    settle();
    QVERIFY(!form.isNull());
    QCOMPARE(errorTexts(form).size(), 1);
    // The counter stays at 1 even though the save failed: the number taken is not given back.
    QCOMPARE(counter(home.dataRoot(), "appointment"), QString("1"));
    // The symptom's back-link is undone with the failed appointment file, so the folder matches
    // its snapshot.
    QCOMPARE(snapshot(folder), before);
}

void TestAddAppointment::failedIndexSaveUndoesEverything()
{
    TestHome home;
    const QString folder = makeUserFolder(home.dataRoot());
    const QString headache = addItem(folder, 1, "sym1.xml", "Headache");
    {
        // An engine over the folder files 200 extra keys for the symptom, so the index grows past
        // 5000 bytes. The engine is gone before the form opens.
        Engine engine(folder + "/");
        engine.load();
        for (int i = 0; i < 200; ++i)
            engine.addItem(QStringLiteral("key%1").arg(i), IndexItem(QDate(2011, 1, 1), headache, 1, ""));
        QVERIFY(engine.save());
    }
    QVERIFY(TestFiles::read(folder + "/index").size() > 5000);
    const auto before = snapshot(folder);

    QPointer<AddAppointmentWid> form = openForm(folder);
    addLink(form, 0, pickLink("Headache"));
    nameLine(form)->setText("Grace Hopper");
    {
        // A limit of 4000 bytes is below the size of the grown index, so rewriting the index
        // fails.
        FileSizeLimit limit(4000);
        QVERIFY(tap(form, "Add"));
    }
    settle();
    QVERIFY(!form.isNull());
    // One error window tells of the failure, and the form stays open.
    QCOMPARE(errorTexts(form).size(), 1);
    // No appointment file, no back-link, no pair: the save did not happen.
    QCOMPARE(snapshot(folder), before);
}

void TestAddAppointment::unreadableLinkedItemLeftAlone()
{
    TestHome home;
    const QString folder = makeUserFolder(home.dataRoot());
    const QString headache = addItem(folder, 1, "sym1.xml", "Headache");
    const QString fever = addItem(folder, 1, "sym2.xml", "Fever");

    QPointer<AddAppointmentWid> form = openForm(folder);
    addLink(form, 0, pickLink("Headache"));
    addLink(form, 0, pickLink("Fever"));
    // The headache file is damaged after it was linked, so the save can no longer read it.
    QVERIFY(TestFiles::write(headache, "<symptom><description>Head"));
    nameLine(form)->setText("Grace Hopper");
    QVERIFY(tap(form, "Add"));
    settle();
    QVERIFY(form.isNull());
    // The unreadable file is left byte for byte. The readable symptom still gets its back-link,
    // and the appointment keeps both links.
    QCOMPARE(TestFiles::read(headache), QByteArray("<symptom><description>Head"));
    QCOMPARE(backLinks(1, fever), QStringList{folder + "/app1.xml"});
    QCOMPARE(readAppointment(folder + "/app1.xml")->symptoms().size(), 2);
}

// A linked item that is read but cannot take its back-link fails the save
// like the appointment file would: told, every file as it was, form open.
void TestAddAppointment::failedBackLinkWriteUndoesEverything()
{
    TestHome home;
    const QString folder = makeUserFolder(home.dataRoot());
    const QString headache = addItem(folder, 1, "sym1.xml", "Headache");
    const QString fever = addItem(folder, 1, "sym2.xml", "Fever");
    // Too long to be written again under the limit below; the appointment
    // file and "config.xml" still fit.
    QVERIFY(TestFiles::write(fever, "<symptom>\n <description>Fever</description>\n <characteristics>" +
                                        QByteArray(3000, 'x') + "</characteristics>\n <linkedto/>\n</symptom>\n"));
    const auto before = snapshot(folder);

    QPointer<AddAppointmentWid> form = openForm(folder);
    addLink(form, 0, pickLink("Headache"));
    addLink(form, 0, pickLink("Fever"));
    nameLine(form)->setText("Grace Hopper");
    {
        FileSizeLimit limit(2000);
        QVERIFY(tap(form, "Add"));
    }
    settle();
    QVERIFY(!form.isNull());
    // The error names the failed item write, not a failed appointment file.
    QCOMPARE(errorTexts(form), QStringList{"The appointment was not saved: an item it links could not be written."});
    // Headache's back-link, written before Fever's failed, is taken back; no
    // appointment file, no index pair, no map pair.
    QCOMPARE(snapshot(folder), before);
}

void TestAddAppointment::unwritableMapRefusesSave()
{
    TestHome home;
    const QString folder = makeUserFolder(home.dataRoot());
    QMultiMap<QDate, QString> many;
    // 300 pairs on successive days make a map over 8000 bytes, so a limit of 8000 stops it from
    // being rewritten.
    for (int i = 0; i < 300; ++i)
        many.insert(QDate(2011, 1, 1).addDays(i), folder + QStringLiteral("/app%1.xml").arg(1000 + i));
    QVERIFY(TestFiles::write(folder + "/appoint_list", AppointmentMap::toBytes(many)));
    const QByteArray map = TestFiles::read(folder + "/appoint_list");
    QVERIFY(map.size() > 8000);

    QWidget hub;
    // The form is parented to a plain widget but flagged as a window, so it opens as a separate
    // window over that parent.
    auto* form = new AddAppointmentWid(folder, &hub);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->setWindowFlags(form->windowFlags() | Qt::Window);
    hub.show();
    form->show();
    QPointer<AddAppointmentWid> watched(form);
    nameLine(form)->setText("Grace Hopper");
    {
        FileSizeLimit limit(8000);
        QVERIFY(tap(form, "Add"));
    }
    // settle runs after the limit ends. The form was not closed, so it survives.
    settle();
    // The map goes with the appointment's other files: none of them changes,
    // and the form stays with its input.
    QVERIFY(!watched.isNull());
    QCOMPARE(TestFiles::read(folder + "/appoint_list"), map);
    QVERIFY(!QFile::exists(folder + "/app1.xml"));
    bool ok = false;
    // The name's keyword was not filed either.
    QCOMPARE(pairsOf(readIndexFile(folder + "/index", &ok), "hopper").size(), 0);
    const QStringList told = errorTexts(form);
    QCOMPARE(told.size(), 1);
    QCOMPARE(told[0], QStringLiteral("The appointment was not saved: \"appoint_list\" could not be written."));
}

void TestAddAppointment::damagedMapKeptAside()
{
    TestHome home;
    const QString folder = makeUserFolder(home.dataRoot());
    // The first 30 bytes of a valid map make a file that cannot be read whole.
    const QByteArray damaged = TestFiles::read(TestFiles::dataPath("appointments/one-2011.appoint_list")).left(30);
    QVERIFY(TestFiles::write(folder + "/appoint_list", damaged));

    QPointer<AddAppointmentWid> form = openForm(folder);
    nameLine(form)->setText("Grace Hopper");
    setWhen(form, tomorrowNoon);
    QVERIFY(tap(form, "Add"));
    settle();
    // The damaged map is kept under the .damaged suffix with its bytes unchanged, and the new map
    // holds only the new pair.
    QCOMPARE(TestFiles::read(folder + "/appoint_list.damaged"), damaged);
    const auto map = mapOf(folder);
    QCOMPARE(map.size(), 1);
    QCOMPARE(map.values(tomorrowNoon.date()), QStringList{folder + "/app1.xml"});
}

void TestAddAppointment::lateTimeKeepsRowDate()
{
    TestHome home;
    const QString folder = makeUserFolder(home.dataRoot());
    QPointer<AddAppointmentWid> form = openForm(folder);
    nameLine(form)->setText("Grace Hopper");
    // 23:59 is the last minute of the day, and both the map and the index still file the
    // appointment under 4 March.
    setWhen(form, QDateTime(QDate(2011, 3, 4), QTime(23, 59)));
    QVERIFY(tap(form, "Add"));
    settle();
    QCOMPARE(mapOf(folder).values(QDate(2011, 3, 4)), QStringList{folder + "/app1.xml"});
    bool ok = false;
    const QList<IndexPair> filed = pairsOf(readIndexFile(folder + "/index", &ok), "grace");
    QCOMPARE(filed.size(), 1);
    QCOMPARE(filed[0].julianDay, qint32(QDate(2011, 3, 4).toJulianDay()));
}

void TestAddAppointment::hubBuildsNewFormEachTap()
{
    TestHome home;
    const QString folder = makeUserFolder(home.dataRoot());
    QDir dir(folder);
    AddItemWidget hub(&dir);
    hub.show();
    // The appointment tile is the hub's first.
    QPushButton* tile = hub.findChildren<AddItemButton*>().value(0);
    QVERIFY(tile);
    QTest::mouseClick(tile, Qt::LeftButton);
    // A second tap while the first form is open builds another form instead of showing the first
    // again.
    QTest::mouseClick(tile, Qt::LeftButton);
    const QList<AddAppointmentWid*> forms = hub.findChildren<AddAppointmentWid*>();
    QCOMPARE(forms.size(), 2);
    QPointer<AddAppointmentWid> first(forms[0]);
    QPointer<AddAppointmentWid> second(forms[1]);
    QVERIFY(first->isWindow() && first->isVisible());
    QVERIFY(second->isWindow() && second->isVisible());
    // Unlike the kept item forms, the appointment form is deleted on close.
    QVERIFY(first->testAttribute(Qt::WA_DeleteOnClose));
    // Closing the first form deletes only it; the second stays open.
    first->close();
    settle();
    QVERIFY(first.isNull());
    QVERIFY(!second.isNull());
}

// QTEST_MAIN builds the application object and runs each private slot in turn.
QTEST_MAIN(TestAddAppointment)
#include "tst_addappointment.moc"
