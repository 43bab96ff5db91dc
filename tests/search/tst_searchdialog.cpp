/*
 * Qt Test cases for SearchDialog, driven over a fixture that writes item XML files and an Engine
 * index into a test user folder. Each test builds the dialog with that folder, a kind bit and an
 * Appointment. It then either reads the grid layout and list rows, or selects a row, fills the
 * detail widgets and presses the add button, and checks which links the appointment gained. Free
 * helpers find grid cells by row and column, collect row texts, and make a row current by its text
 * and occurrence. Rows read as the item's description or name followed by a date in parentheses.
 */
#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QTest>

#include "fileutil.h"
#include "records/appointment.h"
#include "search-engine/engine.h"
#include "search-engine/indexitem.h"
#include "testhome.h"
#include "ui/SearchDialog/searchdialog.h"

namespace
{

// A user folder with a few items of every linked kind, their index entries
// under two keywords or one, and entries whose item files are missing. An
// appointment and an allergen share a keyword with the headache, so a kind
// filter that leaks shows them.
class Fixture
{
public:
    // The folder lies under the TestHome data root; the items and the index are written into it
    // before any dialog reads it.
    Fixture() : folder(home.dataRoot() + QStringLiteral("ann/"))
    {
        QVERIFY(home.isValid());
        QVERIFY(QDir().mkpath(folder));
        writeItems();
        writeIndex();
    }

    // folder ends in '/', so this plain concatenation gives a file path inside it.
    QString path(const QString& name) const { return folder + name; }

    TestHome home;
    QString folder;

private:
    void writeItems()
    {
        QVERIFY(TestFiles::write(path("sym1.xml"), "<symptom>\n <description>Headache</description>\n"
                                                   " <characteristics>painful</characteristics>\n"
                                                   " <linkedto/>\n</symptom>\n"));
        QVERIFY(TestFiles::write(path("sym2.xml"), "<symptom>\n <description>Cough</description>\n"
                                                   " <characteristics>dry cough</characteristics>\n"
                                                   " <linkedto/>\n</symptom>\n"));
        QVERIFY(TestFiles::write(path("dru1.xml"), "<drug>\n <date>Thu Nov 5 2026</date>\n <name>Aspirin</name>\n"
                                                   " <duration>5</duration>\n <linkedto/>\n</drug>\n"));
        QVERIFY(TestFiles::write(path("inv1.xml"), "<investigation>\n <date>Fri Oct 9 2026</date>\n"
                                                   " <time>09:30:00</time>\n <type>2</type>\n"
                                                   " <details>Blood sugar</details>\n <report></report>\n"
                                                   " <linkedto/>\n</investigation>\n"));
        QVERIFY(TestFiles::write(path("sur1.xml"), "<surgery>\n <date>Fri Mar 14 2025</date>\n"
                                                   " <details>Appendix removal</details>\n"
                                                   " <linkedto/>\n</surgery>\n"));
    }

    // One index entry per keyword, all pointing at the same file, so an item under two keywords
    // yields two rows when the dialog lists everything of its kind.
    void add(Engine& engine, const QStringList& keys, QDate date, const QString& file, quint8 kind)
    {
        for (const QString& key : keys)
            engine.addItem(key, IndexItem(date, path(file), kind, QString()));
    }

    void writeIndex()
    {
        // The index is built through Engine and written by save(); missingIndexGivesEmptyList
        // deletes the result as path("index").
        Engine engine(folder);
        // The entry's date of a symptom is what its row shows; the other
        // kinds show the date of their record, so theirs differ on purpose.
        add(engine, {"pain", "painful"}, QDate(2026, 12, 17), "sym1.xml", 1);
        add(engine, {"dry", "cough"}, QDate(2026, 12, 18), "sym2.xml", 1);
        // No sym9.xml is written, so this entry shows only its own date.
        add(engine, {"ghost"}, QDate(2027, 1, 2), "sym9.xml", 1);
        add(engine, {"aspirin"}, QDate(2026, 12, 1), "dru1.xml", 3);
        // No dru9.xml exists either; being a drug, its row is "()".
        add(engine, {"lost"}, QDate(2026, 12, 1), "dru9.xml", 3);
        add(engine, {"blood", "sugar"}, QDate(2026, 12, 1), "inv1.xml", 4);
        add(engine, {"appendix"}, QDate(2026, 12, 1), "sur1.xml", 5);
        // Index kinds 0 and 2 share keywords with the headache, so a symptom search that leaked
        // other kinds would list them.
        add(engine, {"pain"}, QDate(2026, 12, 1), "app1.xml", 0);
        add(engine, {"painful"}, QDate(2026, 12, 1), "all1.xml", 2);
        engine.save();
    }
};

// Row texts in display order; empty if the dialog has no QListWidget.
QStringList rows(SearchDialog& dialog)
{
    QStringList texts;
    auto* list = dialog.findChild<QListWidget*>();
    for (int i = 0; list && i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Sorted so that comparisons do not depend on the order in which the dialog lists entries.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

QGridLayout* grid(SearchDialog& dialog)
{
    return qobject_cast<QGridLayout*>(dialog.layout());
}

QWidget* cell(SearchDialog& dialog, int row, int column)
{
    // nullptr for an empty grid position; callers qobject_cast the result and mostly use it
    // without a check.
    QLayoutItem* item = grid(dialog)->itemAtPosition(row, column);
    return item ? item->widget() : nullptr;
}

// Makes the first row showing `text` the current one.
bool choose(SearchDialog& dialog, const QString& text, int occurrence = 0)
{
    // occurrence counts down only on matching rows, and the post-decrement compares the old value.
    // With occurrence 1, the first "Headache" row turns it into 0 and the second is chosen.
    // Returns false when there are fewer matches.
    auto* list = dialog.findChild<QListWidget*>();
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->text() == text && occurrence-- == 0) {
            list->setCurrentRow(i);
            return true;
        }
    }
    return false;
}

// How many links of any kind the appointment holds.
int linkCount(const Appointment& appointment)
{
    // Allergens are not counted, since the appointment exposes no list of them here.
    return appointment.symptoms().size() + appointment.drugs().size() + appointment.investigations().size() +
           appointment.surgeries().size();
}

void clickAdd(SearchDialog& dialog)
{
    // The add button sits at row 4, column 0, as titleAndGrid checks.
    QTest::mouseClick(qobject_cast<QPushButton*>(cell(dialog, 4, 0)), Qt::LeftButton);
}

} // namespace

// The item-search dialog of the appointment forms.
class TestSearchDialog : public QObject
{
    Q_OBJECT

private slots:
    void titleAndGrid();
    void detailFields_data();
    void detailFields();
    void firstListShowsEveryItemOncePerKeyword_data();
    void firstListShowsEveryItemOncePerKeyword();
    void queryEqualToKeywordIsLeftOut_data();
    void queryEqualToKeywordIsLeftOut();
    void symptomLinksByDateAndHours();
    void drugLinkCarriesDosageAndDays();
    void fileOnlyLinks_data();
    void fileOnlyLinks();
    void noCurrentRowAddsNothing_data();
    void noCurrentRowAddsNothing();
    void closingRejectsAndAddsNothing();
    void missingIndexGivesEmptyList();
};

// Pins the grid: query and Search on row 0, the list on row 1, details on row 2, nothing on row 3,
// the add button on row 4.
void TestSearchDialog::titleAndGrid()
{
    Fixture fixture;
    Appointment appointment;
    SearchDialog dialog(fixture.folder, 1, &appointment);

    QVERIFY(dialog.isModal());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Search for an item and enter details (if applicable)"));
    QGridLayout* layout = grid(dialog);
    QVERIFY(layout);

    // Filled by getItemPosition for each widget whose spans are checked.
    int row, column, rowSpan, columnSpan;
    auto* query = qobject_cast<QLineEdit*>(cell(dialog, 0, 0));
    QVERIFY(query);
    layout->getItemPosition(layout->indexOf(query), &row, &column, &rowSpan, &columnSpan);
    QCOMPARE(columnSpan, 3);
    auto* search = qobject_cast<QPushButton*>(cell(dialog, 0, 3));
    QVERIFY(search);
    QCOMPARE(search->text(), QStringLiteral("Search"));

    auto* list = qobject_cast<QListWidget*>(cell(dialog, 1, 0));
    QVERIFY(list);
    layout->getItemPosition(layout->indexOf(list), &row, &column, &rowSpan, &columnSpan);
    QCOMPARE(columnSpan, 4);

    for (int c = 0; c < 4; ++c)
        QVERIFY(!layout->itemAtPosition(3, c));

    auto* add = qobject_cast<QPushButton*>(cell(dialog, 4, 0));
    QVERIFY(add);
    QCOMPARE(add->text(), QStringLiteral("Add Link to selected item"));
    layout->getItemPosition(layout->indexOf(add), &row, &column, &rowSpan, &columnSpan);
    QCOMPARE(columnSpan, 4);
}

void TestSearchDialog::detailFields_data()
{
    // In these rows each bit lists the index kind one above its exponent. For example, bit 4 = 1
    // << 2 lists the kind-3 drug entries, and bit 8 lists kind 4.
    QTest::addColumn<int>("kindBit");
    QTest::addColumn<QString>("firstLabel");
    QTest::addColumn<QString>("secondLabel");
    QTest::addColumn<int>("dateEdits");
    QTest::addColumn<int>("spinBoxes");
    QTest::newRow("symptom") << 1 << "Date"
                             << "Duration (hrs)" << 1 << 1;
    QTest::newRow("drug") << 4 << "Dosage"
                          << "Duration (days)" << 0 << 2;
    QTest::newRow("investigation") << 8 << ""
                                   << "" << 0 << 0;
    QTest::newRow("surgery") << 16 << ""
                             << "" << 0 << 0;
}

void TestSearchDialog::detailFields()
{
    QFETCH(int, kindBit);
    QFETCH(QString, firstLabel);
    QFETCH(QString, secondLabel);
    QFETCH(int, dateEdits);
    QFETCH(int, spinBoxes);

    Fixture fixture;
    Appointment appointment;
    SearchDialog dialog(fixture.folder, kindBit, &appointment);

    QCOMPARE(dialog.findChildren<QDateEdit*>().size(), dateEdits);
    QCOMPARE(dialog.findChildren<QSpinBox*>().size(), spinBoxes);
    // An empty first label marks kinds without details: row 2 must be empty and no label may exist
    // at all.
    if (firstLabel.isEmpty()) {
        for (int c = 0; c < 4; ++c)
            QVERIFY(!grid(dialog)->itemAtPosition(2, c));
        QVERIFY(dialog.findChildren<QLabel*>().isEmpty());
        return;
    }
    QCOMPARE(qobject_cast<QLabel*>(cell(dialog, 2, 0))->text(), firstLabel);
    QCOMPARE(qobject_cast<QLabel*>(cell(dialog, 2, 2))->text(), secondLabel);
    QVERIFY(qobject_cast<QSpinBox*>(cell(dialog, 2, 3)));
    // Column 1 holds the date for a symptom and the dosage spin box for a drug; column 3 is always
    // a spin box.
    if (kindBit == 1)
        QVERIFY(qobject_cast<QDateEdit*>(cell(dialog, 2, 1)));
    else
        QVERIFY(qobject_cast<QSpinBox*>(cell(dialog, 2, 1)));
}

void TestSearchDialog::firstListShowsEveryItemOncePerKeyword_data()
{
    // The symptom row expects five entries: two keywords each for sym1 and sym2, plus the ghost
    // entry. The pain entry of kind 0 and the painful entry of kind 2 must not appear.
    QTest::addColumn<int>("kindBit");
    QTest::addColumn<QStringList>("expected");
    // A missing item file leaves the record empty: a symptom still shows the
    // entry's date, the other kinds empty parentheses.
    QTest::newRow("symptom") << 1
                             << QStringList{"(Sat Jan 2 2027)", "Cough(Fri Dec 18 2026)", "Cough(Fri Dec 18 2026)",
                                            "Headache(Thu Dec 17 2026)", "Headache(Thu Dec 17 2026)"};
    QTest::newRow("drug") << 4 << QStringList{"()", "Aspirin(Thu Nov 5 2026)"};
    QTest::newRow("investigation") << 8 << QStringList{"Blood sugar(Fri Oct 9 2026)", "Blood sugar(Fri Oct 9 2026)"};
    QTest::newRow("surgery") << 16 << QStringList{"Appendix removal(Fri Mar 14 2025)"};
}

void TestSearchDialog::firstListShowsEveryItemOncePerKeyword()
{
    QFETCH(int, kindBit);
    QFETCH(QStringList, expected);

    Fixture fixture;
    Appointment appointment;
    // The list is filled at construction, before any query is typed.
    SearchDialog dialog(fixture.folder, kindBit, &appointment);
    QCOMPARE(sorted(rows(dialog)), expected);
}

void TestSearchDialog::queryEqualToKeywordIsLeftOut_data()
{
    // A row shows when its keyword contains the query but is not exactly equal to it. "pain" drops
    // keyword "pain" and keeps "painful", giving one row. "Pain" matches inside both keywords yet
    // equals neither, giving two rows. "painful" matches only itself, giving none. "oug" hits
    // "cough" alone.
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("byReturn");
    QTest::addColumn<QStringList>("expected");
    const QString headache = QStringLiteral("Headache(Thu Dec 17 2026)");
    QTest::newRow("same case, return key") << "pain" << true << QStringList{headache};
    QTest::newRow("same case, button") << "pain" << false << QStringList{headache};
    QTest::newRow("capital letter") << "Pain" << true << QStringList{headache, headache};
    QTest::newRow("whole longer keyword") << "painful" << false << QStringList{};
    QTest::newRow("part of a keyword") << "oug" << true << QStringList{"Cough(Fri Dec 18 2026)"};
}

void TestSearchDialog::queryEqualToKeywordIsLeftOut()
{
    QFETCH(QString, query);
    QFETCH(bool, byReturn);
    QFETCH(QStringList, expected);

    Fixture fixture;
    Appointment appointment;
    SearchDialog dialog(fixture.folder, 1, &appointment);
    auto* line = qobject_cast<QLineEdit*>(cell(dialog, 0, 0));
    // Return in the line edit and a click on Search are expected to give the same rows.
    QTest::keyClicks(line, query);
    if (byReturn)
        QTest::keyClick(line, Qt::Key_Return);
    else
        QTest::mouseClick(qobject_cast<QPushButton*>(cell(dialog, 0, 3)), Qt::LeftButton);
    QCOMPARE(rows(dialog), expected);
}

void TestSearchDialog::symptomLinksByDateAndHours()
{
    Fixture fixture;
    Appointment appointment;
    const QString headache = QStringLiteral("Headache(Thu Dec 17 2026)");
    // Each call builds a new dialog on the same appointment, so links accumulate across calls.
    auto addHeadache = [&](int occurrence, QDate date, int hours) {
        SearchDialog dialog(fixture.folder, 1, &appointment);
        QVERIFY(choose(dialog, headache, occurrence));
        qobject_cast<QDateEdit*>(cell(dialog, 2, 1))->setDate(date);
        qobject_cast<QSpinBox*>(cell(dialog, 2, 3))->setValue(hours);
        clickAdd(dialog);
        // Pressing add accepts the dialog without exec().
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    };

    // The second call picks the other Headache row, which points at the same file with the same
    // date and hours, and must not add a second link.
    addHeadache(0, QDate(2026, 12, 10), 6);
    // The item's other row links the same file, so the link is equal.
    addHeadache(1, QDate(2026, 12, 10), 6);
    QCOMPARE(appointment.symptoms().size(), 1);
    const SymptomLink first = appointment.symptoms().at(0);
    QCOMPARE(first.file, fixture.path("sym1.xml"));
    QCOMPARE(first.date, QDate(2026, 12, 10));
    QCOMPARE(first.duration, 6);

    // Same file and date but 8 hours differs, so it adds a second link.
    addHeadache(0, QDate(2026, 12, 10), 8);
    QCOMPARE(appointment.symptoms().size(), 2);
    QCOMPARE(appointment.symptoms().at(1).file, fixture.path("sym1.xml"));
    QCOMPARE(appointment.symptoms().at(1).duration, 8);
    QCOMPARE(linkCount(appointment), 2);
}

void TestSearchDialog::drugLinkCarriesDosageAndDays()
{
    Fixture fixture;
    Appointment appointment;
    SearchDialog dialog(fixture.folder, 4, &appointment);
    QVERIFY(choose(dialog, QStringLiteral("Aspirin(Thu Nov 5 2026)")));
    // Dosage 2 in column 1, days 7 in column 3, as checked on the link below.
    qobject_cast<QSpinBox*>(cell(dialog, 2, 1))->setValue(2);
    qobject_cast<QSpinBox*>(cell(dialog, 2, 3))->setValue(7);

    // Run it as the forms do, and press the add button inside the dialog's
    // own event loop.
    QTimer::singleShot(0, this, [&] {
        if (QApplication::activeModalWidget() == &dialog)
            clickAdd(dialog);
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));

    QCOMPARE(appointment.drugs().size(), 1);
    const DrugLink link = appointment.drugs().at(0);
    QCOMPARE(link.file, fixture.path("dru1.xml"));
    QCOMPARE(link.dosage, 2);
    QCOMPARE(link.duration, 7);
    QCOMPARE(linkCount(appointment), 1);
}

void TestSearchDialog::fileOnlyLinks_data()
{
    QTest::addColumn<int>("kindBit");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("file");
    QTest::newRow("investigation") << 8 << "Blood sugar(Fri Oct 9 2026)"
                                   << "inv1.xml";
    QTest::newRow("surgery") << 16 << "Appendix removal(Fri Mar 14 2025)"
                             << "sur1.xml";
}

void TestSearchDialog::fileOnlyLinks()
{
    QFETCH(int, kindBit);
    QFETCH(QString, row);
    QFETCH(QString, file);

    Fixture fixture;
    Appointment appointment;
    // An investigation has two rows (blood, sugar) for one file, so occurrences 0 and 1 choose
    // different rows. A surgery has one row, so it is chosen twice. Either way the second add must
    // not create a second link.
    for (int occurrence = 0; occurrence < 2; ++occurrence) {
        SearchDialog dialog(fixture.folder, kindBit, &appointment);
        QVERIFY(choose(dialog, row, kindBit == 8 ? occurrence : 0));
        clickAdd(dialog);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    // value(0) gives an empty link when nothing was added, so the comparison fails rather than
    // reading out of range.
    const QStringList linked = kindBit == 8 ? QStringList{appointment.investigations().value(0).file}
                                            : QStringList{appointment.surgeries().value(0).file};
    QCOMPARE(linked, QStringList{fixture.path(file)});
    QCOMPARE(linkCount(appointment), 1);
}

void TestSearchDialog::noCurrentRowAddsNothing_data()
{
    QTest::addColumn<int>("kindBit");
    QTest::addColumn<bool>("pickRow");
    QTest::newRow("symptom") << 1 << false;
    QTest::newRow("drug") << 4 << false;
    QTest::newRow("investigation") << 8 << false;
    QTest::newRow("surgery") << 16 << false;
    // An allergen bit lists allergens but no link kind takes them.
    QTest::newRow("allergen bit, row chosen") << 2 << true;
}

// Pressing add with no current row still accepts the dialog and adds nothing. With the allergen
// bit, a chosen row adds nothing either.
void TestSearchDialog::noCurrentRowAddsNothing()
{
    QFETCH(int, kindBit);
    QFETCH(bool, pickRow);

    Fixture fixture;
    Appointment appointment;
    SearchDialog dialog(fixture.folder, kindBit, &appointment);
    auto* list = dialog.findChild<QListWidget*>();
    if (pickRow) {
        QVERIFY(list->count() > 0);
        list->setCurrentRow(0);
    }
    // Confirms that no row is current after construction unless one was picked.
    QCOMPARE(list->currentRow() >= 0, pickRow);
    clickAdd(dialog);

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(linkCount(appointment), 0);
}

void TestSearchDialog::closingRejectsAndAddsNothing()
{
    Fixture fixture;
    Appointment appointment;
    SearchDialog dialog(fixture.folder, 1, &appointment);
    QVERIFY(choose(dialog, QStringLiteral("Cough(Fri Dec 18 2026)")));
    // Closing the modal dialog from within exec() must return Rejected even though a row was
    // chosen.
    QTimer::singleShot(0, this, [&] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QCOMPARE(linkCount(appointment), 0);
}

void TestSearchDialog::missingIndexGivesEmptyList()
{
    Fixture fixture;
    // Without the index file the list is empty, and add still accepts with no links.
    QVERIFY(QFile::remove(fixture.path("index")));
    Appointment appointment;
    SearchDialog dialog(fixture.folder, 1, &appointment);
    QVERIFY(rows(dialog).isEmpty());
    clickAdd(dialog);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(linkCount(appointment), 0);
}

QTEST_MAIN(TestSearchDialog)
#include "tst_searchdialog.moc"
