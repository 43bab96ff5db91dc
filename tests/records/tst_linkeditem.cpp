#include <QtTest>

#include "fileutil.h"
#include "records/drug.h"
#include "records/linkeditem.h"
#include "records/xdrug.h"
#include "testhome.h"

// Back-links written into the items on the far side of an appointment's
// links: a readable item gains or loses the path and keeps everything else;
// an item that cannot be read is never replaced.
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
};

void TestLinkedItem::addsBackLinkOnce()
{
    TestHome home;
    const QString path = home.path("dru1.xml");
    QVERIFY(TestFiles::write(path, TestFiles::read(TestFiles::dataPath("records/drug.xml"))));

    QVERIFY(LinkedItem::addBackLink(LinkedItem::Drug, path, "/data/root/Jane_Doe/app7.xml"));
    // Already there: stays once, in its place.
    QVERIFY(LinkedItem::addBackLink(LinkedItem::Drug, path, "/data/root/Jane_Doe/app3.xml"));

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
    drug.setName(QStringLiteral("A") + QChar(0xB) + QStringLiteral("B"));
    drug.setDate(QDate(2011, 1, 3));
    drug.setDuration(10);
    drug.addLink("/r/u/app1.xml");
    QVERIFY(XDrug(&drug, path).write());

    QVERIFY(LinkedItem::addBackLink(LinkedItem::Drug, path, "/r/u/app2.xml"));

    Drug back;
    QVERIFY(XDrug(&back, path).read());
    QCOMPARE(back.name(), QStringLiteral("AB"));
    QCOMPARE(back.date(), QDate(2011, 1, 3));
    QCOMPARE(back.duration(), quint16(10));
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

    QVERIFY(LinkedItem::removeBackLink(LinkedItem::Symptom, path, "/r/u/app1.xml"));

    QCOMPARE(TestFiles::read(path), QByteArray("<symptom>\n"
                                               " <description>dry</description>\n"
                                               " <characteristics>cough</characteristics>\n"
                                               " <linkedto>\n"
                                               "  <link>/r/u/app2.xml</link>\n"
                                               " </linkedto>\n"
                                               "</symptom>\n"));
}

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
    if (exists)
        QVERIFY(TestFiles::write(path, bytes));

    QVERIFY(!LinkedItem::addBackLink(kind, path, "/r/u/app1.xml"));
    QVERIFY(!LinkedItem::removeBackLink(kind, path, "/r/u/app1.xml"));

    QCOMPARE(QFileInfo::exists(path), exists);
    if (exists)
        QCOMPARE(TestFiles::read(path), bytes);
}

void TestLinkedItem::otherKindsAreRefused_data()
{
    QTest::addColumn<int>("kind");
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

    QVERIFY(!LinkedItem::addBackLink(kind, path, "/r/u/app1.xml"));
    QCOMPARE(TestFiles::read(path), drug);
}

QTEST_GUILESS_MAIN(TestLinkedItem)
#include "tst_linkeditem.moc"
