/*
 * Tests the keyword Engine that maps keys to IndexItems: its exact and partial searches, its kind
 * filter, and the load and save of its index file. Expected file bytes are built with IndexBytes,
 * not by the engine. A Folder gives each test a fresh data root with helpers for the index path
 * and its .damaged copies. everything() lists all pairs by clearing the filter for an empty
 * partial query and then setting the old bits back, so a test can compare the engine's whole order
 * with the file. Several tests put a FileSizeLimit or a FileBatch around a save to see what the
 * file and its kept copies look like when a save fails or is staged.
 */
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include "filesizelimit.h"
#include "fileutil.h"
#include "indexbytes.h"
#include "records/filebatch.h"
#include "search-engine/engine.h"
#include "testhome.h"

#include <sys/stat.h>

using IndexBytes::record;
using IndexBytes::u32;

// The keyword index: its searches, its filter and its file.
class TestEngine : public QObject
{
    Q_OBJECT

private slots:
    void constructorReadsNothing();
    void savesGoldenFile_data();
    void savesGoldenFile();
    void loadsGoldenFile_data();
    void loadsGoldenFile();
    void oneKeyRoundTripsByteForByte();
    void recordsRunFromLastPairToFirst();
    void loadGivesEachKeyItsOrderBack();
    void trailingBytesIgnored();
    void badFileLoadsEmpty_data();
    void badFileLoadsEmpty();
    void randomBytesLoadEmpty();
    void loadAgreesWithStreamReading();
    void saveWritesEveryPairsRecord();
    void manyDiseaseNamesLoad();
    void loadDropsUnsavedChangesKeepsFilter();
    void kindOutsideRangeSurvives();

    void exactSearchNewestFirst();
    void exactSearchIsExact();
    void filter_data();
    void filter();
    void setFilter();
    void partialSearch_data();
    void partialSearch();
    void partialSearchKeepsIndexOrder();
    void duplicatePairs();
    void removeItemIsExact();
    void keysOfEntry();

    void createEmptiesFileOnly();
    void newIndexIsOwnerOnly();
    void failedSaveKeepsOldFile();
    void loadInBatchReadsStagedIndex();
    void saveWithoutFolderChangesNothing();
    void damagedFileKeptOnSave();
    void damagedFileNeverOverwritten();
    void emptyOrMissingFileNotKept();
    void damagedFileKeptOrNotSaved();
};

namespace
{

// One shared day for every item built by item(), so items differ only by file, kind and disease.
const QDate kDay(2011, 1, 3);

IndexItem item(const QString& file, quint8 type, const QString& disease = QString())
{
    // The "/u/" prefix and ".xml" suffix are why tests recover an item's number with
    // mid(4).chopped(4): "/u/f37.xml" gives "37".
    return IndexItem(kDay, QStringLiteral("/u/") + file, type, disease);
}

QString indexPath(const TestHome& home)
{
    return home.dataRoot() + QStringLiteral("index");
}

// An engine on a fresh user folder.
struct Folder {
    TestHome home;
    // Creates the data root, which a save needs: with no folder a save writes nothing, as
    // saveWithoutFolderChangesNothing shows.
    Folder() { QDir().mkpath(home.dataRoot()); }
    QString index() const { return indexPath(home); }
    // The kept copy of a damaged file is the index path plus ".damaged", then ".damaged.1" for a
    // second distinct copy.
    QString kept(const QString& suffix = QString()) const { return index() + QStringLiteral(".damaged") + suffix; }
    bool write(const QByteArray& bytes) const { return TestFiles::write(index(), bytes); }
    QByteArray bytes() const { return TestFiles::read(index()); }
};

// Every pair of the engine, seen through the empty partial query, which walks
// them all in the index's order.
QList<IndexItem> everything(Engine& engine)
{
    const quint8 filter = engine.filter();
    // Clearing all eight bits leaves filter 0, which lets every kind through; the empty query
    // matches every key except the empty one, and the old bits are set back afterwards.
    engine.setFilter(0xff, false);
    const QList<IndexItem> all = engine.partialSearch(QString(""));
    engine.setFilter(filter, true);
    return all;
}

QList<IndexItem> list(std::initializer_list<IndexItem> items)
{
    return QList<IndexItem>(items);
}

} // namespace

void TestEngine::constructorReadsNothing()
{
    Folder folder;
    // The file exists before the engine does, so an empty search before load() shows the
    // constructor read nothing.
    QVERIFY(folder.write(TestFiles::read(TestFiles::dataPath("index/flu-empty-disease.index"))));
    Engine engine(folder.home.dataRoot());
    QCOMPARE(engine.filter(), quint8(0));
    QVERIFY(engine.exactSearch("flu").isEmpty());
    engine.load();
    QCOMPARE(engine.exactSearch("flu").size(), 1);
}

void TestEngine::savesGoldenFile_data()
{
    QTest::addColumn<QString>("golden");
    QTest::addColumn<QString>("disease");
    // QString(QLatin1String("")) is empty but not null, unlike QString(); each has its own golden
    // file, and the two must stay apart.
    QTest::newRow("empty disease") << "index/flu-empty-disease.index" << QString(QLatin1String(""));
    QTest::newRow("null disease") << "index/flu-null-disease.index" << QString();
}

void TestEngine::savesGoldenFile()
{
    QFETCH(QString, golden);
    QFETCH(QString, disease);
    Folder folder;
    Engine engine(folder.home.dataRoot());
    engine.addItem("flu", IndexItem(kDay, "/u/sym1.xml", 1, disease));
    engine.save();
    QCOMPARE(folder.bytes(), TestFiles::read(TestFiles::dataPath(golden)));
}

void TestEngine::loadsGoldenFile_data()
{
    // Load uses the same golden files as save, so each file is checked from both sides.
    savesGoldenFile_data();
}

void TestEngine::loadsGoldenFile()
{
    QFETCH(QString, golden);
    QFETCH(QString, disease);
    Folder folder;
    const QByteArray bytes = TestFiles::read(TestFiles::dataPath(golden));
    QVERIFY(folder.write(bytes));
    Engine engine(folder.home.dataRoot());
    engine.load();
    const QList<IndexItem> hits = engine.exactSearch("flu");
    QCOMPARE(hits.size(), 1);
    QCOMPARE(hits[0].date(), kDay);
    QCOMPARE(hits[0].location(), QString("/u/sym1.xml"));
    QCOMPARE(hits[0].type(), quint8(1));
    QCOMPARE(hits[0].disease().isNull(), disease.isNull());
    QVERIFY(hits[0].disease().isEmpty());

    // The null and the empty disease stay apart through a save.
    engine.save();
    QCOMPARE(folder.bytes(), bytes);
}

void TestEngine::oneKeyRoundTripsByteForByte()
{
    // File order is oldest first within a key, so the file comes back as it
    // was, null date and all.
    Folder folder;
    // Day 0 stands for a null date and the first record has a null disease; the third has a
    // non-ASCII path and an empty disease.
    const QByteArray bytes = u32(3) + record("cough", 0, "/u/app1.xml", 0, QString()) +
                             record("cough", 2455566, "/u/sym2.xml", 1, "asthma") +
                             record("cough", 2455567, QString::fromUtf8("/u/sym\u00e43.xml"), 1, "");
    QVERIFY(folder.write(bytes));
    Engine engine(folder.home.dataRoot());
    engine.load();
    const QList<IndexItem> hits = engine.exactSearch("cough");
    QCOMPARE(hits.size(), 3);
    // exactSearch gives newest first, so the last record of the file leads and the first comes
    // last.
    QCOMPARE(hits[0].location(), QString::fromUtf8("/u/sym\u00e43.xml"));
    QCOMPARE(hits[2].location(), QString("/u/app1.xml"));
    QVERIFY(hits[2].date().isNull());
    QCOMPARE(hits[1].disease(), QString("asthma"));
    engine.save();
    QCOMPARE(folder.bytes(), bytes);
}

void TestEngine::recordsRunFromLastPairToFirst()
{
    Folder folder;
    Engine engine(folder.home.dataRoot());
    // Sixty items over 17 keys and eight kinds; the key is i % 17, so /u/f37.xml sits under key3.
    for (int i = 0; i < 60; ++i)
        engine.addItem(QString("key%1").arg(i % 17), item(QString("f%1.xml").arg(i), quint8(i % 8)));
    engine.save();

    bool ok = false;
    const QList<IndexBytes::Pair> pairs = IndexBytes::decode(folder.bytes(), &ok);
    QVERIFY(ok);
    QList<IndexItem> fromFile;
    // Reading the records backwards must give the engine's own order, and each record's key is
    // recomputed from the number in its file name.
    for (auto it = pairs.crbegin(); it != pairs.crend(); ++it) {
        fromFile.append(it->second);
        QVERIFY(it->first == QString("key%1").arg(it->second.location().mid(4).chopped(4).toInt() % 17));
    }
    QCOMPARE(fromFile, everything(engine));
}

void TestEngine::loadGivesEachKeyItsOrderBack()
{
    Folder folder;
    Engine engine(folder.home.dataRoot());
    for (int i = 0; i < 40; ++i)
        engine.addItem(QString("k%1").arg(i % 5), item(QString("f%1.xml").arg(i), 1));
    engine.save();

    Engine other(folder.home.dataRoot());
    other.load();
    for (int k = 0; k < 5; ++k) {
        const QList<IndexItem> hits = other.exactSearch(QString("k%1").arg(k));
        QCOMPARE(hits, engine.exactSearch(QString("k%1").arg(k)));
        // Newest first: the last file added under the key leads.
        QCOMPARE(hits.first().location(), QString("/u/f%1.xml").arg(35 + k));
    }
    QCOMPARE(everything(other).size(), 40);
}

void TestEngine::trailingBytesIgnored()
{
    Folder folder;
    QByteArray bytes = TestFiles::read(TestFiles::dataPath("index/flu-empty-disease.index"));
    // The golden file's count covers only flu, so the full extra record and the junk behind it are
    // past the last counted record.
    bytes += record("cold", 5, "/u/x.xml", 1, "") + QByteArray("\xff\x00junk", 6);
    QVERIFY(folder.write(bytes));
    Engine engine(folder.home.dataRoot());
    engine.load();
    QCOMPARE(engine.exactSearch("flu").size(), 1);
    QVERIFY(engine.exactSearch("cold").isEmpty());
    QCOMPARE(everything(engine).size(), 1);
}

void TestEngine::badFileLoadsEmpty_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray good = u32(2) + record("flu", 10, "/u/a.xml", 1, "") + record("fever", 11, "/u/b.xml", 1, "x");

    // Every cut in the first and last eight bytes and every seventh in between; each leaves the
    // count promising bytes that are not all there.
    for (int cut = 1; cut < good.size(); cut += (cut < 8 || cut > good.size() - 8) ? 1 : 7)
        QTest::addRow("cut at %d", cut) << good.left(cut);
    // Count 3 over two records: the third read runs out of bytes.
    QTest::newRow("count larger than file") << (u32(3) + good.mid(4));
    QTest::newRow("huge count") << (u32(0xffffffffu) + good.mid(4));
    // A key length far beyond the 40 bytes that follow.
    QTest::newRow("key length past end") << (u32(1) + u32(0x7ffffff0u) + QByteArray(40, 'a'));
    QTest::newRow("location length past end")
        << (u32(1) + IndexBytes::string("flu") + u32(5) + u32(1000) + QByteArray(20, '\0'));
    // A 5-byte key cannot be UTF-16; record("x", ...).mid(6) drops that record's 4-byte length and
    // its 2-byte key, leaving the day onward.
    QTest::newRow("odd key length") << (u32(1) + u32(5) + QByteArray(5, 'a') + record("x", 1, "", 1, "").mid(6));
    QTest::newRow("odd disease length") << (u32(1) + IndexBytes::string("flu") + u32(7) + IndexBytes::string("/u/a") +
                                            QByteArray(1, '\1') + u32(3) + QByteArray(10, 'b'));
    // The second record is damaged: the first must not survive either.
    QTest::newRow("damage in second record") << (good.left(good.size() - 4) + u32(0x00ffffffu));
}

void TestEngine::badFileLoadsEmpty()
{
    QFETCH(QByteArray, bytes);
    Folder folder;
    QVERIFY(folder.write(bytes));
    Engine engine(folder.home.dataRoot());
    // An item added before load must vanish: a failed load still drops what was in memory.
    engine.addItem("flu", item("old.xml", 1));
    engine.load();
    QVERIFY(engine.exactSearch("flu").isEmpty());
    QVERIFY(engine.exactSearch("fever").isEmpty());
    QVERIFY(everything(engine).isEmpty());
}

void TestEngine::randomBytesLoadEmpty()
{
    // A fixed seed keeps the 300 files the same from run to run.
    QRandomGenerator random(20110103);
    for (int round = 0; round < 300; ++round) {
        Folder folder;
        QByteArray bytes(random.bounded(4, 200), '\0');
        for (char& c : bytes)
            c = char(random.bounded(256));
        // A count of one to three records, so the file is damaged rather than
        // a valid empty index.
        bytes.replace(0, 4, u32(random.bounded(1, 4)));
        bool valid = false;
        // The decoder confirms each random file is damaged before the engine sees it.
        IndexBytes::decode(bytes, &valid);
        QVERIFY(!valid);
        QVERIFY(folder.write(bytes));

        Engine engine(folder.home.dataRoot());
        engine.load();
        QVERIFY2(everything(engine).isEmpty(), bytes.toHex().constData());
        // A save after a damaged load keeps the bad bytes as the .damaged copy and writes an index
        // of count 0.
        engine.save();
        QCOMPARE(TestFiles::read(folder.kept()), bytes);
        QCOMPARE(folder.bytes(), u32(0));
    }
}

// The file read as a version 12 QDataStream reads it, record by record; an
// empty hash when any read fails.
QMultiHash<QString, IndexItem> streamRead(const QByteArray& bytes)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_4_6);
    quint32 count = 0;
    in >> count;
    QMultiHash<QString, IndexItem> index;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QString key;
        IndexItem entry;
        in >> key >> entry;
        // A QMultiHash returns a key's values latest inserted first, which matches exactSearch's
        // newest-first order.
        index.insert(key, entry);
    }
    return in.status() == QDataStream::Ok ? index : QMultiHash<QString, IndexItem>();
}

void TestEngine::loadAgreesWithStreamReading()
{
    // Sound files of repeated keys, paths and diseases, then the same files
    // cut short or with one byte changed: the engine must accept and refuse
    // exactly what a stream accepts and refuses, and read the same pairs.
    QRandomGenerator random(7);
    const QStringList keys{"flu", "", "fever", QString::fromUtf8("ärger"), "x"};
    const QStringList paths{"/u/a.xml", "/u/b.xml", QString(), QString::fromUtf8("/u/ü.xml")};
    const QStringList diseases{QString(), "", "asthma"};
    int accepted = 0;
    for (int round = 0; round < 400; ++round) {
        const int count = random.bounded(1, 12);
        QByteArray bytes = u32(quint32(count));
        for (int i = 0; i < count; ++i) {
            QString key = keys[random.bounded(int(keys.size()))];
            // An empty key is made null half the time, to see that both read the same.
            if (key.isEmpty() && random.bounded(2))
                key = QString();
            bytes += record(key, random.bounded(3) == 0 ? 0 : qint32(random.bounded(2500000)),
                            paths[random.bounded(int(paths.size()))], quint8(random.bounded(256)),
                            diseases[random.bounded(int(diseases.size()))]);
        }
        // Round 0 keeps the file whole, 1 cuts it short, 2 changes one byte, 3 appends junk that
        // the count leaves unread.
        switch (round % 4) {
        case 1:
            bytes.truncate(random.bounded(int(bytes.size())));
            break;
        case 2:
            bytes[random.bounded(int(bytes.size()))] = char(random.bounded(256));
            break;
        case 3:
            bytes += QByteArray(random.bounded(1, 9), char(random.bounded(256)));
            break;
        }

        const QMultiHash<QString, IndexItem> expected = streamRead(bytes);
        Folder folder;
        QVERIFY(folder.write(bytes));
        Engine engine(folder.home.dataRoot());
        engine.load();
        // The empty query leaves out the empty key itself.
        QCOMPARE(everything(engine).size(), expected.size() - expected.count(QString("")));
        for (const QString& key : expected.uniqueKeys()) {
            const QList<IndexItem> want = expected.values(key);
            const QList<IndexItem> got = engine.exactSearch(key);
            QCOMPARE(got, want);
            for (int i = 0; i < want.size(); ++i) {
                // QCOMPARE on IndexItem does not tell null from empty, so those are compared one
                // by one.
                QCOMPARE(got[i].disease().isNull(), want[i].disease().isNull());
                QCOMPARE(got[i].location().isNull(), want[i].location().isNull());
            }
        }
        // A file counts as accepted when the stream read at least one pair from it.
        accepted += expected.isEmpty() ? 0 : 1;
    }
    // Both kinds of file came up often enough to mean something.
    QVERIFY(accepted > 150);
    QVERIFY(accepted < 350);
}

// Every pair comes out as its record, from the last pair of the index's own
// order back to the first, whatever its strings hold: null and empty ones,
// characters beyond 16 bits, kind bytes past the kinds, null dates, and a
// text longer than the pieces in which a save is written.
void TestEngine::saveWritesEveryPairsRecord()
{
    QRandomGenerator random(11);
    const QStringList keys{"flu", "fever", QString::fromUtf8("ärger"), QString::fromUtf8("\U0001F637mask"), "x"};
    const QStringList diseases{QString(), "", "asthma", QString::fromUtf8("Morbus \U0001D49C")};
    Folder folder;
    Engine engine(folder.home.dataRoot());
    for (int i = 0; i < 3000; ++i) {
        // Each entry once, under one key, so that keys() names its pair.
        const QString location = i == 7 ? QString() : QStringLiteral("/u/item%1.xml").arg(i);
        const QDate date = random.bounded(4) == 0 ? QDate() : QDate::fromJulianDay(random.bounded(1, 2500000));
        QString disease = diseases[random.bounded(int(diseases.size()))];
        if (i == 1234)
            disease = QString(700000, QChar(0x20AC));
        engine.addItem(keys[random.bounded(int(keys.size()))],
                       IndexItem(date, location, quint8(random.bounded(256)), disease));
    }
    QVERIFY(engine.save());

    const QList<IndexItem> order = everything(engine);
    QCOMPARE(order.size(), 3000);
    QByteArray expected = u32(3000);
    for (auto it = order.crbegin(); it != order.crend(); ++it) {
        // Each location is used once, so keys() finds exactly the pair's key, from which record()
        // rebuilds its bytes.
        const QList<QString> key = engine.keys(*it);
        QCOMPARE(key.size(), 1);
        expected += record(key.first(), *it);
    }
    const QByteArray saved = folder.bytes();
    // The size is checked first so a mismatch gives a readable failure before the full comparison.
    QCOMPARE(saved.size(), expected.size());
    QVERIFY(saved == expected);
}

// More distinct disease names than a load keeps at hand, in no order, each
// entry must still get its own.
void TestEngine::manyDiseaseNamesLoad()
{
    QRandomGenerator random(5);
    QByteArray bytes = u32(2000);
    QList<IndexItem> written;
    for (int i = 0; i < 2000; ++i) {
        const int n = random.bounded(30);
        // n runs 0 to 29: 0 gives a null disease, 1 an empty one, and 2 to 29 give 28 names spread
        // at random.
        const QString disease = n == 0 ? QString() : n == 1 ? QString("") : QStringLiteral("disease %1").arg(n);
        written.append(IndexItem(kDay, QStringLiteral("/u/sym%1.xml").arg(i), 1, disease));
        bytes += record("flu", written.last());
    }
    Folder folder;
    QVERIFY(folder.write(bytes));
    Engine engine(folder.home.dataRoot());
    engine.load();
    // A key's entries come back newest first, the reverse of the file.
    const QList<IndexItem> found = engine.exactSearch("flu");
    QCOMPARE(found.size(), written.size());
    for (int i = 0; i < found.size(); ++i) {
        // A key's entries come back reversed, so found[i] is the i-th entry from the end of
        // written.
        const IndexItem& want = written[written.size() - 1 - i];
        QCOMPARE(found[i], want);
        QCOMPARE(found[i].disease(), want.disease());
        QCOMPARE(found[i].disease().isNull(), want.disease().isNull());
    }
}

void TestEngine::loadDropsUnsavedChangesKeepsFilter()
{
    Folder folder;
    Engine engine(folder.home.dataRoot());
    engine.addItem("flu", item("sym1.xml", 1));
    engine.save();
    engine.addItem("cold", item("sym2.xml", 1));
    engine.removeItem("flu", item("sym1.xml", 1));
    // The filter belongs to the engine, not the file, so load keeps it; it is cleared before
    // searching because filter 4 keeps kind 3 only and would hide these kind-1 items.
    engine.setFilter(4, true);
    engine.load();
    QCOMPARE(engine.filter(), quint8(4));
    engine.setFilter(4, false);
    QVERIFY(engine.exactSearch("cold").isEmpty());
    QCOMPARE(engine.exactSearch("flu"), list({item("sym1.xml", 1)}));
}

void TestEngine::kindOutsideRangeSurvives()
{
    Folder folder;
    const QByteArray bytes = u32(3) + record("odd", 1, "/u/a.xml", 8, "") + record("odd", 2, "/u/b.xml", 200, "") +
                             record("odd", 3, "/u/c.xml", 255, "");
    QVERIFY(folder.write(bytes));
    Engine engine(folder.home.dataRoot());
    engine.load();
    QCOMPARE(engine.exactSearch("odd").size(), 3);
    // The last record leads, so its kind 255 comes back unchanged.
    QCOMPARE(engine.exactSearch("odd").first().type(), quint8(255));
    // The filter gains one bit each round, up to 0xff; no set of bits lets kinds 8, 200 or 255
    // through, only filter 0 does.
    for (int bit = 1; bit < 256; bit <<= 1) {
        engine.setFilter(bit, true);
        QVERIFY(engine.exactSearch("odd").isEmpty());
        QVERIFY(engine.partialSearch("od").isEmpty());
    }
    engine.setFilter(0xff, false);
    QCOMPARE(engine.partialSearch("od").size(), 3);
    engine.save();
    QCOMPARE(folder.bytes(), bytes);
}

void TestEngine::exactSearchNewestFirst()
{
    // These tests never save, so the temp directory only gives the engine a root.
    Engine engine(QDir::tempPath() + "/");
    engine.addItem("flu", item("a.xml", 1));
    engine.addItem("cold", item("x.xml", 1));
    engine.addItem("flu", item("b.xml", 3));
    engine.addItem("flu", item("c.xml", 0));
    // Newest first whatever the kind: the last added, c.xml of kind 0, leads.
    QCOMPARE(engine.exactSearch("flu"), list({item("c.xml", 0), item("b.xml", 3), item("a.xml", 1)}));
}

void TestEngine::exactSearchIsExact()
{
    Engine engine(QDir::tempPath() + "/");
    engine.addItem("chest", item("a.xml", 1));
    engine.addItem("chestpain", item("b.xml", 1));
    QCOMPARE(engine.exactSearch("chest"), list({item("a.xml", 1)}));
    QVERIFY(engine.exactSearch("Chest").isEmpty());
    QVERIFY(engine.exactSearch("ches").isEmpty());
    // Neither the empty nor the null query matches anything in an exact search.
    QVERIFY(engine.exactSearch("").isEmpty());
    QVERIFY(engine.exactSearch(QString()).isEmpty());
}

void TestEngine::filter_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<QList<int>>("kinds");
    // Filter 0 keeps every kind; otherwise kind k is kept by bit 1 << (k - 1), so 1 | 4 keeps
    // kinds 3 and 1, kind 0 is kept by no bit, and 128 matches none of the kinds added.
    QTest::newRow("all") << 0 << QList<int>{7, 6, 5, 4, 3, 2, 1, 0};
    QTest::newRow("symptom and drug") << (1 | 4) << QList<int>{3, 1};
    QTest::newRow("vaccine") << 64 << QList<int>{7};
    QTest::newRow("family history") << 32 << QList<int>{6};
    QTest::newRow("six boxes") << 63 << QList<int>{6, 5, 4, 3, 2, 1};
    QTest::newRow("high bit only") << 128 << QList<int>{};
}

void TestEngine::filter()
{
    QFETCH(int, filter);
    QFETCH(QList<int>, kinds);
    Engine engine(QDir::tempPath() + "/");
    for (int kind = 0; kind <= 7; ++kind) {
        // Every kind under both pain and painful; the partial search for pain leaves out the exact
        // key, so both lists see one entry per kind, newest first.
        engine.addItem("pain", item(QString("f%1.xml").arg(kind), quint8(kind)));
        engine.addItem("painful", item(QString("f%1.xml").arg(kind), quint8(kind)));
    }
    engine.setFilter(filter, true);
    QList<int> exact;
    for (const IndexItem& hit : engine.exactSearch("pain"))
        exact.append(hit.type());
    QCOMPARE(exact, kinds);
    QList<int> partial;
    for (const IndexItem& hit : engine.partialSearch("pain"))
        partial.append(hit.type());
    QCOMPARE(partial, kinds);
}

void TestEngine::setFilter()
{
    Engine engine(QDir::tempPath() + "/");
    engine.setFilter(1, true);
    engine.setFilter(4, true);
    engine.setFilter(4, true);
    QCOMPARE(engine.filter(), quint8(5));
    engine.setFilter(1, false);
    QCOMPARE(engine.filter(), quint8(4));
    engine.setFilter(2, false);
    QCOMPARE(engine.filter(), quint8(4));
    // Only the low eight bits count.
    engine.setFilter(256 | 8, true);
    QCOMPARE(engine.filter(), quint8(12));
    engine.setFilter(0x104, false);
    QCOMPARE(engine.filter(), quint8(8));
}

void TestEngine::partialSearch_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("files");
    // Partial search ignores case and finds the query anywhere in a key, but leaves out a key
    // exactly equal to it, case included: "chest" finds only chestpain's entry, "Chest" finds
    // both.
    QTest::newRow("prefix of both") << "ches" << QStringList{"a.xml", "a.xml"};
    QTest::newRow("equal to one key") << "chest" << QStringList{"a.xml"};
    QTest::newRow("equal to the other") << "chestpain" << QStringList{};
    QTest::newRow("other case") << "Chest" << QStringList{"a.xml", "a.xml"};
    QTest::newRow("upper case inside") << "PAIN" << QStringList{"a.xml"};
    QTest::newRow("no match") << "head" << QStringList{};
    // The empty query is part of every key, so it finds both.
    QTest::newRow("empty query") << "" << QStringList{"a.xml", "a.xml"};
}

void TestEngine::partialSearch()
{
    QFETCH(QString, query);
    QFETCH(QStringList, files);
    Engine engine(QDir::tempPath() + "/");
    engine.addItem("chest", item("a.xml", 1));
    engine.addItem("chestpain", item("a.xml", 1));
    QList<IndexItem> expected;
    for (const QString& file : files)
        expected.append(item(file, 1));
    QCOMPARE(engine.partialSearch(query), expected);
}

void TestEngine::partialSearchKeepsIndexOrder()
{
    // The hits come key by key, each key's entries newest first, and only
    // the exact key itself is left out.
    Engine engine(QDir::tempPath() + "/");
    QStringList keys;
    for (int i = 0; i < 30; ++i)
        keys << QString("word%1").arg(i);
    for (int i = 0; i < 200; ++i)
        engine.addItem(keys[(i * 7) % 30], item(QString("f%1.xml").arg(i), 1));

    const QList<IndexItem> all = engine.partialSearch("WORD");
    QCOMPARE(all.size(), 200);
    QList<IndexItem> rebuilt;
    QStringList seen;
    for (const IndexItem& hit : all) {
        const QString key = keys[(hit.location().mid(4).chopped(4).toInt() * 7) % 30];
        if (seen.isEmpty() || seen.last() != key) {
            // A key seen again after another one would mean the results mix keys instead of
            // running key by key.
            QVERIFY2(!seen.contains(key), qPrintable(key));
            seen << key;
            rebuilt += engine.exactSearch(key);
        }
    }
    QCOMPARE(all, rebuilt);

    // Leaving out the exact key keeps the order of the rest.
    QList<IndexItem> tens;
    for (const IndexItem& hit : all) {
        const QString key = keys[(hit.location().mid(4).chopped(4).toInt() * 7) % 30];
        // word1 is a prefix of word10 to word19 as well; the partial search for it must give just
        // their entries, in the order of the full list.
        if (key.startsWith("word1") && key != "word1")
            tens.append(hit);
    }
    QVERIFY(!tens.isEmpty());
    QCOMPARE(engine.partialSearch("word1"), tens);
}

void TestEngine::duplicatePairs()
{
    Engine engine(QDir::tempPath() + "/");
    const IndexItem flu = item("sym1.xml", 1);
    engine.addItem("flu", flu);
    engine.addItem("flu", flu);
    engine.addItem("influenza", flu);
    QCOMPARE(engine.exactSearch("flu"), list({flu, flu}));
    // The partial search for flu leaves out the flu key and finds influenza; "lu" hits both keys,
    // the duplicate included.
    QCOMPARE(engine.partialSearch("flu"), list({flu}));
    QCOMPARE(engine.partialSearch("lu"), list({flu, flu, flu}));
    QCOMPARE(engine.keys(flu).count("flu"), 2);
    // One removeItem takes every equal copy under the key, so a second call finds nothing and
    // another key keeps its copy.
    QVERIFY(engine.removeItem("flu", flu));
    QVERIFY(engine.exactSearch("flu").isEmpty());
    QVERIFY(!engine.removeItem("flu", flu));
    QCOMPARE(engine.exactSearch("influenza"), list({flu}));
}

void TestEngine::removeItemIsExact()
{
    Engine engine(QDir::tempPath() + "/");
    const IndexItem a = item("a.xml", 1);
    const IndexItem b = item("b.xml", 1);
    engine.addItem("flu", a);
    engine.addItem("flu", b);
    engine.addItem("Flu", a);
    // Removal needs the exact key and an equal entry: a prefix, another kind or another disease
    // does not match.
    QVERIFY(!engine.removeItem("fl", a));
    QVERIFY(!engine.removeItem("flu", item("a.xml", 2)));
    QVERIFY(!engine.removeItem("flu", item("a.xml", 1, "asthma")));
    // A null and an empty disease are the same entry.
    QVERIFY(engine.removeItem("flu", item("a.xml", 1, "")));
    QCOMPARE(engine.exactSearch("flu"), list({b}));
    QCOMPARE(engine.exactSearch("Flu"), list({a}));
}

void TestEngine::keysOfEntry()
{
    Engine engine(QDir::tempPath() + "/");
    const IndexItem a = item("a.xml", 1, "");
    engine.addItem("chest", a);
    engine.addItem("pain", a);
    engine.addItem("pain", item("b.xml", 1));
    QStringList keys = engine.keys(item("a.xml", 1));
    keys.sort();
    QCOMPARE(keys, (QStringList{"chest", "pain"}));
    // Once linked to a disease the entry is another one.
    QVERIFY(engine.keys(item("a.xml", 1, "asthma")).isEmpty());
    // A different day makes another entry as well.
    QVERIFY(engine.keys(IndexItem(kDay.addDays(1), "/u/a.xml", 1, "")).isEmpty());
}

void TestEngine::createEmptiesFileOnly()
{
    Folder folder;
    Engine engine(folder.home.dataRoot());
    // create() leaves an empty file, without even a record count.
    engine.create();
    QVERIFY(QFile::exists(folder.index()));
    QCOMPARE(QFileInfo(folder.index()).size(), 0);

    QVERIFY(folder.write(TestFiles::read(TestFiles::dataPath("index/flu-empty-disease.index"))));
    engine.addItem("cold", item("c.xml", 1));
    // create() empties the file again but keeps the pairs in memory; load() then reads the empty
    // file as an empty index, and the save writes count 0 with no kept copy, so an empty file is
    // not damage.
    engine.create();
    QCOMPARE(QFileInfo(folder.index()).size(), 0);
    QCOMPARE(engine.exactSearch("cold").size(), 1);
    engine.load();
    QVERIFY(everything(engine).isEmpty());
    engine.save();
    QCOMPARE(folder.bytes(), u32(0));
    QVERIFY(!QFile::exists(folder.kept()));
}

void TestEngine::newIndexIsOwnerOnly()
{
    Folder folder;
    // Under umask 022 a plain new file would be readable by group and others; 0600 shows that both
    // create and save set owner-only modes.
    const mode_t old = ::umask(022);
    Engine created(folder.home.dataRoot());
    created.create();
    const int createdMode = TestFiles::mode(folder.index());
    QFile::remove(folder.index());
    Engine saved(folder.home.dataRoot());
    saved.addItem("flu", item("sym1.xml", 1));
    const bool ok = saved.save();
    ::umask(old);

    QCOMPARE(createdMode, 0600);
    QVERIFY(ok);
    QCOMPARE(TestFiles::mode(folder.index()), 0600);
}

// A later step of a save of several files builds on what an earlier one
// staged: a second engine finds it before the commit, the file does not.
void TestEngine::loadInBatchReadsStagedIndex()
{
    Folder folder;
    const QByteArray old = TestFiles::read(TestFiles::dataPath("index/flu-null-disease.index"));
    QVERIFY(folder.write(old));
    // While the batch lives the save is staged: the file on disk keeps its old bytes, yet a second
    // engine's load reads the staged index.
    FileBatch batch;
    Engine first(folder.home.dataRoot());
    first.load();
    first.addItem("measles", item("sym9.xml", 1));
    QVERIFY(first.save());
    QCOMPARE(folder.bytes(), old);
    Engine second(folder.home.dataRoot());
    second.load();
    QCOMPARE(second.exactSearch("measles").size(), 1);
    QCOMPARE(second.exactSearch("measles").first(), item("sym9.xml", 1));
    QCOMPARE(everything(second).size(), everything(first).size());
}

void TestEngine::failedSaveKeepsOldFile()
{
    Folder folder;
    const QByteArray old = TestFiles::read(TestFiles::dataPath("index/flu-null-disease.index"));
    QVERIFY(folder.write(old));
    Engine engine(folder.home.dataRoot());
    engine.load();
    for (int i = 0; i < 50; ++i)
        engine.addItem(QString("word%1").arg(i), item(QString("f%1.xml").arg(i), 1));
    {
        // Under the limit the save fails and the file keeps its old bytes while memory keeps all
        // 51 pairs, the 50 words plus the loaded flu; the next save, without the limit, writes
        // them.
        FileSizeLimit limit(200);
        engine.save();
    }
    QCOMPARE(folder.bytes(), old);
    QCOMPARE(everything(engine).size(), 51);
    engine.save();
    Engine other(folder.home.dataRoot());
    other.load();
    QCOMPARE(everything(other).size(), 51);
}

void TestEngine::saveWithoutFolderChangesNothing()
{
    TestHome home;
    // The missing/ folder is never made, so the save has nowhere to write and leaves the pairs in
    // memory only.
    Engine engine(home.path("missing/"));
    engine.addItem("flu", item("a.xml", 1));
    engine.save();
    QVERIFY(!QFile::exists(home.path("missing/index")));
    QCOMPARE(engine.exactSearch("flu").size(), 1);
    engine.load();
    QVERIFY(engine.exactSearch("flu").isEmpty());
}

void TestEngine::damagedFileKeptOnSave()
{
    Folder folder;
    // Dropping the last byte leaves the count promising a record that is cut short.
    const QByteArray damaged = TestFiles::read(TestFiles::dataPath("index/flu-empty-disease.index")).chopped(1);
    QVERIFY(folder.write(damaged));
    Engine engine(folder.home.dataRoot());
    engine.load();
    QVERIFY(everything(engine).isEmpty());
    // A load alone never copies the damaged file; only the next save does.
    QVERIFY(!QFile::exists(folder.kept()));

    engine.addItem("flu", IndexItem(kDay, "/u/sym1.xml", 1, ""));
    engine.save();
    QCOMPARE(TestFiles::read(folder.kept()), damaged);
    QCOMPARE(folder.bytes(), TestFiles::read(TestFiles::dataPath("index/flu-empty-disease.index")));

    // The file is sound again: later saves leave the kept copy alone.
    engine.addItem("cold", item("c.xml", 1));
    // The copy is removed to show that a save over a sound file makes no new one.
    QVERIFY(QFile::remove(folder.kept()));
    engine.save();
    QVERIFY(!QFile::exists(folder.kept()));
}

void TestEngine::damagedFileNeverOverwritten()
{
    Folder folder;
    // Counts of 1 and 2 followed by too few bytes: two distinct damaged files.
    const QByteArray first = u32(1) + QByteArray("abc");
    const QByteArray second = u32(2) + QByteArray("defg");
    Engine engine(folder.home.dataRoot());

    QVERIFY(folder.write(first));
    engine.load();
    engine.save();
    // The same damaged bytes again need no second copy.
    QVERIFY(folder.write(first));
    engine.load();
    engine.save();
    QVERIFY(folder.write(second));
    engine.load();
    engine.save();

    // Distinct damaged contents go to .damaged and then .damaged.1, and no copy is ever
    // overwritten.
    QCOMPARE(TestFiles::read(folder.kept()), first);
    QCOMPARE(TestFiles::read(folder.kept(".1")), second);
    QVERIFY(!QFile::exists(folder.kept(".2")));
    QCOMPARE(folder.bytes(), u32(0));
}

void TestEngine::emptyOrMissingFileNotKept()
{
    Folder folder;
    Engine engine(folder.home.dataRoot());
    engine.load();
    engine.save();
    QVERIFY(folder.write(QByteArray()));
    engine.load();
    engine.save();
    QVERIFY(!QFile::exists(folder.kept()));
    QCOMPARE(folder.bytes(), u32(0));

    // A later sound load forgets an earlier damaged one.
    QVERIFY(folder.write(u32(1)));
    engine.load();
    QVERIFY(folder.write(u32(0)));
    engine.load();
    engine.save();
    QVERIFY(!QFile::exists(folder.kept()));
}

void TestEngine::damagedFileKeptOrNotSaved()
{
    // When the damaged bytes cannot be put aside the file is not replaced.
    Folder folder;
    const QByteArray damaged = u32(9) + QByteArray(400, 'x');
    QVERIFY(folder.write(damaged));
    Engine engine(folder.home.dataRoot());
    engine.load();
    engine.addItem("flu", item("a.xml", 1));
    {
        // The limit of 100 is under the 404 damaged bytes, so the copy cannot be written and the
        // save leaves the index alone.
        FileSizeLimit limit(100);
        engine.save();
    }
    QCOMPARE(folder.bytes(), damaged);
    QVERIFY(!QFile::exists(folder.kept()));
    // Without the limit the damaged bytes are kept first and the new index is written after, which
    // another engine then loads.
    engine.save();
    QCOMPARE(TestFiles::read(folder.kept()), damaged);
    Engine other(folder.home.dataRoot());
    other.load();
    QCOMPARE(other.exactSearch("flu"), list({item("a.xml", 1)}));
}

QTEST_GUILESS_MAIN(TestEngine)
#include "tst_engine.moc"
