/*
 * Tests the record classes in memory, with no files involved. It checks that freshly built records
 * hold empty strings, null dates and no links. It checks that the back-link lists of Symptom,
 * Surgery, Investigation and Drug follow one add/remove rule, driven through a shared template
 * helper. It checks that an appointment's symptom, drug, surgery and investigation link lists
 * refuse equal duplicates and remove only equal links, and it checks the FamilyHistory member bits
 * and the investigation type names.
 */
#include <QTest>

#include "records/allergen.h"
#include "records/appointment.h"
#include "records/drug.h"
#include "records/familyhistory.h"
#include "records/investigation.h"
#include "records/surgery.h"
#include "records/symptom.h"
#include "records/vaccine.h"

// The in-memory records: starting values, the back-link lists, the
// appointment's link lists and the family-member bits.
class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    void newRecordsAreEmpty();
    void backLinks_data();
    void backLinks();
    void symptomLinksKeyOnAllFields_data();
    void symptomLinksKeyOnAllFields();
    void removeDrugTakesOnlyTheEqualLink();
    void surgeryAndInvestigationLinksCompareByFile();
    void appointmentLinkListsRefuseDuplicates();
    void familyMembers_data();
    void familyMembers();
    void investigationTypeNames();
};

void TestRecords::newRecordsAreEmpty()
{
    Vaccine vaccine;
    QVERIFY(vaccine.name().isEmpty());
    QVERIFY(vaccine.date().isNull());

    Symptom symptom;
    QVERIFY(symptom.description().isEmpty());
    QVERIFY(symptom.characteristics().isEmpty());
    QVERIFY(symptom.links().isEmpty());

    Surgery surgery;
    QVERIFY(surgery.details().isEmpty());
    QVERIFY(surgery.date().isNull());
    QVERIFY(surgery.links().isEmpty());

    Investigation investigation;
    QVERIFY(investigation.date().isNull());
    QVERIFY(investigation.time().isNull());
    QVERIFY(investigation.details().isEmpty());
    QVERIFY(investigation.report().isEmpty());
    QVERIFY(investigation.links().isEmpty());

    FamilyHistory history;
    QVERIFY(history.name().isEmpty());
    // members() returns a quint8, and a new history has no bits set, so every has...() query is
    // false.
    QCOMPARE(history.members(), quint8(0));
    QVERIFY(!history.hasMother() && !history.hasFather() && !history.hasBrother());
    QVERIFY(!history.hasSister() && !history.hasGrandfather() && !history.hasGrandmother());

    Drug drug;
    QVERIFY(drug.name().isEmpty());
    QVERIFY(drug.date().isNull());
    QVERIFY(drug.links().isEmpty());

    Appointment appointment;
    QVERIFY(appointment.name().isEmpty());
    QVERIFY(appointment.date().isNull());
    QVERIFY(appointment.time().isNull());
    QVERIFY(appointment.symptoms().isEmpty());
    QVERIFY(appointment.drugs().isEmpty());
    QVERIFY(appointment.surgeries().isEmpty());
    QVERIFY(appointment.investigations().isEmpty());

    Allergen allergen;
    QVERIFY(allergen.name().isEmpty());
    QVERIFY(allergen.drugId().isEmpty());
    QVERIFY(allergen.date().isNull());

    // A default SymptomLink has an empty file and a null date. Its third field is not checked
    // here.
    const SymptomLink link;
    QVERIFY(link.file.isEmpty());
    QVERIFY(link.date.isNull());
}

// The four kinds with back-links follow one rule; run each through it.
template <typename Record> static QStringList applyLinkOps(const QStringList& ops, QList<bool>* results)
{
    // A fresh record is built on each call, so every kind starts from an empty link list.
    Record record;
    for (const QString& op : ops) {
        // mid(1) drops the leading sign: "+/u/app1.xml" becomes "/u/app1.xml".
        const QString path = op.mid(1);
        // Any op that does not start with '+' is taken as a removal. Each op's bool result is
        // recorded in order.
        results->append(op.startsWith(QLatin1Char('+')) ? record.addLink(path) : record.removeLink(path));
    }
    return record.links();
}

void TestRecords::backLinks_data()
{
    QTest::addColumn<QStringList>("ops"); // "+path" adds, "-path" removes
    QTest::addColumn<QList<bool>>("results");
    QTest::addColumn<QStringList>("links");

    // Trace of "second add refused": +app1 gives true, +app1 again gives false, and the list ends
    // as [app1]. Links keep insertion order, not sorted order.
    QTest::newRow("kept in insertion order") << QStringList{"+/u/app2.xml", "+/u/app1.xml"} << QList<bool>{true, true}
                                             << QStringList{"/u/app2.xml", "/u/app1.xml"};
    QTest::newRow("second add refused") << QStringList{"+/u/app1.xml", "+/u/app1.xml"} << QList<bool>{true, false}
                                        << QStringList{"/u/app1.xml"};
    QTest::newRow("remove present") << QStringList{"+/u/app1.xml", "+/u/app2.xml", "-/u/app1.xml"}
                                    << QList<bool>{true, true, true} << QStringList{"/u/app2.xml"};
    QTest::newRow("remove absent") << QStringList{"+/u/app1.xml", "-/u/app9.xml"} << QList<bool>{true, false}
                                   << QStringList{"/u/app1.xml"};
    // Removing from an empty list returns false and leaves the list empty.
    QTest::newRow("remove from empty") << QStringList{"-/u/app1.xml"} << QList<bool>{false} << QStringList{};
    // A removed link can be added again, and that add returns true.
    QTest::newRow("add after remove") << QStringList{"+/u/app1.xml", "-/u/app1.xml", "+/u/app1.xml"}
                                      << QList<bool>{true, true, true} << QStringList{"/u/app1.xml"};
}

void TestRecords::backLinks()
{
    QFETCH(QStringList, ops);
    QFETCH(QList<bool>, results);
    QFETCH(QStringList, links);

    QList<bool> got;
    // The same ops and expected results are run through all four record types. got is cleared
    // between runs so each comparison sees only its own results.
    QCOMPARE(applyLinkOps<Symptom>(ops, &got), links);
    QCOMPARE(got, results);
    got.clear();
    QCOMPARE(applyLinkOps<Surgery>(ops, &got), links);
    QCOMPARE(got, results);
    got.clear();
    QCOMPARE(applyLinkOps<Investigation>(ops, &got), links);
    QCOMPARE(got, results);
    got.clear();
    QCOMPARE(applyLinkOps<Drug>(ops, &got), links);
    QCOMPARE(got, results);
}

void TestRecords::symptomLinksKeyOnAllFields_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("duration");
    QTest::addColumn<bool>("added");

    // SymptomLink equality covers file, date and duration. Only the row equal in all three is
    // refused, and a null date counts as different from a real one.
    QTest::newRow("equal link") << "/u/sym1.xml" << QDate(2026, 12, 17) << 3 << false;
    QTest::newRow("other duration") << "/u/sym1.xml" << QDate(2026, 12, 17) << 4 << true;
    QTest::newRow("other date") << "/u/sym1.xml" << QDate(2026, 12, 18) << 3 << true;
    QTest::newRow("null date") << "/u/sym1.xml" << QDate() << 3 << true;
    QTest::newRow("other file") << "/u/sym2.xml" << QDate(2026, 12, 17) << 3 << true;
}

void TestRecords::symptomLinksKeyOnAllFields()
{
    QFETCH(QString, file);
    QFETCH(QDate, date);
    QFETCH(int, duration);
    QFETCH(bool, added);

    Appointment appointment;
    const SymptomLink first{"/u/sym1.xml", QDate(2026, 12, 17), 3};
    QVERIFY(appointment.addSymptom(first));
    const SymptomLink second{file, date, duration};
    QCOMPARE(appointment.addSymptom(second), added);
    // A refused link leaves only the first. An accepted one is appended after it.
    const QList<SymptomLink> expected = added ? QList<SymptomLink>{first, second} : QList<SymptomLink>{first};
    QVERIFY(appointment.symptoms() == expected);
}

void TestRecords::removeDrugTakesOnlyTheEqualLink()
{
    Appointment appointment;
    const DrugLink a{"/u/dru1.xml", 2, 7};
    const DrugLink b{"/u/dru2.xml", 1, 5};
    // c differs from a only in its second value, so it is added as a separate link.
    const DrugLink c{"/u/dru1.xml", 3, 7};
    QVERIFY(appointment.addDrug(a));
    QVERIFY(appointment.addDrug(b));
    QVERIFY(appointment.addDrug(c));
    // An exact copy of b is refused even though it is a new object.
    QVERIFY(!appointment.addDrug(DrugLink{"/u/dru2.xml", 1, 5}));

    // Differs from `a` in dosage only: not present, nothing happens.
    appointment.removeDrug(DrugLink{"/u/dru1.xml", 1, 7});
    // A link that differs from a in one value is not present, so removeDrug does nothing and the
    // order stays a, b, c.
    QVERIFY((appointment.drugs() == QList<DrugLink>{a, b, c}));

    appointment.removeDrug(a);
    // Only a, the equal link, goes. c shares its file and stays, and the remaining order is kept.
    QVERIFY((appointment.drugs() == QList<DrugLink>{b, c}));
    appointment.removeDrug(c);
    appointment.removeDrug(b);
    QVERIFY(appointment.drugs().isEmpty());
}

void TestRecords::surgeryAndInvestigationLinksCompareByFile()
{
    // Surgery and investigation links are built from a file alone and compare by it. DrugLink also
    // compares its third value, so 7 against 8 makes two links unequal.
    QVERIFY(SurgeryLink{"/u/sur1.xml"} == SurgeryLink{"/u/sur1.xml"});
    QVERIFY(SurgeryLink{"/u/sur1.xml"} != SurgeryLink{"/u/sur2.xml"});
    QVERIFY(InvestigationLink{"/u/inv1.xml"} == InvestigationLink{"/u/inv1.xml"});
    QVERIFY(InvestigationLink{"/u/inv1.xml"} != InvestigationLink{"/u/inv2.xml"});
    QVERIFY((DrugLink{"/u/dru1.xml", 2, 7} != DrugLink{"/u/dru1.xml", 2, 8}));
    QVERIFY((SymptomLink{"/u/sym1.xml", QDate(2026, 1, 5), 1} == SymptomLink{"/u/sym1.xml", QDate(2026, 1, 5), 1}));
}

void TestRecords::appointmentLinkListsRefuseDuplicates()
{
    Appointment appointment;
    QVERIFY(appointment.addSurgery(SurgeryLink{"/u/sur1.xml"}));
    // A duplicate surgery or investigation is refused, which leaves two surgeries and one
    // investigation.
    QVERIFY(!appointment.addSurgery(SurgeryLink{"/u/sur1.xml"}));
    QVERIFY(appointment.addSurgery(SurgeryLink{"/u/sur2.xml"}));
    QVERIFY(appointment.addInvestigation(InvestigationLink{"/u/inv1.xml"}));
    QVERIFY(!appointment.addInvestigation(InvestigationLink{"/u/inv1.xml"}));
    QCOMPARE(appointment.surgeries().size(), 2);
    QCOMPARE(appointment.investigations().size(), 1);

    // Removing a surgery that was never added changes nothing.
    appointment.removeSurgery(SurgeryLink{"/u/sur9.xml"});
    QCOMPARE(appointment.surgeries().size(), 2);
    appointment.removeSurgery(SurgeryLink{"/u/sur1.xml"});
    QCOMPARE(appointment.surgeries().size(), 1);
    // With sur1 removed, sur2 is the only surgery left.
    QCOMPARE(appointment.surgeries().first().file, QStringLiteral("/u/sur2.xml"));
    appointment.removeInvestigation(InvestigationLink{"/u/inv1.xml"});
    QVERIFY(appointment.investigations().isEmpty());

    // One symptom file linked twice with different durations; removing one
    // leaves the other.
    const SymptomLink shortOne{"/u/sym1.xml", QDate(2026, 1, 5), 2};
    const SymptomLink longOne{"/u/sym1.xml", QDate(2026, 1, 5), 48};
    QVERIFY(appointment.addSymptom(shortOne));
    // Same file and date with durations 2 and 48 are two distinct links, so both adds succeed and
    // removing one leaves the other.
    QVERIFY(appointment.addSymptom(longOne));
    appointment.removeSymptom(shortOne);
    QVERIFY(appointment.symptoms() == QList<SymptomLink>{longOne});
}

void TestRecords::familyMembers_data()
{
    QTest::addColumn<QList<int>>("added");
    QTest::addColumn<int>("members");
    QTest::addColumn<QList<bool>>("has"); // mother, father, brother, sister, grandfather, grandmother

    // Bits passed to addMembers are ORed together: 1 then 8 gives 9, which reads as mother and
    // sister.
    QTest::newRow("mother then sister") << QList<int>{1, 8} << 9 << QList<bool>{true, false, false, true, false, false};
    QTest::newRow("father and grandparents")
        << QList<int>{2 | 16 | 32} << 50 << QList<bool>{false, true, false, false, true, true};
    // Adding 4 twice leaves 4, because ORing the same bit in again changes nothing.
    QTest::newRow("brother twice") << QList<int>{4, 4} << 4 << QList<bool>{false, false, true, false, false, false};
    // Only the low byte is kept: 0x101 contributes 1 and 0x8000 contributes 0, so the members end
    // as 1.
    QTest::newRow("only the low eight bits")
        << QList<int>{0x100 | 1, 0x8000} << 1 << QList<bool>{true, false, false, false, false, false};
    // 63 sets all six bits, so every query returns true.
    QTest::newRow("all six") << QList<int>{63} << 63 << QList<bool>{true, true, true, true, true, true};
}

void TestRecords::familyMembers()
{
    QFETCH(QList<int>, added);
    QFETCH(int, members);
    QFETCH(QList<bool>, has);

    FamilyHistory history;
    for (int bits : added)
        history.addMembers(bits);
    QCOMPARE(int(history.members()), members);
    const QList<bool> got{history.hasMother(), history.hasFather(),      history.hasBrother(),
                          history.hasSister(), history.hasGrandfather(), history.hasGrandmother()};
    QCOMPARE(got, has);

    // setMembers replaces every bit, so 0 clears all of them.
    history.setMembers(0);
    QCOMPARE(int(history.members()), 0);
    QVERIFY(!history.hasMother());
}

void TestRecords::investigationTypeNames()
{
    const QStringList names = Investigation::typeNames();
    // The list has 21 names, indexed by the Investigation type values, with Other still a valid
    // index.
    QCOMPARE(names.size(), 21);
    QCOMPARE(names.at(Investigation::Angiography), QStringLiteral("Angiography"));
    QCOMPARE(names.at(Investigation::EEG), QStringLiteral("Electro Encephalography (EEG)"));
    QCOMPARE(names.at(Investigation::USG), QStringLiteral("Ultrasonography (USG)"));
    QCOMPARE(names.at(Investigation::XRay), QStringLiteral("X-Ray"));
    QCOMPARE(names.at(Investigation::Other), QStringLiteral("Other"));
}

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
