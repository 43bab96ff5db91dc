/*
 * Tests the six simple add forms one at a time against a data root from TestHome. makeForm builds
 * a form by kind, the probes fill it in as a user would, and checkSaved compares the user folder,
 * the item file's exact XML and every index record with what a save must leave. Other cases check
 * refusals and failures, where no file may appear and config.xml must stay byte for byte.
 * FileSizeLimit, held in a block, caps file sizes so that larger writes fail. Each data-driven
 * slot runs once per row of its _data partner.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QErrorMessage>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QTest>

#include "filesizelimit.h"
#include "fileutil.h"
#include "formprobe.h"
#include "indexfile.h"
#include "search-engine/engine.h"
#include "testhome.h"
#include "ui/Allergen/add/addallergenwid.h"
#include "ui/Drug/add/adddrugwid.h"
#include "ui/FamilyHistory/add/addfamilyhistorywid.h"
#include "ui/Surgery/add/addsurgerywid.h"
#include "ui/Symptom/add/addsymptomwid.h"
#include "ui/Vaccine/add/addvaccinewid.h"

using namespace FormProbe;

namespace
{

// Any kind not listed, "symptom" included, gives a symptom form; no parent is passed, and callers
// hold the form in a QScopedPointer or on the stack.
QWidget* makeForm(const QString& kind, const QString& folder)
{
    if (kind == "vaccine")
        return new AddVaccineWid(folder);
    if (kind == "allergen")
        return new AddAllergenWid(folder);
    if (kind == "drug")
        return new AddDrugWid(folder);
    if (kind == "family history")
        return new AddFamilyHistoryWid(folder);
    if (kind == "surgery")
        return new AddSurgeryWid(folder);
    return new AddSymptomWid(folder);
}

void clickSave(QWidget* form)
{
    // Forms label their buttons in either case, so both spellings are tried.
    QPushButton* save = button(form, "Save");
    if (!save)
        save = button(form, "SAVE");
    QVERIFY(save);
    QTest::mouseClick(save, Qt::LeftButton);
}

void clickReset(QWidget* form)
{
    QPushButton* reset = button(form, "Reset");
    if (!reset)
        reset = button(form, "RESET");
    QVERIFY(reset);
    QTest::mouseClick(reset, Qt::LeftButton);
}

QCheckBox* box(QWidget* form, const QString& text)
{
    for (QCheckBox* b : form->findChildren<QCheckBox*>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

// Today's date, for forms that stamp the day of saving: as the index's day number here and as the
// item file's text below.
qint32 todayJulian()
{
    return qint32(QDate::currentDate().toJulianDay());
}

QByteArray todayText()
{
    return QDate::currentDate().toString(Qt::TextDate).toUtf8();
}

// The user folder holds exactly the item file and the index; the item file
// holds `xml`; the index files the item under each of `keys`, once, with the
// date, kind and disease given.
void checkSaved(const QString& folder, const QString& fileName, const QByteArray& xml, QStringList keys,
                qint32 julianDay, quint8 kind, bool diseaseNull)
{
    // Sorted because filesIn returns the names in name order.
    QStringList files{fileName, "index"};
    files.sort();
    QCOMPARE(filesIn(folder), files);
    QCOMPARE(TestFiles::read(folder + "/" + fileName), xml);

    bool ok = false;
    const QList<IndexPair> pairs = readIndexFile(folder + "/index", &ok);
    QVERIFY(ok);
    QStringList stored;
    // Every pair must point at the one item file; the disease is always empty text, and
    // diseaseNull tells a null disease from an empty one.
    for (const IndexPair& pair : pairs) {
        stored << pair.key;
        QCOMPARE(pair.location, folder + "/" + fileName);
        QCOMPARE(pair.julianDay, julianDay);
        QCOMPARE(pair.kind, kind);
        QCOMPARE(pair.disease, QString());
        QCOMPARE(pair.diseaseNull, diseaseNull);
    }
    // Sorting both lists makes the check ignore index order while still catching a key filed
    // twice.
    stored.sort();
    keys.sort();
    QCOMPARE(stored, keys);
}

} // namespace

// The add forms of the six simple kinds, each on its own: refusals, saves
// checked on disk, resets and ranges.
class TestAddForms : public QObject
{
    Q_OBJECT

private slots:
    void refusesEmptyRequiredText_data();
    void refusesEmptyRequiredText();
    void savesVaccine();
    void savesAllergen_data();
    void savesAllergen();
    void savesDrug();
    void savesFamilyHistory_data();
    void savesFamilyHistory();
    void savesSurgery();
    void savesSymptom_data();
    void savesSymptom();
    void secondSaveAddsSecondItem();
    void blankTextIsSavedButNotIndexed();
    void noNewPathSavesNothing_data();
    void noNewPathSavesNothing();
    void failedItemWriteAddsNoEntry();
    void failedIndexSaveKeepsNoItem();
    void takenNumberIsSkipped();
    void resetRestoresInitialFields_data();
    void resetRestoresInitialFields();
    void numberFieldsRange_data();
    void numberFieldsRange();
};

void TestAddForms::refusesEmptyRequiredText_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("vaccine") << "vaccine"
                             << "Please enter the name of the vaccine";
    QTest::newRow("allergen") << "allergen"
                              << "Please enter the allergen name";
    QTest::newRow("drug") << "drug"
                          << "Please enter the name of the drug";
    QTest::newRow("family history") << "family history"
                                    << "Please enter the disease name";
    QTest::newRow("surgery") << "surgery"
                             << "Please enter the details";
    QTest::newRow("symptom") << "symptom"
                             << "Please enter the characteristics";
}

void TestAddForms::refusesEmptyRequiredText()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    TestHome home;
    // Non-zero counters let the end of the test see that a refusal moves neither of them; the
    // whole config.xml is kept for that comparison.
    const QString folder = makeUserFolder(home.dataRoot(), {{"drug", 3}, {"symptom", 5}});
    const QByteArray config = TestFiles::read(home.dataRoot() + "config.xml");

    QScopedPointer<QWidget> form(makeForm(kind, folder));
    // A symptom with a description but no characteristics is refused too.
    if (kind == "symptom")
        form->findChild<QTextEdit*>()->setPlainText("Worse at night");
    form->show();
    clickSave(form.data());
    QCOMPARE(shownErrors(form.data()), QStringList{message});
    QVERIFY(form->isVisible());

    // Silencing the message and trying again still shows it: every refusal
    // has a window of its own.
    QErrorMessage* first = form->findChild<QErrorMessage*>();
    // The error window's own option to show the message again; unticking it would silence a repeat
    // of the same message from this window.
    QCheckBox* again = first->findChild<QCheckBox*>();
    QVERIFY(again);
    again->setChecked(false);
    first->close();
    clickSave(form.data());
    QCOMPARE(shownErrors(form.data()), QStringList{message});
    // Two windows in all: the closed first one and a new one, which shownErrors lists alone since
    // it skips hidden windows.
    QCOMPARE(form->findChildren<QErrorMessage*>().size(), 2);

    // A refusal writes no file and leaves config.xml byte for byte, so no number is handed out.
    QVERIFY(filesIn(folder).isEmpty());
    QCOMPARE(TestFiles::read(home.dataRoot() + "config.xml"), config);
}

void TestAddForms::savesVaccine()
{
    TestHome home;
    const QString folder = makeUserFolder(home.dataRoot());
    AddVaccineWid form(folder);
    form.show();
    textLine(&form)->setText("Flu shot");
    form.findChild<QDateEdit*>()->setDate(QDate(2025, 10, 12));
    form.findChild<QSpinBox*>()->setValue(12);
    clickSave(&form);

    // From a zero counter the item takes number 1; the date is written as text, and the name
    // splits into lower-case keywords. 2460961 is the day number the index must hold for the date
    // set above.
    checkSaved(folder, "vac1.xml",
               "<Vaccine>\n <name>Flu shot</name>\n <validity>12</validity>\n <date>Sun Oct 12 2025</date>\n"
               "</Vaccine>\n",
               {"flu", "shot"}, 2460961, 7, false);
    // A failed QCOMPARE inside checkSaved returns only from checkSaved, so the failure is checked
    // here before more checks run on a bad state.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(counter(home.dataRoot(), "vaccine"), QString("1"));
    QVERIFY(shownErrors(&form).isEmpty());
    // Hidden, not emptied.
    QVERIFY(form.isHidden());
    // A save leaves the fields as they were, so showing the form again shows the last entry.
    QCOMPARE(textLine(&form)->text(), QString("Flu shot"));
    QCOMPARE(form.findChild<QSpinBox*>()->value(), 12);
}

void TestAddForms::savesAllergen_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QByteArray>("typeText");
    QTest::addColumn<QByteArray>("drugIdElement");
    // The form has no drug id field, so a drug allergen stores an empty id.
    QTest::newRow("Drug") << 0 << QByteArray("0") << QByteArray("<drugid></drugid>");
    // The other rows store "n/a"; the type element holds the row's index as text.
    QTest::newRow("Natural") << 1 << QByteArray("1") << QByteArray("<drugid>n/a</drugid>");
    QTest::newRow("Synthetic") << 2 << QByteArray("2") << QByteArray("<drugid>n/a</drugid>");
    QTest::newRow("Food") << 3 << QByteArray("3") << QByteArray("<drugid>n/a</drugid>");
}

void TestAddForms::savesAllergen()
{
    QFETCH(int, row);
    QFETCH(QByteArray, typeText);
    QFETCH(QByteArray, drugIdElement);
    TestHome home;
    // With the counter at 2 the new item is all3.xml, and the counter ends at 3.
    const QString folder = makeUserFolder(home.dataRoot(), {{"allergen", 2}});
    AddAllergenWid form(folder);
    form.show();
    textLine(&form)->setText("Peanut butter");
    QComboBox* type = form.findChild<QComboBox*>();
    // Four rows, so every row in the data is in range.
    QCOMPARE(type->count(), 4);
    type->setCurrentIndex(row);
    clickSave(&form);

    // Dated the day of saving; no disease at all in the index (a null text).
    checkSaved(folder, "all3.xml",
               "<Allergen>\n <name>Peanut butter</name>\n <type>" + typeText + "</type>\n <date>" + todayText() +
                   "</date>\n " + drugIdElement + "\n</Allergen>\n",
               {"peanut", "butter"}, todayJulian(), 2, true);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(counter(home.dataRoot(), "allergen"), QString("3"));
    QVERIFY(form.isHidden());
}

void TestAddForms::savesDrug()
{
    TestHome home;
    // Counter 4 gives dru5.xml; the vaccine counter, left at 0, shows that only the drug counter
    // moved.
    const QString folder = makeUserFolder(home.dataRoot(), {{"drug", 4}});
    AddDrugWid form(folder);
    form.show();
    textLine(&form)->setText("Amoxicillin 500");
    // A leap day, to see that the date field keeps it and the item file writes it unchanged.
    form.findChild<QDateEdit*>()->setDate(QDate(2024, 2, 29));
    form.findChild<QSpinBox*>()->setValue(7);
    clickSave(&form);

    checkSaved(folder, "dru5.xml",
               "<drug>\n <date>Thu Feb 29 2024</date>\n <name>Amoxicillin 500</name>\n <duration>7</duration>\n"
               " <linkedto/>\n</drug>\n",
               {"amoxicillin", "500"}, 2460370, 3, false);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(counter(home.dataRoot(), "drug"), QString("5"));
    QCOMPARE(counter(home.dataRoot(), "vaccine"), QString("0"));
    QVERIFY(form.isHidden());
}

void TestAddForms::savesFamilyHistory_data()
{
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QByteArray>("members");
    // No box ticked stores 0; each row's number depends only on which boxes are ticked, with all
    // six giving 63.
    QTest::newRow("none") << QStringList() << QByteArray("0");
    QTest::newRow("Mother and Sister") << QStringList{"Mother", "Sister"} << QByteArray("9");
    QTest::newRow("Father and GrandMother") << QStringList{"Father", "GrandMother"} << QByteArray("34");
    QTest::newRow("all") << QStringList{"Mother", "Father", "Brother", "Sister", "GrandFather", "GrandMother"}
                         << QByteArray("63");
}

void TestAddForms::savesFamilyHistory()
{
    QFETCH(QStringList, ticked);
    QFETCH(QByteArray, members);
    TestHome home;
    const QString folder = makeUserFolder(home.dataRoot());
    AddFamilyHistoryWid form(folder);
    form.show();
    textLine(&form)->setText("Type 2 diabetes");
    // box() returns null for an unknown label, so each name here must match a check box's text
    // exactly.
    for (const QString& relative : ticked)
        box(&form, relative)->setChecked(true);
    clickSave(&form);

    // "2" is a stop word.
    checkSaved(folder, "fam1.xml",
               "<familyhistory>\n <name>Type 2 diabetes</name>\n <members>" + members +
                   "</members>\n</familyhistory>\n",
               {"type", "diabetes"}, todayJulian(), 6, false);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(counter(home.dataRoot(), "familyhistory"), QString("1"));
    QVERIFY(form.isHidden());
}

void TestAddForms::savesSurgery()
{
    TestHome home;
    const QString folder = makeUserFolder(home.dataRoot());
    AddSurgeryWid form(folder);
    form.show();
    form.findChild<QTextEdit*>()->setPlainText("Knee arthroscopy\nleft side");
    form.findChild<QDateEdit*>()->setDate(QDate(2019, 7, 1));
    QCOMPARE(form.date(), QDate(2019, 7, 1));
    QCOMPARE(form.details(), QString("Knee arthroscopy\nleft side"));
    clickSave(&form);

    // Only blanks part words: the line break joins two of them.
    checkSaved(folder, "sur1.xml",
               "<surgery>\n <date>Mon Jul 1 2019</date>\n <details>Knee arthroscopy\nleft side</details>\n"
               " <linkedto/>\n</surgery>\n",
               {"knee", "arthroscopy\nleft", "side"}, 2458666, 5, false);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(counter(home.dataRoot(), "surgery"), QString("1"));
    QVERIFY(form.isHidden());
}

void TestAddForms::savesSymptom_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QByteArray>("descriptionElement");
    QTest::newRow("with description") << "Worse at night" << QByteArray("<description>Worse at night</description>");
    // An empty description still writes its element, with nothing inside.
    QTest::newRow("without description") << "" << QByteArray("<description></description>");
}

void TestAddForms::savesSymptom()
{
    QFETCH(QString, description);
    QFETCH(QByteArray, descriptionElement);
    TestHome home;
    const QString folder = makeUserFolder(home.dataRoot());
    AddSymptomWid form(folder);
    form.show();
    textLine(&form)->setText("Dry cough");
    form.findChild<QTextEdit*>()->setPlainText(description);
    clickSave(&form);

    // The description's words are never keywords.
    checkSaved(folder, "sym1.xml",
               "<symptom>\n " + descriptionElement +
                   "\n <characteristics>Dry cough</characteristics>\n <linkedto/>\n"
                   "</symptom>\n",
               {"dry", "cough"}, todayJulian(), 1, false);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(counter(home.dataRoot(), "symptom"), QString("1"));
    QVERIFY(form.isHidden());
}

void TestAddForms::secondSaveAddsSecondItem()
{
    TestHome home;
    const QString folder = makeUserFolder(home.dataRoot());
    AddDrugWid form(folder);
    form.show();
    // The second save runs on the unchanged fields, so both items hold the same XML, under numbers
    // 1 and 2.
    textLine(&form)->setText("Ibuprofen forte");
    clickSave(&form);
    QVERIFY(form.isHidden());
    form.show();
    clickSave(&form);

    QCOMPARE(filesIn(folder), QStringList({"dru1.xml", "dru2.xml", "index"}));
    QCOMPARE(TestFiles::read(folder + "/dru1.xml"), TestFiles::read(folder + "/dru2.xml"));
    QCOMPARE(counter(home.dataRoot(), "drug"), QString("2"));
    bool ok = false;
    const QList<IndexPair> pairs = readIndexFile(folder + "/index", &ok);
    QVERIFY(ok);
    // Two keys times two items: each save files every keyword again, with its own location.
    QCOMPARE(pairs.size(), 4);
    for (const QString& key : QStringList{"ibuprofen", "forte"}) {
        QStringList locations;
        for (const IndexPair& pair : pairsOf(pairs, key))
            locations << pair.location;
        locations.sort();
        QCOMPARE(locations, QStringList({folder + "/dru1.xml", folder + "/dru2.xml"}));
    }
}

void TestAddForms::blankTextIsSavedButNotIndexed()
{
    TestHome home;
    const QString folder = makeUserFolder(home.dataRoot());
    AddDrugWid form(folder);
    form.show();
    // Blanks only: no error, an item file and a counter of 1, but no keyword, so the index reads
    // back with no pairs.
    textLine(&form)->setText("   ");
    clickSave(&form);

    QVERIFY(shownErrors(&form).isEmpty());
    QVERIFY(form.isHidden());
    QVERIFY(filesIn(folder).contains("dru1.xml"));
    QCOMPARE(counter(home.dataRoot(), "drug"), QString("1"));
    bool ok = false;
    QVERIFY(readIndexFile(folder + "/index", &ok).isEmpty());
}

void TestAddForms::noNewPathSavesNothing_data()
{
    QTest::addColumn<QByteArray>("config");
    // A config.xml cut off inside an element, so it does not parse, and a well-formed one with no
    // drug counter: in neither case can a new number be handed out.
    QTest::newRow("config.xml not XML") << QByteArray("<config><id><drug>4</drug>");
    QTest::newRow("no drug counter") << QByteArray(
        "<config>\n <id>\n  <symptom>0</symptom>\n </id>\n <users/>\n</config>\n");
}

void TestAddForms::noNewPathSavesNothing()
{
    QFETCH(QByteArray, config);
    TestHome home;
    const QString folder = makeUserFolder(home.dataRoot(), {{"drug", 4}});
    // Replaces the config.xml that makeUserFolder wrote, once the folder exists.
    QVERIFY(TestFiles::write(home.dataRoot() + "config.xml", config));
    const QByteArray configBefore = TestFiles::read(home.dataRoot() + "config.xml");
    const QStringList filesBefore = filesIn(folder);

    AddDrugWid form(folder);
    form.show();
    textLine(&form)->setText("Metformin");
    clickSave(&form);

    QCOMPARE(shownErrors(&form).size(), 1);
    QVERIFY(form.isVisible());
    // Nothing is written anywhere: the refusal leaves the folder's files and config.xml as they
    // were.
    QCOMPARE(filesIn(folder), filesBefore);
    QCOMPARE(TestFiles::read(home.dataRoot() + "config.xml"), configBefore);
}

// An item file already at the counter's next number stays as it is; the new
// item takes the number after it.
void TestAddForms::takenNumberIsSkipped()
{
    TestHome home;
    const QString folder = makeUserFolder(home.dataRoot(), {{"drug", 4}});
    // Counter 4 makes 5 the next number; the file already there holds text that is not an item.
    QVERIFY(TestFiles::write(folder + "/dru5.xml", "older item"));

    AddDrugWid form(folder);
    form.show();
    textLine(&form)->setText("Metformin");
    clickSave(&form);

    QCOMPARE(shownErrors(&form).size(), 0);
    QCOMPARE(TestFiles::read(folder + "/dru5.xml"), QByteArray("older item"));
    QVERIFY(TestFiles::read(folder + "/dru6.xml").contains("<name>Metformin</name>"));
    // The counter ends at the number used, 6, not at 5.
    QCOMPARE(counter(home.dataRoot(), "drug"), QString("6"));
}

void TestAddForms::failedItemWriteAddsNoEntry()
{
    TestHome home;
    const QString folder = makeUserFolder(home.dataRoot());
    AddDrugWid form(folder);
    form.show();
    // A name long enough that its item file cannot be written, while the
    // short "config.xml" still can.
    textLine(&form)->setText(QString(3000, QLatin1Char('x')));
    {
        // The limit holds only inside this block, so the checks below read files without it.
        FileSizeLimit limit(2000);
        clickSave(&form);
    }

    // The number was handed out, so it was the item file that failed.
    QCOMPARE(counter(home.dataRoot(), "drug"), QString("1"));
    QCOMPARE(shownErrors(&form).size(), 1);
    QVERIFY(form.isVisible());
    // The failed item file leaves nothing behind, and no index is created.
    QVERIFY(filesIn(folder).isEmpty());
}

// An item that no search could find must not be left behind: when the index
// cannot be saved, the new item file goes again and the old index stays.
void TestAddForms::failedIndexSaveKeepsNoItem()
{
    TestHome home;
    const QString folder = makeUserFolder(home.dataRoot());
    {
        // 200 keys filed under one entry make an index larger than the 4000-byte limit used below;
        // the engine is destroyed at the end of its block, before the form runs.
        Engine engine(folder + "/");
        for (int i = 0; i < 200; ++i)
            engine.addItem(QStringLiteral("key%1").arg(i), IndexItem(QDate(2011, 1, 1), folder + "/sym1.xml", 1, ""));
        QVERIFY(engine.save());
    }
    const QByteArray index = TestFiles::read(folder + "/index");
    // Guards the test's premise: with a smaller index the save under the limit could succeed.
    QVERIFY(index.size() > 4000);

    AddDrugWid form(folder);
    form.show();
    textLine(&form)->setText("aspirin");
    {
        // 4000 bytes lets the small item file and config.xml be written, but not the grown index.
        FileSizeLimit limit(4000);
        clickSave(&form);
    }

    // The counter keeps the number handed out, although the item file is gone.
    QCOMPARE(counter(home.dataRoot(), "drug"), QString("1"));
    QCOMPARE(shownErrors(&form), QStringList{"The item was not saved: the keyword index could not be written."});
    QVERIFY(form.isVisible());
    QCOMPARE(filesIn(folder), QStringList{"index"});
    QCOMPARE(TestFiles::read(folder + "/index"), index);
}

void TestAddForms::resetRestoresInitialFields_data()
{
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"vaccine", "allergen", "drug", "family history", "surgery", "symptom"})
        QTest::newRow(kind) << QString(kind);
}

void TestAddForms::resetRestoresInitialFields()
{
    QFETCH(QString, kind);
    TestHome home;
    const QString folder = makeUserFolder(home.dataRoot());
    const QByteArray config = TestFiles::read(home.dataRoot() + "config.xml");
    // A second, untouched form of the same kind gives the state the reset must return to.
    QScopedPointer<QWidget> fresh(makeForm(kind, folder));
    QScopedPointer<QWidget> form(makeForm(kind, folder));
    form->show();

    for (QLineEdit* line : form->findChildren<QLineEdit*>()) {
        // Only the form's own text line; the line edits inside date, spin and combo boxes are set
        // through their boxes below.
        if (line == textLine(form.data()))
            line->setText("Some text");
    }
    for (QTextEdit* text : form->findChildren<QTextEdit*>())
        text->setPlainText("More text");
    for (QDateEdit* date : form->findChildren<QDateEdit*>())
        date->setDate(QDate(2019, 7, 1));
    for (QSpinBox* spin : form->findChildren<QSpinBox*>())
        spin->setValue(42);
    for (QComboBox* combo : form->findChildren<QComboBox*>())
        combo->setCurrentIndex(3);
    for (QCheckBox* check : form->findChildren<QCheckBox*>())
        check->setChecked(true);
    // The changes must show in the state, or the comparison after Reset would prove nothing.
    QVERIFY(state(form.data()) != state(fresh.data()));
    clickReset(form.data());

    QStringList expected = state(fresh.data());
    // The allergen's type row is not reset.
    if (kind == "allergen") {
        QVERIFY(expected.contains("combo 0"));
        // The fresh form's row 0 is swapped for the 3 set above; every other line stays as the
        // fresh form has it.
        expected.replace(expected.indexOf("combo 0"), "combo 3");
    }
    QCOMPARE(state(form.data()), expected);
    QVERIFY(form->isVisible());
    // Reset writes no file and hands out no number.
    QVERIFY(filesIn(folder).isEmpty());
    QCOMPARE(TestFiles::read(home.dataRoot() + "config.xml"), config);
}

void TestAddForms::numberFieldsRange_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("vaccine validity") << "vaccine";
    QTest::newRow("drug duration") << "drug";
}

void TestAddForms::numberFieldsRange()
{
    QFETCH(QString, kind);
    TestHome home;
    // The form is built but never shown; only the spin box's range and starting value are read.
    QScopedPointer<QWidget> form(makeForm(kind, makeUserFolder(home.dataRoot())));
    QSpinBox* spin = form->findChild<QSpinBox*>();
    QVERIFY(spin);
    QCOMPARE(spin->value(), 0);
    QCOMPARE(spin->minimum(), 0);
    QCOMPARE(spin->maximum(), 99);
}

QTEST_MAIN(TestAddForms)
#include "tst_addforms.moc"
