// Stored XML files nested far deeper than any the program writes. The DOM
// needs stack and time in proportion to the nesting (its destructor recurses
// once per level), so such a file, damaged or made on purpose, could stop the
// program. The readers run here on a thread with a small stack, where a
// reader that hands such a file to the DOM runs out of stack at once; a file
// too deep is one that does not parse, so it must leave everything as it was.

#include "fileutil.h"
#include "testhome.h"

#include "../records/samples.h"

#include "records/config.h"
#include "records/drug.h"
#include "records/xdrug.h"

#include <QTest>
#include <QThread>

#include <functional>

namespace {

// Far deeper than the three levels of the program's files.
const int kDeep = 50000;

QByteArray nested(const QByteArray& root, int depth, const QByteArray& tag = "a")
{
    return "<" + root + ">" + ("<" + tag + ">").repeated(depth) + ("</" + tag + ">").repeated(depth) + "</" + root +
           ">\n";
}

// `ascii`, made of lower-case letters, '<', '/', '>' and newlines, in the
// EBCDIC code page 037 behind an ASCII declaration of that encoding: every
// '<' of the text is the byte 0x4C there, not 0x3C.
QByteArray inEbcdic(const QByteArray& ascii)
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"IBM037\"?>";
    for (const char c : ascii) {
        if (c >= 'a' && c <= 'i')
            out += char(0x81 + (c - 'a'));
        else if (c >= 'j' && c <= 'r')
            out += char(0x91 + (c - 'j'));
        else if (c >= 's' && c <= 'z')
            out += char(0xA2 + (c - 's'));
        else if (c == '<')
            out += char(0x4C);
        else if (c == '/')
            out += char(0x61);
        else if (c == '>')
            out += char(0x6E);
        else if (c == '\n')
            out += char(0x25);
    }
    return out;
}

// Runs `work` on a thread of its own with a stack of 512 KiB.
void onSmallStack(const std::function<void()>& work)
{
    QThread* thread = QThread::create(work);
    thread->setStackSize(512 * 1024);
    thread->start();
    thread->wait();
    delete thread;
}

} // namespace

// Readers given files nested too deep to parse safely.
class TestDeepFiles : public QObject {
    Q_OBJECT

private slots:
    void itemFileLeavesRecordUntouched_data();
    void itemFileLeavesRecordUntouched();
    void configGivesNothing_data();
    void configGivesNothing();
    void ordinaryNestingStillReads();
};

void TestDeepFiles::itemFileLeavesRecordUntouched_data()
{
    QTest::addColumn<QString>("kind");
    for (const QString& kind : Samples::kinds())
        QTest::newRow(qPrintable(kind)) << kind;
}

void TestDeepFiles::itemFileLeavesRecordUntouched()
{
    QFETCH(QString, kind);
    TestHome home;
    const QString file = home.path("deep.xml");
    const QByteArray deep = nested(kind.toUtf8(), kDeep);
    QVERIFY(TestFiles::write(file, deep));

    QByteArray untouched;
    QByteArray afterRead;
    onSmallStack([&] {
        untouched = Samples::snapshot(kind, file, false, home.path("untouched.xml"));
        afterRead = Samples::snapshot(kind, file, true, home.path("read.xml"));
    });
    QVERIFY(!untouched.isEmpty());
    QCOMPARE(afterRead, untouched);
    QCOMPARE(TestFiles::read(file), deep);
}

void TestDeepFiles::configGivesNothing_data()
{
    QTest::addColumn<QByteArray>("deep");
    QTest::newRow("plain tags") << nested("config", kDeep);
    // A prefix without a namespace declaration is no error to the DOM, as
    // the files are read.
    QTest::newRow("prefixed tags") << nested("config", kDeep, "x:a");
    // Markup whose '<' are no '<' bytes: only the reader can count its depth.
    QTest::newRow("declared EBCDIC") << inEbcdic(nested("config", kDeep));
}

void TestDeepFiles::configGivesNothing()
{
    QFETCH(QByteArray, deep);
    TestHome home;
    const QString root = home.dataRoot();
    QVERIFY(TestFiles::write(root + "config.xml", deep));

    QStringList users = {"not read"};
    QString counter = "not read";
    onSmallStack([&] {
        Config config(root);
        users = config.userList();
        counter = config.getId("symptom");
        config.setId("symptom", "7");
    });
    QVERIFY(users.isEmpty());
    QVERIFY(counter.isEmpty());
    QCOMPARE(TestFiles::read(root + "config.xml"), deep);
}

void TestDeepFiles::ordinaryNestingStillReads()
{
    // Markup nested a few dozen levels inside a field is no reason to refuse
    // the file: the field's first text still counts.
    TestHome home;
    const QString file = home.path("dru1.xml");
    QVERIFY(TestFiles::write(file, "<drug>\n <date>Thu Dec 17 2026</date>\n <name>Aspirin" +
                                       QByteArray("<b>").repeated(60) + QByteArray("</b>").repeated(60) +
                                       "</name>\n <duration>7</duration>\n <linkedto/>\n</drug>\n"));
    Drug drug;
    onSmallStack([&] { XDrug(&drug, file).read(); });
    QCOMPARE(drug.name(), QStringLiteral("Aspirin"));
    QCOMPARE(drug.date(), QDate(2026, 12, 17));
    QCOMPARE(drug.duration(), quint16(7));
}

QTEST_GUILESS_MAIN(TestDeepFiles)
#include "tst_deepfiles.moc"
