// "disease.xml": created with the empty list, read in file order, and grown
// one link at a time, compared byte for byte with files written by hand.

#include "fileutil.h"
#include "testhome.h"

#include "search-engine/xdisease.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

namespace {

// One addFile call: the disease name as passed, whether typed or already stored, and the file path
// to file under it.
struct Link {
    QString disease;
    QString file;
};

using Links = QList<Link>;

} // namespace

// Registering the list type lets it serve as a QTest data column in linksMatchFormat_data.
Q_DECLARE_METATYPE(Links)

class TestXDisease : public QObject {
    Q_OBJECT

private slots:
    void createsEmptyList();
    void keepsExistingFile_data();
    void keepsExistingFile();
    void noFolderNoList();

    void linksMatchFormat_data();
    void linksMatchFormat();
    void listsDiseasesInFileOrder();

    void unreadableFileStays_data();
    void unreadableFileStays();
    void refusesNamesThatAreNoTags_data();
    void refusesNamesThatAreNoTags();
    void acceptsOddButValidNames_data();
    void acceptsOddButValidNames();
};

// Constructing on an existing folder that has no "disease.xml" writes the file equal to
// diseases/empty.xml and lists nothing. The folder is made first; noFolderNoList shows that a
// missing folder gets no file.
void TestXDisease::createsEmptyList()
{
    TestHome home;
    const QString folder = home.dataRoot();
    QVERIFY(QDir().mkpath(folder));
    XDisease list(folder);
    QCOMPARE(TestFiles::read(folder + "disease.xml"), TestFiles::read(TestFiles::dataPath("diseases/empty.xml")));
    QCOMPARE(list.diseases(), QStringList());
}

void TestXDisease::keepsExistingFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("a list") << TestFiles::read(TestFiles::dataPath("diseases/two-diseases.xml"));
    QTest::newRow("not XML") << QByteArray("not <xml at all");
    QTest::newRow("empty file") << QByteArray();
}

// Whatever the file holds, even text that is not XML or nothing at all, construction and reading
// the list leave its bytes unchanged.
void TestXDisease::keepsExistingFile()
{
    QFETCH(QByteArray, bytes);
    TestHome home;
    const QString path = home.dataRoot() + "disease.xml";
    QVERIFY(TestFiles::write(path, bytes));
    XDisease list(home.dataRoot());
    list.diseases();
    QCOMPARE(TestFiles::read(path), bytes);
}

void TestXDisease::noFolderNoList()
{
    // Nowhere to create the file: nothing to list, and nothing to link to.
    TestHome home;
    const QString folder = home.dataRoot() + "missing/";
    XDisease list(folder);
    QCOMPARE(list.diseases(), QStringList());
    QCOMPARE(list.addFile("flu", "/u/sym1.xml"), XDisease::Unreadable);
    // The missing folder is not created either.
    QVERIFY(!QFileInfo::exists(folder));
}

// Each row's links are added in order, and the resulting file must equal the named data file byte
// for byte.
void TestXDisease::linksMatchFormat_data()
{
    QTest::addColumn<Links>("links");
    QTest::addColumn<QString>("expected");
    // The blank in the typed name becomes an underscore in the stored tag, as storedName shows.
    QTest::newRow("first link, typed with a blank")
        << Links{{"heart attack", "/u/sym1.xml"}} << "heart-attack.xml";
    QTest::newRow("second link, stored form")
        << Links{{"heart attack", "/u/sym1.xml"}, {"heart_attack", "/u/dru2.xml"}} << "heart-attack-twice.xml";
    // The typed and the stored form of a name reach the same element, so this row and the one
    // before expect the same file.
    QTest::newRow("second link, typed form")
        << Links{{"heart attack", "/u/sym1.xml"}, {"heart attack", "/u/dru2.xml"}} << "heart-attack-twice.xml";
    // Found among all descendants: the first "file" element is taken.
    QTest::newRow("a disease named file")
        << Links{{"heart attack", "/u/sym1.xml"}, {"file", "/u/dru2.xml"}} << "file-nested.xml";
    // The fourth link repeats the second, and addFile still reports Added for it.
    QTest::newRow("several diseases, one file twice")
        << Links{{"heart attack", "/u/sym1.xml"}, {"flu", "/u/vac3.xml"}, {"flu", "/u/sym1.xml"},
                 {"flu", "/u/vac3.xml"}}
        << "two-diseases.xml";
}

void TestXDisease::linksMatchFormat()
{
    QFETCH(Links, links);
    QFETCH(QString, expected);
    TestHome home;
    const QString folder = home.dataRoot();
    QVERIFY(QDir().mkpath(folder));
    // A fresh XDisease per link, so each addFile starts from what is on disk rather than from
    // state kept in one object.
    for (const Link& link : links)
        QCOMPARE(XDisease(folder).addFile(link.disease, link.file), XDisease::Added);
    // Compared as text so that a failure prints readable XML.
    QCOMPARE(QString::fromUtf8(TestFiles::read(folder + "disease.xml")),
             QString::fromUtf8(TestFiles::read(TestFiles::dataPath("diseases/" + expected))));
}

void TestXDisease::listsDiseasesInFileOrder()
{
    TestHome home;
    const QString folder = home.dataRoot();
    QVERIFY(TestFiles::write(folder + "disease.xml", TestFiles::read(TestFiles::dataPath("diseases/two-diseases.xml"))));
    // Diseases come back in the order their elements appear in the file.
    QCOMPARE(XDisease(folder).diseases(), (QStringList{"heart_attack", "flu"}));

    // Only the root's own children are diseases, not a disease nested in a
    // "file" element.
    QVERIFY(TestFiles::write(folder + "disease.xml", TestFiles::read(TestFiles::dataPath("diseases/file-nested.xml"))));
    QCOMPARE(XDisease(folder).diseases(), QStringList{"heart_attack"});
}

// Each row is bytes that cannot be parsed as a single well-formed document.
void TestXDisease::unreadableFileStays_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("cut off") << QByteArray("<diseases>\n <heart_attack>\n  <file>/u/sym1.xml</file>\n");
    QTest::newRow("two roots") << QByteArray("<diseases/>\n<diseases/>\n");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("binary") << QByteArray("\x00\x01\xff\xfe", 4);
}

// An unreadable list reads as empty, and addFile reports Unreadable instead of replacing the file
// with a new list.
void TestXDisease::unreadableFileStays()
{
    QFETCH(QByteArray, bytes);
    TestHome home;
    const QString path = home.dataRoot() + "disease.xml";
    QVERIFY(TestFiles::write(path, bytes));
    XDisease list(home.dataRoot());
    QCOMPARE(list.diseases(), QStringList());
    QCOMPARE(list.addFile("flu", "/u/sym1.xml"), XDisease::Unreadable);
    QCOMPARE(TestFiles::read(path), bytes);
}

// Names that cannot become an element name even after blanks turn into underscores: empty, a
// leading digit or hyphen, punctuation not allowed in names, whitespace other than a blank, or a
// control character.
void TestXDisease::refusesNamesThatAreNoTags_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << "";
    QTest::newRow("leading digit") << "2019 flu";
    QTest::newRow("apostrophe") << "Crohn's disease";
    QTest::newRow("parenthesis") << "flu (mild)";
    QTest::newRow("less-than") << "a<b";
    QTest::newRow("ampersand") << "R&D";
    QTest::newRow("slash") << "flu/cold";
    QTest::newRow("quote") << "\"flu\"";
    QTest::newRow("equals") << "a=b";
    QTest::newRow("tab") << "a\tb";
    QTest::newRow("newline") << "a\nb";
    QTest::newRow("control character") << QString("a") + QChar(1);
    QTest::newRow("leading hyphen") << "-flu";
}

void TestXDisease::refusesNamesThatAreNoTags()
{
    QFETCH(QString, name);
    TestHome home;
    const QString folder = home.dataRoot();
    const QString path = folder + "disease.xml";
    QVERIFY(TestFiles::write(path, TestFiles::read(TestFiles::dataPath("diseases/heart-attack.xml"))));
    const QByteArray before = TestFiles::read(path);
    // isValidName and addFile must agree: the refusal comes back as InvalidName, and the file
    // keeps its bytes.
    QVERIFY(!XDisease::isValidName(name));
    QCOMPARE(XDisease(folder).addFile(name, "/u/dru2.xml"), XDisease::InvalidName);
    QCOMPARE(TestFiles::read(path), before);
}

void TestXDisease::acceptsOddButValidNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stored");
    // Links the file holds under the disease before one more is added; more
    // than fit in a file that needs no check of its depth.
    QTest::addColumn<int>("links");
    QTest::newRow("underscore first") << "_flu" << "_flu" << 0;
    QTest::newRow("digits, dots and hyphens") << "type 2.1-b" << "type_2.1-b" << 0;
    QTest::newRow("non-ASCII letters") << "grippe aviaire été" << "grippe_aviaire_été" << 0;
    QTest::newRow("two blanks") << "a  b" << "a__b" << 0;
    // A lone blank becomes "_", which is a valid name on its own.
    QTest::newRow("a blank alone") << " " << "_" << 0;
    // A colon makes a prefixed name, whose prefix no namespace declares.
    QTest::newRow("prefixed name") << "Type:b" << "Type:b" << 0;
    QTest::newRow("prefixed name, 300 links") << "Type:b" << "Type:b" << 300;
}

// With links above zero, the disease element already exists with that many links, so the new link
// must be appended after them. With zero links, the element is created in a fresh file.
void TestXDisease::acceptsOddButValidNames()
{
    QFETCH(QString, name);
    QFETCH(QString, stored);
    QFETCH(int, links);
    TestHome home;
    const QString folder = home.dataRoot();
    QVERIFY(QDir().mkpath(folder));
    const QByteArray tag = stored.toUtf8();
    QByteArray lines;
    for (int i = 1; i <= links; ++i)
        lines += "  <file>/u/dru" + QByteArray::number(i) + ".xml</file>\n";
    if (links > 0) {
        QVERIFY(TestFiles::write(folder + "disease.xml", "<diseases>\n <" + tag + ">\n" + lines + " </" + tag + ">\n</diseases>\n"));
        // The prewritten file must first be readable under the stored name, or the append below
        // would be tested against a list that was never read.
        QCOMPARE(XDisease(folder).diseases(), QStringList{stored});
    }
    QVERIFY(XDisease::isValidName(name));
    // For example, "type 2.1-b" is stored as "type_2.1-b": only the blank changes.
    QCOMPARE(XDisease::storedName(name), stored);
    QCOMPARE(XDisease(folder).addFile(name, "/u/sym1.xml"), XDisease::Added);
    const QByteArray expected =
        "<diseases>\n <" + tag + ">\n" + lines + "  <file>/u/sym1.xml</file>\n </" + tag + ">\n</diseases>\n";
    QCOMPARE(TestFiles::read(folder + "disease.xml"), expected);
    QCOMPARE(XDisease(folder).diseases(), QStringList{stored});
}

QTEST_GUILESS_MAIN(TestXDisease)
#include "tst_xdisease.moc"
