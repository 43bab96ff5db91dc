/*
 * Tests how XAppointment writes an Appointment to a file and reads it back. Each test builds an
 * XAppointment from an Appointment pointer and a file path, then calls write() or read(). Qt Test
 * runs init() before every test function and cleanup() after it, so each test writes its files
 * into a fresh TestHome. The tests compare output against golden files and check round trips. They
 * also check how symptom and drug attributes are parsed, how reading merges into links the object
 * already holds, and that sections are taken by their position, not by their tag names.
 */
#include <QTest>

#include "fileutil.h"
#include "records/appointment.h"
#include "records/xappointment.h"
#include "samples.h"
#include "testhome.h"

// The appointment file: its link sections with their attributes, and how the
// links are rebuilt on reading.
class TestXAppointment : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void writeMatchesGolden();
    void readGolden();
    void noLinks();
    void linkValuesSurviveRewrites();
    void symptomLinkAttributes_data();
    void symptomLinkAttributes();
    void drugLinkAttributes_data();
    void drugLinkAttributes();
    void readingKeepsLinksAndDropsEqualOnes();
    void repeatedSurgeryAndInvestigationPaths();
    void shortFile();
    void sectionsAreTakenByPosition();

private:
    // Only valid between init() and cleanup(), because m_home is null outside that window.
    QString path(const QString& name) const { return m_home->path(name); }
    QScopedPointer<TestHome> m_home;
};

void TestXAppointment::init()
{
    m_home.reset(new TestHome);
    // Stops the test early if the temporary home could not be set up, so no file path is used
    // under a bad home.
    QVERIFY(m_home->isValid());
}

void TestXAppointment::cleanup()
{
    // Destroying the TestHome here means the next test starts with a new one and cannot see this
    // test's files.
    m_home.reset();
}

void TestXAppointment::writeMatchesGolden()
{
    const QString file = path("app1.xml");
    Samples::writeSample("appointment", file);
    const QByteArray golden = TestFiles::read(TestFiles::dataPath("records/appointment.xml"));
    // Guards against a missing data file, which would read as empty and could match an empty
    // output.
    QVERIFY(!golden.isEmpty());
    // The written file's attributes are sorted before comparing, so the golden file must store
    // each element's attributes in that sorted order.
    QCOMPARE(TestFiles::sortedAttributes(TestFiles::read(file)), golden);
}

void TestXAppointment::readGolden()
{
    Appointment appointment;
    XAppointment(&appointment, TestFiles::dataPath("records/appointment.xml")).read();
    const QString user = QStringLiteral("/data/root/Jane_Doe");
    QCOMPARE(appointment.name(), QStringLiteral("Dr. O'Neil & partners"));
    QCOMPARE(appointment.date(), QDate(2026, 1, 5));
    QCOMPARE(appointment.time(), QTime(14, 30));
    // The golden file has two links to the same symptom file: one dated with duration 3, and one
    // with no date (a null QDate) and duration 12. Both must come back as separate links.
    QVERIFY((appointment.symptoms() ==
             QList<SymptomLink>{{user + "/sym1.xml", QDate(2026, 12, 17), 3}, {user + "/sym1.xml", QDate(), 12}}));
    QVERIFY((appointment.drugs() == QList<DrugLink>{{user + "/dru4.xml", 2, 7}}));
    QVERIFY((appointment.surgeries() == QList<SurgeryLink>{{user + "/sur2.xml"}}));
    QVERIFY(appointment.investigations().isEmpty());
}

void TestXAppointment::noLinks()
{
    const QString file = path("app2.xml");
    Appointment empty;
    XAppointment(&empty, file).write();
    // Here the output is compared byte for byte with no attribute sorting, because an empty
    // appointment has no link attributes.
    QCOMPARE(TestFiles::read(file), TestFiles::read(TestFiles::dataPath("records/appointment-empty.xml")));

    Appointment appointment;
    appointment.setName("Dr. Kept");
    appointment.setDate(QDate(2026, 1, 5));
    appointment.setTime(QTime(8, 0));
    // The name, date and time set just above must be replaced by the file's empty values, so
    // reading overwrites these fields rather than keeping them.
    XAppointment(&appointment, file).read();
    QVERIFY(appointment.name().isEmpty());
    QVERIFY(appointment.date().isNull());
    QVERIFY(appointment.time().isNull());
    QVERIFY(appointment.symptoms().isEmpty());
    QVERIFY(appointment.drugs().isEmpty());
    QVERIFY(appointment.surgeries().isEmpty());
    QVERIFY(appointment.investigations().isEmpty());
}

void TestXAppointment::linkValuesSurviveRewrites()
{
    const QString file = path("app3.xml");
    Appointment first;
    first.setName("Dr. Ng");
    first.addDrug(DrugLink{"/u/dru1.xml", 2, 7});
    first.addSymptom(SymptomLink{"/u/sym1.xml", QDate(2026, 12, 17), 36});
    first.addInvestigation(InvestigationLink{"/u/inv1.xml"});
    XAppointment(&first, file).write();

    // Three read-write cycles would expose values that drift or links that multiply on each
    // rewrite. For example, drug dosage 2 and duration 7 and symptom duration 36 must all survive
    // unchanged.
    for (int round = 0; round < 3; ++round) {
        Appointment again;
        XAppointment(&again, file).read();
        XAppointment(&again, file).write();
    }
    Appointment last;
    XAppointment(&last, file).read();
    QCOMPARE(last.name(), QStringLiteral("Dr. Ng"));
    QVERIFY(last.drugs() == first.drugs());
    QVERIFY(last.symptoms() == first.symptoms());
    QVERIFY(last.investigations() == first.investigations());
    // Checks the drug fields directly as well as through list equality.
    QCOMPARE(last.drugs().first().dosage, 2);
    QCOMPARE(last.drugs().first().duration, 7);
}

void TestXAppointment::symptomLinkAttributes_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("duration");

    // Dates are written as weekday, month name, day and year, such as "Thu Dec 17 2026".
    QTest::newRow("both") << "<symptom date=\"Thu Dec 17 2026\" duration=\"48\">/u/sym1.xml</symptom>"
                          << QDate(2026, 12, 17) << 48;
    QTest::newRow("other order") << "<symptom duration=\"5\" date=\"Mon Jan 5 2026\">/u/sym1.xml</symptom>"
                                 << QDate(2026, 1, 5) << 5;
    // A missing date reads as a null QDate, and a missing duration reads as 0.
    QTest::newRow("no date") << "<symptom duration=\"6\">/u/sym1.xml</symptom>" << QDate() << 6;
    QTest::newRow("no duration") << "<symptom date=\"Mon Jan 5 2026\">/u/sym1.xml</symptom>" << QDate(2026, 1, 5) << 0;
    QTest::newRow("neither") << "<symptom>/u/sym1.xml</symptom>" << QDate() << 0;
    // An empty date string gives a null date, and a negative duration such as -2 is kept as it is.
    QTest::newRow("negative duration") << "<symptom date=\"\" duration=\"-2\">/u/sym1.xml</symptom>" << QDate() << -2;
    // Values that cannot be parsed give the same result as missing ones: a null date and a
    // duration of 0.
    QTest::newRow("bad values") << "<symptom date=\"yesterday\" duration=\"long\">/u/sym1.xml</symptom>" << QDate()
                                << 0;
    // Neither the element's tag name nor any extra attribute is checked; only the date and
    // duration attributes matter.
    QTest::newRow("other name, extra attribute")
        << "<x hint=\"1\" duration=\"9\" date=\"Thu Dec 17 2026\">/u/sym1.xml</x>" << QDate(2026, 12, 17) << 9;
}

void TestXAppointment::symptomLinkAttributes()
{
    QFETCH(QString, element);
    QFETCH(QDate, date);
    QFETCH(int, duration);

    const QString file = path("app4.xml");
    // Places the row's element inside a minimal appointment in which every section is present and
    // the symptom section comes first.
    QVERIFY(TestFiles::write(file, ("<appointment><name>Dr. A</name><date/><time/><symptomcomplained>" + element +
                                    "</symptomcomplained><drugprescribed/><surgeryadvised/><investigationadvised/>"
                                    "</appointment>")
                                       .toUtf8()));
    Appointment appointment;
    XAppointment(&appointment, file).read();
    QVERIFY((appointment.symptoms() == QList<SymptomLink>{{"/u/sym1.xml", date, duration}}));
}

void TestXAppointment::drugLinkAttributes_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<int>("dosage");
    QTest::addColumn<int>("duration");

    QTest::newRow("both") << "<drug dosage=\"2\" duration=\"7\">/u/dru1.xml</drug>" << 2 << 7;
    QTest::newRow("other order") << "<drug duration=\"10\" dosage=\"3\">/u/dru1.xml</drug>" << 3 << 10;
    QTest::newRow("no dosage") << "<drug duration=\"10\">/u/dru1.xml</drug>" << 0 << 10;
    QTest::newRow("no duration") << "<drug dosage=\"1\">/u/dru1.xml</drug>" << 1 << 0;
    // "1e3" gives 0, so only plain integers are accepted.
    QTest::newRow("not numbers") << "<drug dosage=\"two\" duration=\"1e3\">/u/dru1.xml</drug>" << 0 << 0;
    // 4294967297 does not fit in an int and reads as 0, not as a wrapped value. The -7 is kept.
    QTest::newRow("past int") << "<drug dosage=\"4294967297\" duration=\"-7\">/u/dru1.xml</drug>" << 0 << -7;
}

void TestXAppointment::drugLinkAttributes()
{
    QFETCH(QString, element);
    QFETCH(int, dosage);
    QFETCH(int, duration);

    const QString file = path("app5.xml");
    // Same wrapper as the symptom test, with the row's element placed in the drug section.
    QVERIFY(TestFiles::write(file, ("<appointment><name/><date/><time/><symptomcomplained/><drugprescribed>" + element +
                                    "</drugprescribed><surgeryadvised/><investigationadvised/></appointment>")
                                       .toUtf8()));
    Appointment appointment;
    XAppointment(&appointment, file).read();
    QVERIFY((appointment.drugs() == QList<DrugLink>{{"/u/dru1.xml", dosage, duration}}));
}

void TestXAppointment::readingKeepsLinksAndDropsEqualOnes()
{
    const QString file = path("app6.xml");
    QVERIFY(TestFiles::write(file, "<appointment><name>Dr. B</name><date/><time/><symptomcomplained>"
                                   "<symptom date=\"Mon Jan 5 2026\" duration=\"2\">/u/sym1.xml</symptom>"
                                   "<symptom date=\"Mon Jan 5 2026\" duration=\"24\">/u/sym1.xml</symptom>"
                                   "<symptom date=\"Mon Jan 5 2026\" duration=\"2\">/u/sym1.xml</symptom>"
                                   "</symptomcomplained><drugprescribed>"
                                   "<drug dosage=\"1\" duration=\"3\">/u/dru1.xml</drug>"
                                   "</drugprescribed><surgeryadvised/><investigationadvised/></appointment>"));
    const SymptomLink held{"/u/sym9.xml", QDate(2026, 1, 1), 1};
    const SymptomLink shortOne{"/u/sym1.xml", QDate(2026, 1, 5), 2};
    const SymptomLink longOne{"/u/sym1.xml", QDate(2026, 1, 5), 24};
    Appointment appointment;
    appointment.addSymptom(held);
    appointment.addSymptom(longOne);
    appointment.addDrug(DrugLink{"/u/dru1.xml", 1, 3});
    // Before reading, the appointment holds held, longOne and one drug. The file lists sym1 with
    // durations 2, 24 and 2, plus a drug equal to the one already held.
    XAppointment(&appointment, file).read();

    // Links already held keep their places. File links equal to a held one (longOne, the drug) or
    // to one read earlier (the second duration-2 symptom) are dropped. The new shortOne is
    // appended, giving held, longOne, shortOne.
    QVERIFY((appointment.symptoms() == QList<SymptomLink>{held, longOne, shortOne}));
    QCOMPARE(appointment.drugs().size(), 1);

    // Two durations for one symptom file are both kept, in file order.
    Appointment fresh;
    XAppointment(&fresh, file).read();
    QVERIFY((fresh.symptoms() == QList<SymptomLink>{shortOne, longOne}));
}

void TestXAppointment::repeatedSurgeryAndInvestigationPaths()
{
    const QString file = path("app7.xml");
    QVERIFY(TestFiles::write(file, "<appointment><name/><date/><time/><symptomcomplained/><drugprescribed/>"
                                   "<surgeryadvised><link>/u/sur1.xml</link><link>/u/sur2.xml</link>"
                                   "<link>/u/sur1.xml</link></surgeryadvised>"
                                   "<investigationadvised><link>/u/inv3.xml</link><link>/u/inv3.xml</link>"
                                   "</investigationadvised></appointment>"));
    Appointment appointment;
    XAppointment(&appointment, file).read();
    // Surgery and investigation paths are deduplicated. For example, sur1, sur2, sur1 becomes
    // sur1, sur2, and the first occurrence keeps its place.
    QVERIFY((appointment.surgeries() == QList<SurgeryLink>{{"/u/sur1.xml"}, {"/u/sur2.xml"}}));
    QVERIFY((appointment.investigations() == QList<InvestigationLink>{{"/u/inv3.xml"}}));
}

void TestXAppointment::shortFile()
{
    const QString file = path("app8.xml");
    // The file stops after the name, so the date, time and all link sections are missing.
    QVERIFY(TestFiles::write(file, "<appointment>\n <name>Dr. C</name>\n</appointment>\n"));
    Appointment appointment;
    Samples::fill(appointment);
    const QList<SymptomLink> symptoms = appointment.symptoms();
    const QList<DrugLink> drugs = appointment.drugs();
    // Samples::fill gives the appointment links beforehand. Reading replaces the name and clears
    // the date and time, but the missing sections leave the links that were already held
    // unchanged.
    XAppointment(&appointment, file).read();
    QCOMPARE(appointment.name(), QStringLiteral("Dr. C"));
    QVERIFY(appointment.date().isNull());
    QVERIFY(appointment.time().isNull());
    QVERIFY(appointment.symptoms() == symptoms);
    QVERIFY(appointment.drugs() == drugs);
    QCOMPARE(appointment.surgeries().size(), 1);
}

void TestXAppointment::sectionsAreTakenByPosition()
{
    const QString file = path("app9.xml");
    // None of the tag names match an appointment file. The children are taken in order: name,
    // date, time, symptoms, drugs, surgeries, investigations. Children inside the link sections
    // are read whatever their tags, and the trailing eighth element is ignored.
    QVERIFY(TestFiles::write(file, "<visit><doctor>Dr. D</doctor><when>Thu Dec 17 2026</when><at>07:45:00</at>"
                                   "<a/><b/><c><anything>/u/sur5.xml</anything></c>"
                                   "<d><link>/u/inv1.xml</link><other>/u/inv2.xml</other></d><e>more</e></visit>"));
    Appointment appointment;
    XAppointment(&appointment, file).read();
    QCOMPARE(appointment.name(), QStringLiteral("Dr. D"));
    QCOMPARE(appointment.date(), QDate(2026, 12, 17));
    // "07:45:00" is read as a time that includes seconds.
    QCOMPARE(appointment.time(), QTime(7, 45));
    QVERIFY(appointment.symptoms().isEmpty());
    QVERIFY(appointment.drugs().isEmpty());
    QVERIFY((appointment.surgeries() == QList<SurgeryLink>{{"/u/sur5.xml"}}));
    QVERIFY((appointment.investigations() == QList<InvestigationLink>{{"/u/inv1.xml"}, {"/u/inv2.xml"}}));
}

// A main without a GUI application is enough, because no widget is created.
QTEST_GUILESS_MAIN(TestXAppointment)
#include "tst_xappointment.moc"
