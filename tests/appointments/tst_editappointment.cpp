// The appointment edit form and its link editor: what a save moves (the
// back-links, the file, the index entry, the pair in the map), the editor's
// rows, and saves that fail part way.

#include <QComboBox>
#include <QDateEdit>
#include <QErrorMessage>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTextEdit>
#include <QTimeEdit>
#include <QTest>

#include "../adddetails/formprobe.h"
#include "../adddetails/indexfile.h"
#include "appointmentkit.h"
#include "filesizelimit.h"
#include "fileutil.h"
#include "mainwidget.h"
#include "records/appointmentmap.h"
#include "records/linkeditem.h"
#include "records/xappointment.h"
#include "search-engine/engine.h"
#include "search-engine/indexfiling.h"
#include "shellfixture.h"
#include "testhome.h"
#include "ui/Appointment/edit/editappointmentwid.h"
#include "ui/Appointment/edit/editlinksdialog.h"
#include "ui/ItemSave/forminput.h"
#include "ui/deletewid.h"

using namespace AppointmentKit;
using FormProbe::filesIn;
using FormProbe::makeUserFolder;

namespace
{

// Grace Hopper's appointment of 1 January 2011 at app1.xml, linked to the
// symptoms Headache and Fever and the drug Aspirin, filed under "grace" and
// "hopper" with the disease "Flu", and listed in "appoint_list".
struct Saved {
    // The user folder made for this test; the appointment, its linked items, the index and
    // "appoint_list" all sit in it, and the form is opened on it with a slash appended.
    QString folder;
    // The appointment's file path. The same string is the back-link written into each linked item,
    // the index entry's location and the value of the map's one pair, so the checks compare
    // against it exactly.
    QString path;
    QString headache;
    QString fever;
    // Cough gets a file but no link, so tests can add a link to it and see whether its file is
    // written or left untouched.
    QString cough;
    // Aspirin is made under kind 3 and the symptoms under kind 1; each later addBackLink and
    // backLinks call passes the same number as the item was made with.
    QString aspirin;
    // The entry the form is opened with. Kind 0 and the disease "Flu" are carried into the keys a
    // save writes.
    IndexItem entry;

    explicit Saved(const QString& dataRoot)
    {
        folder = makeUserFolder(dataRoot, {{"appointment", 1}});
        path = folder + "/app1.xml";
        headache = addItem(folder, 1, "sym1.xml", "Headache");
        fever = addItem(folder, 1, "sym2.xml", "Fever");
        cough = addItem(folder, 1, "sym3.xml", "Cough");
        aspirin = addItem(folder, 3, "dru1.xml", "Aspirin");

        // The record holds two symptom links, Headache then Fever, and one drug link, Aspirin. The
        // dialogs below pick rows by this order.
        Appointment appointment;
        appointment.setName("Grace Hopper");
        appointment.setDate(QDate(2011, 1, 1));
        appointment.setTime(QTime(9, 30));
        appointment.addSymptom({headache, QDate(2011, 1, 1), 5});
        appointment.addSymptom({fever, QDate(2011, 1, 1), 12});
        appointment.addDrug({aspirin, 2, 7});
        XAppointment file(&appointment, path);
        file.write();
        // Back-links are added by hand, one for each link in the record, so both sides agree
        // before any form opens. Tests that count back-links expect saved.path listed once in each
        // item.
        LinkedItem::addBackLink(1, headache, path);
        LinkedItem::addBackLink(1, fever, path);
        LinkedItem::addBackLink(3, aspirin, path);

        // The entry is filed under the words of the name, which is why the tests look for "grace"
        // and "hopper".
        entry = IndexItem(QDate(2011, 1, 1), path, 0, "Flu");
        IndexFiling::file(folder + "/", entry, "Grace Hopper");
        // A single pair, so "appoint_list" starts as a one-pair file for this path; tests build
        // the bytes of later states with listBytes.
        QMultiMap<QDate, QString> map;
        map.insert(QDate(2011, 1, 1), path);
        TestFiles::write(folder + "/appoint_list", AppointmentMap::toBytes(map));
    }
};

// Returns a guarded pointer. With WA_DeleteOnClose, a save that closes the form deletes it once
// events are processed, so tests see a null QPointer after settle().
QPointer<EditAppointmentWid> openForm(const Saved& saved)
{
    // The folder gets a trailing slash, matching the root IndexFiling was given above.
    auto* form = new EditAppointmentWid(saved.folder + "/", saved.entry);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    return form;
}

// Collects the text of every row in list order, so a comparison also checks the order of the
// links.
QStringList rows(QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Adds each picked row to the selection without clearing the rows already selected. Every row
// number must be in range, because QListWidget::item returns null past the end.
void select(QListWidget* list, const QList<int>& picked)
{
    for (int row : picked)
        list->item(row)->setSelected(true);
}

// Answers "View/Delete Links": selects `picked` rows, deletes them, closes.
ModalScript::Step dropRows(const QList<int>& picked)
{
    // The rows are captured by value because the step outlives this call. With an empty list
    // nothing is selected, so the delete removes nothing: the links are only viewed, then the
    // dialog is accepted.
    return [picked](QWidget* dialog) {
        // Expects one list widget in the dialog; findChild returns the first it meets.
        select(dialog->findChild<QListWidget*>(), picked);
        tap(dialog, "Delete selected links");
        // The links removed by the delete are already gone from the record the dialog was given,
        // as the editor tests show, before this accept closes it.
        static_cast<QDialog*>(dialog)->accept();
    };
}

// The index pairs of the appointment under `key`.
QList<IndexPair> filed(const Saved& saved, const QString& key)
{
    bool ok = false;
    QList<IndexPair> found;
    // Keeps only pairs that point at this appointment, so other items filed under the same word,
    // such as the surgery "Grace period", are not counted. The read's ok flag is not checked here.
    for (const IndexPair& pair : pairsOf(readIndexFile(saved.folder + "/index", &ok), key)) {
        if (pair.location == saved.path)
            found << pair;
    }
    return found;
}

// "appoint_list" as its format describes it: a big-endian count, then per
// pair the Julian day and the path's UTF-16 code units, big-endian, after
// their byte count. `pairs` are in file order.
QByteArray listBytes(const QList<QPair<QDate, QString>>& pairs)
{
    // Writes a value as four bytes, most significant first: 1 gives 00 00 00 01, and 0x25780B
    // gives 00 25 78 0B.
    auto number = [](quint32 value) {
        QByteArray bytes;
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += char((value >> shift) & 0xff);
        return bytes;
    };
    // The pairs go out in the given order, so the expected bytes also state the order the map must
    // write them in.
    QByteArray bytes = number(quint32(pairs.size()));
    for (const auto& pair : pairs) {
        // Each pair starts with the Julian day, then the path's byte length at two bytes per
        // UTF-16 unit: "/d/c" is 4 units, so 00 00 00 08. A null path gives length 0 here, the
        // same as an empty one.
        bytes += number(quint32(pair.first.toJulianDay())) + number(quint32(pair.second.size() * 2));
        for (const QChar c : pair.second)
            bytes += char(c.unicode() >> 8) + QByteArray(1, char(c.unicode() & 0xff));
    }
    return bytes;
}

} // namespace

// Each slot builds its own TestHome and Saved fixture, so no files or forms carry over from one
// test to the next.
class TestEditAppointment : public QObject
{
    Q_OBJECT

private slots:
    void opensWithTheFile();
    void emptyNameRefused();
    void unchangedNameRefiledWithNewDate();
    void changedDateMovesItInTheList();
    void renameMovesKeywordsOnly();
    void blankNameSavedUnderNoKeyword();
    void deletedLinkLosesBackLink();
    void keptLinkMovesToEndOfBackLinks();
    void addedThenDeletedLinkLeavesItemAlone();
    void addedLinkGainsBackLink();
    void resetKeepsDeletedLinks();
    // The _data slots supply rows that the slot of the same name reads with QFETCH, once per row.
    void linkChangesAreUnsavedInput_data();
    void linkChangesAreUnsavedInput();
    void failedFileWriteChangesNothing();
    void failedIndexSaveChangesNothing();
    void failedBackLinkWriteChangesNothing_data();
    void failedBackLinkWriteChangesNothing();
    void linksChangedMeanwhileStayChanged();
    void mainWindowOpensItForAppointments();

    // The editor tests drive EditLinksDialog on a record held in memory, with no form and no save.
    void editorRowsByKind_data();
    void editorRowsByKind();
    void editorDeleteOneThenAnother();
    void editorSelectAllThenDelete();
    void editorDeleteNothingSelected();
    void editorRowMeansItsOwnLink();
};

void TestEditAppointment::opensWithTheFile()
{
    TestHome home;
    const Saved saved(home.dataRoot());
    QPointer<EditAppointmentWid> form = openForm(saved);
    // The form is filled from app1.xml, not from the index entry: the entry holds no name or time,
    // so 9:30 can only come from the file.
    QCOMPARE(nameLine(form)->text(), QString("Grace Hopper"));
    QCOMPARE(field<QDateEdit>(form)->date(), QDate(2011, 1, 1));
    QCOMPARE(field<QTimeEdit>(form)->time(), QTime(9, 30));
    // close() deletes the form, because openForm set WA_DeleteOnClose.
    form->close();
}

void TestEditAppointment::emptyNameRefused()
{
    TestHome home;
    const Saved saved(home.dataRoot());
    // The snapshot is taken before the form opens, so the check after the refused save shows that
    // nothing at all was written, not even the appointment file.
    const auto before = snapshot(saved.folder);
    QPointer<EditAppointmentWid> form = openForm(saved);
    nameLine(form)->clear();
    QVERIFY(tap(form, "Save"));
    // The exact text is checked, and no other message may appear.
    QCOMPARE(errorTexts(form), QStringList{"Please enter the name of the doctor"});
    // A refused save leaves the form open with its input.
    QVERIFY(form->isVisible());
    QCOMPARE(snapshot(saved.folder), before);
    form->close();
}

void TestEditAppointment::unchangedNameRefiledWithNewDate()
{
    TestHome home;
    const Saved saved(home.dataRoot());
    QPointer<EditAppointmentWid> form = openForm(saved);
    // Only the date changes. The keys stay "grace" and "hopper", but each one's pair must be
    // replaced rather than added beside the old one: exactly one pair per key, with the new day.
    field<QDateEdit>(form)->setDate(QDate(2011, 2, 14));
    QVERIFY(tap(form, "Save"));
    settle();
    QVERIFY(form.isNull());

    for (const QString& key : {QString("grace"), QString("hopper")}) {
        const QList<IndexPair> pairs = filed(saved, key);
        QCOMPARE(pairs.size(), 1);
        QCOMPARE(pairs[0].julianDay, qint32(QDate(2011, 2, 14).toJulianDay()));
        QCOMPARE(pairs[0].disease, QString("Flu"));
        // Kind and disease come through unchanged from the entry the form was opened with.
        QCOMPARE(pairs[0].kind, quint8(0));
    }
    QCOMPARE(readAppointment(saved.path)->date(), QDate(2011, 2, 14));
    // The map's single pair now sits under 14 February.
    QCOMPARE(TestFiles::read(saved.folder + "/appoint_list"), listBytes({{QDate(2011, 2, 14), saved.path}}));
}

// The list of coming appointments follows a changed date: the appointment's
// pair leaves the day it was added on and joins its new day after the
// appointments already there; the other pairs stay as they were.
void TestEditAppointment::changedDateMovesItInTheList()
{
    TestHome home;
    const Saved saved(home.dataRoot());
    // Both dates are counted from today, so they lie in the future whenever the test runs.
    const QDate later = QDate::currentDate().addDays(40), tomorrow = QDate::currentDate().addDays(1);
    const QString other = saved.folder + "/app7.xml", nextDay = saved.folder + "/app8.xml";
    // The starting list puts the saved appointment and app7 on the later day, and app8 on the next
    // day.
    QVERIFY(TestFiles::write(saved.folder + "/appoint_list",
                             listBytes({{later, saved.path}, {later, other}, {tomorrow, nextDay}})));
    QPointer<EditAppointmentWid> form = openForm(saved);
    field<QDateEdit>(form)->setDate(tomorrow);
    QVERIFY(tap(form, "Save"));
    settle();
    QVERIFY(form.isNull());
    // The saved appointment leaves the later day and goes on tomorrow after app8, which was there
    // first; app7 keeps its place.
    QCOMPARE(TestFiles::read(saved.folder + "/appoint_list"),
             listBytes({{later, other}, {tomorrow, nextDay}, {tomorrow, saved.path}}));

    // Saved again on the same day, it stays filed there once.
    form = openForm(saved);
    // The appointment is reopened while its date is already tomorrow, and only the name changes.
    // The save must not add a second pair for that day.
    nameLine(form)->setText("Ada Lovelace");
    QVERIFY(tap(form, "Save"));
    settle();
    QCOMPARE(TestFiles::read(saved.folder + "/appoint_list"),
             listBytes({{later, other}, {tomorrow, nextDay}, {tomorrow, saved.path}}));
}

void TestEditAppointment::renameMovesKeywordsOnly()
{
    TestHome home;
    const Saved saved(home.dataRoot());
    // Another item under "grace" stays where it is.
    addItem(saved.folder, 5, "sur1.xml", "Grace period");
    QPointer<EditAppointmentWid> form = openForm(saved);
    nameLine(form)->setText("Ada Lovelace");
    QVERIFY(tap(form, "Save"));
    settle();

    // The old words lose this appointment's pairs, and each new word gains one.
    QVERIFY(filed(saved, "grace").isEmpty());
    QVERIFY(filed(saved, "hopper").isEmpty());
    QCOMPARE(filed(saved, "ada").size(), 1);
    QCOMPARE(filed(saved, "lovelace").size(), 1);
    bool ok = false;
    // This read skips the location filter: the "Grace period" surgery is still under "grace", so
    // only the appointment's pair was removed, not the key.
    QCOMPARE(pairsOf(readIndexFile(saved.folder + "/index", &ok), "grace").size(), 1);
    QCOMPARE(readAppointment(saved.path)->name(), QString("Ada Lovelace"));
}

void TestEditAppointment::blankNameSavedUnderNoKeyword()
{
    TestHome home;
    const Saved saved(home.dataRoot());
    QPointer<EditAppointmentWid> form = openForm(saved);
    // Two spaces pass the empty-name check, yet they give no word to file under.
    nameLine(form)->setText("  ");
    QVERIFY(tap(form, "Save"));
    settle();
    QVERIFY(form.isNull());

    // The parser drops a text of blanks only, so the name is looked for in
    // the file's bytes.
    QVERIFY(TestFiles::read(saved.path).contains("<name>  </name>"));
    bool ok = false;
    const QList<IndexPair> pairs = readIndexFile(saved.folder + "/index", &ok);
    QVERIFY(ok);
    // The index must not be empty, so the loop below checks real pairs instead of passing on an
    // empty read.
    QVERIFY(!pairs.isEmpty());
    for (const IndexPair& pair : pairs)
        QVERIFY2(pair.location != saved.path, qPrintable(pair.key));
}

void TestEditAppointment::deletedLinkLosesBackLink()
{
    TestHome home;
    const Saved saved(home.dataRoot());
    QPointer<EditAppointmentWid> form = openForm(saved);
    // Row 1 of the symptom kind is Fever, following the order in which the record stores its
    // links.
    runDialog(form, 0, "View/Delete Links", dropRows({1}));
    QVERIFY(tap(form, "Save"));
    settle();

    // Only Fever loses its back-link. The kept links also keep their other fields in the file
    // (date and numbers).
    QCOMPARE(backLinks(1, saved.fever), QStringList{});
    QCOMPARE(backLinks(1, saved.headache), QStringList{saved.path});
    QCOMPARE(backLinks(3, saved.aspirin), QStringList{saved.path});
    const auto record = readAppointment(saved.path);
    QCOMPARE(record->symptoms(), (QList<SymptomLink>{{saved.headache, QDate(2011, 1, 1), 5}}));
    QCOMPARE(record->drugs(), (QList<DrugLink>{{saved.aspirin, 2, 7}}));
}

void TestEditAppointment::keptLinkMovesToEndOfBackLinks()
{
    TestHome home;
    const Saved saved(home.dataRoot());
    const QString later = saved.folder + "/app5.xml";
    // Another appointment's back-link is added after ours, so Headache lists saved.path first.
    LinkedItem::addBackLink(1, saved.headache, later);
    QCOMPARE(backLinks(1, saved.headache), (QStringList{saved.path, later}));

    QPointer<EditAppointmentWid> form = openForm(saved);
    QVERIFY(tap(form, "Save"));
    settle();
    // Nothing changed in the form, yet saved.path now comes after app5: a save gives kept links
    // their back-links again, at the end of the list.
    QCOMPARE(backLinks(1, saved.headache), (QStringList{later, saved.path}));
}

void TestEditAppointment::addedThenDeletedLinkLeavesItemAlone()
{
    TestHome home;
    const Saved saved(home.dataRoot());
    // The bytes of Cough's file before the form opens, to show the file is never written at all,
    // not merely left without the back-link.
    const QByteArray cough = TestFiles::read(saved.cough);
    QPointer<EditAppointmentWid> form = openForm(saved);
    runDialog(form, 0, "Add Links", pickLink("Cough", {3}));
    // Headache, Fever, then the new Cough.
    runDialog(form, 0, "View/Delete Links", dropRows({2}));
    // The link added and then deleted in the same session must leave no trace in Cough's file, and
    // the record keeps two symptoms.
    QVERIFY(tap(form, "Save"));
    settle();
    QCOMPARE(TestFiles::read(saved.cough), cough);
    QCOMPARE(readAppointment(saved.path)->symptoms().size(), 2);
}

void TestEditAppointment::addedLinkGainsBackLink()
{
    TestHome home;
    const Saved saved(home.dataRoot());
    const QString surgery = addItem(saved.folder, 5, "sur1.xml", "Appendix");
    QPointer<EditAppointmentWid> form = openForm(saved);
    // Row 2 of the kind box leads to surgeries; the new link appears as a back-link in the surgery
    // file, which was made under kind 5.
    runDialog(form, 2, "Add Links", pickLink("Appendix"));
    QVERIFY(tap(form, "Save"));
    settle();
    QCOMPARE(backLinks(5, surgery), QStringList{saved.path});
    QCOMPARE(readAppointment(saved.path)->surgeries(), QList<SurgeryLink>{{surgery}});
}

void TestEditAppointment::resetKeepsDeletedLinks()
{
    TestHome home;
    const Saved saved(home.dataRoot());
    QPointer<EditAppointmentWid> form = openForm(saved);
    // Row 1 is the drug kind, and its row 0 is Aspirin, the only drug.
    runDialog(form, 1, "View/Delete Links", dropRows({0}));
    // Reset blanks the name and sets the date to today, but the link deleted before it stays
    // deleted.
    QVERIFY(tap(form, "Reset"));
    QCOMPARE(nameLine(form)->text(), QString());
    QCOMPARE(field<QDateEdit>(form)->date(), QDate::currentDate());
    // The name has to be typed again, or the save would be refused.
    nameLine(form)->setText("Grace Hopper");
    QVERIFY(tap(form, "Save"));
    settle();
    QVERIFY(readAppointment(saved.path)->drugs().isEmpty());
    QCOMPARE(backLinks(3, saved.aspirin), QStringList{});
}

void TestEditAppointment::linkChangesAreUnsavedInput_data()
{
    // The link dialogs run on the form opened on Grace Hopper's appointment
    // (Headache, Fever; Aspirin): kind row, button, answer, each in turn.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("unsaved");
    // Each step is "kind row, verb, argument": add picks an item by name, drop removes the listed
    // row (or none), close dismisses the add dialog.
    QTest::newRow("nothing done") << QStringList{} << false;
    QTest::newRow("symptom link added") << QStringList{"0 add Cough"} << true;
    QTest::newRow("surgery link added") << QStringList{"2 add Appendix"} << true;
    QTest::newRow("symptom link removed") << QStringList{"0 drop 1"} << true;
    QTest::newRow("drug link removed") << QStringList{"1 drop 0"} << true;
    // Viewing without removing, adding and then removing, and closing without a pick all leave the
    // links as stored, so nothing counts as unsaved.
    QTest::newRow("links viewed, none removed") << QStringList{"0 drop"} << false;
    QTest::newRow("link added, then removed") << QStringList{"0 add Cough", "0 drop 2"} << false;
    QTest::newRow("add dialog closed without a pick") << QStringList{"0 close"} << false;
}

// Links live in the form until "Save", like what its fields hold; a save
// takes them as stored.
void TestEditAppointment::linkChangesAreUnsavedInput()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, unsaved);
    TestHome home;
    const Saved saved(home.dataRoot());
    addItem(saved.folder, 5, "sur1.xml", "Appendix");
    QPointer<EditAppointmentWid> form = openForm(saved);
    // As the main window opens it.
    FormInput::markSaved(form);
    // Each step is split on spaces, with the kind row first; a drop with no third word selects
    // nothing.
    for (const QString& step : steps) {
        const QStringList words = step.split(' ');
        const int row = words[0].toInt();
        if (words[1] == "add")
            runDialog(form, row, "Add Links", pickLink(words[2]));
        else if (words[1] == "close")
            runDialog(form, row, "Add Links", ModalScript::reject());
        else
            runDialog(form, row, "View/Delete Links",
                      dropRows(words.size() > 2 ? QList<int>{words[2].toInt()} : QList<int>{}));
    }
    // The unsaved flag must match the links' net change since markSaved, regardless of how many
    // dialogs ran.
    QCOMPARE(FormInput::hasUnsaved(form), unsaved);
    // The kind row steers the dialogs only.
    field<QComboBox>(form)->setCurrentIndex(0);
    // Moving the kind box is not input in its own right, so the flag is unchanged.
    QCOMPARE(FormInput::hasUnsaved(form), unsaved);

    // A save that is refused keeps the links as input still to be saved.
    nameLine(form)->clear();
    // The empty name makes this save a refused one. A refused save is not a save: once the name is
    // restored, the unsaved flag still equals the row's value.
    QVERIFY(tap(form, "Save"));
    nameLine(form)->setText("Grace Hopper");
    QVERIFY(form);
    QCOMPARE(FormInput::hasUnsaved(form), unsaved);
    QVERIFY(tap(form, "Save"));
    // After a successful save the form is either already gone or has nothing unsaved; the close
    // takes effect when settle() processes events.
    QVERIFY(!form || !FormInput::hasUnsaved(form));
    settle();
    QVERIFY(form.isNull());
}

void TestEditAppointment::failedFileWriteChangesNothing()
{
    TestHome home;
    const Saved saved(home.dataRoot());
    const auto before = snapshot(saved.folder);
    QPointer<EditAppointmentWid> form = openForm(saved);
    // Pending changes: a removed link (Headache, row 0), an added one (Cough), and a
    // 3000-character name that makes the appointment file larger than the limit set below.
    runDialog(form, 0, "View/Delete Links", dropRows({0}));
    runDialog(form, 0, "Add Links", pickLink("Cough"));
    nameLine(form)->setText(QString(3000, QLatin1Char('x')));
    {
        // The limit applies only inside this block; the retry below runs without it.
        FileSizeLimit limit(2000);
        QVERIFY(tap(form, "Save"));
    }
    settle();
    // The form stays open and shows one error.
    QVERIFY(!form.isNull());
    QCOMPARE(errorTexts(form).size(), 1);
    // Every back-link taken or given was put back.
    QCOMPARE(snapshot(saved.folder), before);

    // The next try, with room, still finds the entry under the old name.
    nameLine(form)->setText("Ada");
    // The retry starts from the original files: the entry is still found under "grace" and
    // removed, Headache loses its back-link and Cough gains one.
    QVERIFY(tap(form, "Save"));
    settle();
    QVERIFY(filed(saved, "grace").isEmpty());
    QCOMPARE(filed(saved, "ada").size(), 1);
    QCOMPARE(backLinks(1, saved.headache), QStringList{});
    QCOMPARE(backLinks(1, saved.cough), QStringList{saved.path});
}

void TestEditAppointment::failedIndexSaveChangesNothing()
{
    TestHome home;
    const Saved saved(home.dataRoot());
    {
        // Two hundred extra pairs make the index file large enough that rewriting it fails under
        // the 4000-byte limit below. The engine saves and goes out of scope before the form opens.
        Engine engine(saved.folder + "/");
        engine.load();
        for (int i = 0; i < 200; ++i)
            engine.addItem(QStringLiteral("key%1").arg(i), IndexItem(QDate(2011, 1, 1), saved.cough, 1, ""));
        QVERIFY(engine.save());
    }
    // The snapshot is taken after the index has grown, so it covers the state the failed save must
    // leave.
    const auto before = snapshot(saved.folder);
    QPointer<EditAppointmentWid> form = openForm(saved);
    runDialog(form, 0, "View/Delete Links", dropRows({1}));
    nameLine(form)->setText("Ada Lovelace");
    {
        FileSizeLimit limit(4000);
        QVERIFY(tap(form, "Save"));
    }
    settle();
    QVERIFY(!form.isNull());
    QCOMPARE(errorTexts(form).size(), 1);
    QCOMPARE(snapshot(saved.folder), before);
    form->close();
}

void TestEditAppointment::failedBackLinkWriteChangesNothing_data()
{
    QTest::addColumn<bool>("dropFever");
    // Fever's file is too long to be written under the limit: its back-link
    // can be neither taken nor given.
    QTest::newRow("back-link taken") << true;
    // In both rows the big file already holds the state the save would change: Fever lists
    // saved.path when its link is dropped, and Cough lists nothing when its link is added.
    QTest::newRow("back-link given") << false;
}

// A linked item whose file is read but cannot be written back fails the
// save: told, every file as it was, the form still open.
void TestEditAppointment::failedBackLinkWriteChangesNothing()
{
    QFETCH(bool, dropFever);
    TestHome home;
    const Saved saved(home.dataRoot());
    const QByteArray links =
        dropFever ? "<linkedto>\n  <link>" + saved.path.toUtf8() + "</link>\n </linkedto>" : QByteArray("<linkedto/>");
    const QString big = dropFever ? saved.fever : saved.cough;
    // The 3000 characters push the item's file past the 2000-byte limit; the link block follows
    // them, so any rewrite of the back-links must write the whole large file.
    QVERIFY(TestFiles::write(big, "<symptom>\n <description>" + QByteArray(dropFever ? "Fever" : "Cough") +
                                      "</description>\n <characteristics>" + QByteArray(3000, 'x') +
                                      "</characteristics>\n " + links + "\n</symptom>\n"));
    // The snapshot includes the enlarged item file, so restoring means putting back exactly these
    // bytes.
    const auto before = snapshot(saved.folder);

    QPointer<EditAppointmentWid> form = openForm(saved);
    if (dropFever)
        runDialog(form, 0, "View/Delete Links", dropRows({1}));
    else
        runDialog(form, 0, "Add Links", pickLink("Cough"));
    nameLine(form)->setText("Ada Lovelace");
    {
        FileSizeLimit limit(2000);
        QVERIFY(tap(form, "Save"));
    }
    settle();
    QVERIFY(!form.isNull());
    // The message names the linked item as the cause, not the appointment file.
    QCOMPARE(errorTexts(form), QStringList{"The appointment was not saved: an item it links could not be written."});
    QCOMPARE(snapshot(saved.folder), before);
    form->close();
}

// A link the form dropped and a link that a deletion took out of the file
// while the form was open both stay away; the link the form kept stays.
void TestEditAppointment::linksChangedMeanwhileStayChanged()
{
    TestHome home;
    const Saved saved(home.dataRoot());
    QPointer<EditAppointmentWid> form = openForm(saved);
    runDialog(form, 0, "View/Delete Links", dropRows({1}));
    {
        // While the form is open, deleting Headache takes its link out of app1.xml and removes its
        // file, leaving one symptom on disk.
        DeleteWid deletion(saved.folder, IndexItem(QDate(2011, 1, 3), saved.headache, 1, ""));
        QVERIFY(deletion.deleted());
    }
    QVERIFY(readAppointment(saved.path)->symptoms().size() == 1);
    // The save must not restore Headache from the form's copy, nor keep Fever, which the form
    // dropped; Aspirin's link and back-link survive.
    QVERIFY(tap(form, "Save"));
    settle();
    QVERIFY(form.isNull());

    const auto record = readAppointment(saved.path);
    QCOMPARE(record->symptoms(), QList<SymptomLink>{});
    QCOMPARE(record->drugs(), (QList<DrugLink>{{saved.aspirin, 2, 7}}));
    QVERIFY(!QFile::exists(saved.headache));
    QCOMPARE(backLinks(1, saved.fever), QStringList{});
    QCOMPARE(backLinks(3, saved.aspirin), QStringList{saved.path});
}

void TestEditAppointment::mainWindowOpensItForAppointments()
{
    TestHome home;
    const QString root = home.dataRoot();
    // Setup: one user, bob, with an appointment under kind 0 filed as "grace", and a config file
    // so the main window finds the data root.
    ShellFixture::addUser(root, "bob", "bpw");
    const QString path =
        ShellFixture::addItem(root, "bob", 0, "app1.xml", "Grace Hopper", {"grace"}, QDate(2011, 1, 1));
    QVERIFY(ShellFixture::writeConfigFile(root));
    // This script answers the log-in at start-up, so the edit request below runs as a logged-in
    // user.
    ModalScript start;
    start.chooseAndLogIn("bob", "bpw");
    MainWidget window;
    window.show();

    // Logged in at start-up: the gate asks nothing.
    ModalScript gate;
    // The gate script is set up before the request, and its empty seen list shows that no dialog
    // was asked.
    window.editItemDetails(IndexItem(QDate(2011, 1, 1), path, 0, QString()));
    QVERIFY(gate.seen.isEmpty());
    const QList<EditAppointmentWid*> forms = window.findChildren<EditAppointmentWid*>();
    QCOMPARE(forms.size(), 1);
    // The form is a child of the main window, found by findChildren, yet it is shown as its own
    // top-level window.
    QVERIFY(forms[0]->isWindow());
    QCOMPARE(nameLine(forms[0])->text(), QString("Grace Hopper"));
    QPointer<EditAppointmentWid> form(forms[0]);
    // Closing deletes it once events are processed, as with openForm.
    form->close();
    settle();
    QVERIFY(form.isNull());
}

void TestEditAppointment::editorRowsByKind_data()
{
    // The dialog's kind is a bit value: 1 symptoms, 4 drugs, 8 investigations, 16 surgeries. Kind
    // 2 matches none of these.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("symptoms") << 1 << QStringList{"Headache", "Fever"};
    QTest::newRow("drugs") << 4 << QStringList{"Aspirin"};
    QTest::newRow("investigations") << 8 << QStringList{"Blood count"};
    QTest::newRow("surgeries, none linked") << 16 << QStringList{};
    QTest::newRow("no such kind") << 2 << QStringList{};
}

void TestEditAppointment::editorRowsByKind()
{
    QFETCH(int, kind);
    QFETCH(QStringList, texts);
    TestHome home;
    const Saved saved(home.dataRoot());
    auto record = readAppointment(saved.path);
    // The investigation link is added to the record in memory only, so the dialog is shown to read
    // from the record it is given rather than the file.
    record->addInvestigation({addItem(saved.folder, 4, "inv1.xml", "Blood count")});
    // Counts of the three link lists, used to show that the buttons leave the record unchanged.
    const auto links = [&] {
        return QStringList{QString::number(record->symptoms().size()), QString::number(record->drugs().size()),
                           QString::number(record->investigations().size())};
    };
    const QStringList before = links();

    // The record is declared before the dialog, so it outlives it.
    EditLinksDialog dialog(record.get(), kind);
    auto* list = dialog.findChild<QListWidget*>();
    QCOMPARE(rows(list), texts);
    // In MultiSelection each click toggles a row, so several rows can be chosen without modifier
    // keys.
    QCOMPARE(list->selectionMode(), QAbstractItemView::MultiSelection);
    // On an empty list, both buttons must run without error and leave every count unchanged.
    if (texts.isEmpty()) {
        // Both buttons change nothing on an empty list.
        QVERIFY(tap(&dialog, "Select all"));
        QVERIFY(tap(&dialog, "Delete selected links"));
        QCOMPARE(links(), before);
    }
}

void TestEditAppointment::editorDeleteOneThenAnother()
{
    TestHome home;
    const Saved saved(home.dataRoot());
    auto record = readAppointment(saved.path);
    // Cough is added with its own date and number, making three rows.
    record->addSymptom({saved.cough, QDate(2011, 1, 2), 1});
    EditLinksDialog dialog(record.get(), 1);
    auto* list = dialog.findChild<QListWidget*>();
    QCOMPARE(rows(list), (QStringList{"Headache", "Fever", "Cough"}));

    // After a delete the selection is cleared and the rows renumber, so row 1 now means Cough.
    select(list, {1});
    QVERIFY(tap(&dialog, "Delete selected links"));
    QCOMPARE(rows(list), (QStringList{"Headache", "Cough"}));
    QVERIFY(list->selectedItems().isEmpty());
    select(list, {1});
    QVERIFY(tap(&dialog, "Delete selected links"));
    QCOMPARE(rows(list), QStringList{"Headache"});
    // The surviving Headache link keeps its own date and number, and the drug list is untouched.
    QCOMPARE(record->symptoms(), (QList<SymptomLink>{{saved.headache, QDate(2011, 1, 1), 5}}));
    QCOMPARE(record->drugs().size(), 1);
}

void TestEditAppointment::editorSelectAllThenDelete()
{
    TestHome home;
    const Saved saved(home.dataRoot());
    auto record = readAppointment(saved.path);
    EditLinksDialog dialog(record.get(), 1);
    // Select all then delete empties the symptom list in the dialog and the record, but leaves the
    // drugs.
    QVERIFY(tap(&dialog, "Select all"));
    QVERIFY(tap(&dialog, "Delete selected links"));
    QVERIFY(rows(dialog.findChild<QListWidget*>()).isEmpty());
    QVERIFY(record->symptoms().isEmpty());
    QCOMPARE(record->drugs().size(), 1);
    // Only the record changed; the files wait for the form's save.
    QCOMPARE(readAppointment(saved.path)->symptoms().size(), 2);
}

void TestEditAppointment::editorDeleteNothingSelected()
{
    TestHome home;
    const Saved saved(home.dataRoot());
    auto record = readAppointment(saved.path);
    EditLinksDialog dialog(record.get(), 1);
    // With nothing selected, the delete leaves both the list and the record as they were.
    QVERIFY(tap(&dialog, "Delete selected links"));
    QCOMPARE(rows(dialog.findChild<QListWidget*>()), (QStringList{"Headache", "Fever"}));
    QCOMPARE(record->symptoms().size(), 2);
}

void TestEditAppointment::editorRowMeansItsOwnLink()
{
    // Two links to one symptom file, apart only in their hours: the row
    // chosen decides which goes.
    TestHome home;
    const Saved saved(home.dataRoot());
    // The record is built in memory with two Fever links that differ only in their last field.
    Appointment record;
    record.addSymptom({saved.fever, QDate(2011, 1, 1), 1});
    record.addSymptom({saved.fever, QDate(2011, 1, 1), 2});
    EditLinksDialog dialog(&record, 1);
    auto* list = dialog.findChild<QListWidget*>();
    // Both rows show the same text, so the rows can only be told apart by their position.
    QCOMPARE(rows(list), (QStringList{"Fever", "Fever"}));
    // Selecting the second row removes the second link, the one with 2; the first remains.
    select(list, {1});
    QVERIFY(tap(&dialog, "Delete selected links"));
    QCOMPARE(record.symptoms(), (QList<SymptomLink>{{saved.fever, QDate(2011, 1, 1), 1}}));
}

// QTEST_MAIN creates a QApplication, which the forms and dialogs need.
QTEST_MAIN(TestEditAppointment)
#include "tst_editappointment.moc"
