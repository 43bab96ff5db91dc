#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QErrorMessage>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimeEdit>
#include <QTest>

#include "../adddetails/formprobe.h"
#include "editfixture.h"
#include "filesizelimit.h"
#include "fileutil.h"
#include "records/investigation.h"
#include "records/xinvestigation.h"
#include "search-engine/engine.h"
#include "stillcam/stillcam.h"
#include "picturetaking.h"
#include "testhome.h"
#include "ui/Allergen/edit/editmiddle.h"
#include "ui/Investigation/edit/editinvestigationwid.h"
#include "ui/deletewid.h"

using namespace EditFixture;

namespace
{

// One stored item of each kind, written as the item file format describes
// it, with the fields that no edit form shows (back-links, drug id, report)
// filled, and line breaks in the texts that may hold them.
struct Sample {
    int type;
    QString fileName;
    QByteArray xml;
    // The keywords of its key text.
    QStringList keys;
    // The date stored in the file, for the kinds that file their entry by it.
    QDate stored;
    // What the form shows at opening, as FormProbe::state words it, sorted.
    QStringList shown;
};

const QDate openedDate(2020, 2, 2);

QList<Sample> samples()
{
    return {
        {1,
         "sym3.xml",
         "<symptom>\n <description>Throbbing\nworse at night</description>\n"
         " <characteristics>Sharp pain behind eyes</characteristics>\n"
         " <linkedto>\n  <link>/u/app1.xml</link>\n  <link>/u/app2.xml</link>\n </linkedto>\n</symptom>\n",
         {"sharp", "pain", "behind", "eyes"},
         QDate(),
         {"line Sharp pain behind eyes", "text Throbbing\nworse at night"}},
        {2,
         "all3.xml",
         "<Allergen>\n <name>Penicillin G</name>\n <type>0</type>\n <date>Mon Jan 5 2026</date>\n"
         " <drugid>PCN-500</drugid>\n</Allergen>\n",
         {"penicillin"},
         QDate(),
         {"combo 0", "line Penicillin G"}},
        {3,
         "dru3.xml",
         "<drug>\n <date>Sun Mar 9 2025</date>\n <name>Aspirin forte</name>\n <duration>14</duration>\n"
         " <linkedto>\n  <link>/u/app1.xml</link>\n  <link>/u/app2.xml</link>\n </linkedto>\n</drug>\n",
         {"aspirin", "forte"},
         QDate(2025, 3, 9),
         {"date 2025-03-09", "line Aspirin forte", "spin 14"}},
        {4,
         "inv3.xml",
         "<investigation>\n <date>Wed Dec 3 2025</date>\n <time>09:05:07</time>\n <type>12</type>\n"
         " <details>Left knee\nswollen joint</details>\n <report>/u/1765962307000.jpg</report>\n"
         " <linkedto>\n  <link>/u/app1.xml</link>\n </linkedto>\n</investigation>\n",
         {"left", "knee\nswollen", "joint"},
         QDate(2025, 12, 3),
         {"combo 12", "date 2025-12-03", "text Left knee\nswollen joint"}},
        {5,
         "sur3.xml",
         "<surgery>\n <date>Tue Feb 4 2025</date>\n <details>Appendectomy\nkeyhole</details>\n"
         " <linkedto>\n  <link>/u/app2.xml</link>\n </linkedto>\n</surgery>\n",
         {"appendectomy\nkeyhole"},
         QDate(2025, 2, 4),
         {"date 2025-02-04", "text Appendectomy\nkeyhole"}},
        {6,
         "fam3.xml",
         "<familyhistory>\n <name>Type two diabetes</name>\n <members>41</members>\n</familyhistory>\n",
         {"type", "two", "diabetes"},
         QDate(),
         {"check Brother off", "check Father off", "check GrandFather off", "check GrandMother on", "check Mother on",
          "check Sister on", "line Type two diabetes"}},
        {7,
         "vac3.xml",
         "<Vaccine>\n <name>Hepatitis B</name>\n <validity>12</validity>\n <date>Fri Oct 10 2025</date>\n</Vaccine>\n",
         {"hepatitis"},
         QDate(2025, 10, 10),
         {"date 2025-10-10", "line Hepatitis B", "spin 12"}},
        // The appointment's form is of its own kind; only the tests over all
        // eight kinds open it.
        {0,
         "app3.xml",
         "<appointment>\n <name>Grace Hopper</name>\n <date>Sat Jan 1 2011</date>\n <time>09:30:00</time>\n"
         " <symptomcomplained>\n  <symptom date=\"Sat Jan 1 2011\" duration=\"5\">/u/sym1.xml</symptom>\n"
         " </symptomcomplained>\n <drugprescribed>\n  <drug dosage=\"2\" duration=\"7\">/u/dru1.xml</drug>\n"
         " </drugprescribed>\n <surgeryadvised/>\n <investigationadvised/>\n</appointment>\n",
         {"grace", "hopper"},
         QDate(2011, 1, 1),
         {}},
    };
}

Sample sampleOf(int type)
{
    for (const Sample& sample : samples()) {
        if (sample.type == type)
            return sample;
    }
    return {};
}

const char* const kindNames[] = {"appointment",   "symptom", "allergen",       "drug",
                                 "investigation", "surgery", "family history", "vaccine"};

void addKindRows()
{
    QTest::addColumn<int>("type");
    for (int type = 1; type <= 7; ++type)
        QTest::newRow(kindNames[type]) << type;
}

// The appointment too.
void addAllKindRows()
{
    QTest::addColumn<int>("type");
    for (int type = 0; type <= 7; ++type)
        QTest::newRow(kindNames[type]) << type;
}

QStringList sortedState(QWidget* form)
{
    QStringList state = FormProbe::state(form);
    state.sort();
    return state;
}

// The date an edit files the entry under: the stored date for the kinds that
// show one, today for allergens, the opened entry's own for the others.
QDate newEntryDate(const Sample& sample)
{
    if (sample.type == 2)
        return QDate::currentDate();
    return sample.stored.isValid() ? sample.stored : openedDate;
}

QStringList pairsOf(const QStringList& keys, QDate date, int type, const QString& disease)
{
    QStringList pairs;
    for (const QString& key : keys)
        pairs << pair(key, date, type, disease);
    return pairs;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// A user folder holding the sample, filed under its keywords with the
// disease `disease`, next to another item filed under the same keywords.
struct Stored {
    QString folder;
    QString path;
    IndexItem entry;
    QString other;
};

Stored storeSample(TestHome& home, const Sample& sample, const QString& disease = QStringLiteral("Flu"))
{
    Stored stored;
    stored.folder = makeFolder(home.dataRoot());
    stored.path = writeItem(stored.folder, sample.fileName, sample.xml);
    stored.entry = IndexItem(openedDate, stored.path, quint8(sample.type), disease);
    stored.other = stored.folder + QStringLiteral("other.xml");
    fileUnder(stored.folder, stored.entry, sample.keys);
    fileUnder(stored.folder, IndexItem(openedDate, stored.other, quint8(sample.type), QString()), sample.keys);
    return stored;
}

// Opens the kind's form on the stored sample as the main window does (a
// window deleted on close), types `keyText` unless it is null, saves and
// waits for the form to go.
void saveEdit(int type, const Stored& stored, const QString& keyText = QString())
{
    QPointer<QWidget> form(makeForm(type, stored.folder, stored.entry));
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    if (!keyText.isNull())
        setKeyText(form, type, keyText);
    clickSave(form);
    QTRY_VERIFY(form.isNull());
}

// Opens the kind's form on the stored sample, runs `meanwhile` as another
// window would while the form is open, types `keyText` and taps Save.
template <class Meanwhile>
QPointer<QWidget> editWhile(int type, const Stored& stored, const QString& keyText, Meanwhile meanwhile)
{
    QPointer<QWidget> form(makeForm(type, stored.folder, stored.entry));
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    meanwhile();
    setKeyText(form, type, keyText);
    clickSave(form);
    return form;
}

// What the main window's "Link disease..." does to the index: the item's
// pairs filed again, under the same keywords, with the disease.
void linkDisease(const QString& folder, const IndexItem& entry, const QString& disease)
{
    Engine engine(folder);
    engine.load();
    const IndexItem linked(entry.date(), entry.location(), entry.type(), disease);
    for (const QString& key : engine.keys(entry)) {
        engine.removeItem(key, entry);
        engine.addItem(key, linked);
    }
    QVERIFY(engine.save());
}

} // namespace

// The edit forms of the seven simple kinds, each on its own: the values at
// opening, the save on disk and in the index, refusals, resets and failed
// saves. Over all eight kinds, the appointment's form too: saves of an item
// that could not be read, and of one that other windows changed or deleted
// while the form was open.
class TestEditForms : public QObject
{
    Q_OBJECT

private slots:
    void opensOnStoredValues_data() { addKindRows(); }
    void opensOnStoredValues();
    void unreadableFileOpensBlank_data() { addKindRows(); }
    void unreadableFileOpensBlank();
    void saveWithoutChanges_data() { addKindRows(); }
    void saveWithoutChanges();
    void newKeyTextMovesEntry_data() { addKindRows(); }
    void newKeyTextMovesEntry();
    void blankKeyTextFilesUnderNoKeyword_data() { addKindRows(); }
    void blankKeyTextFilesUnderNoKeyword();
    void changedDrugDateRefilesSameKeywords();
    void symptomKeepsDateOverEdits();
    void resetBlanksFields_data();
    void resetBlanksFields();
    void saveAfterResetIsRefused_data();
    void saveAfterResetIsRefused();
    void resetValuesAreSaved();
    void valuesOutsideTheFormsRanges_data();
    void valuesOutsideTheFormsRanges();
    void allergenTypeRow_data();
    void allergenTypeRow();
    void unreadFileIsNeverWritten_data();
    void unreadFileIsNeverWritten();
    void itemDeletedMeanwhileStaysDeleted_data() { addAllKindRows(); }
    void itemDeletedMeanwhileStaysDeleted();
    void diseaseLinkedMeanwhileIsKept_data() { addAllKindRows(); }
    void diseaseLinkedMeanwhileIsKept();
    void fieldsNotShownComeFromTheFileAtSave_data();
    void fieldsNotShownComeFromTheFileAtSave();
    void captureImageSetsNewReport();
    void captureWithoutPictureKeepsReport();
    void resetDropsCapturedPicture();
    void picturesNoItemKeepsGo_data();
    void picturesNoItemKeepsGo();
    void failedItemWriteKeepsIndex();
    void failedIndexSaveKeepsItem();
};

void TestEditForms::opensOnStoredValues()
{
    QFETCH(int, type);
    const Sample sample = sampleOf(type);
    TestHome home;
    const Stored stored = storeSample(home, sample);
    QScopedPointer<QWidget> form(makeForm(type, stored.folder, stored.entry));
    QCOMPARE(sortedState(form.data()), sample.shown);
    if (type == 4)
        QCOMPARE(form->findChild<QTimeEdit*>()->time(), QTime(9, 5, 7));
    // Opening reads and writes nothing else.
    QCOMPARE(TestFiles::read(stored.path), sample.xml);
}

void TestEditForms::unreadableFileOpensBlank()
{
    QFETCH(int, type);
    TestHome home;
    const QString folder = makeFolder(home.dataRoot());
    const QString path = writeItem(folder, "cut.xml", sampleOf(type).xml.left(20));
    QScopedPointer<QWidget> form(makeForm(type, folder, IndexItem(openedDate, path, quint8(type), QString())));
    for (const QString& value : FormProbe::state(form.data())) {
        const bool blank = value == "line " || value == "text " || value.endsWith(" off") || value == "spin 0" ||
                           value == "combo 0" || value.startsWith("date ");
        QVERIFY2(blank, qPrintable(value));
    }
    QCOMPARE(TestFiles::read(path), sampleOf(type).xml.left(20));
}

void TestEditForms::saveWithoutChanges()
{
    QFETCH(int, type);
    const Sample sample = sampleOf(type);
    TestHome home;
    const Stored stored = storeSample(home, sample);
    // Pairs that are not the opened entry: another date at the same location
    // under an old keyword, which is the item's too and moves with it, and
    // the entry under a word of no key text, which stays.
    const IndexItem stale(QDate(2019, 1, 1), stored.path, quint8(type), QStringLiteral("Flu"));
    fileUnder(stored.folder, stale, {sample.keys.first()});
    fileUnder(stored.folder, stored.entry, {"elsewhere"});

    saveEdit(type, stored);

    // The file comes back as it was, fields not shown included; only an
    // allergen's date becomes today's.
    QByteArray expected = sample.xml;
    if (type == 2)
        expected.replace("Mon Jan 5 2026", dateText(QDate::currentDate()));
    QCOMPARE(TestFiles::read(stored.path), expected);

    QStringList wanted = pairsOf(sample.keys, newEntryDate(sample), type, "Flu");
    wanted << pair("elsewhere", openedDate, type, "Flu");
    QCOMPARE(pairsAt(stored.folder, stored.path), sorted(wanted));
    QCOMPARE(pairsAt(stored.folder, stored.other), sorted(pairsOf(sample.keys, openedDate, type, QString())));
}

void TestEditForms::newKeyTextMovesEntry()
{
    QFETCH(int, type);
    const Sample sample = sampleOf(type);
    TestHome home;
    const Stored stored = storeSample(home, sample);

    saveEdit(type, stored, "Quite NEW words here");

    QCOMPARE(pairsAt(stored.folder, stored.path),
             sorted(pairsOf({"quite", "new", "words"}, newEntryDate(sample), type, "Flu")));
    QCOMPARE(pairsAt(stored.folder, stored.other), sorted(pairsOf(sample.keys, openedDate, type, QString())));
    QVERIFY(TestFiles::read(stored.path).contains("Quite NEW words here"));

    // The search finds the item by a new word only.
    Engine engine(stored.folder);
    engine.load();
    QCOMPARE(engine.exactSearch("words").size(), 1);
    QCOMPARE(engine.exactSearch(sample.keys.first()).size(), 1);
    QCOMPARE(engine.exactSearch(sample.keys.first()).first().location(), stored.other);
}

void TestEditForms::blankKeyTextFilesUnderNoKeyword()
{
    QFETCH(int, type);
    const Sample sample = sampleOf(type);
    TestHome home;
    const Stored stored = storeSample(home, sample);

    saveEdit(type, stored, "   ");
    QVERIFY(TestFiles::read(stored.path).contains(">   <"));
    QCOMPARE(pairsAt(stored.folder, stored.path), QStringList());
    QCOMPARE(pairsAt(stored.folder, stored.other).size(), sample.keys.size());
}

void TestEditForms::changedDrugDateRefilesSameKeywords()
{
    const Sample sample = sampleOf(3);
    TestHome home;
    const Stored stored = storeSample(home, sample);
    QScopedPointer<QWidget> form(makeForm(3, stored.folder, stored.entry));
    form->findChild<QDateEdit*>()->setDate(QDate(2024, 6, 1));
    clickSave(form.data());
    QCOMPARE(pairsAt(stored.folder, stored.path), sorted(pairsOf(sample.keys, QDate(2024, 6, 1), 3, "Flu")));
    QByteArray expected = sample.xml;
    expected.replace("Sun Mar 9 2025", "Sat Jun 1 2024");
    QCOMPARE(TestFiles::read(stored.path), expected);
}

void TestEditForms::symptomKeepsDateOverEdits()
{
    const Sample sample = sampleOf(1);
    TestHome home;
    const Stored stored = storeSample(home, sample);
    // Each edit opens on the entry the previous one filed.
    IndexItem entry = stored.entry;
    for (const QString& text : QStringList{"first words", "second words", "third words"}) {
        QScopedPointer<QWidget> form(makeForm(1, stored.folder, entry));
        setKeyText(form.data(), 1, text);
        clickSave(form.data());
        entry = IndexItem(openedDate, stored.path, 1, "Flu");
    }
    QCOMPARE(pairsAt(stored.folder, stored.path), sorted(pairsOf({"third", "words"}, openedDate, 1, "Flu")));
}

void TestEditForms::resetBlanksFields_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("blank");
    const QString today = "date " + QDate::currentDate().toString(Qt::ISODate);
    QTest::newRow("symptom") << 1 << QStringList{"line ", "text "};
    // The type row keeps its choice (made "Food" before the reset).
    QTest::newRow("allergen") << 2 << QStringList{"combo 3", "line "};
    QTest::newRow("drug") << 3 << QStringList{today, "line ", "spin 0"};
    QTest::newRow("investigation") << 4 << QStringList{"combo 0", today, "text "};
    QTest::newRow("surgery") << 5 << QStringList{today, "text "};
    QTest::newRow("family history") << 6
                                    << QStringList{"check Brother off",
                                                   "check Father off",
                                                   "check GrandFather off",
                                                   "check GrandMother off",
                                                   "check Mother off",
                                                   "check Sister off",
                                                   "line "};
    QTest::newRow("vaccine") << 7 << QStringList{today, "line ", "spin 0"};
}

void TestEditForms::resetBlanksFields()
{
    QFETCH(int, type);
    QFETCH(QStringList, blank);
    const Sample sample = sampleOf(type);
    TestHome home;
    const Stored stored = storeSample(home, sample);
    const QByteArray index = TestFiles::read(stored.folder + "index");
    {
        QScopedPointer<QWidget> form(makeForm(type, stored.folder, stored.entry));
        form->show();
        if (type == 2)
            form->findChild<QComboBox*>()->setCurrentIndex(3);
        clickReset(form.data());
        QCOMPARE(sortedState(form.data()), sorted(blank));
        if (type == 4) {
            const QTime now = form->findChild<QTimeEdit*>()->time();
            QVERIFY(qAbs(now.secsTo(QTime::currentTime())) < 60);
        }
        form->close();
    }
    // Reset and close write nothing.
    QCOMPARE(TestFiles::read(stored.path), sample.xml);
    QCOMPARE(TestFiles::read(stored.folder + "index"), index);
}

void TestEditForms::saveAfterResetIsRefused_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("message");
    QTest::newRow("symptom") << 1 << "Please enter the characteristics";
    QTest::newRow("allergen") << 2 << "Please enter the name of the allergen";
    QTest::newRow("drug") << 3 << "Please enter the name of the drug";
    QTest::newRow("investigation") << 4 << "Please enter the details";
    QTest::newRow("surgery") << 5 << "Please enter the details";
    QTest::newRow("family history") << 6 << "Please enter the name of the disease";
    QTest::newRow("vaccine") << 7 << "Please enter the name of the disease";
}

void TestEditForms::saveAfterResetIsRefused()
{
    QFETCH(int, type);
    QFETCH(QString, message);
    const Sample sample = sampleOf(type);
    TestHome home;
    const Stored stored = storeSample(home, sample);
    const QByteArray index = TestFiles::read(stored.folder + "index");

    QScopedPointer<QWidget> form(makeForm(type, stored.folder, stored.entry));
    form->show();
    clickReset(form.data());
    clickSave(form.data());
    QCOMPARE(FormProbe::shownErrors(form.data()), QStringList{message});
    QVERIFY(form->isVisible());
    // A silenced message shows again: each refusal has a window of its own.
    QErrorMessage* first = form->findChild<QErrorMessage*>();
    first->findChild<QCheckBox*>()->setChecked(false);
    first->close();
    clickSave(form.data());
    QCOMPARE(FormProbe::shownErrors(form.data()), QStringList{message});
    QCOMPARE(form->findChildren<QErrorMessage*>().size(), 2);

    QCOMPARE(TestFiles::read(stored.path), sample.xml);
    QCOMPARE(TestFiles::read(stored.folder + "index"), index);
}

void TestEditForms::resetValuesAreSaved()
{
    // A drug after Reset and a new name: today's date, a duration of 0. A
    // family history with no box ticked: no relatives.
    TestHome home;
    const Stored drug = storeSample(home, sampleOf(3));
    {
        QScopedPointer<QWidget> form(makeForm(3, drug.folder, drug.entry));
        clickReset(form.data());
        setKeyText(form.data(), 3, "Ibuprofen");
        clickSave(form.data());
    }
    QCOMPARE(TestFiles::read(drug.path),
             "<drug>\n <date>" + dateText(QDate::currentDate()) +
                 "</date>\n <name>Ibuprofen</name>\n <duration>0</duration>\n"
                 " <linkedto>\n  <link>/u/app1.xml</link>\n  <link>/u/app2.xml</link>\n </linkedto>\n</drug>\n");
    QCOMPARE(pairsAt(drug.folder, drug.path), QStringList{pair("ibuprofen", QDate::currentDate(), 3, "Flu")});

    const QString history = writeItem(drug.folder, "fam9.xml", sampleOf(6).xml);
    {
        QScopedPointer<QWidget> form(makeForm(6, drug.folder, IndexItem(openedDate, history, 6, "")));
        for (QCheckBox* box : form->findChildren<QCheckBox*>())
            box->setChecked(false);
        clickSave(form.data());
    }
    QCOMPARE(TestFiles::read(history),
             QByteArray("<familyhistory>\n <name>Type two diabetes</name>\n <members>0</members>\n</familyhistory>\n"));
}

void TestEditForms::valuesOutsideTheFormsRanges_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<QString>("shown");
    // Spin boxes end at 99: a longer duration or validity is saved as 99.
    QTest::newRow("drug duration") << 3 << QByteArray("<duration>65535</duration>")
                                   << QByteArray("<duration>99</duration>") << "spin 99";
    QTest::newRow("vaccine validity") << 7 << QByteArray("<validity>100</validity>")
                                      << QByteArray("<validity>99</validity>") << "spin 99";
    // An investigation type that names no row shows as "Other", and that is
    // what is saved.
    QTest::newRow("investigation type") << 4 << QByteArray("<type>33</type>") << QByteArray("<type>20</type>")
                                        << "combo 20";
    QTest::newRow("investigation type negative")
        << 4 << QByteArray("<type>-1</type>") << QByteArray("<type>20</type>") << "combo 20";
}

void TestEditForms::valuesOutsideTheFormsRanges()
{
    QFETCH(int, type);
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, saved);
    QFETCH(QString, shown);
    Sample sample = sampleOf(type);
    const QByteArray inRange = sample.xml;
    QVERIFY(sample.xml.contains("<type>") || sample.xml.contains("<duration>") || sample.xml.contains("<validity>"));
    const QByteArray tag = stored.left(stored.indexOf('>') + 1);
    const int from = sample.xml.indexOf(tag);
    const int to = sample.xml.indexOf('\n', from);
    QVERIFY(from > 0);
    sample.xml = sample.xml.left(from) + stored + sample.xml.mid(to);
    TestHome home;
    const Stored item = storeSample(home, sample);
    QScopedPointer<QWidget> form(makeForm(type, item.folder, item.entry));
    QVERIFY2(FormProbe::state(form.data()).contains(shown), qPrintable(FormProbe::state(form.data()).join(", ")));
    clickSave(form.data());
    const QByteArray expected = inRange.left(from) + saved + inRange.mid(inRange.indexOf('\n', from));
    QCOMPARE(TestFiles::read(item.path), expected);
}

void TestEditForms::allergenTypeRow_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("row");
    QTest::newRow("food") << 0 << 3 << 3;
    QTest::newRow("drug") << 2 << 0 << 0;
    // Files give 0 to 3 only; any other value leaves the row as it is.
    QTest::newRow("too large on a new row") << -1 << 4 << 0;
    QTest::newRow("negative keeps the row") << 2 << -1 << 2;
    QTest::newRow("far too large keeps the row") << 1 << 99 << 1;
}

void TestEditForms::allergenTypeRow()
{
    QFETCH(int, before);
    QFETCH(int, type);
    QFETCH(int, row);
    EditMiddle middle;
    if (before >= 0)
        middle.setType(before);
    middle.setType(type);
    QCOMPARE(middle.type(), row);
    QCOMPARE(middle.findChild<QComboBox*>()->currentText(),
             (QStringList{"Drug", "Natural", "Synthetic", "Food"}.at(row)));
}

void TestEditForms::unreadFileIsNeverWritten_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("damage");
    for (int type = 0; type <= 7; ++type) {
        for (const char* damage : {"cut short", "not XML", "missing", "repaired before Save"})
            QTest::addRow("%s, %s", kindNames[type], damage) << type << QString(damage);
    }
}

// A form that could not read its item shows empty fields; saving them would
// replace the item with blanks, so nothing is written, even when the file
// can be read again by the time of the save.
void TestEditForms::unreadFileIsNeverWritten()
{
    QFETCH(int, type);
    QFETCH(QString, damage);
    const Sample sample = sampleOf(type);
    TestHome home;
    const Stored stored = storeSample(home, sample);
    const QByteArray index = TestFiles::read(stored.folder + "index");
    // What the file holds when the form opens; null for no file.
    QByteArray opened;
    if (damage == "not XML")
        opened = "not a record at all\n";
    else if (damage != "missing")
        opened = sample.xml.left(sample.xml.size() - 12);
    if (opened.isNull())
        QVERIFY(QFile::remove(stored.path));
    else
        QVERIFY(TestFiles::write(stored.path, opened));
    const bool repair = damage == "repaired before Save";

    QPointer<QWidget> form = editWhile(type, stored, "Quite NEW words here", [&] {
        if (repair)
            QVERIFY(TestFiles::write(stored.path, sample.xml));
    });
    QCOMPARE(FormProbe::shownErrors(form).size(), 1);
    QVERIFY(form->isVisible());
    if (repair)
        QCOMPARE(TestFiles::read(stored.path), sample.xml);
    else if (opened.isNull())
        QVERIFY(!QFile::exists(stored.path));
    else
        QCOMPARE(TestFiles::read(stored.path), opened);
    QCOMPARE(TestFiles::read(stored.folder + "index"), index);
    delete form.data();
}

// An item deleted while its edit window was open is not brought back by
// the window's save, neither its file nor its index entries.
void TestEditForms::itemDeletedMeanwhileStaysDeleted()
{
    QFETCH(int, type);
    const Sample sample = sampleOf(type);
    TestHome home;
    const Stored stored = storeSample(home, sample);

    QPointer<QWidget> form = editWhile(type, stored, "Quite NEW words here", [&] {
        DeleteWid deletion(stored.folder.chopped(1), stored.entry);
        QVERIFY(deletion.deleted());
    });
    QCOMPARE(FormProbe::shownErrors(form).size(), 1);
    QVERIFY(form->isVisible());
    QVERIFY(!QFile::exists(stored.path));
    QCOMPARE(pairsAt(stored.folder, stored.path), QStringList());
    QCOMPARE(pairsAt(stored.folder, stored.other), sorted(pairsOf(sample.keys, openedDate, type, QString())));
    delete form.data();
}

// A disease linked while the edit window was open goes with the item to its
// new keywords; the old keywords no longer find the item.
void TestEditForms::diseaseLinkedMeanwhileIsKept()
{
    QFETCH(int, type);
    const Sample sample = sampleOf(type);
    TestHome home;
    const Stored stored = storeSample(home, sample, QString());

    QPointer<QWidget> form =
        editWhile(type, stored, "Quite NEW words here", [&] { linkDisease(stored.folder, stored.entry, "Measles"); });
    QTRY_VERIFY(form.isNull());
    QCOMPARE(pairsAt(stored.folder, stored.path),
             sorted(pairsOf({"quite", "new", "words"}, newEntryDate(sample), type, "Measles")));
    QCOMPARE(pairsAt(stored.folder, stored.other), sorted(pairsOf(sample.keys, openedDate, type, QString())));
}

void TestEditForms::fieldsNotShownComeFromTheFileAtSave_data()
{
    QTest::addColumn<int>("type");
    // The key text as the file holds it, which the save replaces.
    QTest::addColumn<QByteArray>("keyText");
    // The file as other windows left it while the form was open.
    QTest::addColumn<QByteArray>("meanwhile");
    // An appointment linking the item was deleted (app1), another was added
    // (app9).
    QTest::newRow("symptom") << 1 << QByteArray("Sharp pain behind eyes")
                             << QByteArray("<symptom>\n <description>Throbbing\nworse at night</description>\n"
                                           " <characteristics>Sharp pain behind eyes</characteristics>\n"
                                           " <linkedto>\n  <link>/u/app2.xml</link>\n  <link>/u/app9.xml</link>\n"
                                           " </linkedto>\n</symptom>\n");
    QTest::newRow("allergen") << 2 << QByteArray("Penicillin G")
                              << QByteArray("<Allergen>\n <name>Penicillin G</name>\n <type>0</type>\n"
                                            " <date>Mon Jan 5 2026</date>\n <drugid>PCN-750</drugid>\n</Allergen>\n");
    QTest::newRow("drug") << 3 << QByteArray("Aspirin forte")
                          << QByteArray("<drug>\n <date>Sun Mar 9 2025</date>\n <name>Aspirin forte</name>\n"
                                        " <duration>14</duration>\n <linkedto>\n  <link>/u/app2.xml</link>\n"
                                        "  <link>/u/app9.xml</link>\n </linkedto>\n</drug>\n");
    QTest::newRow("investigation")
        << 4 << QByteArray("Left knee\nswollen joint")
        << QByteArray("<investigation>\n <date>Wed Dec 3 2025</date>\n <time>09:05:07</time>\n <type>12</type>\n"
                      " <details>Left knee\nswollen joint</details>\n <report>/u/1765962399000.jpg</report>\n"
                      " <linkedto>\n  <link>/u/app9.xml</link>\n </linkedto>\n</investigation>\n");
    QTest::newRow("surgery") << 5 << QByteArray("Appendectomy\nkeyhole")
                             << QByteArray("<surgery>\n <date>Tue Feb 4 2025</date>\n"
                                           " <details>Appendectomy\nkeyhole</details>\n <linkedto/>\n</surgery>\n");
    // The linked symptom was deleted, which took its link out of the file.
    QTest::newRow("appointment") << 0 << QByteArray("Grace Hopper")
                                 << QByteArray(
                                        "<appointment>\n <name>Grace Hopper</name>\n <date>Sat Jan 1 2011</date>\n"
                                        " <time>09:30:00</time>\n <symptomcomplained/>\n <drugprescribed>\n"
                                        "  <drug dosage=\"2\" duration=\"7\">/u/dru1.xml</drug>\n </drugprescribed>\n"
                                        " <surgeryadvised/>\n <investigationadvised/>\n</appointment>\n");
}

// What the form does not show (back-links, report, drug id) or did not
// change (an appointment's links) is written as the file holds it at the
// save, not as it was when the form opened.
void TestEditForms::fieldsNotShownComeFromTheFileAtSave()
{
    QFETCH(int, type);
    QFETCH(QByteArray, keyText);
    QFETCH(QByteArray, meanwhile);
    TestHome home;
    const Stored stored = storeSample(home, sampleOf(type));

    QPointer<QWidget> form =
        editWhile(type, stored, "Dull ache", [&] { QVERIFY(TestFiles::write(stored.path, meanwhile)); });
    QTRY_VERIFY(form.isNull());
    QByteArray expected = meanwhile;
    expected.replace(keyText, "Dull ache");
    if (type == 2)
        expected.replace("Mon Jan 5 2026", dateText(QDate::currentDate()));
    QCOMPARE(TestFiles::sortedAttributes(TestFiles::read(stored.path)), TestFiles::sortedAttributes(expected));
}

// The camera window says when its picture is written; only then does the
// report move to it.
void TestEditForms::captureImageSetsNewReport()
{
    TestHome home;
    const Stored stored = storeSample(home, sampleOf(4));
    QScopedPointer<QWidget> form(makeForm(4, stored.folder, stored.entry));
    form->show();
    const auto takePicture = [&] {
        QTest::mouseClick(FormProbe::button(form.data(), "Capture Image"), Qt::LeftButton);
        QPointer<StillCam> camera = form->findChildren<StillCam*>().constLast();
        camera->completed();
        QTRY_VERIFY(camera.isNull());
    };
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    takePicture();
    QTest::qWait(5);
    // A second picture has a later name, which replaces the first.
    takePicture();
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    clickSave(form.data());

    Investigation investigation;
    XInvestigation file(&investigation, stored.path);
    QVERIFY(file.read());
    const QString report = investigation.report();
    QVERIFY2(report.startsWith(stored.folder) && report.endsWith(".jpg"), qPrintable(report));
    const QString digits = report.mid(stored.folder.size()).chopped(4);
    QVERIFY2(QRegularExpression("^[1-9][0-9]*$").match(digits).hasMatch(), qPrintable(digits));
    QVERIFY(digits.toLongLong() >= before + 5 && digits.toLongLong() <= after);
    // Only the report changed.
    QByteArray expected = sampleOf(4).xml;
    expected.replace("/u/1765962307000.jpg", report.toUtf8());
    QCOMPARE(TestFiles::read(stored.path), expected);
}

void TestEditForms::captureWithoutPictureKeepsReport()
{
    TestHome home;
    const Stored stored = storeSample(home, sampleOf(4));
    QScopedPointer<QWidget> form(makeForm(4, stored.folder, stored.entry));
    form->show();
    QTest::mouseClick(FormProbe::button(form.data(), "Capture Image"), Qt::LeftButton);
    QPointer<StillCam> camera = form->findChild<StillCam*>();
    QVERIFY(camera);
    camera->close();
    QTRY_VERIFY(camera.isNull());
    clickSave(form.data());
    // The report still names the picture it had, and nothing else changed.
    QCOMPARE(TestFiles::read(stored.path), sampleOf(4).xml);
}

void TestEditForms::resetDropsCapturedPicture()
{
    TestHome home;
    const Stored stored = storeSample(home, sampleOf(4));
    QScopedPointer<QWidget> form(makeForm(4, stored.folder, stored.entry));
    QTest::mouseClick(FormProbe::button(form.data(), "Capture Image"), Qt::LeftButton);
    form->findChild<StillCam*>()->completed();
    clickReset(form.data());
    setKeyText(form.data(), 4, "Right knee");
    clickSave(form.data());
    QVERIFY(TestFiles::read(stored.path).contains(" <report>/u/1765962307000.jpg</report>\n"));
}

void TestEditForms::picturesNoItemKeepsGo_data()
{
    // What is done after two pictures were taken; whether the picture that
    // the item had stays, and whether the last one taken does.
    QTest::addColumn<QString>("road");
    QTest::addColumn<bool>("oldStays");
    QTest::addColumn<bool>("takenStays");
    QTest::newRow("saved") << "saved" << false << true;
    QTest::newRow("saved, the old picture named by another investigation") << "saved shared" << true << true;
    QTest::newRow("save failed, then closed") << "save failed" << true << false;
    QTest::newRow("closed without saving") << "closed" << true << false;
    QTest::newRow("reset") << "reset" << true << false;
}

// A picture taken in the edit window that no save stored goes when the
// window lets go of it (a newer picture, Reset, the window closed), and the
// picture that a save replaces goes with the save; none that an
// investigation names.
void TestEditForms::picturesNoItemKeepsGo()
{
    QFETCH(QString, road);
    QFETCH(bool, oldStays);
    QFETCH(bool, takenStays);
    TestHome home;
    const QString folder = makeFolder(home.dataRoot());
    const QString old = folder + "1765962307000.jpg";
    QVERIFY(TestFiles::write(old, PictureTaking::jpeg()));
    QByteArray xml = sampleOf(4).xml;
    xml.replace("/u/1765962307000.jpg", old.toUtf8());
    const QString path = writeItem(folder, "inv3.xml", xml);
    if (road == "saved shared")
        writeItem(folder, "inv4.xml", xml);
    const IndexItem entry(openedDate, path, 4, "");
    fileUnder(folder, entry, sampleOf(4).keys);

    QPointer<EditInvestigationWid> form = new EditInvestigationWid(folder, entry);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    // The second picture replaces the first, which goes.
    const QString first = PictureTaking::take(form.data());
    const QString taken = PictureTaking::take(form.data());
    QVERIFY(!first.isEmpty() && !taken.isEmpty() && taken != first);
    QVERIFY(!QFileInfo::exists(first));
    QVERIFY(QFileInfo::exists(taken));

    if (road.startsWith("saved")) {
        clickSave(form.data());
    } else if (road == "save failed") {
        {
            FileSizeLimit limit(100);
            clickSave(form.data());
        }
        QVERIFY(form);
        QCOMPARE(TestFiles::read(path), xml);
    } else if (road == "reset") {
        clickReset(form.data());
        QVERIFY(!QFileInfo::exists(taken));
    }
    if (form)
        form->close();
    QTRY_VERIFY(form.isNull());
    QCOMPARE(QFileInfo::exists(old), oldStays);
    QCOMPARE(QFileInfo::exists(taken), takenStays);
    QVERIFY(!QFileInfo::exists(first));
    if (road.startsWith("saved"))
        QVERIFY(TestFiles::read(path).contains("<report>" + taken.toUtf8() + "</report>"));
    else
        QCOMPARE(TestFiles::read(path), xml);
}

// The mend for a save that reported nothing: when the item file cannot be
// written the form says so, stays open and the index is not touched; the
// next save then still moves the entry from the old keywords.
void TestEditForms::failedItemWriteKeepsIndex()
{
    const Sample sample = sampleOf(3);
    TestHome home;
    const Stored stored = storeSample(home, sample);
    const QByteArray index = TestFiles::read(stored.folder + "index");

    QPointer<QWidget> form(makeForm(3, stored.folder, stored.entry));
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    setKeyText(form, 3, QString(3000, QLatin1Char('x')) + " long");
    {
        FileSizeLimit limit(2000);
        clickSave(form);
    }
    QCOMPARE(TestFiles::read(stored.path), sample.xml);
    QCOMPARE(TestFiles::read(stored.folder + "index"), index);
    QCOMPARE(FormProbe::shownErrors(form).size(), 1);
    QVERIFY(form->isVisible());

    setKeyText(form, 3, "Paracetamol");
    clickSave(form);
    QTRY_VERIFY(form.isNull());
    QCOMPARE(pairsAt(stored.folder, stored.path), QStringList{pair("paracetamol", QDate(2025, 3, 9), 3, "Flu")});
}

// When the index cannot be saved, the item file is put back as it was, so
// that the item stays under the keywords by which it is found.
void TestEditForms::failedIndexSaveKeepsItem()
{
    const Sample sample = sampleOf(1);
    TestHome home;
    const Stored stored = storeSample(home, sample);
    for (int i = 0; i < 100; ++i)
        fileUnder(stored.folder, IndexItem(openedDate, stored.folder + QString("sym%1.xml").arg(i + 100), 1, ""),
                  {QStringLiteral("filler%1").arg(i)});
    const QByteArray index = TestFiles::read(stored.folder + "index");
    QVERIFY(index.size() > 4000);

    QPointer<QWidget> form(makeForm(1, stored.folder, stored.entry));
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    setKeyText(form, 1, "Dull ache");
    {
        FileSizeLimit limit(2000);
        clickSave(form);
    }
    QCOMPARE(TestFiles::read(stored.path), sample.xml);
    QCOMPARE(TestFiles::read(stored.folder + "index"), index);
    QCOMPARE(FormProbe::shownErrors(form).size(), 1);
    QVERIFY(form->isVisible());

    clickSave(form);
    QTRY_VERIFY(form.isNull());
    QCOMPARE(pairsAt(stored.folder, stored.path), sorted(pairsOf({"dull", "ache"}, openedDate, 1, "Flu")));
}

QTEST_MAIN(TestEditForms)
#include "tst_editforms.moc"
