#include <QTest>

#include "search-engine/textcut.h"

// The cut that shortens a title for a button or a list row: it counts the
// characters a reader sees, so it never leaves half of one.
class TestTextCut : public QObject
{
    Q_OBJECT

private slots:
    void first_data();
    void first();
};

void TestTextCut::first_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("cut");

    const QString twenty = QStringLiteral("abcdefghijklmnopqrst");
    const QString nineteen = twenty.left(19);
    // U+1F600, two UTF-16 units: D83D DE00.
    const QString grin = QString::fromUtf8("\xF0\x9F\x98\x80");
    // U+1F44D U+1F3FD, a thumb with its skin tone: four units, one character.
    const QString thumb = QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD");
    // U+1F1EB U+1F1F7, the flag of France: four units, one character.
    const QString flag = QString::fromUtf8("\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7");
    // e and U+0301 COMBINING ACUTE ACCENT.
    const QString combined = QStringLiteral("e\u0301");

    QTest::newRow("empty") << QString() << 20 << QString();
    QTest::newRow("ASCII, shorter") << "Flu" << 20 << "Flu";
    QTest::newRow("ASCII, exactly 20") << twenty << 20 << twenty;
    QTest::newRow("ASCII, 21") << twenty + "u" << 20 << twenty;
    QTest::newRow("accents, one unit each")
        << QString::fromUtf8("Ménière éàüöçñ ĳø ßåæ") << 20 << QString::fromUtf8("Ménière éàüöçñ ĳø ßå");
    QTest::newRow("accent combined at the cut") << nineteen + combined + "x" << 20 << nineteen + combined;
    QTest::newRow("emoji straddling the cut") << nineteen + grin + "x" << 20 << nineteen + grin;
    QTest::newRow("emoji as the 20th character, exactly 20") << nineteen + grin << 20 << nineteen + grin;
    QTest::newRow("emoji just after the cut") << twenty + grin << 20 << twenty;
    QTest::newRow("emoji only") << QString(25, QChar(' ')).replace(" ", grin) << 20
                                << QString(20, QChar(' ')).replace(" ", grin);
    QTest::newRow("skin tone kept with its hand") << nineteen + thumb + "x" << 20 << nineteen + thumb;
    QTest::newRow("flag kept whole") << nineteen + flag + flag << 20 << nineteen + flag;
    QTest::newRow("Japanese") << QString::fromUtf8("頭痛と発熱") << 3 << QString::fromUtf8("頭痛と");
    QTest::newRow("none asked") << "Flu" << 0 << QString();
}

void TestTextCut::first()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(QString, cut);
    const QString result = TextCut::first(text, count);
    QCOMPARE(result, cut);
    // Never half a surrogate pair at the end.
    QVERIFY(result.isEmpty() || !result.back().isHighSurrogate());
}

QTEST_MAIN(TestTextCut)
#include "tst_textcut.moc"
