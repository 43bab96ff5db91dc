/*
 * Tests Config against the "config.xml" in a fresh data root for each test. Each test builds a
 * Config on that root, changes it through addUser, removeUser and setId, then checks the exact
 * file bytes against the golden default document or literal text, and reads the users and counters
 * back. The tests expect several things: no Config keeps a copy of the document; a file that does
 * not parse, or lacks `id` or `users`, is never changed; a save that fails under FileSizeLimit
 * leaves the old file whole.
 */
#include <QTest>

#include "filesizelimit.h"
#include "fileutil.h"
#include "records/config.h"
#include "testhome.h"

// The data root's "config.xml": the default document, the user list, the
// counters, and files that are broken or cannot be written.
class TestConfig : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void defaultDocument();
    void missingRootWritesNothing();
    void existingFileIsKept_data();
    void existingFileIsKept();
    void unparsableFileTakesNoChanges();
    void foreignDocumentHasNoUsersOrCounters();
    void addUserStoresBlanksAsUnderscores();
    void addUserTwiceAddsNothing();
    void usersKeepTheirOrder();
    void userNames_data();
    void userNames();
    void removeUser();
    void counters();
    void setIdOnCounterWithoutText();
    void nothingIsCached();
    void damagedThenRepairedIsReadAnew();
    void controlInAnAttributeNameStaysReadable();
    void failedSaveKeepsTheFile();
    void readable_data();
    void readable();

private:
    // dataRoot() ends in a slash, since the name is appended with none between.
    QString file() const { return m_home->dataRoot() + "config.xml"; }
    QByteArray bytes() const { return TestFiles::read(file()); }
    // The reference bytes of the default document; defaultDocument checks they are non-empty, so
    // an empty read cannot pass a comparison.
    static QByteArray golden() { return TestFiles::read(TestFiles::dataPath("records/config-default.xml")); }
    // Made anew in init() and dropped in cleanup(), so no file of one test is seen by the next.
    QScopedPointer<TestHome> m_home;
};

void TestConfig::init()
{
    m_home.reset(new TestHome);
    QVERIFY(m_home->isValid());
    // Config writes nothing under a root that does not exist (see missingRootWritesNothing), so
    // the root must exist before any test builds one.
    QVERIFY(QDir().mkpath(m_home->dataRoot()));
}

void TestConfig::cleanup()
{
    m_home.reset();
}

void TestConfig::defaultDocument()
{
    // The constructor alone, on a root without the file, writes the golden bytes.
    Config config(m_home->dataRoot());
    QVERIFY(!golden().isEmpty());
    QCOMPARE(bytes(), golden());
    QVERIFY(config.userList().isEmpty());
    // Every one of these eight kinds starts at "0".
    for (const char* tag :
         {"symptom", "appointment", "allergen", "drug", "investigation", "surgery", "vaccine", "familyhistory"})
        QCOMPARE(config.getId(tag), QStringLiteral("0"));
    // Container names such as "id" and "users", and a plural kind, are not counters: getId gives a
    // null QString for them.
    QCOMPARE(config.getId("id"), QString());
    QCOMPARE(config.getId("users"), QString());
    QCOMPARE(config.getId("appointments"), QString());
}

void TestConfig::missingRootWritesNothing()
{
    // Never created; the constructor must not create it either.
    const QString root = m_home->path("nowhere/");
    Config config(root);
    QVERIFY(!QFileInfo::exists(root));
    QVERIFY(config.userList().isEmpty());
    QCOMPARE(config.getId("symptom"), QString());
}

void TestConfig::existingFileIsKept_data()
{
    QTest::addColumn<QByteArray>("content");
    // No row may be written over by the constructor, whether it is empty, broken, foreign or
    // valid.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not well-formed") << QByteArray("<config><id><symptom>4</symptom>");
    QTest::newRow("another document") << QByteArray("<other>\n <x/>\n</other>\n");
    QTest::newRow("with users") << QByteArray("<config><id><symptom>7</symptom></id><users><Ann>/r/Ann/</Ann></users>"
                                              "</config>");
}

void TestConfig::existingFileIsKept()
{
    QFETCH(QByteArray, content);
    QVERIFY(TestFiles::write(file(), content));
    Config config(m_home->dataRoot());
    QCOMPARE(bytes(), content);
}

void TestConfig::unparsableFileTakesNoChanges()
{
    // Cut off inside `users`. Reads find nothing, and no change touches the file or the name
    // passed in.
    const QByteArray broken("<config>\n <id>\n  <symptom>4</symptom>\n </id>\n <users>\n");
    QVERIFY(TestFiles::write(file(), broken));
    Config config(m_home->dataRoot());
    QVERIFY(config.userList().isEmpty());
    QCOMPARE(config.getId("symptom"), QString());

    config.setId("symptom", "5");
    QString name = "Jane Doe";
    config.addUser(name);
    QCOMPARE(name, QStringLiteral("Jane Doe"));
    config.removeUser("Jane_Doe");
    QCOMPARE(bytes(), broken);
}

void TestConfig::foreignDocumentHasNoUsersOrCounters()
{
    // Well-formed, but without `id` or `users`: there is nothing to find or
    // change, and the file is written back as it was.
    const QByteArray foreign("<settings>\n <user>Ann</user>\n <symptom>4</symptom>\n</settings>\n");
    QVERIFY(TestFiles::write(file(), foreign));
    Config config(m_home->dataRoot());
    QString name = "Ann";
    config.addUser(name);
    config.setId("symptom", "5");
    // An element named "user" outside `users` is not a user and is not removed.
    config.removeUser("user");
    QVERIFY(config.userList().isEmpty());
    QCOMPARE(config.getId("symptom"), QString());
    QCOMPARE(bytes(), foreign);
}

void TestConfig::addUserStoresBlanksAsUnderscores()
{
    Config config(m_home->dataRoot());
    QString name = "Jane  Doe M";
    config.addUser(name);
    // addUser rewrites its argument in place, one underscore per blank: "Jane  Doe M" becomes
    // "Jane__Doe_M".
    QCOMPARE(name, QStringLiteral("Jane__Doe_M"));
    QCOMPARE(config.userList(), QStringList{"Jane__Doe_M"});

    QByteArray expected = golden();
    // The empty `users` element opens to hold one child. Its text is the data root plus the name
    // plus a slash; for a root "/h/" that is "/h/Jane__Doe_M/".
    expected.replace(" <users/>\n", " <users>\n  <Jane__Doe_M>" + m_home->dataRoot().toUtf8() +
                                        "Jane__Doe_M/</Jane__Doe_M>\n </users>\n");
    QCOMPARE(bytes(), expected);
}

void TestConfig::addUserTwiceAddsNothing()
{
    Config config(m_home->dataRoot());
    QString first = "Ann";
    config.addUser(first);
    // A snapshot after the first add; the second add must change neither the file nor the name.
    const QByteArray once = bytes();
    QString again = "Ann";
    config.addUser(again);
    QCOMPARE(again, QStringLiteral("Ann"));
    QCOMPARE(bytes(), once);
    QCOMPARE(config.userList(), QStringList{"Ann"});
}

void TestConfig::usersKeepTheirOrder()
{
    Config config(m_home->dataRoot());
    for (QString name : {"Zed", "Ann", "Mo Li"})
        config.addUser(name);
    // Users are listed in the order they were added, not sorted.
    QCOMPARE(config.userList(), QStringList({"Zed", "Ann", "Mo_Li"}));
}

void TestConfig::userNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");

    // Valid names may begin with a blank (stored as "_Ann"), an underscore or a non-ASCII letter.
    // Digits, dots and dashes are allowed only after the first character. XML specials, quotes,
    // and tabs or line feeds are rejected.
    QTest::newRow("plain") << "Ann" << true;
    QTest::newRow("blanks") << "Jane Doe" << true;
    QTest::newRow("leading blank") << " Ann" << true;
    QTest::newRow("underscore first") << "_x" << true;
    QTest::newRow("digits after") << "user2" << true;
    QTest::newRow("dot and dash") << "ann.b-c" << true;
    QTest::newRow("non-ASCII letters") << QString::fromUtf8("Zoë Ørsted") << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("digit first") << "2pac" << false;
    QTest::newRow("dash first") << "-x" << false;
    QTest::newRow("ampersand") << "Tom & Jerry" << false;
    QTest::newRow("slash") << "a/b" << false;
    QTest::newRow("angle") << "a<b" << false;
    QTest::newRow("closing tag") << "a/><b" << false;
    QTest::newRow("quote") << "O\"Neil" << false;
    QTest::newRow("apostrophe") << "O'Neil" << false;
    QTest::newRow("equals") << "a=b" << false;
    QTest::newRow("tab") << "a\tb" << false;
    QTest::newRow("line feed") << "a\nb" << false;
}

void TestConfig::userNames()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);

    // The static check must agree with what addUser accepts.
    QCOMPARE(Config::isValidUserName(name), valid);
    Config config(m_home->dataRoot());
    const QByteArray before = bytes();
    QString given = name;
    config.addUser(given);
    if (!valid) {
        // A rejected name is handed back unchanged, and nothing is written.
        QCOMPARE(given, name);
        QCOMPARE(bytes(), before);
        return;
    }
    QString stored = name;
    stored.replace(' ', '_');
    QCOMPARE(given, stored);
    // The file still parses: the counters and the new user can be read back.
    QCOMPARE(config.userList(), QStringList{stored});
    // A counter read after the add proves the saved file still parses.
    QCOMPARE(config.getId("drug"), QStringLiteral("0"));
}

void TestConfig::removeUser()
{
    Config config(m_home->dataRoot());
    for (QString name : {"Jane Doe", "Bob"})
        config.addUser(name);
    const QByteArray both = bytes();

    // Not listed, so not listed afterwards either.
    QVERIFY(config.removeUser("Nobody"));
    QCOMPARE(bytes(), both);
    // No blank replacement here: only the stored form matches.
    QVERIFY(config.removeUser("Jane Doe"));
    QCOMPARE(bytes(), both);

    // A file that cannot be saved still lists the user.
    {
        // The limit lasts only inside the braces. The save fails, removeUser returns false, and
        // Bob stays listed.
        FileSizeLimit limit(16);
        QVERIFY(!config.removeUser("Bob"));
    }
    QCOMPARE(bytes(), both);

    QVERIFY(config.removeUser("Jane_Doe"));
    QCOMPARE(config.userList(), QStringList{"Bob"});
    config.removeUser("Bob");
    QVERIFY(config.userList().isEmpty());
    // With both users gone, `users` returns to its empty form and the file matches the golden
    // bytes again.
    QCOMPARE(bytes(), golden());
}

void TestConfig::counters()
{
    Config config(m_home->dataRoot());
    config.setId("drug", "5");
    QCOMPARE(config.getId("drug"), QStringLiteral("5"));
    QByteArray expected = golden();
    // Only that counter's text changes.
    expected.replace("<drug>0</drug>", "<drug>5</drug>");
    QCOMPARE(bytes(), expected);

    // An unknown kind is neither added nor written.
    config.setId("nosuchkind", "9");
    QCOMPARE(bytes(), expected);
    QCOMPARE(config.getId("nosuchkind"), QString());
}

void TestConfig::setIdOnCounterWithoutText()
{
    // `drug` has no text, so setId leaves it empty, while `vaccine` takes the new value. The save
    // rewrites the whole one-line document with one-space indents and a final newline.
    QVERIFY(TestFiles::write(file(), "<config><id><drug/><vaccine>3</vaccine></id><users/></config>"));
    Config config(m_home->dataRoot());
    config.setId("drug", "4");
    config.setId("vaccine", "4");
    QCOMPARE(config.getId("drug"), QString());
    QCOMPARE(config.getId("vaccine"), QStringLiteral("4"));
    QCOMPARE(bytes(), QByteArray("<config>\n <id>\n  <drug/>\n  <vaccine>4</vaccine>\n </id>\n <users/>\n</config>\n"));
}

void TestConfig::nothingIsCached()
{
    // Two Configs on one root each see the other's writes at once, so neither reads from a cached
    // document.
    Config first(m_home->dataRoot());
    Config second(m_home->dataRoot());
    QString name = "Ann";
    first.addUser(name);
    QCOMPARE(second.userList(), QStringList{"Ann"});
    second.setId("symptom", "12");
    QCOMPARE(first.getId("symptom"), QStringLiteral("12"));
    second.removeUser("Ann");
    QVERIFY(first.userList().isEmpty());
}

void TestConfig::damagedThenRepairedIsReadAnew()
{
    // The same size both ways: only the last byte tells them apart.
    const QByteArray repaired("<config>\n <id>\n  <symptom>4</symptom>\n </id>\n <users>\n  <Ann>/r/Ann/</Ann>\n"
                              " </users>\n</config>");
    // Replacing the closing '>' with a blank keeps the size. The reads must therefore follow the
    // bytes themselves, switching between nothing and Ann as the file is swapped.
    QByteArray damaged = repaired;
    damaged.back() = ' ';
    QVERIFY(TestFiles::write(file(), damaged));
    Config config(m_home->dataRoot());
    QVERIFY(config.userList().isEmpty());
    QCOMPARE(config.getId("symptom"), QString());

    QVERIFY(TestFiles::write(file(), repaired));
    QCOMPARE(config.userList(), QStringList{"Ann"});
    QCOMPARE(config.getId("symptom"), QStringLiteral("4"));

    QVERIFY(TestFiles::write(file(), damaged));
    QVERIFY(config.userList().isEmpty());
    QVERIFY(TestFiles::write(file(), repaired));
    QCOMPARE(config.getId("symptom"), QStringLiteral("4"));
}

void TestConfig::controlInAnAttributeNameStaysReadable()
{
    // The reader takes a control inside an attribute name; dropped on the
    // way out, it would leave two attributes of one name, which no reader
    // takes.
    const QByteArray content("<config>\n <id>\n  <symptom>4</symptom>\n </id>\n <users a=\"1\" a\x0b=\"2\">\n"
                             "  <Ann>/r/Ann/</Ann>\n </users>\n</config>\n");
    QVERIFY(TestFiles::write(file(), content));
    Config config(m_home->dataRoot());
    QString name = "Bob";
    config.addUser(name);
    // Ann is read back and Bob is added, so the save after addUser left a file that parses again.
    QCOMPARE(config.userList(), (QStringList{"Ann", "Bob"}));
    config.setId("symptom", "5");
    QCOMPARE(config.getId("symptom"), QStringLiteral("5"));
}

void TestConfig::failedSaveKeepsTheFile()
{
    Config config(m_home->dataRoot());
    const QByteArray before = bytes();
    {
        // A limit of the current size fails any save that makes the file longer. Both the new user
        // and the longer counter value do, so neither lands, and the counter stays "0".
        FileSizeLimit limit(before.size());
        QString name = "Someone With A Long Name";
        config.addUser(name);
        config.setId("symptom", "123456");
    }
    QCOMPARE(bytes(), before);
    QVERIFY(config.userList().isEmpty());
    QCOMPARE(config.getId("symptom"), QStringLiteral("0"));
}

void TestConfig::readable_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QStringList>("users");
    // Only the three unreadable rows report false. Each row also checks that its content is left
    // byte for byte.
    QTest::newRow("no users") << QByteArray("<config><id/><users/></config>") << true << QStringList();
    QTest::newRow("one user") << QByteArray("<config><id/><users><bob>/r/bob/</bob></users></config>") << true
                              << QStringList{"bob"};
    QTest::newRow("cut off") << QByteArray("<config><id/><users><bob>/r/b") << false << QStringList();
    QTest::newRow("empty file") << QByteArray() << false << QStringList();
    QTest::newRow("not XML") << QByteArray("<<garbage") << false << QStringList();
}

// An empty user list means "no user" only when the file could be read.
void TestConfig::readable()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, readable);
    QFETCH(QStringList, users);
    QVERIFY(TestFiles::write(file(), content));
    // Const: isReadable() and userList() are callable on a const Config.
    const Config config(m_home->dataRoot());
    QCOMPARE(config.isReadable(), readable);
    QCOMPARE(config.userList(), users);
    QCOMPARE(bytes(), content);
}

// Builds main() on a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestConfig)
#include "tst_config.moc"
