/*
 * Tests IndexItem's equality operators and the form of one entry written to and read from a
 * QDataStream at version Qt_4_6. The equality rows each change one constructor argument of a
 * shared base item and check ==, != and copy assignment in both directions. The file-form tests
 * cut the golden index files at kEntryOffset and expect the written entry to match those bytes
 * exactly, and the read entry to use them all. A final test feeds every shorter prefix of an entry
 * and checks that the target item is left as it was.
 */
#include <QDataStream>
#include <QTest>

#include "fileutil.h"
#include "indexbytes.h"
#include "search-engine/indexitem.h"

// Entry equality and the entry's form inside the index file.
class TestIndexItem : public QObject {
    Q_OBJECT

private slots:
    void equality_data();
    void equality();
    void writesFileForm_data();
    void writesFileForm();
    void readsFileForm_data();
    void readsFileForm();
    void readPastEndLeavesEntry();
};

namespace {

// The golden files hold this date and location, so writesFileForm and readsFileForm both fail if
// either changes.
const QDate kDay(2011, 1, 3);
const QString kSym = QStringLiteral("/u/sym1.xml");

// In the golden index files the entry starts after the count (4 bytes) and
// the key "flu" (4 + 6 bytes).
const int kEntryOffset = 14;

} // namespace

void TestIndexItem::equality_data()
{
    QTest::addColumn<IndexItem>("a");
    QTest::addColumn<IndexItem>("b");
    QTest::addColumn<bool>("equal");

    // Each row below changes one argument of this item, so a false result points at that one
    // field.
    const IndexItem base(kDay, kSym, 1, QStringLiteral("flu"));
    QTest::newRow("same") << base << IndexItem(kDay, kSym, 1, QStringLiteral("flu")) << true;
    QTest::newRow("other day") << base << IndexItem(kDay.addDays(1), kSym, 1, QStringLiteral("flu")) << false;
    QTest::newRow("null day") << base << IndexItem(QDate(), kSym, 1, QStringLiteral("flu")) << false;
    QTest::newRow("other location") << base << IndexItem(kDay, QStringLiteral("/u/sym2.xml"), 1, QStringLiteral("flu"))
                                    << false;
    // Location comparison is case-sensitive: the paths differ only in the first letter.
    QTest::newRow("location case") << base << IndexItem(kDay, QStringLiteral("/U/sym1.xml"), 1, QStringLiteral("flu"))
                                   << false;
    QTest::newRow("other kind") << base << IndexItem(kDay, kSym, 3, QStringLiteral("flu")) << false;
    QTest::newRow("other disease") << base << IndexItem(kDay, kSym, 1, QStringLiteral("Flu")) << false;
    QTest::newRow("disease against none") << base << IndexItem(kDay, kSym, 1, QString()) << false;
    // A null and an empty disease count as equal, though readsFileForm shows that null-ness is
    // still kept apart.
    QTest::newRow("null and empty disease")
        << IndexItem(kDay, kSym, 1, QString()) << IndexItem(kDay, kSym, 1, QLatin1String("")) << true;
    QTest::newRow("both null dates") << IndexItem(QDate(), kSym, 0, QString()) << IndexItem(QDate(), kSym, 0, QString())
                                     << true;
}

void TestIndexItem::equality()
{
    QFETCH(IndexItem, a);
    QFETCH(IndexItem, b);
    QFETCH(bool, equal);
    // Both orders are checked so that a one-sided comparison fails, and != must be the exact
    // negation.
    QCOMPARE(a == b, equal);
    QCOMPARE(b == a, equal);
    QCOMPARE(a != b, !equal);
    // Assigning into a default item must keep a null disease null, the same property the read path
    // is held to.
    IndexItem copy;
    copy = a;
    QVERIFY(copy == a);
    QCOMPARE(copy.disease().isNull(), a.disease().isNull());
}

void TestIndexItem::writesFileForm_data()
{
    QTest::addColumn<QString>("golden");
    QTest::addColumn<QString>("disease");
    // The two goldens hold the same entry except for an empty versus a null disease.
    QTest::newRow("empty disease") << "index/flu-empty-disease.index" << QString(QLatin1String(""));
    QTest::newRow("null disease") << "index/flu-null-disease.index" << QString();
}

void TestIndexItem::writesFileForm()
{
    QFETCH(QString, golden);
    QFETCH(QString, disease);
    const QByteArray expected = TestFiles::read(TestFiles::dataPath(golden)).mid(kEntryOffset);
    // A missing or too-short golden gives an empty array after mid, which would otherwise make the
    // comparison vacuous.
    QVERIFY(!expected.isEmpty());

    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The read test uses the same version; both must match the version the goldens were written
    // with.
    out.setVersion(QDataStream::Qt_4_6);
    out << IndexItem(kDay, kSym, 1, disease);
    QCOMPARE(bytes, expected);
}

void TestIndexItem::readsFileForm_data()
{
    // Reusing the rows checks each golden in both directions.
    writesFileForm_data();
}

void TestIndexItem::readsFileForm()
{
    QFETCH(QString, golden);
    QFETCH(QString, disease);
    const QByteArray bytes = TestFiles::read(TestFiles::dataPath(golden)).mid(kEntryOffset);

    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_4_6);
    IndexItem item;
    in >> item;
    QCOMPARE(in.status(), QDataStream::Ok);
    // The entry must use up exactly the bytes after the key, with nothing left over.
    QVERIFY(in.atEnd());
    QCOMPARE(item.date(), kDay);
    QCOMPARE(item.location(), kSym);
    QCOMPARE(item.type(), quint8(1));
    // Both rows have an empty disease, so only its null-ness tells them apart.
    QCOMPARE(item.disease().isNull(), disease.isNull());
    QVERIFY(item.disease().isEmpty());
}

void TestIndexItem::readPastEndLeavesEntry()
{
    // A cut entry must not leave half of itself in the target.
    const QByteArray whole = IndexBytes::record(QStringLiteral("k"), 77, QStringLiteral("/u/a.xml"), 2,
                                                QStringLiteral("asthma"))
                                 .mid(6);
    const IndexItem before(kDay, kSym, 5, QStringLiteral("x"));
    // Covers every strict prefix, from an empty stream up to one byte short.
    for (int cut = 0; cut < whole.size(); ++cut) {
        QDataStream in(whole.left(cut));
        in.setVersion(QDataStream::Qt_4_6);
        // Starts from a known item unlike the encoded one, so a half-applied read would show in
        // the comparison.
        IndexItem item = before;
        in >> item;
        QVERIFY2(in.status() != QDataStream::Ok, qPrintable(QString::number(cut)));
        QVERIFY(item == before);
    }
}

QTEST_GUILESS_MAIN(TestIndexItem)
#include "tst_indexitem.moc"
