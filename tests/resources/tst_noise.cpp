/*
 * Opens the stop-word resource compiled into the program and checks it twice. The first check is
 * on the raw bytes: their count, a single line feed at the end, and no blanks, tabs or empty
 * fields. The second check trims the bytes, splits them on commas and compares the count and the
 * words at the edges of each run.
 */
#include <QFile>
#include <QTest>

// The stop-word list compiled into the program: one line of 153 words joined
// by "," with no blanks, ended by one line feed.
class TestNoise : public QObject {
    Q_OBJECT

private slots:
    void sizeAndShape();
    void words();
};

void TestNoise::sizeAndShape()
{
    QFile file(QStringLiteral(":/words/noise"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // With 152 commas and one line feed, 614 bytes leaves 461 for the letters of the 153 words.
    QCOMPARE(bytes.size(), 614);
    QVERIFY(bytes.endsWith('\n'));
    QCOMPARE(bytes.count('\n'), 1);
    QVERIFY(!bytes.contains(' '));
    QVERIFY(!bytes.contains('\t'));
    // With no ",," there is no empty word for the split to produce.
    QVERIFY(!bytes.contains(",,"));
}

void TestNoise::words()
{
    QFile file(QStringLiteral(":/words/noise"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // trimmed() drops the final line feed, so the last word is "Dr" and not "Dr\n".
    const QStringList words = QString::fromLatin1(file.readAll().trimmed()).split(QLatin1Char(','));
    QCOMPARE(words.size(), 153);
    QCOMPARE(words.first(), QStringLiteral("about"));
    // Only the edges of the runs are checked: 106 to 131 spans 26 entries from "a" to "z", and 132
    // to 143 runs from "$" through "0" to "_".
    QCOMPARE(words.at(105), QStringLiteral("your"));
    QCOMPARE(words.at(106), QStringLiteral("a"));
    QCOMPARE(words.at(131), QStringLiteral("z"));
    QCOMPARE(words.at(132), QStringLiteral("$"));
    QCOMPARE(words.at(142), QStringLiteral("0"));
    QCOMPARE(words.at(143), QStringLiteral("_"));
    const QStringList titles{"Mr.", "Mr", "Mrs", "Mrs.", "Miss", "Ms", "Ms.", "Dr.", "Dr"};
    // mid(144) takes the last 9 entries, and 144 + 9 = 153.
    QCOMPARE(words.mid(144), titles);
}

QTEST_GUILESS_MAIN(TestNoise)
#include "tst_noise.moc"
