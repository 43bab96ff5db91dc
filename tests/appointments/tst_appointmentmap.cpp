// The appointment map file "appoint_list": its bytes against files written
// by hand from the format, the order of a date's paths, and files that are
// damaged or cut short.

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include "fileutil.h"
#include "records/appointmentmap.h"
#include "testhome.h"

using Map = QMultiMap<QDate, QString>;

class TestAppointmentMap : public QObject
{
    Q_OBJECT

private slots:
    void writesTheFormatsExample();
    void readsTheFormatsExample();
    void severalDatesAndRepeatedDates();
    void addedPairsRoundTrip();
    void damagedBytesGiveEmptyMap_data();
    void damagedBytesGiveEmptyMap();
    void damagedFileKeptBeforeNewPair_data();
    void damagedFileKeptBeforeNewPair();
    void wholePairsBeforeBreakCarried_data();
    void wholePairsBeforeBreakCarried();
    void earlierCopyOfOtherBytesNotOverwritten();
    void missingFileLeavesMapAsItWas();
    void firstPairCreatesFile();
    void moveOfFileNotHeld();
    void nullDateAndNullPathRoundTrip();
};

namespace
{

// Added in this order: app1 on 1 January 2011, app2 on 3 January, app3 on 1
// January again, app4 on 31 December 2010 (the golden file's history).
Map severalDates()
{
    Map map;
    map.insert(QDate(2011, 1, 1), "/d/alice/app1.xml");
    map.insert(QDate(2011, 1, 3), "/d/alice/app2.xml");
    map.insert(QDate(2011, 1, 1), "/d/alice/app3.xml");
    map.insert(QDate(2010, 12, 31), "/d/alice/app4.xml");
    return map;
}

} // namespace

void TestAppointmentMap::writesTheFormatsExample()
{
    Map map;
    map.insert(QDate(2011, 1, 1), "/d/alice/app1.xml");
    const QByteArray bytes = AppointmentMap::toBytes(map);
    QCOMPARE(bytes, TestFiles::read(TestFiles::dataPath("appointments/one-2011.appoint_list")));
    QCOMPARE(bytes.left(12), TestFiles::hex("00000001 0025780B 00000022"));
    QCOMPARE(bytes.size(), 12 + 34);
}

void TestAppointmentMap::readsTheFormatsExample()
{
    Map map;
    map.insert(QDate(1999, 1, 1), "left over");
    QVERIFY(AppointmentMap::read(TestFiles::dataPath("appointments/one-2011.appoint_list"), &map));
    QCOMPARE(map.size(), 1);
    QCOMPARE(map.values(QDate(2011, 1, 1)), QStringList{"/d/alice/app1.xml"});
}

void TestAppointmentMap::severalDatesAndRepeatedDates()
{
    const QByteArray golden = TestFiles::read(TestFiles::dataPath("appointments/several-dates.appoint_list"));
    QVERIFY(!golden.isEmpty());
    QCOMPARE(AppointmentMap::toBytes(severalDates()), golden);

    Map read;
    QVERIFY(AppointmentMap::fromBytes(golden, &read));
    QCOMPARE(read.size(), 4);
    // The one added last first.
    QCOMPARE(read.values(QDate(2011, 1, 1)), (QStringList{"/d/alice/app3.xml", "/d/alice/app1.xml"}));
    QCOMPARE(read.values(QDate(2011, 1, 3)), QStringList{"/d/alice/app2.xml"});
    QCOMPARE(read.values(QDate(2010, 12, 31)), QStringList{"/d/alice/app4.xml"});
    // Read back, the map writes the same bytes again.
    QCOMPARE(AppointmentMap::toBytes(read), golden);
}

void TestAppointmentMap::addedPairsRoundTrip()
{
    TestHome home;
    const QString path = home.path("appoint_list");
    for (const auto& [date, file] :
         {std::pair{QDate(2011, 1, 1), "/d/alice/app1.xml"}, std::pair{QDate(2011, 1, 3), "/d/alice/app2.xml"},
          std::pair{QDate(2011, 1, 1), "/d/alice/app3.xml"}, std::pair{QDate(2010, 12, 31), "/d/alice/app4.xml"}}) {
        AppointmentMap map(path);
        map.load();
        map.insert(date, QString::fromLatin1(file));
        QVERIFY(map.save());
    }
    QCOMPARE(TestFiles::read(path), TestFiles::read(TestFiles::dataPath("appointments/several-dates.appoint_list")));
    AppointmentMap map(path);
    QVERIFY(map.load());
    QCOMPARE(map.map(), severalDates());
}

void TestAppointmentMap::damagedBytesGiveEmptyMap_data()
{
    const QByteArray example = TestFiles::read(TestFiles::dataPath("appointments/one-2011.appoint_list"));
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("count only") << TestFiles::hex("00000001");
    QTest::newRow("three bytes") << TestFiles::hex("000000");
    QTest::newRow("cut in the path") << example.left(example.size() - 1);
    QTest::newRow("cut after the date") << example.left(8);
    QTest::newRow("odd path length") << TestFiles::hex("00000001 0025780B 00000003 002F00");
    QTest::newRow("count too high") << TestFiles::hex("00000002") + example.mid(4);
    QTest::newRow("path longer than the file") << TestFiles::hex("00000001 0025780B 7FFFFFFE 002F");
}

void TestAppointmentMap::damagedBytesGiveEmptyMap()
{
    QFETCH(QByteArray, bytes);
    Map map;
    map.insert(QDate(2011, 1, 1), "left over");
    QVERIFY(!AppointmentMap::fromBytes(bytes, &map));
    QVERIFY(map.isEmpty());
}

void TestAppointmentMap::damagedFileKeptBeforeNewPair_data()
{
    const QByteArray example = TestFiles::read(TestFiles::dataPath("appointments/one-2011.appoint_list"));
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("pairKept");
    QTest::newRow("cut short") << example.left(example.size() - 3) << false;
    // The stream reads the counted pairs and leaves the rest unread; the
    // rest may be pairs that a damaged count no longer covers.
    QTest::newRow("bytes after the last pair") << example + QByteArray("tail") << true;
}

void TestAppointmentMap::damagedFileKeptBeforeNewPair()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, pairKept);
    TestHome home;
    const QString path = home.path("appoint_list");
    QVERIFY(TestFiles::write(path, bytes));
    AppointmentMap map(path);
    QVERIFY(!map.load());
    map.insert(QDate(2012, 5, 6), "/d/alice/app9.xml");
    QVERIFY(map.save());
    QCOMPARE(TestFiles::read(path + ".damaged"), bytes);

    Map expected;
    if (pairKept)
        expected.insert(QDate(2011, 1, 1), "/d/alice/app1.xml");
    expected.insert(QDate(2012, 5, 6), "/d/alice/app9.xml");
    QCOMPARE(TestFiles::read(path), AppointmentMap::toBytes(expected));
}

void TestAppointmentMap::wholePairsBeforeBreakCarried_data()
{
    // Three appointments as the format stores them, the latest date first:
    // "/d/b" on 3 January 2011 (Julian day 0x25780D), "/d/a" on 1 January
    // 2011 (0x25780B), "/d/z" on 31 December 2010 (0x25780A); each path is 4
    // UTF-16 code units, 8 bytes.
    const QByteArray b = TestFiles::hex("0025780D 00000008 002F0064002F0062");
    const QByteArray a = TestFiles::hex("0025780B 00000008 002F0064002F0061");
    const QByteArray z = TestFiles::hex("0025780A 00000008 002F0064002F007A");
    const QByteArray three = TestFiles::hex("00000003");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("kept");
    QTest::addColumn<int>("keptCount");
    QTest::newRow("cut in the last path") << three + b + a + z.left(10) << b + a << 2;
    QTest::newRow("cut in the second date") << three + b + a.left(2) << b << 1;
    QTest::newRow("cut after a path length") << three + b + a.left(8) << b << 1;
    QTest::newRow("count higher than the pairs") << TestFiles::hex("00000005") + b + a + z << b + a + z << 3;
    QTest::newRow("odd path length") << three + b + TestFiles::hex("0025780B 00000007 002F0064002F00") << b << 1;
}

// The mend for a cut-off map: the pairs stored whole before the cut are
// in the new file, with the new pair, and the damaged bytes beside it.
void TestAppointmentMap::wholePairsBeforeBreakCarried()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, kept);
    QFETCH(int, keptCount);
    TestHome home;
    const QString path = home.path("appoint_list");
    QVERIFY(TestFiles::write(path, bytes));
    AppointmentMap map(path);
    QVERIFY(!map.load());
    QCOMPARE(map.map().size(), keptCount);
    // 6 May 2012 is Julian day 0x2579F6; the latest date, so its pair comes
    // first.
    map.insert(QDate(2012, 5, 6), "/d/c");
    QVERIFY(map.save());
    QCOMPARE(TestFiles::read(path + ".damaged"), bytes);
    // The count, 4 bytes big-endian, of the pairs kept and the new one.
    QByteArray count(4, '\0');
    count[3] = char(keptCount + 1);
    QCOMPARE(TestFiles::read(path), count + TestFiles::hex("002579F6 00000008 002F0064002F0063") + kept);

    // Read back as the start-up list reads it: whole, with every pair.
    Map back;
    QVERIFY(AppointmentMap::read(path, &back));
    QCOMPARE(back.size(), keptCount + 1);
    QCOMPARE(back.values(QDate(2011, 1, 3)), QStringList{"/d/b"});
}

void TestAppointmentMap::earlierCopyOfOtherBytesNotOverwritten()
{
    TestHome home;
    const QString path = home.path("appoint_list");
    QVERIFY(TestFiles::write(path + ".damaged", "older damage"));
    QVERIFY(TestFiles::write(path, TestFiles::hex("00000009 0025")));
    AppointmentMap map(path);
    map.load();
    map.insert(QDate(2012, 5, 6), "/d/alice/app9.xml");
    QVERIFY(map.save());
    QCOMPARE(TestFiles::read(path + ".damaged"), QByteArray("older damage"));
    QCOMPARE(TestFiles::read(path + ".damaged.1"), TestFiles::hex("00000009 0025"));

    // The same damage met again is not copied a second time.
    QVERIFY(TestFiles::write(path, TestFiles::hex("00000009 0025")));
    AppointmentMap again(path);
    again.load();
    QVERIFY(again.save());
    QVERIFY(!QFileInfo::exists(path + ".damaged.2"));
}

void TestAppointmentMap::missingFileLeavesMapAsItWas()
{
    TestHome home;
    Map map;
    map.insert(QDate(2011, 1, 1), "kept");
    QVERIFY(!AppointmentMap::read(home.path("appoint_list"), &map));
    QCOMPARE(map.values(QDate(2011, 1, 1)), QStringList{"kept"});
}

// A file that the map does not hold is not moved: the caller then leaves
// "appoint_list" as it is.
void TestAppointmentMap::moveOfFileNotHeld()
{
    TestHome home;
    const QString path = home.dataRoot() + "appoint_list";
    AppointmentMap map(path);
    map.insert(QDate(2011, 3, 1), "/r/u/app1.xml");
    QVERIFY(map.save());
    const QByteArray was = TestFiles::read(path);
    AppointmentMap again(path);
    QVERIFY(again.load());
    QVERIFY(!again.move("/r/u/app2.xml", QDate(2011, 4, 1)));
    QCOMPARE(again.map(), map.map());
    QVERIFY(!again.move("/r/u/app1.xml", QDate(2011, 3, 1)));
    QCOMPARE(TestFiles::read(path), was);
}

void TestAppointmentMap::firstPairCreatesFile()
{
    TestHome home;
    const QString path = home.path("appoint_list");
    AppointmentMap map(path);
    QVERIFY(!map.load());
    map.insert(QDate(2011, 1, 1), "/d/alice/app1.xml");
    QVERIFY(map.save());
    QCOMPARE(TestFiles::read(path), TestFiles::read(TestFiles::dataPath("appointments/one-2011.appoint_list")));
    QVERIFY(!QFileInfo::exists(path + ".damaged"));
}

void TestAppointmentMap::nullDateAndNullPathRoundTrip()
{
    // Never written by the forms, but a file holding them reads as the
    // stream would read it: Julian day 0 is the null date, FF FF FF FF the
    // null string.
    const QByteArray bytes = TestFiles::hex("00000001 00000000 FFFFFFFF");
    Map map;
    QVERIFY(AppointmentMap::fromBytes(bytes, &map));
    QCOMPARE(map.size(), 1);
    QVERIFY(map.firstKey().isNull());
    QVERIFY(map.first().isNull());
    QCOMPARE(AppointmentMap::toBytes(map), bytes);

    // An empty path is not a null one.
    const QByteArray empty = TestFiles::hex("00000001 0025780B 00000000");
    QVERIFY(AppointmentMap::fromBytes(empty, &map));
    QVERIFY(!map.first().isNull());
    QCOMPARE(AppointmentMap::toBytes(map), empty);
}

QTEST_GUILESS_MAIN(TestAppointmentMap)
#include "tst_appointmentmap.moc"
