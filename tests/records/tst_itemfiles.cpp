/*
 * Tests the X* classes, each bound to one record and one file path, against the records of every
 * kind. Written bytes are compared with golden files and inline XML, reads are checked field by
 * field, and odd inputs fix the rules for numbers, allergen types, dates, characters and
 * back-links. Reading fills fields by the position of each child and clears the fields a short
 * file lacks, but it only ever adds back-links. A missing or malformed file leaves the record as
 * it was. A write that cannot be stored keeps the old file and leaves nothing beside it. Samples
 * supplies the kinds, filled records and sample writes, and TestHome gives each test a new folder.
 */
#include <QDir>
#include <QTest>

#include "filesizelimit.h"
#include "fileutil.h"
#include "records/allergen.h"
#include "records/appointment.h"
#include "records/drug.h"
#include "records/familyhistory.h"
#include "records/investigation.h"
#include "records/surgery.h"
#include "records/symptom.h"
#include "records/vaccine.h"
#include "records/xallergen.h"
#include "records/xappointment.h"
#include "records/xdrug.h"
#include "records/xfamilyhistory.h"
#include "records/xinvestigation.h"
#include "records/xsurgery.h"
#include "records/xsymptom.h"
#include "records/xvaccine.h"
#include "samples.h"
#include "testhome.h"

// The item files of the seven simple kinds (and, where the rule is shared,
// the appointment's): exact bytes, reading by position, the number and type
// rules, and files that are missing or broken.
class TestItemFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void writeMatchesGolden_data();
    void writeMatchesGolden();
    void readVaccine();
    void readAllergen();
    void readFamilyHistory();
    void readSymptom();
    void readSurgery();
    void readDrug();
    void readInvestigation();

    void emptyRecordsKeepEveryElement_data();
    void emptyRecordsKeepEveryElement();
    void emptyRecordsReadBackEmpty();
    void textsReadBackExactly_data();
    void textsReadBackExactly();
    void unstorableCharactersAreDropped_data();
    void unstorableCharactersAreDropped();
    void datesOfOtherLanguages_data();
    void datesOfOtherLanguages();

    void allergenWrite_data();
    void allergenWrite();
    void allergenRead_data();
    void allergenRead();
    void numbers_data();
    void numbers();

    void backLinksDropDuplicates();
    void badFilesLeaveRecordUntouched_data();
    void badFilesLeaveRecordUntouched();
    void shortFilesFillTheRestEmpty();
    void valuesAreTakenByPosition();

    void failedSaveKeepsOldFile_data();
    void failedSaveKeepsOldFile();
    void unwritablePathWritesNothing();

private:
    // Every file of a test lies under the TestHome, which init() replaces for each test function
    // and each data row.
    QString path(const QString& name) const { return m_home->path(name); }
    QScopedPointer<TestHome> m_home;
};

void TestItemFiles::init()
{
    m_home.reset(new TestHome);
    QVERIFY(m_home->isValid());
}

void TestItemFiles::cleanup()
{
    m_home.reset();
}

void TestItemFiles::writeMatchesGolden_data()
{
    QTest::addColumn<QString>("kind");
    // Samples::kinds() drives the rows, so any kind listed there gets a golden check unless it is
    // the appointment, which has no row here.
    for (const QString& kind : Samples::kinds()) {
        if (kind != QLatin1String("appointment"))
            QTest::newRow(qPrintable(kind)) << kind;
    }
}

void TestItemFiles::writeMatchesGolden()
{
    QFETCH(QString, kind);
    const QString file = path(kind + ".xml");
    // The written bytes must equal records/<kind>.xml exactly, including indentation and line
    // ends.
    Samples::writeSample(kind, file);
    QCOMPARE(TestFiles::read(file), TestFiles::read(TestFiles::dataPath("records/" + kind + ".xml")));
}

void TestItemFiles::readVaccine()
{
    Vaccine vaccine;
    XVaccine(&vaccine, TestFiles::dataPath("records/vaccine.xml")).read();
    // XML must escape the < and & of this name in the file, so the read also shows that the
    // escaping is undone.
    QCOMPARE(vaccine.name(), QStringLiteral("Hep <B> & C"));
    QCOMPARE(vaccine.validity(), quint16(12));
    QCOMPARE(vaccine.date(), QDate(2026, 12, 17));
}

void TestItemFiles::readAllergen()
{
    Allergen allergen;
    XAllergen(&allergen, TestFiles::dataPath("records/allergen.xml")).read();
    QCOMPARE(allergen.name(), QStringLiteral("Penicillin"));
    // Drug is the one type for which the file's drug id is taken, so PCN-500 reads back.
    QCOMPARE(allergen.type(), int(Allergen::Drug));
    QCOMPARE(allergen.date(), QDate(2026, 1, 5));
    QCOMPARE(allergen.drugId(), QStringLiteral("PCN-500"));
}

void TestItemFiles::readFamilyHistory()
{
    FamilyHistory history;
    XFamilyHistory(&history, TestFiles::dataPath("records/familyhistory.xml")).read();
    QCOMPARE(history.name(), QStringLiteral("Diabetes"));
    QCOMPARE(history.members(), quint8(9));
    QVERIFY(history.hasMother());
    QVERIFY(history.hasSister());
    // Only mother and sister are set, so the other four flags must read false.
    QVERIFY(!history.hasFather() && !history.hasBrother() && !history.hasGrandfather() && !history.hasGrandmother());
}

void TestItemFiles::readSymptom()
{
    Symptom symptom;
    XSymptom(&symptom, TestFiles::dataPath("records/symptom.xml")).read();
    QCOMPARE(symptom.description(), QString());
    // The empty description reads back as an empty string. The quotes and the ]]> in
    // characteristics survive the round trip.
    QCOMPARE(symptom.characteristics(), QStringLiteral("Sharp \"pain\" ]]> here"));
    QCOMPARE(symptom.links(), QStringList({"/data/root/Jane_Doe/app1.xml", "/data/root/Jane_Doe/app2.xml"}));
}

void TestItemFiles::readSurgery()
{
    Surgery surgery;
    // The date set here is replaced by the null date from the file instead of being kept.
    surgery.setDate(QDate(2020, 1, 1));
    XSurgery(&surgery, TestFiles::dataPath("records/surgery.xml")).read();
    QVERIFY(surgery.date().isNull());
    QCOMPARE(surgery.details(), QStringLiteral("Appendectomy"));
    QVERIFY(surgery.links().isEmpty());
}

void TestItemFiles::readDrug()
{
    Drug drug;
    XDrug(&drug, TestFiles::dataPath("records/drug.xml")).read();
    QCOMPARE(drug.date(), QDate(2025, 3, 9));
    QCOMPARE(drug.name(), QStringLiteral("Amoxicillin 500 mg"));
    // 65535 is the largest duration a quint16 can hold.
    QCOMPARE(drug.duration(), quint16(65535));
    QCOMPARE(drug.links(), QStringList({"/data/root/Jane_Doe/app3.xml"}));
}

void TestItemFiles::readInvestigation()
{
    Investigation investigation;
    XInvestigation(&investigation, TestFiles::dataPath("records/investigation.xml")).read();
    QCOMPARE(investigation.date(), QDate(2026, 12, 17));
    // The time is read down to the second, and the report path comes back as written.
    QCOMPARE(investigation.time(), QTime(9, 5, 7));
    QCOMPARE(investigation.type(), int(Investigation::MRI));
    QCOMPARE(investigation.details(), QStringLiteral("Left knee"));
    QCOMPARE(investigation.report(), QStringLiteral("/data/root/Jane_Doe/1765962307000.jpg"));
    QVERIFY(investigation.links().isEmpty());
}

void TestItemFiles::emptyRecordsKeepEveryElement_data()
{
    // Every element is written even when empty: texts and dates as an empty pair of tags, numbers
    // as 0, and an empty back-link list as a self-closing linkedto. Vaccine and Allergen use a
    // capitalised root while the others are lowercase, and children are indented by one space.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("vaccine") << "vaccine"
                             << QByteArray("<Vaccine>\n <name></name>\n <validity>0</validity>\n <date></date>\n"
                                           "</Vaccine>\n");
    QTest::newRow("symptom") << "symptom"
                             << QByteArray("<symptom>\n <description></description>\n"
                                           " <characteristics></characteristics>\n <linkedto/>\n</symptom>\n");
    QTest::newRow("surgery") << "surgery"
                             << QByteArray("<surgery>\n <date></date>\n <details></details>\n <linkedto/>\n"
                                           "</surgery>\n");
    QTest::newRow("drug") << "drug"
                          << QByteArray("<drug>\n <date></date>\n <name></name>\n <duration>0</duration>\n"
                                        " <linkedto/>\n</drug>\n");
    QTest::newRow("investigation")
        << "investigation"
        << QByteArray("<investigation>\n <date></date>\n <time></time>\n <type>0</type>\n <details></details>\n"
                      " <report></report>\n <linkedto/>\n</investigation>\n");
    QTest::newRow("family history") << "familyhistory"
                                    << QByteArray("<familyhistory>\n <name></name>\n <members>0</members>\n"
                                                  "</familyhistory>\n");
    // A type other than drug writes n/a instead of the stored drug id.
    QTest::newRow("allergen") << "allergen"
                              << QByteArray("<Allergen>\n <name></name>\n <type>1</type>\n <date></date>\n"
                                            " <drugid>n/a</drugid>\n</Allergen>\n");
}

void TestItemFiles::emptyRecordsKeepEveryElement()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, expected);

    // Numbers are set explicitly: their starting value is not part of the format.
    const QString file = path("empty.xml");
    if (kind == "vaccine") {
        Vaccine r;
        r.setValidity(0);
        XVaccine(&r, file).write();
    } else if (kind == "symptom") {
        Symptom r;
        XSymptom(&r, file).write();
    } else if (kind == "surgery") {
        Surgery r;
        XSurgery(&r, file).write();
    } else if (kind == "drug") {
        Drug r;
        r.setDuration(0);
        XDrug(&r, file).write();
    } else if (kind == "investigation") {
        Investigation r;
        r.setType(0);
        XInvestigation(&r, file).write();
    } else if (kind == "familyhistory") {
        FamilyHistory r;
        XFamilyHistory(&r, file).write();
    } else if (kind == "allergen") {
        Allergen r;
        // Natural fixes the type text at 1 and makes drugid n/a.
        r.setType(Allergen::Natural);
        XAllergen(&r, file).write();
    }
    QCOMPARE(TestFiles::read(file), expected);
}

void TestItemFiles::emptyRecordsReadBackEmpty()
{
    const QString file = path("empty.xml");
    {
        Investigation empty;
        XInvestigation(&empty, file).write();
    }
    Investigation investigation;
    // Samples::fill gives the fields values, so each check below shows that the read cleared what
    // fill set.
    Samples::fill(investigation);
    investigation.addLink("/u/app1.xml");
    XInvestigation(&investigation, file).read();
    QVERIFY(investigation.date().isNull());
    QVERIFY(investigation.time().isNull());
    QVERIFY(investigation.details().isEmpty());
    QVERIFY(investigation.report().isEmpty());
    // Reading adds back-links; it never takes one away.
    QCOMPARE(investigation.links(), QStringList{"/u/app1.xml"});

    {
        Vaccine empty;
        XVaccine(&empty, file).write();
    }
    Vaccine vaccine;
    Samples::fill(vaccine);
    XVaccine(&vaccine, file).read();
    QVERIFY(vaccine.name().isEmpty());
    QVERIFY(vaccine.date().isNull());
}

void TestItemFiles::textsReadBackExactly_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("read");

    // Blanks around other text are kept, but a text made only of blanks comes back empty.
    QTest::newRow("plain") << "Aspirin"
                           << "Aspirin";
    QTest::newRow("markup characters") << "<b>a & b</b> \"q\" 'a' ]]> x"
                                       << "<b>a & b</b> \"q\" 'a' ]]> x";
    QTest::newRow("outer blanks kept") << "  spaced  out "
                                       << "  spaced  out ";
    QTest::newRow("non-ASCII") << QString::fromUtf8("Ibuprofène – 200 µg") << QString::fromUtf8("Ibuprofène – 200 µg");
    QTest::newRow("blanks alone") << "   "
                                  << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestItemFiles::textsReadBackExactly()
{
    QFETCH(QString, written);
    QFETCH(QString, read);

    const QString file = path("drug.xml");
    Drug drug;
    drug.setName(written);
    XDrug(&drug, file).write();

    Drug back;
    // "previous" is set so that the empty rows show the read replaced the name rather than leaving
    // it.
    back.setName("previous");
    XDrug(&back, file).read();
    QCOMPARE(back.name(), read);
}

namespace
{

// Every text of a kind's record set to `text` (numbers and dates left at
// their defaults), written, and read back into a fresh record: the texts read,
// in a fixed order, or {"unreadable"} when the file did not read.
QStringList textsThroughFile(const QString& kind, const QString& text, const QString& file)
{
    // Each branch returns early, so any kind not matched falls through to the appointment, which
    // is the only path for it.
    const QStringList unreadable{QStringLiteral("unreadable")};
    if (kind == QLatin1String("vaccine")) {
        Vaccine in;
        in.setName(text);
        XVaccine(&in, file).write();
        Vaccine out;
        return XVaccine(&out, file).read() ? QStringList{out.name()} : unreadable;
    }
    if (kind == QLatin1String("allergen")) {
        Allergen in;
        in.setName(text);
        // Type 0 is set because only that type writes the drug id (allergenWrite shows the others
        // write n/a), so the text reaches the file.
        in.setType(0);
        in.setDrugId(text);
        XAllergen(&in, file).write();
        Allergen out;
        return XAllergen(&out, file).read() ? QStringList{out.name(), out.drugId()} : unreadable;
    }
    if (kind == QLatin1String("familyhistory")) {
        FamilyHistory in;
        in.setName(text);
        XFamilyHistory(&in, file).write();
        FamilyHistory out;
        return XFamilyHistory(&out, file).read() ? QStringList{out.name()} : unreadable;
    }
    if (kind == QLatin1String("symptom")) {
        Symptom in;
        in.setDescription(text);
        in.setCharacteristics(text);
        // The link is set to the text too, so back-links go through the same character handling.
        in.addLink(text);
        XSymptom(&in, file).write();
        Symptom out;
        return XSymptom(&out, file).read() ? QStringList{out.description(), out.characteristics()} + out.links()
                                           : unreadable;
    }
    if (kind == QLatin1String("surgery")) {
        Surgery in;
        in.setDetails(text);
        in.addLink(text);
        XSurgery(&in, file).write();
        Surgery out;
        return XSurgery(&out, file).read() ? QStringList{out.details()} + out.links() : unreadable;
    }
    if (kind == QLatin1String("drug")) {
        Drug in;
        in.setName(text);
        in.addLink(text);
        XDrug(&in, file).write();
        Drug out;
        return XDrug(&out, file).read() ? QStringList{out.name()} + out.links() : unreadable;
    }
    if (kind == QLatin1String("investigation")) {
        Investigation in;
        in.setDetails(text);
        in.setReport(text);
        in.addLink(text);
        XInvestigation(&in, file).write();
        Investigation out;
        return XInvestigation(&out, file).read() ? QStringList{out.details(), out.report()} + out.links()
                                                 : unreadable;
    }
    Appointment in;
    in.setName(text);
    // Each link kind is added once with fixed attributes. A read that does not give back exactly
    // one of each counts as unreadable.
    in.addSymptom(SymptomLink{text, QDate(2011, 1, 3), 4});
    in.addDrug(DrugLink{text, 2, 5});
    in.addSurgery(SurgeryLink{text});
    in.addInvestigation(InvestigationLink{text});
    XAppointment(&in, file).write();
    Appointment out;
    if (!XAppointment(&out, file).read() || out.symptoms().size() != 1 || out.drugs().size() != 1
        || out.surgeries().size() != 1 || out.investigations().size() != 1)
        return unreadable;
    const SymptomLink symptom = out.symptoms().first();
    const DrugLink drug = out.drugs().first();
    // The link attributes must survive beside the texts.
    if (symptom.date != QDate(2011, 1, 3) || symptom.duration != 4 || drug.dosage != 2 || drug.duration != 5)
        return unreadable;
    // The order is the name, then the file of the symptom, drug, surgery and investigation links.
    return {out.name(), symptom.file, drug.file, out.surgeries().first().file, out.investigations().first().file};
}

} // namespace

void TestItemFiles::unstorableCharactersAreDropped_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("read");

    // Characters XML 1.0 cannot hold must disappear: the C0 controls other than tab, line feed and
    // carriage return, U+FFFE, U+FFFF, and surrogates without a partner. Tab, line feed, a
    // complete surrogate pair, U+FFFD and private-use U+E000 stay.
    const QString a = QStringLiteral("A");
    const QString b = QStringLiteral("B");
    QTest::newRow("NUL") << a + QChar(0x0) + b << "AB";
    QTest::newRow("U+0008") << a + QChar(0x8) + b << "AB";
    QTest::newRow("vertical tab") << a + QChar(0xB) + b << "AB";
    QTest::newRow("form feed") << a + QChar(0xC) + b << "AB";
    QTest::newRow("U+000E") << a + QChar(0xE) + b << "AB";
    QTest::newRow("U+001F") << a + QChar(0x1F) + b << "AB";
    QTest::newRow("U+FFFE") << a + QChar(0xFFFE) + b << "AB";
    QTest::newRow("U+FFFF") << a + QChar(0xFFFF) + b << "AB";
    QTest::newRow("lone high surrogate") << a + QChar(0xD83D) + b << "AB";
    QTest::newRow("lone low surrogate") << a + QChar(0xDE00) + b << "AB";
    QTest::newRow("high surrogate at the end") << a + b + QChar(0xD83D) << "AB";
    QTest::newRow("several") << QChar(0x1) + a + QChar(0x2) + QChar(0x3) + b + QChar(0x4) << "AB";
    // What XML does allow stays as it is.
    const QString face = QString::fromUtf16(u"A\U0001F600B");
    QTest::newRow("surrogate pair") << face << face;
    QTest::newRow("tab") << QStringLiteral("A\tB") << QStringLiteral("A\tB");
    QTest::newRow("line feed") << QStringLiteral("A\nB") << QStringLiteral("A\nB");
    QTest::newRow("U+FFFD") << a + QChar(0xFFFD) + b << a + QChar(0xFFFD) + b;
    QTest::newRow("U+E000") << a + QChar(0xE000) + b << a + QChar(0xE000) + b;
}

void TestItemFiles::unstorableCharactersAreDropped()
{
    QFETCH(QString, written);
    QFETCH(QString, read);

    // Every kind, the appointment included, goes through textsThroughFile into its own file. Each
    // returned text must equal the expected one, and an empty list or the unreadable marker fails
    // for that kind.
    for (const QString& kind : Samples::kinds()) {
        const QStringList texts = textsThroughFile(kind, written, path(kind + ".xml"));
        QVERIFY2(!texts.isEmpty() && texts != QStringList{"unreadable"}, qPrintable(kind));
        for (const QString& text : texts)
            QVERIFY2(text == read, qPrintable(kind));
    }
}

void TestItemFiles::datesOfOtherLanguages_data()
{
    // Each row gives the default locale during the read, the date text in the file, the expected
    // date, and what the rewritten date element must hold. Day and month names of another language
    // do not read under English and give a null date.
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QByteArray>("written");

    const QDate jan3(2011, 1, 3);
    const QDate jun17(2026, 6, 17);
    QTest::newRow("German") << QLocale(QLocale::German) << "Mo. Jan. 3 2011" << jan3 << QByteArray("Mon Jan 3 2011");
    QTest::newRow("French") << QLocale(QLocale::French) << "mer. juin 17 2026" << jun17
                            << QByteArray("Wed Jun 17 2026");
    QTest::newRow("English under German") << QLocale(QLocale::German) << "Mon Jan 3 2011" << jan3
                                          << QByteArray("Mon Jan 3 2011");
    QTest::newRow("English under English") << QLocale(QLocale::English) << "Wed Jun 17 2026" << jun17
                                           << QByteArray("Wed Jun 17 2026");
    QTest::newRow("another language's names") << QLocale(QLocale::English) << "Mo. Jan. 3 2011" << QDate()
                                               << QByteArray();
    QTest::newRow("empty") << QLocale(QLocale::German) << "" << QDate() << QByteArray();
}

// The day a file was written under, say, a German system still reads, and
// the program goes on writing the English form.
void TestItemFiles::datesOfOtherLanguages()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QFETCH(QByteArray, written);

    const QString file = path("dru1.xml");
    QVERIFY(TestFiles::write(file, "<drug>\n <date>" + text.toUtf8() + "</date>\n <name>Aspirin</name>\n"
                                   " <duration>3</duration>\n <linkedto/>\n</drug>\n"));
    // before copies the current default. The default is restored before any QVERIFY, because a
    // failing check returns from the test and would leave the changed locale to later tests.
    const QLocale before;
    QLocale::setDefault(locale);
    Drug drug;
    const bool read = XDrug(&drug, file).read();
    // The write runs under the same locale, yet it must still produce the English day and month
    // names.
    const bool saved = XDrug(&drug, path("dru2.xml")).write();
    QLocale::setDefault(before);

    QVERIFY(read);
    QCOMPARE(drug.date(), date);
    QCOMPARE(drug.name(), QStringLiteral("Aspirin"));
    QVERIFY(saved);
    QVERIFY(TestFiles::read(path("dru2.xml")).contains("<date>" + written + "</date>"));
}

void TestItemFiles::allergenWrite_data()
{
    // A type outside 0 to 3 is written as 3. Only type 0 writes the stored drug id; every other
    // type writes n/a.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("typeText");
    QTest::addColumn<QString>("drugIdText");

    QTest::newRow("drug") << 0 << "0"
                          << "B-12 & co";
    QTest::newRow("natural") << 1 << "1"
                             << "n/a";
    QTest::newRow("synthetic") << 2 << "2"
                               << "n/a";
    QTest::newRow("food") << 3 << "3"
                          << "n/a";
    QTest::newRow("out of range") << 7 << "3"
                                  << "n/a";
    QTest::newRow("negative") << -1 << "3"
                              << "n/a";
}

void TestItemFiles::allergenWrite()
{
    QFETCH(int, type);
    QFETCH(QString, typeText);
    QFETCH(QString, drugIdText);

    Allergen allergen;
    allergen.setName("Pollen");
    allergen.setType(type);
    allergen.setDate(QDate(2026, 12, 17));
    allergen.setDrugId("B-12 & co");
    const QString file = path("all1.xml");
    XAllergen(&allergen, file).write();

    QString escapedId = drugIdText;
    // The expected text escapes & as &amp;, as the writer must do for element text.
    escapedId.replace("&", "&amp;");
    const QString expected = "<Allergen>\n <name>Pollen</name>\n <type>" + typeText +
                             "</type>\n <date>Thu Dec 17 2026</date>\n <drugid>" + escapedId +
                             "</drugid>\n</Allergen>\n";
    QCOMPARE(TestFiles::read(file), expected.toUtf8());
}

void TestItemFiles::allergenRead_data()
{
    // Only the exact texts 0 to 3 are taken; anything else, including a leading zero or blank,
    // reads as 3. The drug id comes from the file only for type 0; otherwise the id set before the
    // read stays.
    QTest::addColumn<QString>("typeText");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("drugId");

    QTest::newRow("0 takes the drug id") << "0" << 0 << "FILE-ID";
    QTest::newRow("1 keeps it") << "1" << 1 << "OLD-ID";
    QTest::newRow("2 keeps it") << "2" << 2 << "OLD-ID";
    QTest::newRow("3") << "3" << 3 << "OLD-ID";
    QTest::newRow("other number") << "9" << 3 << "OLD-ID";
    QTest::newRow("leading zero") << "01" << 3 << "OLD-ID";
    QTest::newRow("blank before") << " 1" << 3 << "OLD-ID";
    QTest::newRow("word") << "Drug" << 3 << "OLD-ID";
    QTest::newRow("empty") << "" << 3 << "OLD-ID";
}

void TestItemFiles::allergenRead()
{
    QFETCH(QString, typeText);
    QFETCH(int, type);
    QFETCH(QString, drugId);

    const QString file = path("all1.xml");
    QVERIFY(TestFiles::write(file, ("<Allergen><name>Dust</name><type>" + typeText +
                                    "</type><date>Mon Jan 5 2026</date><drugid>FILE-ID</drugid></Allergen>")
                                       .toUtf8()));
    Allergen allergen;
    // Natural and OLD-ID are set first so that rows which keep the id can be told apart from ones
    // that reset it.
    allergen.setType(Allergen::Natural);
    allergen.setDrugId("OLD-ID");
    XAllergen(&allergen, file).read();
    QCOMPARE(allergen.name(), QStringLiteral("Dust"));
    QCOMPARE(allergen.type(), type);
    QCOMPARE(allergen.date(), QDate(2026, 1, 5));
    QCOMPARE(allergen.drugId(), drugId);
}

void TestItemFiles::numbers_data()
{
    // Duration and validity keep the low 16 bits of the parsed value: 70000 - 65536 = 4464, and
    // 4294967301 = 65536 × 65536 + 5 gives 5. Members keep the low 8 bits, so 265 - 256 = 9. Type
    // keeps negative values, but text that is not a whole number, a negative duration, and a type
    // too big for int read as 0. A duration past 64 bits reads as 65535.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("value");

    QTest::newRow("duration 7") << "drug"
                                << "7" << qint64(7);
    QTest::newRow("duration 65535") << "drug"
                                    << "65535" << qint64(65535);
    QTest::newRow("duration 65536 wraps") << "drug"
                                          << "65536" << qint64(0);
    QTest::newRow("duration 70000 low bits") << "drug"
                                             << "70000" << qint64(4464);
    QTest::newRow("duration past 32 bits") << "drug"
                                           << "4294967301" << qint64(5);
    QTest::newRow("duration past 64 bits") << "drug"
                                           << "99999999999999999999999" << qint64(65535);
    QTest::newRow("duration negative") << "drug"
                                       << "-1" << qint64(0);
    QTest::newRow("duration word") << "drug"
                                   << "seven" << qint64(0);
    QTest::newRow("duration empty") << "drug"
                                    << "" << qint64(0);
    QTest::newRow("validity 12") << "vaccine"
                                 << "12" << qint64(12);
    QTest::newRow("validity 65537") << "vaccine"
                                    << "65537" << qint64(1);
    QTest::newRow("validity 1.5") << "vaccine"
                                  << "1.5" << qint64(0);
    QTest::newRow("members 9") << "familyhistory"
                               << "9" << qint64(9);
    QTest::newRow("members 63") << "familyhistory"
                                << "63" << qint64(63);
    QTest::newRow("members 265 low bits") << "familyhistory"
                                          << "265" << qint64(9);
    QTest::newRow("members 256") << "familyhistory"
                                 << "256" << qint64(0);
    QTest::newRow("members x") << "familyhistory"
                               << "x" << qint64(0);
    QTest::newRow("type 20") << "investigation"
                             << "20" << qint64(20);
    QTest::newRow("type negative") << "investigation"
                                   << "-4" << qint64(-4);
    QTest::newRow("type word") << "investigation"
                               << "MRI" << qint64(0);
    QTest::newRow("type too big for int") << "investigation"
                                          << "99999999999" << qint64(0);
}

void TestItemFiles::numbers()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(qint64, value);

    const QString file = path("item.xml");
    // -99 shows a kind that has no branch. Each record is preset to 123, so a 0 from the file can
    // be told apart from an untouched field.
    qint64 got = -99;
    if (kind == "drug") {
        QVERIFY(TestFiles::write(file,
                                 ("<drug><date/><name/><duration>" + text + "</duration><linkedto/></drug>").toUtf8()));
        Drug r;
        r.setDuration(123);
        XDrug(&r, file).read();
        got = r.duration();
    } else if (kind == "vaccine") {
        QVERIFY(
            TestFiles::write(file, ("<Vaccine><name/><validity>" + text + "</validity><date/></Vaccine>").toUtf8()));
        Vaccine r;
        r.setValidity(123);
        XVaccine(&r, file).read();
        got = r.validity();
    } else if (kind == "familyhistory") {
        QVERIFY(
            TestFiles::write(file, ("<familyhistory><name/><members>" + text + "</members></familyhistory>").toUtf8()));
        FamilyHistory r;
        r.setMembers(123);
        XFamilyHistory(&r, file).read();
        got = r.members();
    } else if (kind == "investigation") {
        QVERIFY(TestFiles::write(file, ("<investigation><date/><time/><type>" + text +
                                        "</type><details/><report/><linkedto/></investigation>")
                                           .toUtf8()));
        Investigation r;
        r.setType(123);
        XInvestigation(&r, file).read();
        got = r.type();
    }
    QCOMPARE(got, value);
}

void TestItemFiles::backLinksDropDuplicates()
{
    const QString file = path("item.xml");
    // The file lists app1, app2, app1. The record already holds app2, so only the first app1 is
    // added, after it.
    const QByteArray linked = "<linkedto><link>/u/app1.xml</link><link>/u/app2.xml</link>"
                              "<link>/u/app1.xml</link></linkedto>";
    // Already held: not added again, and the order of the record stays first.
    const QStringList expected{"/u/app2.xml", "/u/app1.xml"};

    QVERIFY(TestFiles::write(file, "<symptom><description/><characteristics/>" + linked + "</symptom>"));
    Symptom symptom;
    symptom.addLink("/u/app2.xml");
    XSymptom(&symptom, file).read();
    QCOMPARE(symptom.links(), expected);

    QVERIFY(TestFiles::write(file, "<surgery><date/><details/>" + linked + "</surgery>"));
    Surgery surgery;
    surgery.addLink("/u/app2.xml");
    XSurgery(&surgery, file).read();
    QCOMPARE(surgery.links(), expected);

    QVERIFY(TestFiles::write(file, "<drug><date/><name/><duration/>" + linked + "</drug>"));
    Drug drug;
    drug.addLink("/u/app2.xml");
    XDrug(&drug, file).read();
    QCOMPARE(drug.links(), expected);

    QVERIFY(TestFiles::write(file,
                             "<investigation><date/><time/><type/><details/><report/>" + linked + "</investigation>"));
    Investigation investigation;
    investigation.addLink("/u/app2.xml");
    XInvestigation(&investigation, file).read();
    QCOMPARE(investigation.links(), expected);

    // Written back, a back-link appears once.
    XInvestigation(&investigation, file).write();
    QCOMPARE(TestFiles::read(file).count("<link>/u/app1.xml</link>"), 1);
}

void TestItemFiles::badFilesLeaveRecordUntouched_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("content");

    // The binary row gives an explicit length so the array keeps its leading NUL byte.
    const QList<QPair<const char*, QByteArray>> contents{
        {"empty", QByteArray()},
        {"not xml", QByteArray("name=Aspirin\nduration=7\n")},
        {"truncated", QByteArray("<drug>\n <date>Thu Dec 17 2026</date>\n <name>Asp")},
        {"mismatched tags", QByteArray("<drug><date>x</name></drug>")},
        {"two roots", QByteArray("<a><b>1</b></a><a/>")},
        {"binary", QByteArray("\x00\xff\xfe<\x01", 5)},
    };
    // Each kind gets one row for a missing file and one for each broken content, named "kind:
    // content".
    for (const QString& kind : Samples::kinds()) {
        QTest::newRow(qPrintable(kind + ": missing")) << kind << false << QByteArray();
        for (const auto& content : contents)
            QTest::newRow(qPrintable(kind + ": " + content.first)) << kind << true << content.second;
    }
}

void TestItemFiles::badFilesLeaveRecordUntouched()
{
    QFETCH(QString, kind);
    QFETCH(bool, exists);
    QFETCH(QByteArray, content);

    const QString file = path("bad.xml");
    if (exists)
        QVERIFY(TestFiles::write(file, content));
    // A snapshot taken with the flag true must equal the one taken with false and must not be
    // empty. The test uses this to show that reading the bad file changed nothing in the record.
    const QByteArray untouched = Samples::snapshot(kind, file, false, path("before.xml"));
    QVERIFY(!untouched.isEmpty());
    QCOMPARE(Samples::snapshot(kind, file, true, path("after.xml")), untouched);
    // Reading never creates a missing file and never removes a broken one.
    QCOMPARE(QFileInfo::exists(file), exists);
}

void TestItemFiles::shortFilesFillTheRestEmpty()
{
    const QString file = path("short.xml");
    // Only the date is present, so name and duration are cleared. The back-link from fill stays,
    // since reading only adds links.
    QVERIFY(TestFiles::write(file, "<drug><date>Thu Dec 17 2026</date></drug>"));
    Drug drug;
    Samples::fill(drug);
    XDrug(&drug, file).read();
    QCOMPARE(drug.date(), QDate(2026, 12, 17));
    QVERIFY(drug.name().isEmpty());
    QCOMPARE(drug.duration(), quint16(0));
    QCOMPARE(drug.links(), QStringList{"/data/root/Jane_Doe/app3.xml"});

    // A missing type reads as Food, the same fallback as any type text that is not accepted. With
    // a type other than drug, the drug id from fill is kept.
    QVERIFY(TestFiles::write(file, "<Allergen><name>Cat hair</name></Allergen>"));
    Allergen allergen;
    Samples::fill(allergen);
    XAllergen(&allergen, file).read();
    QCOMPARE(allergen.name(), QStringLiteral("Cat hair"));
    QCOMPARE(allergen.type(), int(Allergen::Food));
    QVERIFY(allergen.date().isNull());
    QCOMPARE(allergen.drugId(), QStringLiteral("PCN-500"));

    // An empty root clears every field of the investigation, and the type falls to 0.
    QVERIFY(TestFiles::write(file, "<investigation/>"));
    Investigation investigation;
    Samples::fill(investigation);
    XInvestigation(&investigation, file).read();
    QVERIFY(investigation.date().isNull());
    QVERIFY(investigation.time().isNull());
    QCOMPARE(investigation.type(), 0);
    QVERIFY(investigation.details().isEmpty());
    QVERIFY(investigation.report().isEmpty());
}

void TestItemFiles::valuesAreTakenByPosition()
{
    const QString file = path("other.xml");
    // Another root, other names and an extra child: only the positions count.
    QVERIFY(TestFiles::write(file, "<x>\n <a>Thu Dec 17 2026</a>\n <b a=\"1\">Aspirin</b>\n <c>14</c>\n"
                                   " <d><q>/u/app7.xml</q><r/></d>\n <e>extra</e>\n</x>\n"));
    // Children count by position alone: the first gives the date, the second the name (its
    // attribute ignored), the third the duration and the fourth the back-links. A fifth child is
    // ignored.
    Drug drug;
    XDrug(&drug, file).read();
    QCOMPARE(drug.date(), QDate(2026, 12, 17));
    QCOMPARE(drug.name(), QStringLiteral("Aspirin"));
    QCOMPARE(drug.duration(), quint16(14));
    // Every child of the fourth element is a back-link, the empty one too.
    QCOMPARE(drug.links(), QStringList({"/u/app7.xml", ""}));

    // A drug file read as a vaccine: its children go into the wrong fields.
    Vaccine vaccine;
    // The name takes the date text. The validity takes the name text, which is no number, so 0.
    // The date takes the duration text, which is no date, so it stays null.
    XVaccine(&vaccine, TestFiles::dataPath("records/drug.xml")).read();
    QCOMPARE(vaccine.name(), QStringLiteral("Sun Mar 9 2025"));
    QCOMPARE(vaccine.validity(), quint16(0));
    QVERIFY(vaccine.date().isNull());
}

void TestItemFiles::failedSaveKeepsOldFile_data()
{
    QTest::addColumn<QString>("kind");
    for (const QString& kind : Samples::kinds())
        QTest::newRow(qPrintable(kind)) << kind;
}

void TestItemFiles::failedSaveKeepsOldFile()
{
    QFETCH(QString, kind);

    // A subfolder of its own keeps the listing below down to this one file.
    const QString file = path("folder/item.xml");
    const QByteArray old("<old>\n <kept>yes</kept>\n</old>\n");
    QVERIFY(TestFiles::write(file, old));
    {
        // Every sample file is longer than this, so the new bytes never fit.
        FileSizeLimit limit(old.size());
        Samples::writeSample(kind, file);
    }
    // The old bytes stay whole. The listing that follows includes hidden files, so a leftover
    // temporary copy beside the item would also fail.
    QCOMPARE(TestFiles::read(file), old);
    // No half-written file is left beside it either.
    QCOMPARE(QDir(path("folder")).entryList(QDir::Files | QDir::Hidden), QStringList{"item.xml"});

    // The same save succeeds once there is room.
    Samples::writeSample(kind, file);
    // The same write goes through once the limit's scope has ended.
    QVERIFY(TestFiles::read(file) != old);
}

void TestItemFiles::unwritablePathWritesNothing()
{
    // The folder does not exist. The write does not create it, so neither the file nor the folder
    // appears.
    const QString file = path("no such folder/vac1.xml");
    Vaccine vaccine;
    Samples::fill(vaccine);
    XVaccine(&vaccine, file).write();
    QVERIFY(!QFileInfo::exists(file));
    QVERIFY(!QFileInfo::exists(path("no such folder")));
}

QTEST_GUILESS_MAIN(TestItemFiles)
#include "tst_itemfiles.moc"
