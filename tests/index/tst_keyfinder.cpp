/*
 * Tests how KeyFinder turns text into its list of keys. Text is split on the plain space alone and
 * each token is lower-cased. Stop words and one-character tokens are dropped, while titles,
 * punctuation, duplicates and the original order are kept. A last test checks that keys() gives
 * the same list on a second call.
 */
#include <QTest>

#include "search-engine/keyfinder.h"

// The keywords an item is filed under.
class TestKeyFinder : public QObject
{
    Q_OBJECT

private slots:
    void keys_data();
    void keys();
    void sameTextSameKeys();
};

void TestKeyFinder::keys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("keys");

    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("blanks only") << "    " << QStringList();
    QTest::newRow("stop words dropped") << "the pain of it" << QStringList{"pain"};
    QTest::newRow("only stop words") << "And THE of" << QStringList();
    QTest::newRow("single letter") << "x" << QStringList();
    QTest::newRow("single digit") << "7" << QStringList();
    // The one-character rule applies to symbols too: "$" and "_" go, "$$" and "__" stay.
    QTest::newRow("dollar and underscore") << "$ _ $$ __" << QStringList{"$$", "__"};
    QTest::newRow("title kept") << "Dr Smith" << QStringList{"dr", "smith"};
    // Titles with and without a dot are listed so that every form is pinned as kept.
    QTest::newRow("title with dot kept") << "Mrs. Jones" << QStringList{"mrs.", "jones"};
    QTest::newRow("all titles kept") << "Mr. Mr Mrs Mrs. Miss Ms Ms. Dr. Dr"
                                     << QStringList{"mr.", "mr", "mrs", "mrs.", "miss", "ms", "ms.", "dr.", "dr"};
    QTest::newRow("punctuation stays") << "Fever, Cough" << QStringList{"fever,", "cough"};
    QTest::newRow("duplicates and order kept") << "The pain after the pain" << QStringList{"pain", "pain"};
    // "0" and "9" are dropped as single characters, while "10" and "100" stay.
    QTest::newRow("numbers") << "10 2nd 0 9 100" << QStringList{"10", "2nd", "100"};
    QTest::newRow("non-ASCII lower-cased") << QString::fromUtf8("ÄRGER Über") << QStringList{"ärger", "über"};
    // Stop words are matched after lower-casing, so every case form goes.
    QTest::newRow("stop word after lower-casing") << "ABOUT About about" << QStringList();
    // The match is on the whole token, so "after," with its comma is kept.
    QTest::newRow("stop word with punctuation stays") << "after, the" << QStringList{"after,"};
    QTest::newRow("runs of blanks") << "  left   right  " << QStringList{"left", "right"};
    // Only the plain space splits: tab, line break and no-break space stay inside a token.
    QTest::newRow("tab joins") << "sore\tthroat" << QStringList{"sore\tthroat"};
    QTest::newRow("line break joins") << "sore\nthroat is" << QStringList{"sore\nthroat"};
    QTest::newRow("no-break space joins")
        << QString::fromUtf8("back\u00a0pain") << QStringList{QString::fromUtf8("back\u00a0pain")};
}

void TestKeyFinder::keys()
{
    QFETCH(QString, text);
    QFETCH(QStringList, keys);
    KeyFinder finder(text);
    // The comparison is of the whole list, so the order and count of duplicates must match.
    QCOMPARE(finder.keys(), keys);
}

void TestKeyFinder::sameTextSameKeys()
{
    // An edit removes the pairs an earlier save added only if a second run
    // over the same text gives the same list.
    KeyFinder finder(QStringLiteral("Chest pain after running, chest"));
    const QStringList first = finder.keys();
    QCOMPARE(first, (QStringList{"chest", "pain", "running,", "chest"}));
    // A second call on the same finder must not change the result.
    QCOMPARE(finder.keys(), first);
}

QTEST_GUILESS_MAIN(TestKeyFinder)
#include "tst_keyfinder.moc"
