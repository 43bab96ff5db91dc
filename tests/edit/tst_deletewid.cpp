#include <QDir>
#include <QFileInfo>
#include <QTest>

#include "editfixture.h"
#include "filesizelimit.h"
#include "fileutil.h"
#include "picturetaking.h"
#include "testhome.h"
#include "ui/deletewid.h"

using namespace EditFixture;

namespace
{

// Item files as their format describes them, built from their parts.

// One section of an appointment file: ` <tag/>` when empty, else one line
// per entry.
QByteArray section(const QByteArray& tag, const QList<QByteArray>& entries)
{
    if (entries.isEmpty())
        return " <" + tag + "/>\n";
    QByteArray xml = " <" + tag + ">\n";
    for (const QByteArray& entry : entries)
        xml += "  " + entry + "\n";
    return xml + " </" + tag + ">\n";
}

struct Links {
    QList<QByteArray> symptoms;
    QList<QByteArray> drugs;
    QList<QByteArray> surgeries;
    QList<QByteArray> investigations;
};

QByteArray appointmentXml(const QByteArray& doctor, const Links& links)
{
    return "<appointment>\n <name>" + doctor + "</name>\n <date>Mon Jul 15 2024</date>\n <time>10:30:00</time>\n" +
           section("symptomcomplained", links.symptoms) + section("drugprescribed", links.drugs) +
           section("surgeryadvised", links.surgeries) + section("investigationadvised", links.investigations) +
           "</appointment>\n";
}

QByteArray symptomLink(const QString& path, const QByteArray& date, int hours)
{
    return "<symptom date=\"" + date + "\" duration=\"" + QByteArray::number(hours) + "\">" + path.toUtf8() +
           "</symptom>";
}

QByteArray drugLink(const QString& path, int dosage, int days)
{
    return "<drug dosage=\"" + QByteArray::number(dosage) + "\" duration=\"" + QByteArray::number(days) + "\">" +
           path.toUtf8() + "</drug>";
}

QByteArray plainLink(const QString& path)
{
    return "<link>" + path.toUtf8() + "</link>";
}

QByteArray backLinks(const QStringList& appointments)
{
    QList<QByteArray> entries;
    for (const QString& path : appointments)
        entries << plainLink(path);
    return section("linkedto", entries);
}

// An item of a linked kind (1 symptom, 3 drug, 4 investigation, 5 surgery)
// with the given back-links.
QByteArray linkedItemXml(int type, const QStringList& appointments)
{
    switch (type) {
    case 1:
        return "<symptom>\n <description>Throbbing</description>\n <characteristics>Sharp pain</characteristics>\n" +
               backLinks(appointments) + "</symptom>\n";
    case 3:
        return "<drug>\n <date>Sun Mar 9 2025</date>\n <name>Aspirin</name>\n <duration>14</duration>\n" +
               backLinks(appointments) + "</drug>\n";
    case 4:
        return "<investigation>\n <date>Wed Dec 3 2025</date>\n <time>09:05:07</time>\n <type>12</type>\n"
               " <details>Left knee</details>\n <report></report>\n" +
               backLinks(appointments) + "</investigation>\n";
    default:
        return "<surgery>\n <date>Tue Feb 4 2025</date>\n <details>Appendectomy</details>\n" + backLinks(appointments) +
               "</surgery>\n";
    }
}

const QDate entryDate(2024, 7, 15);

const QByteArray jpeg = PictureTaking::jpeg();
const QString pictureName = QStringLiteral("1765962307000.jpg");

// An investigation whose report is `report`.
QByteArray investigationXml(const QString& report, const QStringList& appointments = {})
{
    QByteArray xml = linkedItemXml(4, appointments);
    return xml.replace("<report></report>", "<report>" + report.toUtf8() + "</report>");
}

// Files that the deletion must never touch.
const QByteArray appointList = QByteArray::fromHex("00000001 0025a0bb 00000004 0061002f");
const QByteArray diseaseXml = "<disease>\n <Flu>\n  <item>/u/app1.xml</item>\n </Flu>\n</disease>\n";

} // namespace

// Deleting an item: its links on the far side, its index entries and its
// file, and nothing more; a deletion that cannot be finished says so.
class TestDeleteWid : public QObject
{
    Q_OBJECT

private slots:
    void appointmentLeavesItsLinkedItems();
    void linkedItemLeavesItsAppointments_data();
    void linkedItemLeavesItsAppointments();
    void unlinkedKindsLoseEntriesAndFile_data();
    void unlinkedKindsLoseEntriesAndFile();
    void unreadableLinkedFileStays_data();
    void unreadableLinkedFileStays();
    void unreadableItemStillGoes();
    void failedSaveKeepsEveryFile_data();
    void failedSaveKeepsEveryFile();
    void failedFileRemovalKeepsEntries_data();
    void failedFileRemovalKeepsEntries();
    void linkToAnotherKindLeavesItAlone_data();
    void linkToAnotherKindLeavesItAlone();
    void staleEntryLosesEveryPair_data();
    void staleEntryLosesEveryPair();
    void reportPictureGoesWithItsInvestigation_data();
    void reportPictureGoesWithItsInvestigation();
    void sharedPictureGoesWithTheLastInvestigation();
};

void TestDeleteWid::appointmentLeavesItsLinkedItems()
{
    TestHome home;
    const QString folder = makeFolder(home.dataRoot());
    const QString app1 = folder + "app1.xml", app2 = folder + "app2.xml", app3 = folder + "app3.xml";
    const QString sym1 = folder + "sym1.xml", sym2 = folder + "sym2.xml", dru1 = folder + "dru1.xml";
    const QString inv1 = folder + "inv1.xml", sur1 = folder + "sur1.xml";
    Links links;
    links.symptoms = {symptomLink(sym1, "Mon Jul 15 2024", 3), symptomLink(sym1, "Sat Jun 1 2024", 12),
                      symptomLink(sym2, "", 0)};
    links.drugs = {drugLink(dru1, 2, 7)};
    links.investigations = {plainLink(inv1)};
    links.surgeries = {plainLink(sur1)};
    writeItem(folder, "app1.xml", appointmentXml("Dr Smith", links));
    const QByteArray other = appointmentXml("Dr Smith junior", {{symptomLink(sym1, "", 1)}, {}, {}, {}});
    writeItem(folder, "app2.xml", other);
    writeItem(folder, "sym1.xml", linkedItemXml(1, {app2, app1}));
    writeItem(folder, "sym2.xml", linkedItemXml(1, {app1}));
    writeItem(folder, "dru1.xml", linkedItemXml(3, {app1, app3}));
    writeItem(folder, "inv1.xml", linkedItemXml(4, {app1}));
    writeItem(folder, "sur1.xml", linkedItemXml(5, {app3, app1, app2}));
    writeItem(folder, "appoint_list", appointList);
    writeItem(folder, "disease.xml", diseaseXml);
    const IndexItem entry(entryDate, app1, 0, "Flu");
    fileUnder(folder, entry, {"dr", "smith"});
    fileUnder(folder, IndexItem(entryDate, app2, 0, ""), {"dr", "smith", "junior"});

    DeleteWid deletion(folder.chopped(1), entry);
    QVERIFY(deletion.deleted());

    QVERIFY(!QFileInfo::exists(app1));
    QCOMPARE(TestFiles::read(sym1), linkedItemXml(1, {app2}));
    QCOMPARE(TestFiles::read(sym2), linkedItemXml(1, {}));
    QCOMPARE(TestFiles::read(dru1), linkedItemXml(3, {app3}));
    QCOMPARE(TestFiles::read(inv1), linkedItemXml(4, {}));
    QCOMPARE(TestFiles::read(sur1), linkedItemXml(5, {app3, app2}));
    // The other appointment, the appointment map and the disease list stay.
    QCOMPARE(TestFiles::read(app2), other);
    QCOMPARE(TestFiles::read(folder + "appoint_list"), appointList);
    QCOMPARE(TestFiles::read(folder + "disease.xml"), diseaseXml);
    QCOMPARE(pairsAt(folder, app1), QStringList());
    QCOMPARE(pairsAt(folder, app2).size(), 3);
}

void TestDeleteWid::linkedItemLeavesItsAppointments_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("symptom") << 1;
    QTest::newRow("drug") << 3;
    QTest::newRow("investigation") << 4;
    QTest::newRow("surgery") << 5;
}

void TestDeleteWid::linkedItemLeavesItsAppointments()
{
    QFETCH(int, type);
    TestHome home;
    const QString folder = makeFolder(home.dataRoot());
    const QString item = folder + "sym7.xml", other = folder + "sym8.xml", drug = folder + "dru9.xml";
    const QString app1 = folder + "app1.xml", app2 = folder + "app2.xml";

    // Each appointment links the item (symptoms and drugs twice in the first,
    // with different details), another item of its kind and a drug.
    auto linksTo = [&](const QStringList& items, bool twice) {
        Links links;
        links.drugs << drugLink(drug, 1, 5);
        for (const QString& path : items) {
            const bool repeat = twice && path == item;
            switch (type) {
            case 1:
                links.symptoms << symptomLink(path, "Mon Jul 15 2024", 2);
                if (repeat)
                    links.symptoms << symptomLink(path, "Sat Jun 1 2024", 6);
                break;
            case 3:
                links.drugs << drugLink(path, 2, 7);
                if (repeat)
                    links.drugs << drugLink(path, 3, 10);
                break;
            case 4:
                links.investigations << plainLink(path);
                break;
            default:
                links.surgeries << plainLink(path);
                break;
            }
        }
        return links;
    };
    writeItem(folder, "app1.xml", appointmentXml("Dr Smith", linksTo({item, other}, true)));
    writeItem(folder, "app2.xml", appointmentXml("Dr Jones", linksTo({other, item}, false)));
    const QByteArray itemXml = linkedItemXml(type, {app1, app2});
    writeItem(folder, "sym7.xml", itemXml);
    const QByteArray otherXml = linkedItemXml(type, {app1, app2});
    writeItem(folder, "sym8.xml", otherXml);
    const IndexItem entry(entryDate, item, quint8(type), "");
    fileUnder(folder, entry, {"first", "second"});

    DeleteWid deletion(folder.chopped(1), entry);
    QVERIFY(deletion.deleted());
    QVERIFY(!QFileInfo::exists(item));
    QCOMPARE(TestFiles::sortedAttributes(TestFiles::read(app1)),
             TestFiles::sortedAttributes(appointmentXml("Dr Smith", linksTo({other}, false))));
    QCOMPARE(TestFiles::sortedAttributes(TestFiles::read(app2)),
             TestFiles::sortedAttributes(appointmentXml("Dr Jones", linksTo({other}, false))));
    QCOMPARE(TestFiles::read(other), otherXml);
    QCOMPARE(pairsAt(folder, item), QStringList());
}

void TestDeleteWid::unlinkedKindsLoseEntriesAndFile_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("xml");
    QTest::newRow("allergen") << 2
                              << QByteArray("<Allergen>\n <name>Penicillin</name>\n <type>0</type>\n"
                                            " <date>Mon Jan 5 2026</date>\n <drugid>PCN-500</drugid>\n</Allergen>\n");
    QTest::newRow("family history") << 6
                                    << QByteArray("<familyhistory>\n <name>Diabetes</name>\n <members>9</members>\n"
                                                  "</familyhistory>\n");
    QTest::newRow("vaccine") << 7
                             << QByteArray("<Vaccine>\n <name>Hepatitis</name>\n <validity>12</validity>\n"
                                           " <date>Fri Oct 10 2025</date>\n</Vaccine>\n");
}

void TestDeleteWid::unlinkedKindsLoseEntriesAndFile()
{
    QFETCH(int, type);
    QFETCH(QByteArray, xml);
    TestHome home;
    const QString folder = makeFolder(home.dataRoot());
    const QString path = writeItem(folder, "sym7.xml", xml);
    const QString app1 = folder + "app1.xml";
    // An appointment that names the item's path must not be rewritten: these
    // kinds are never linked.
    const QByteArray appointment = appointmentXml("Dr Smith", {{symptomLink(path, "", 1)}, {}, {}, {}});
    writeItem(folder, "app1.xml", appointment);
    writeItem(folder, "appoint_list", appointList);
    writeItem(folder, "disease.xml", diseaseXml);
    const IndexItem entry(entryDate, path, quint8(type), "Flu");
    fileUnder(folder, entry, {"one", "two", "one"});
    const QString other = folder + "sym8.xml";
    fileUnder(folder, IndexItem(entryDate, other, quint8(type), "Flu"), {"one", "two"});

    DeleteWid deletion(folder.chopped(1), entry);
    QVERIFY(deletion.deleted());
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(pairsAt(folder, path), QStringList());
    QCOMPARE(pairsAt(folder, other),
             (QStringList{pair("one", entryDate, type, "Flu"), pair("two", entryDate, type, "Flu")}));
    QCOMPARE(TestFiles::read(app1), appointment);
    QCOMPARE(TestFiles::read(folder + "appoint_list"), appointList);
    QCOMPARE(TestFiles::read(folder + "disease.xml"), diseaseXml);
    QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
             (QStringList{"app1.xml", "appoint_list", "disease.xml", "index"}));
}

void TestDeleteWid::unreadableLinkedFileStays_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("missing") << false << QByteArray();
    QTest::newRow("empty") << true << QByteArray();
    QTest::newRow("not XML") << true << QByteArray("just some words\n");
    QTest::newRow("cut off") << true << linkedItemXml(1, {"/u/app1.xml"}).left(40);
}

// The mend for a linked file that cannot be read: it is skipped, never
// rewritten from an empty record, and the rest of the deletion goes on.
void TestDeleteWid::unreadableLinkedFileStays()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, bytes);
    TestHome home;
    const QString folder = makeFolder(home.dataRoot());
    const QString app1 = folder + "app1.xml", app2 = folder + "app2.xml";
    const QString bad = folder + "bad.xml", good = folder + "sym2.xml";

    // An appointment that links an unreadable symptom and a readable one.
    writeItem(folder, "app1.xml",
              appointmentXml("Dr Smith", {{symptomLink(bad, "", 1), symptomLink(good, "", 2)}, {}, {}, {}}));
    if (exists)
        writeItem(folder, "bad.xml", bytes);
    writeItem(folder, "sym2.xml", linkedItemXml(1, {app1}));
    const IndexItem appointment(entryDate, app1, 0, "");
    fileUnder(folder, appointment, {"smith"});
    DeleteWid first(folder.chopped(1), appointment);
    QVERIFY(first.deleted());
    QCOMPARE(QFileInfo::exists(bad), exists);
    QCOMPARE(TestFiles::read(bad), bytes);
    QCOMPARE(TestFiles::read(good), linkedItemXml(1, {}));

    // A symptom whose first linking appointment cannot be read.
    const QString badAppointment = folder + "app3.xml";
    if (exists)
        writeItem(folder, "app3.xml", bytes);
    writeItem(folder, "app2.xml", appointmentXml("Dr Jones", {{symptomLink(good, "", 2)}, {}, {}, {}}));
    writeItem(folder, "sym2.xml", linkedItemXml(1, {badAppointment, app2}));
    const IndexItem symptom(entryDate, good, 1, "");
    fileUnder(folder, symptom, {"sharp"});
    DeleteWid second(folder.chopped(1), symptom);
    QVERIFY(second.deleted());
    QCOMPARE(QFileInfo::exists(badAppointment), exists);
    QCOMPARE(TestFiles::read(badAppointment), bytes);
    QCOMPARE(TestFiles::sortedAttributes(TestFiles::read(app2)), TestFiles::sortedAttributes(appointmentXml("Dr Jones", {})));
    QVERIFY(!QFileInfo::exists(good));
}

void TestDeleteWid::unreadableItemStillGoes()
{
    TestHome home;
    const QString folder = makeFolder(home.dataRoot());
    const QString path = writeItem(folder, "sym1.xml", "<symptom>\n <descr");
    const IndexItem entry(entryDate, path, 1, "");
    fileUnder(folder, entry, {"sharp", "pain"});
    DeleteWid deletion(folder.chopped(1), entry);
    QVERIFY(deletion.deleted());
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(pairsAt(folder, path), QStringList());
}

namespace
{

// Two appointments that both link one symptom (the first twice), one drug,
// one investigation and one surgery, each of which holds both back-links;
// every item filed in the index, and the files that a deletion never
// touches. `big` names the one item file ("app2.xml" or "inv1.xml") that is
// made larger than `limit`, or none; with `largeIndex` the index is far
// larger than `limit` too.
void writeLinkedFolder(const QString& folder, const QString& big, int limit, bool largeIndex)
{
    const QString app1 = folder + "app1.xml", app2 = folder + "app2.xml", sym1 = folder + "sym1.xml";
    const QString dru1 = folder + "dru1.xml", inv1 = folder + "inv1.xml", sur1 = folder + "sur1.xml";
    const QByteArray padding(limit + 1000, 'x');
    auto links = [&](bool twice) {
        Links links;
        links.symptoms << symptomLink(sym1, "Mon Jul 15 2024", 2);
        if (twice)
            links.symptoms << symptomLink(sym1, "Sat Jun 1 2024", 6);
        links.drugs << drugLink(dru1, 2, 7);
        links.surgeries << plainLink(sur1);
        links.investigations << plainLink(inv1);
        return links;
    };
    writeItem(folder, "app1.xml", appointmentXml("Dr Smith", links(true)));
    writeItem(folder, "app2.xml", appointmentXml(big == "app2.xml" ? "Dr " + padding : "Dr Jones", links(false)));
    writeItem(folder, "sym1.xml", linkedItemXml(1, {app1, app2}));
    writeItem(folder, "dru1.xml", linkedItemXml(3, {app1, app2}));
    QByteArray investigation = investigationXml(folder + pictureName, {app1, app2});
    TestFiles::write(folder + pictureName, jpeg);
    if (big == "inv1.xml")
        investigation.replace("Left knee", padding);
    writeItem(folder, "inv1.xml", investigation);
    writeItem(folder, "sur1.xml", linkedItemXml(5, {app1, app2}));
    writeItem(folder, "appoint_list", appointList);
    writeItem(folder, "disease.xml", diseaseXml);
    fileUnder(folder, IndexItem(entryDate, app1, 0, ""), {"smith"});
    fileUnder(folder, IndexItem(entryDate, app2, 0, ""), {"jones"});
    fileUnder(folder, IndexItem(entryDate, sym1, 1, "Flu"), {"sharp", "pain"});
    fileUnder(folder, IndexItem(entryDate, dru1, 3, ""), {"aspirin"});
    fileUnder(folder, IndexItem(entryDate, inv1, 4, ""), {"knee"});
    fileUnder(folder, IndexItem(entryDate, sur1, 5, ""), {"appendectomy"});
    for (int i = 0; largeIndex && i < 100; ++i)
        fileUnder(folder, IndexItem(entryDate, folder + QString("sym%1.xml").arg(i + 10), 1, ""), {"filler"});
}

// Every file below the folder as it was, byte for byte, and no other.
void compareTree(const QMap<QString, QByteArray>& now, const QMap<QString, QByteArray>& before)
{
    QCOMPARE(now.keys(), before.keys());
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        QTest::qCompare(now.value(it.key()), it.value(), qPrintable(it.key()), "as it was", __FILE__, __LINE__);
        if (QTest::currentTestFailed())
            return;
    }
}

} // namespace

void TestDeleteWid::failedSaveKeepsEveryFile_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("big");
    QTest::addColumn<bool>("largeIndex");
    // The index is the file that cannot be written: the far sides have been
    // rewritten by then and must get their old bytes back.
    QTest::newRow("appointment, index") << 0 << "app1.xml" << "" << true;
    QTest::newRow("symptom, index") << 1 << "sym1.xml" << "" << true;
    QTest::newRow("drug, index") << 3 << "dru1.xml" << "" << true;
    QTest::newRow("investigation, index") << 4 << "inv1.xml" << "" << true;
    QTest::newRow("surgery, index") << 5 << "sur1.xml" << "" << true;
    // A linked file cannot be written after another one was: the symptom
    // comes before the investigation, the first appointment before the
    // second.
    QTest::newRow("appointment, its investigation") << 0 << "app1.xml" << "inv1.xml" << true;
    QTest::newRow("drug, its second appointment") << 3 << "dru1.xml" << "app2.xml" << true;
    QTest::newRow("surgery, its second appointment") << 5 << "sur1.xml" << "app2.xml" << true;
    // Only the second appointment is too large: the index that comes after
    // it would fit, and must not be saved.
    QTest::newRow("drug, its second appointment, index fits") << 3 << "dru1.xml" << "app2.xml" << false;
}

// The mend for a deletion reported as failed: whatever step cannot be
// written, the item, its links on both sides and its entries stay as they
// were, byte for byte.
void TestDeleteWid::failedSaveKeepsEveryFile()
{
    QFETCH(int, type);
    QFETCH(QString, item);
    QFETCH(QString, big);
    QFETCH(bool, largeIndex);
    const int limit = 2000;
    TestHome home;
    const QString folder = makeFolder(home.dataRoot());
    writeLinkedFolder(folder, big, limit, largeIndex);
    if (largeIndex)
        QVERIFY(TestFiles::read(folder + "index").size() > 2 * limit);
    else
        QVERIFY(TestFiles::read(folder + "index").size() < limit);
    const IndexItem entry(entryDate, folder + item, quint8(type), type == 1 ? "Flu" : "");
    const QMap<QString, QByteArray> before = TestFiles::tree(folder);

    bool deleted = true;
    {
        FileSizeLimit sizeLimit(limit);
        DeleteWid deletion(folder.chopped(1), entry);
        deleted = deletion.deleted();
    }
    QVERIFY(!deleted);
    compareTree(TestFiles::tree(folder), before);
    if (QTest::currentTestFailed())
        return;

    // With room again the same deletion goes through.
    DeleteWid again(folder.chopped(1), entry);
    QVERIFY(again.deleted());
    QVERIFY(!QFileInfo::exists(folder + item));
    const QString farSide = type == 0 ? "sym1.xml" : "app1.xml";
    QVERIFY(TestFiles::read(folder + farSide) != before.value(farSide));
    // The investigation's picture goes with the investigation alone.
    QCOMPARE(QFileInfo::exists(folder + pictureName), type != 4);
}

void TestDeleteWid::failedFileRemovalKeepsEntries_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("vaccine") << 7;
    // Linked by an appointment, which must stay as it is too.
    QTest::newRow("drug") << 3;
}

void TestDeleteWid::failedFileRemovalKeepsEntries()
{
    // A folder where the item file should be cannot be removed as a file:
    // the item stays, and so do its entries, so the search still finds it.
    QFETCH(int, type);
    TestHome home;
    const QString folder = makeFolder(home.dataRoot());
    const QString path = folder + "item1.xml";
    QVERIFY(TestFiles::write(path + "/inside", "kept"));
    writeItem(folder, "app1.xml", appointmentXml("Dr Smith", {{}, {drugLink(path, 1, 3)}, {}, {}}));
    writeItem(folder, "appoint_list", appointList);
    const IndexItem entry(entryDate, path, quint8(type), "Flu");
    fileUnder(folder, entry, {"hepatitis", "hepatitis", "shot"});
    fileUnder(folder, IndexItem(entryDate, folder + "app1.xml", 0, ""), {"smith", "shot"});
    const QStringList pairs = pairsAt(folder, path);
    QCOMPARE(pairs.size(), 3);
    const QMap<QString, QByteArray> before = TestFiles::tree(folder);
    QVERIFY(before.contains("item1.xml/inside"));

    DeleteWid deletion(folder.chopped(1), entry);
    QVERIFY(!deletion.deleted());
    compareTree(TestFiles::tree(folder), before);
    QCOMPARE(pairsAt(folder, path), pairs);
}

void TestDeleteWid::linkToAnotherKindLeavesItAlone_data()
{
    // The deleted item, its kind, and the file of another kind that one of
    // its links names beside a sound link.
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("stranger");
    QTest::newRow("symptom named as an appointment by a symptom") << 1 << linkedItemXml(1, {"/u/app7.xml"});
    QTest::newRow("drug named as an appointment by a drug") << 3 << linkedItemXml(3, {});
    QTest::newRow("appointment named as a symptom by an appointment")
        << 0 << appointmentXml("Dr Who", {{symptomLink("/u/sym7.xml", "", 1)}, {}, {}, {}});
    QTest::newRow("surgery named as a symptom by an appointment") << 0 << linkedItemXml(5, {"/u/app7.xml"});
}

// The mend for a link that names a file of another kind: the deletion leaves
// that file alone, and cleans up the sound link.
void TestDeleteWid::linkToAnotherKindLeavesItAlone()
{
    QFETCH(int, type);
    QFETCH(QByteArray, stranger);
    TestHome home;
    const QString folder = makeFolder(home.dataRoot());
    const QString strangerPath = writeItem(folder, "sym8.xml", stranger);
    const QString item = folder + "sym7.xml", app1 = folder + "app1.xml", sym1 = folder + "sym1.xml";
    QByteArray remainder;
    QString changed;
    if (type == 0) {
        // An appointment whose symptom links name the stranger and sym1.
        Links links;
        links.symptoms = {symptomLink(strangerPath, "", 1), symptomLink(sym1, "", 2)};
        writeItem(folder, "sym7.xml", appointmentXml("Dr Smith", links));
        writeItem(folder, "sym1.xml", linkedItemXml(1, {item}));
        changed = sym1;
        remainder = linkedItemXml(1, {});
    } else {
        // An item whose back-links name the stranger and app1.
        writeItem(folder, "sym7.xml", linkedItemXml(type, {strangerPath, app1}));
        Links links;
        if (type == 1)
            links.symptoms << symptomLink(item, "", 2);
        else
            links.drugs << drugLink(item, 1, 3);
        writeItem(folder, "app1.xml", appointmentXml("Dr Smith", links));
        changed = app1;
        remainder = appointmentXml("Dr Smith", {});
    }
    const IndexItem entry(entryDate, item, quint8(type), "");
    fileUnder(folder, entry, {"one"});

    DeleteWid deletion(folder.chopped(1), entry);
    QVERIFY(deletion.deleted());
    QCOMPARE(TestFiles::read(strangerPath), stranger);
    QCOMPARE(TestFiles::read(changed), remainder);
    QVERIFY(!QFileInfo::exists(item));
}

void TestDeleteWid::staleEntryLosesEveryPair_data()
{
    // The entries the index holds for the item, by keyword, where the hit
    // shows it dated entryDate without a disease.
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("oneDisease");
    QTest::addColumn<QString>("twoDisease");
    QTest::newRow("linked to a disease since") << entryDate << "Flu" << "Flu";
    QTest::newRow("edited to another date since") << entryDate.addDays(3) << "" << "";
    QTest::newRow("one keyword linked, one not") << entryDate << "Flu" << "";
}

// A hit that was shown before its item changed in the index still deletes
// every entry of that item: the index finds them by the item's file.
void TestDeleteWid::staleEntryLosesEveryPair()
{
    QFETCH(QDate, date);
    QFETCH(QString, oneDisease);
    QFETCH(QString, twoDisease);
    TestHome home;
    const QString folder = makeFolder(home.dataRoot());
    const QString path = writeItem(folder, "sym1.xml", linkedItemXml(1, {}));
    fileUnder(folder, IndexItem(date, path, 1, oneDisease), {"one"});
    fileUnder(folder, IndexItem(date, path, 1, twoDisease), {"two", "two"});
    // Locations are compared whole: a file whose name begins with the item's
    // is another item.
    const QString other = folder + "sym1.xml.old";
    fileUnder(folder, IndexItem(entryDate, other, 1, ""), {"one"});

    DeleteWid deletion(folder.chopped(1), IndexItem(entryDate, path, 1, ""));
    QVERIFY(deletion.deleted());
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(pairsAt(folder, path), QStringList());
    QCOMPARE(pairsAt(folder, other), QStringList{pair("one", entryDate, 1, "")});
}

void TestDeleteWid::reportPictureGoesWithItsInvestigation_data()
{
    // The report, with "F/" for the user folder, "R/" for the data root and
    // "H/" for the home folder; what stands at the picture's place ("file",
    // "folder", "link" to a file outside the data root, or "none" planted by
    // the test); the report of a
    // second investigation of the folder ("bad" for a file that cannot be
    // read); whether the picture goes.
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("planted");
    QTest::addColumn<QString>("other");
    QTest::addColumn<bool>("goes");
    const QString own = "F/" + pictureName;
    QTest::newRow("its picture") << own << "file" << "" << true;
    QTest::newRow("its picture, path through the data root") << "F/../alice/" + pictureName << "file" << "" << true;
    QTest::newRow("another investigation has none") << own << "file" << "F/1765962300000.jpg" << true;
    QTest::newRow("named by another investigation") << own << "file" << own << false;
    QTest::newRow("named by another investigation, path through the data root")
        << own << "file" << "F/../alice/./" + pictureName << false;
    QTest::newRow("named by another investigation through a link to the folder")
        << own << "file" << "R/alias/" + pictureName << false;
    QTest::newRow("another investigation cannot be read") << own << "file" << "bad" << false;
    QTest::newRow("another user's folder") << "R/bob/" + pictureName << "file" << "" << false;
    QTest::newRow("outside the data root") << "H/" + pictureName << "file" << "" << false;
    QTest::newRow("in a folder of the user folder") << "F/old/" + pictureName << "file" << "" << false;
    QTest::newRow("a file of the folder that is no picture") << "F/disease.xml" << "none" << "" << false;
    QTest::newRow("a link out of the data root") << own << "link" << "" << false;
    QTest::newRow("a folder at its name") << own << "folder" << "" << false;
}

// An investigation's report picture is deleted with it: a picture the
// program took, in the user folder, that no other investigation names.
// Whatever else the report names stays.
void TestDeleteWid::reportPictureGoesWithItsInvestigation()
{
    QFETCH(QString, report);
    QFETCH(QString, planted);
    QFETCH(QString, other);
    QFETCH(bool, goes);
    TestHome home;
    const QString folder = makeFolder(home.dataRoot());
    QVERIFY(QFile::link(folder, home.dataRoot() + "alias"));
    const auto place = [&](const QString& path) {
        const QString rest = path.mid(2);
        return path.startsWith("F/") ? folder + rest
               : path.startsWith("R/") ? home.dataRoot() + rest
                                       : home.path(rest);
    };
    const QString picture = place(report);
    const QString outside = home.path("photo.jpg");
    if (planted == "file") {
        QVERIFY(TestFiles::write(picture, jpeg));
    } else if (planted == "link") {
        QVERIFY(TestFiles::write(outside, jpeg));
        QVERIFY(QFile::link(outside, picture));
    } else if (planted == "folder") {
        QVERIFY(QDir().mkpath(picture));
    }
    writeItem(folder, "disease.xml", diseaseXml);
    const QString path = writeItem(folder, "inv1.xml", investigationXml(picture));
    if (other == "bad")
        writeItem(folder, "inv2.xml", investigationXml(folder + pictureName).left(60));
    else if (!other.isEmpty())
        writeItem(folder, "inv2.xml", investigationXml(place(other)));
    const IndexItem entry(entryDate, path, 4, "");
    fileUnder(folder, entry, {"knee"});

    DeleteWid deletion(folder.chopped(1), entry);
    QVERIFY(deletion.deleted());
    QVERIFY(!QFileInfo::exists(path));
    const QFileInfo left(picture);
    QCOMPARE(left.exists() || left.isSymLink(), !goes);
    if (planted == "file" && !goes)
        QCOMPARE(TestFiles::read(picture), jpeg);
    if (planted == "link")
        QCOMPARE(TestFiles::read(outside), jpeg);
    QCOMPARE(TestFiles::read(folder + "disease.xml"), diseaseXml);
}

// Two investigations that name one picture (one written by hand): it stays
// while either names it, and goes with the last.
void TestDeleteWid::sharedPictureGoesWithTheLastInvestigation()
{
    TestHome home;
    const QString folder = makeFolder(home.dataRoot());
    const QString picture = folder + pictureName;
    QVERIFY(TestFiles::write(picture, jpeg));
    const QString inv1 = writeItem(folder, "inv1.xml", investigationXml(picture));
    const QString inv2 = writeItem(folder, "inv2.xml", investigationXml(picture));
    const IndexItem first(entryDate, inv1, 4, ""), second(entryDate, inv2, 4, "");
    fileUnder(folder, first, {"knee"});
    fileUnder(folder, second, {"knee"});

    DeleteWid one(folder.chopped(1), first);
    QVERIFY(one.deleted());
    QCOMPARE(TestFiles::read(picture), jpeg);
    DeleteWid two(folder.chopped(1), second);
    QVERIFY(two.deleted());
    QVERIFY(!QFileInfo::exists(picture));
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"index"});
}

QTEST_GUILESS_MAIN(TestDeleteWid)
#include "tst_deletewid.moc"
