/*
 * Checks how IdGen turns a user folder into a new item file path. It takes the counter of the
 * requested kind from config.xml in the data root, steps it, skips numbers whose file already
 * exists in the folder, stores the new number and returns the folder plus prefix, number and
 * ".xml". Each test builds a new TestHome in init() and drops it in cleanup(), and the helpers
 * build every path under its data root. The last test checks the static name filter, which accepts
 * exactly the names generate() produces.
 */
#include <QTest>

#include "filesizelimit.h"
#include "fileutil.h"
#include "records/config.h"
#include "records/idgen.h"
#include "testhome.h"

// New item file paths from the per-kind counters of the data root.
class TestIdGen : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void createsDefaultConfig();
    void firstNumbers_data();
    void firstNumbers();
    void countersAreSharedByUsers();
    void counterArithmetic_data();
    void counterArithmetic();
    void refusals_data();
    void refusals();
    void takenNumbersAreSkipped_data();
    void takenNumbersAreSkipped();
    void itemFileNames_data();
    void itemFileNames();

private:
    // root() + name only forms a path inside the data root when dataRoot() ends with a separator;
    // IdGen adds the '/' before the prefix itself.
    QString root() const { return m_home->dataRoot(); }
    QString folder(const QString& user) const
    {
        // mkpath also succeeds on a folder that already exists, so calling folder() twice for one
        // user does no harm.
        QDir().mkpath(root() + user);
        return root() + user;
    }
    // One config.xml for the whole data root holds the counters of every kind for all user
    // folders, as countersAreSharedByUsers shows.
    QString configFile() const { return root() + "config.xml"; }
    QScopedPointer<TestHome> m_home;
};

void TestIdGen::init()
{
    // Qt runs init() before each test function and each data row, so counters and item files never
    // carry over from one row to the next.
    m_home.reset(new TestHome);
    QVERIFY(m_home->isValid());
}

void TestIdGen::cleanup()
{
    m_home.reset();
}

void TestIdGen::createsDefaultConfig()
{
    // Constructing IdGen with no generate() call is enough to write config.xml, and its bytes must
    // equal the default file exactly.
    IdGen ids(folder("Jane"));
    QCOMPARE(TestFiles::read(configFile()), TestFiles::read(TestFiles::dataPath("records/config-default.xml")));
}

void TestIdGen::firstNumbers_data()
{
    // The kind numbers 0 to 7 are cast straight to IdGen::FileKind, so these rows fix the enum
    // order as well as each kind's three-letter prefix and counter element name.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("counter");

    QTest::newRow("0 appointment") << 0 << "/app"
                                   << "appointment";
    QTest::newRow("1 symptom") << 1 << "/sym"
                               << "symptom";
    QTest::newRow("2 allergen") << 2 << "/all"
                                << "allergen";
    QTest::newRow("3 drug") << 3 << "/dru"
                            << "drug";
    QTest::newRow("4 investigation") << 4 << "/inv"
                                     << "investigation";
    QTest::newRow("5 surgery") << 5 << "/sur"
                               << "surgery";
    QTest::newRow("6 vaccine") << 6 << "/vac"
                               << "vaccine";
    QTest::newRow("7 family history") << 7 << "/fam"
                                      << "familyhistory";
}

void TestIdGen::firstNumbers()
{
    QFETCH(int, kind);
    QFETCH(QString, prefix);
    QFETCH(QString, counter);

    const QString user = folder("Jane_Doe");
    IdGen ids(user);
    // Starting from the default counter 0, the first number handed out is 1, for example
    // Jane_Doe/app1.xml for kind 0.
    QCOMPARE(ids.generate(IdGen::FileKind(kind)), user + prefix + "1.xml");
    Config config(root());
    // The counter is already stored while ids is still alive, so generate() writes config.xml at
    // once.
    QCOMPARE(config.getId(counter), QStringLiteral("1"));
    QCOMPARE(ids.generate(IdGen::FileKind(kind)), user + prefix + "2.xml");
    // The same Config object now reports 2, so getId() must see what generate() stored after the
    // Config was built.
    QCOMPARE(config.getId(counter), QStringLiteral("2"));

    // The other seven counters did not move.
    QByteArray expected = TestFiles::read(TestFiles::dataPath("records/config-default.xml"));
    // This assumes every counter in the default file is written as <name>0<. Only the tested
    // counter becomes 2, so a byte change anywhere else fails the comparison.
    expected.replace(("<" + counter + ">0<").toUtf8(), ("<" + counter + ">2<").toUtf8());
    QCOMPARE(TestFiles::read(configFile()), expected);
}

void TestIdGen::countersAreSharedByUsers()
{
    // Ann and Bob take symptom numbers 1, 2 and 3 in turn from one counter, and a temporary IdGen
    // for Ann continues at 3. Vaccine and family history each still start at 1.
    const QString ann = folder("Ann");
    const QString bob = folder("Bob");
    IdGen annIds(ann);
    IdGen bobIds(bob);
    QCOMPARE(annIds.generate(IdGen::Symptom), ann + "/sym1.xml");
    QCOMPARE(bobIds.generate(IdGen::Symptom), bob + "/sym2.xml");
    QCOMPARE(IdGen(ann).generate(IdGen::Symptom), ann + "/sym3.xml");
    QCOMPARE(bobIds.generate(IdGen::Vaccine), bob + "/vac1.xml");
    QCOMPARE(annIds.generate(IdGen::FamilyHistory), ann + "/fam1.xml");
    QCOMPARE(Config(root()).getId("symptom"), QStringLiteral("3"));
}

void TestIdGen::counterArithmetic_data()
{
    // The stored text is read as a whole. Letters, trailing letters and a minus sign all give next
    // number 1, the same as 0 does. The step wraps at 65536: 65535 + 1 gives 0, and 70000 + 1 -
    // 65536 gives 4465.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("next");

    QTest::newRow("zero") << "0"
                          << "1";
    QTest::newRow("41") << "41"
                        << "42";
    QTest::newRow("letters") << "abc"
                             << "1";
    QTest::newRow("digits then letters") << "12x"
                                         << "1";
    QTest::newRow("negative") << "-1"
                              << "1";
    QTest::newRow("last number") << "65534"
                                 << "65535";
    QTest::newRow("wraps to 0") << "65535"
                                << "0";
    QTest::newRow("above 16 bits") << "70000"
                                   << "4465";
}

void TestIdGen::counterArithmetic()
{
    QFETCH(QString, stored);
    QFETCH(QString, next);

    const QString user = folder("Jane");
    // The first check confirms that setId stores odd text exactly as given, so the next IdGen
    // starts from that text.
    Config(root()).setId("drug", stored);
    QCOMPARE(Config(root()).getId("drug"), stored);
    // A temporary IdGen is enough here, and the returned name and the stored counter must show the
    // same number.
    QCOMPARE(IdGen(user).generate(IdGen::Drug), user + "/dru" + next + ".xml");
    QCOMPARE(Config(root()).getId("drug"), next);
}

namespace
{
// Item files (empty) for the numbers first to last - 1 of a prefix.
void takeNumbers(const QString& prefix, int first, int last)
{
    // Only the existence of each file matters for these numbers, so the files stay empty. A range
    // of 0 to 65536 creates one file for every possible number.
    for (int n = first; n < last; ++n) {
        QFile file(prefix + QString::number(n) + ".xml");
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
}
} // namespace

void TestIdGen::refusals_data()
{
    // refusals() matches each setup by its string. "unwritable" is not prepared here; it is
    // handled later with a file size limit.
    QTest::addColumn<QString>("setup");
    QTest::newRow("config.xml not well-formed") << "unparsable";
    QTest::newRow("config.xml unreadable") << "unreadable";
    QTest::newRow("counter element missing") << "no counter";
    QTest::newRow("counter without text") << "no text";
    QTest::newRow("config.xml cannot be written") << "unwritable";
    QTest::newRow("kind out of range") << "bad kind";
    QTest::newRow("every number's file exists") << "every number taken";
}

void TestIdGen::refusals()
{
    QFETCH(QString, setup);

    const QString user = folder("Jane");
    IdGen::FileKind kind = IdGen::Symptom;
    // The setup runs before IdGen is built. For the refusal to happen, the constructor must leave
    // an existing config.xml as it is, even a broken one or a folder in its place.
    if (setup == "unparsable")
        QVERIFY(TestFiles::write(configFile(), "<config><id><symptom>3</symptom></id>"));
    else if (setup == "unreadable")
        QVERIFY(QDir().mkpath(configFile()));
    else if (setup == "no counter")
        QVERIFY(TestFiles::write(configFile(), "<config><id><drug>3</drug></id><users/></config>"));
    else if (setup == "no text")
        QVERIFY(TestFiles::write(configFile(), "<config><id><symptom></symptom></id><users/></config>"));
    else if (setup == "every number taken")
        takeNumbers(user + "/sym", 0, 65536);
    else if (setup == "bad kind")
        kind = IdGen::FileKind(8);

    IdGen ids(user);
    // before is read after the constructor has run, so the comparison covers only what generate()
    // does.
    const QByteArray before = TestFiles::read(configFile());
    const QStringList filesBefore = QDir(user).entryList(QDir::Files);
    // This applies only to the unwritable row. The limit starts after config.xml exists and lasts
    // to the end of the test, so storing the counter cannot fit.
    QScopedPointer<FileSizeLimit> limit(setup == "unwritable" ? new FileSizeLimit(8) : nullptr);
    // A refusal returns an empty string and leaves config.xml and the folder's file list exactly
    // as they were.
    QCOMPARE(ids.generate(kind), QString());
    QCOMPARE(TestFiles::read(configFile()), before);
    QCOMPARE(QDir(user).entryList(QDir::Files), filesBefore);
    // Asking again changes nothing either: a refusal is not a step of the counter.
    QCOMPARE(ids.generate(kind), QString());
    QCOMPARE(TestFiles::read(configFile()), before);
}

void TestIdGen::takenNumbersAreSkipped_data()
{
    QTest::addColumn<QString>("stored");
    // Item files exist for the numbers of [from, to) and [from2, to2).
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    // A range of 0 to 0 leaves the second range empty.
    QTest::addColumn<int>("from2");
    QTest::addColumn<int>("to2");
    QTest::addColumn<QString>("next");

    // With stored 0, number 1 is taken by sym1.xml, so 2 is handed out and stored.
    QTest::newRow("next number's file exists") << "0" << 1 << 2 << 0 << 0 << "2";
    QTest::newRow("recreated config.xml") << "0" << 1 << 40 << 0 << 0 << "40";
    // Files 1 to 4 and 6 to 8 exist, so the first free number after 0 is 5, not 9.
    QTest::newRow("a gap is taken") << "0" << 1 << 5 << 6 << 9 << "5";
    // 65535 steps to 0, and 0, 1 and 2 are taken, which gives 3.
    QTest::newRow("wrapped onto an existing file") << "65535" << 0 << 3 << 0 << 0 << "3";
    // 65001 through 65535 are taken, so the search wraps around and stops at 0.
    QTest::newRow("taken up to the last number") << "65000" << 65001 << 65536 << 0 << 0 << "0";
    // Every number except 7 has a file. The search goes all the way round and comes back to the
    // stored number itself, so the counter stays at 7.
    QTest::newRow("only the counter's own number is free") << "7" << 8 << 65536 << 0 << 7 << "7";
}

void TestIdGen::takenNumbersAreSkipped()
{
    QFETCH(QString, stored);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, from2);
    QFETCH(int, to2);
    QFETCH(QString, next);

    const QString user = folder("Jane");
    Config(root()).setId("symptom", stored);
    takeNumbers(user + "/sym", from, to);
    takeNumbers(user + "/sym", from2, to2);
    const QStringList files = QDir(user).entryList(QDir::Files);

    QCOMPARE(IdGen(user).generate(IdGen::Symptom), user + "/sym" + next + ".xml");
    QCOMPARE(Config(root()).getId("symptom"), next);
    // generate() only names the file and creates none, so the listing before and after must match.
    QCOMPARE(QDir(user).entryList(QDir::Files), files);
}

void TestIdGen::itemFileNames_data()
{
    // An accepted name is a lowercase kind prefix, then a number from 0 to 65535 in ASCII digits
    // with no sign or blank, then a lowercase .xml, with nothing before or after.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("item");
    // Each kind's prefix, and the whole range of a 16-bit counter.
    QTest::newRow("appointment") << "app1.xml" << true;
    QTest::newRow("symptom") << "sym12.xml" << true;
    QTest::newRow("allergen") << "all3.xml" << true;
    QTest::newRow("drug") << "dru40.xml" << true;
    QTest::newRow("investigation") << "inv7.xml" << true;
    QTest::newRow("surgery") << "sur9.xml" << true;
    QTest::newRow("vaccine") << "vac100.xml" << true;
    QTest::newRow("family history") << "fam5.xml" << true;
    QTest::newRow("number after the counter wrapped") << "sym0.xml" << true;
    QTest::newRow("highest number") << "sym65535.xml" << true;

    // 65536 has as many digits as 65535 yet is refused, so the check compares the value, not the
    // digit count. Larger values are refused as well.
    QTest::newRow("past the counter's range") << "sym65536.xml" << false;
    QTest::newRow("far past the counter's range") << "sym4294967297.xml" << false;
    // sym0.xml is accepted, but a zero in front of other digits is not, since generate() never
    // writes one.
    QTest::newRow("leading zero") << "sym01.xml" << false;
    QTest::newRow("no number") << "sym.xml" << false;
    QTest::newRow("not a kind") << "img1.xml" << false;
    QTest::newRow("kind's whole name") << "symptom1.xml" << false;
    QTest::newRow("capital prefix") << "Sym1.xml" << false;
    QTest::newRow("capital suffix") << "sym1.XML" << false;
    QTest::newRow("a copy beside an item") << "sym1.xml.bak" << false;
    QTest::newRow("a save's hidden copy") << ".sym1.xml.dovid-save-0123abcd" << false;
    QTest::newRow("letter before the prefix") << "asym1.xml" << false;
    QTest::newRow("letter in the number") << "sym1a.xml" << false;
    QTest::newRow("sign") << "sym+1.xml" << false;
    QTest::newRow("blank") << "sym 1.xml" << false;
    QTest::newRow("digits that are not ASCII") << QString::fromUtf8("sym\xd9\xa1.xml") << false;
    // Only a bare file name passes; a path with a folder is refused even when its last part would
    // pass.
    QTest::newRow("with a folder") << "alice/sym1.xml" << false;
    QTest::newRow("index") << "index" << false;
    QTest::newRow("data root's configuration") << "config.xml" << false;
    QTest::newRow("disease list") << "disease.xml" << false;
    QTest::newRow("empty") << "" << false;
}

// The names generate() gives item files, and only those.
void TestIdGen::itemFileNames()
{
    QFETCH(QString, name);
    QFETCH(bool, item);
    QCOMPARE(IdGen::isItemFileName(name), item);
}

QTEST_GUILESS_MAIN(TestIdGen)
#include "tst_idgen.moc"
