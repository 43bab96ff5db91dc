/*
 * Tests how LinkedItem writes back-links into item files that sit on the far side of an
 * appointment's links. Each test writes an item file into a TestHome folder, calls addBackLink,
 * removeBackLink, unlinkAppointment or update<Appointment, XAppointment> on that path, and then
 * checks the return value and the exact bytes left on disk. Readable items of the named kind are
 * rewritten with every other field kept. Missing, empty, cut-off or non-XML files are never
 * created or rewritten, and neither are files of another kind or calls with a kind outside the
 * four that are handled.
 */
#include <QTest>

#include "fileutil.h"
#include "records/appointment.h"
#include "records/drug.h"
#include "records/linkeditem.h"
#include "records/xappointment.h"
#include "records/xdrug.h"
#include "testhome.h"

// Back-links written into the items on the far side of an appointment's
// links: a readable item gains or loses the path and keeps everything else;
// an item that cannot be read, or that is of another kind, is never replaced.
class TestLinkedItem : public QObject
{
    Q_OBJECT

private slots:
    void addsBackLinkOnce();
    void removesEveryOccurrence();
    void itemWithUnstorableTextKeepsItsData();
    void unreadableFileStaysAsItIs_data();
    void unreadableFileStaysAsItIs();
    void otherKindsAreRefused_data();
    void otherKindsAreRefused();
    void fileOfAnotherKindStaysAsItIs_data();
    void fileOfAnotherKindStaysAsItIs();
};

void TestLinkedItem::addsBackLinkOnce()
{
    TestHome home;
    // The path names a file inside the test's home folder, and the sample drug's bytes are copied
    // there, so the shared sample itself is never changed.
    const QString path = home.path("dru1.xml");
    QVERIFY(TestFiles::write(path, TestFiles::read(TestFiles::dataPath("records/drug.xml"))));

    // The sample drug already links app3, so this new link is added after it. The call returns
    // true even though the next call adds nothing new.
    QVERIFY(LinkedItem::addBackLink(LinkedItem::Drug, path, "/data/root/Jane_Doe/app7.xml"));
    // Already there: stays once, in its place.
    QVERIFY(LinkedItem::addBackLink(LinkedItem::Drug, path, "/data/root/Jane_Doe/app3.xml"));

    // The whole file is written out again with date, name and duration unchanged, app3 kept once
    // and first, and app7 appended after it.
    QCOMPARE(TestFiles::read(path), QByteArray("<drug>\n"
                                               " <date>Sun Mar 9 2025</date>\n"
                                               " <name>Amoxicillin 500 mg</name>\n"
                                               " <duration>65535</duration>\n"
                                               " <linkedto>\n"
                                               "  <link>/data/root/Jane_Doe/app3.xml</link>\n"
                                               "  <link>/data/root/Jane_Doe/app7.xml</link>\n"
                                               " </linkedto>\n"
                                               "</drug>\n"));
}

// A pasted control character in a name must not make the item file one that
// the next back-link cannot read.
void TestLinkedItem::itemWithUnstorableTextKeepsItsData()
{
    TestHome home;
    const QString path = home.path("dru4.xml");
    Drug drug;
    // QChar(0xB) is the vertical tab control character, so the stored name is "A", the control
    // character, then "B".
    drug.setName(QStringLiteral("A") + QChar(0xB) + QStringLiteral("B"));
    drug.setDate(QDate(2011, 1, 3));
    drug.setDuration(10);
    drug.addLink("/r/u/app1.xml");
    // The item is written through XDrug rather than by hand, so the control character goes down
    // the same path that real saves take.
    QVERIFY(XDrug(&drug, path).write());

    // addBackLink must read this file before it can rewrite it, so a true result shows the earlier
    // write left a file that can be read.
    QVERIFY(LinkedItem::addBackLink(LinkedItem::Drug, path, "/r/u/app2.xml"));

    Drug back;
    QVERIFY(XDrug(&back, path).read());
    // By the time the drug is read back, the control character is gone and the letters on both
    // sides remain: "A\vB" becomes "AB".
    QCOMPARE(back.name(), QStringLiteral("AB"));
    QCOMPARE(back.date(), QDate(2011, 1, 3));
    QCOMPARE(back.duration(), quint16(10));
    // The existing link stays first and the new link is appended, as in addsBackLinkOnce.
    QCOMPARE(back.links(), (QStringList{"/r/u/app1.xml", "/r/u/app2.xml"}));
}

void TestLinkedItem::removesEveryOccurrence()
{
    TestHome home;
    const QString path = home.path("sym1.xml");
    QVERIFY(TestFiles::write(path, "<symptom>\n"
                                   " <description>dry</description>\n"
                                   " <characteristics>cough</characteristics>\n"
                                   " <linkedto>\n"
                                   "  <link>/r/u/app1.xml</link>\n"
                                   "  <link>/r/u/app2.xml</link>\n"
                                   "  <link>/r/u/app1.xml</link>\n"
                                   " </linkedto>\n"
                                   "</symptom>\n"));

    // app1 appears twice in the file, and one call removes both occurrences. app2 and the other
    // fields come through byte for byte.
    QVERIFY(LinkedItem::removeBackLink(LinkedItem::Symptom, path, "/r/u/app1.xml"));

    QCOMPARE(TestFiles::read(path), QByteArray("<symptom>\n"
                                               " <description>dry</description>\n"
                                               " <characteristics>cough</characteristics>\n"
                                               " <linkedto>\n"
                                               "  <link>/r/u/app2.xml</link>\n"
                                               " </linkedto>\n"
                                               "</symptom>\n"));
}

// Each row pairs one way of being unreadable with a different kind: no file, zero bytes, XML cut
// off mid-tag, and plain text. Together the rows cover all four handled kinds.
void TestLinkedItem::unreadableFileStaysAsItIs_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("missing symptom") << int(LinkedItem::Symptom) << false << QByteArray();
    QTest::newRow("empty drug") << int(LinkedItem::Drug) << true << QByteArray();
    QTest::newRow("cut-off investigation")
        << int(LinkedItem::Investigation) << true << QByteArray("<investigation>\n <date>Sun Mar 9 2025</da");
    QTest::newRow("not XML surgery") << int(LinkedItem::Surgery) << true << QByteArray("surgery: knee, 2019");
}

void TestLinkedItem::unreadableFileStaysAsItIs()
{
    QFETCH(int, kind);
    QFETCH(bool, exists);
    QFETCH(QByteArray, bytes);
    TestHome home;
    const QString path = home.path("item.xml");
    // For the missing row nothing is written, so the path does not exist when the calls run.
    if (exists)
        QVERIFY(TestFiles::write(path, bytes));

    // Both calls fail. Adding must not create the missing file, and neither call may replace the
    // bad bytes with a fresh document.
    QVERIFY(!LinkedItem::addBackLink(kind, path, "/r/u/app1.xml"));
    QVERIFY(!LinkedItem::removeBackLink(kind, path, "/r/u/app1.xml"));

    // A missing file stays missing, and an existing file keeps its exact original bytes.
    QCOMPARE(QFileInfo::exists(path), exists);
    if (exists)
        QCOMPARE(TestFiles::read(path), bytes);
}

void TestLinkedItem::otherKindsAreRefused_data()
{
    QTest::addColumn<int>("kind");
    // Each plain int is passed as the kind, including 0 and a negative value, and each one must be
    // refused.
    for (int kind : {0, 2, 6, 7, 8, -1})
        QTest::addRow("kind %d", kind) << kind;
}

void TestLinkedItem::otherKindsAreRefused()
{
    QFETCH(int, kind);
    TestHome home;
    const QString path = home.path("dru1.xml");
    const QByteArray drug = TestFiles::read(TestFiles::dataPath("records/drug.xml"));
    QVERIFY(TestFiles::write(path, drug));

    // The file is a readable drug, so the refusal comes from the kind alone, and the bytes stay
    // untouched.
    QVERIFY(!LinkedItem::addBackLink(kind, path, "/r/u/app1.xml"));
    QCOMPARE(TestFiles::read(path), drug);
}

void TestLinkedItem::fileOfAnotherKindStaysAsItIs_data()
{
    // The kind the link names (0: an appointment named by a back-link) and
    // the sample item file that the named path holds instead.
    QTest::addColumn<int>("kind");
    // The sample is a file name under the test data's records folder. It is copied over item.xml
    // so the link's kind and the file's root element disagree.
    QTest::addColumn<QString>("sample");
    QTest::newRow("symptom link to a drug") << int(LinkedItem::Symptom) << "drug.xml";
    QTest::newRow("symptom link to an appointment") << int(LinkedItem::Symptom) << "appointment.xml";
    QTest::newRow("drug link to a symptom") << int(LinkedItem::Drug) << "symptom.xml";
    QTest::newRow("investigation link to a surgery") << int(LinkedItem::Investigation) << "surgery.xml";
    QTest::newRow("surgery link to an investigation") << int(LinkedItem::Surgery) << "investigation.xml";
    QTest::newRow("surgery link to a vaccine") << int(LinkedItem::Surgery) << "vaccine.xml";
    // Kind 0 rows take the update<Appointment, XAppointment> path instead: a back-link that names
    // an appointment but finds an item file.
    QTest::newRow("back-link to a symptom") << 0 << "symptom.xml";
    QTest::newRow("back-link to a drug") << 0 << "drug.xml";
    QTest::newRow("back-link to an allergen") << 0 << "allergen.xml";
}

void TestLinkedItem::fileOfAnotherKindStaysAsItIs()
{
    QFETCH(int, kind);
    QFETCH(QString, sample);
    TestHome home;
    const QString path = home.path("item.xml");
    const QByteArray bytes = TestFiles::read(TestFiles::dataPath("records/" + sample));
    // An empty read would mean a missing sample, which would turn the row into the unreadable case
    // that unreadableFileStaysAsItIs already covers.
    QVERIFY(!bytes.isEmpty());
    QVERIFY(TestFiles::write(path, bytes));
    const QString appointment = QStringLiteral("/data/root/Jane_Doe/app1.xml");

    if (kind == 0) {
        // The change a deletion makes to an appointment that links the item.
        bool changed = false;
        const LinkedItem::Outcome outcome =
            LinkedItem::update<Appointment, XAppointment>(path, [&](Appointment& linking) {
                changed = true;
                for (const SymptomLink& link : linking.symptoms())
                    linking.removeSymptom(link);
            });
        // LeftAlone together with changed still false shows the callback was never called, not
        // merely that its result was thrown away.
        QCOMPARE(outcome, LinkedItem::Outcome::LeftAlone);
        QVERIFY(!changed);
    } else {
        // All three calls are refused on a file of the wrong kind, and unlinkAppointment reports
        // LeftAlone instead of a change.
        QVERIFY(!LinkedItem::addBackLink(kind, path, "/r/u/app9.xml"));
        QVERIFY(!LinkedItem::removeBackLink(kind, path, appointment));
        QCOMPARE(LinkedItem::unlinkAppointment(kind, path, appointment), LinkedItem::Outcome::LeftAlone);
    }
    // Both branches end with the copied sample byte for byte as it was.
    QCOMPARE(TestFiles::read(path), bytes);
}

QTEST_GUILESS_MAIN(TestLinkedItem)
#include "tst_linkeditem.moc"
