// The making and deletion of users in the store: each one whole or not at
// all, leaving nothing of its own making in the data root when refused.

#include "fileutil.h"
#include "noreadbypass.h"
#include "testhome.h"

#include "passman.h"
#include "records/config.h"
#include "records/userstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace
{

// Builds a new PassMan on the default path and loads it on every call, so each check sees what
// load() finds at that moment rather than an object held across steps.
bool opens(const QString& user, const QString& password)
{
    PassMan pass(PassMan::defaultPath());
    pass.load();
    return pass.checkPassword(user, password);
}

bool hasEntry(const QString& user)
{
    PassMan pass(PassMan::defaultPath());
    pass.load();
    return pass.contains(user);
}

// Every file and folder of the home, with its bytes.
QMap<QString, QByteArray> everything(const TestHome& home)
{
    // Keys are paths relative to the home and values are file bytes, so two snapshots compare
    // equal only when no file was added, removed or changed.
    QMap<QString, QByteArray> files = TestFiles::tree(home.home());
    // Taken by every change of the password file, and kept.
    files.remove(".config/.nurvopass.lock");
    return files;
}

// On a mismatch QCOMPARE returns only from this void helper; the failure is still recorded, but
// the calling test carries on with its next lines.
void addUser(const QString& root, const QString& name, const QString& password)
{
    QString stored;
    QCOMPARE(UserStore(root).addUser(name, password, &stored), UserStore::Addition::Added);
}

} // namespace

class TestUserStore : public QObject
{
    Q_OBJECT

private slots:
    void addedUserIsWhole();
    void refusedAdditionLeavesNothing_data();
    void refusedAdditionLeavesNothing();
    void existingFolderIsKept_data();
    void existingFolderIsKept();
    void deletedUserGoesWhole();
    void folderThatIsALinkGoesAsALink();
    void unremovableFolderKeepsTheUser();
    void recoveryRemovesWhatKillsLeft();
};

void TestUserStore::addedUserIsWhole()
{
    TestHome home;
    const QString root = home.dataRoot();
    QString stored;
    // A name with a space comes back with an underscore in its place, and that stored form is what
    // config.xml lists, the password file holds and the folder is named.
    QCOMPARE(UserStore(root).addUser("John Smith", "letmein", &stored), UserStore::Addition::Added);
    QCOMPARE(stored, QStringLiteral("John_Smith"));
    QCOMPARE(Config(root).userList(), QStringList{"John_Smith"});
    QVERIFY(opens("John_Smith", "letmein"));
    // The root's first "config.xml", the folder with its empty index, and
    // nothing else: no hidden folder, no record, no copy.
    QCOMPARE(TestFiles::tree(root).keys(), (QStringList{"John_Smith/index", "config.xml"}));
    QCOMPARE(TestFiles::read(root + "John_Smith/index"), QByteArray());
    // The folder, its index and the password file are all expected to carry owner-only modes.
    QCOMPARE(TestFiles::mode(root + "John_Smith"), 0700);
    QCOMPARE(TestFiles::mode(root + "John_Smith/index"), 0600);
    QCOMPARE(TestFiles::mode(PassMan::defaultPath()), 0600);
}

// Refusals that come once the new folder was made under its hidden name:
// it goes again, with its index.
void TestUserStore::refusedAdditionLeavesNothing_data()
{
    // Each row names a fault the body sets up before the addition, and the Addition value the
    // refusal must return, held and compared as int.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("expected");
    QTest::newRow("name of a user of another data root")
        << "entry elsewhere" << int(UserStore::Addition::NameTakenElsewhere);
    QTest::newRow("password lock is a folder") << "lock folder" << int(UserStore::Addition::PasswordLocked);
    QTest::newRow("damaged config.xml") << "damaged config" << int(UserStore::Addition::ConfigNotChanged);
    QTest::newRow("password file cannot be read") << "password folder" << int(UserStore::Addition::PasswordNotStored);
    QTest::newRow("password file cannot be replaced")
        << "read-only settings" << int(UserStore::Addition::PasswordNotStored);
    QTest::newRow("a file at the name") << "file at name" << int(UserStore::Addition::FolderNotMade);
    QTest::newRow("name listed") << "listed" << int(UserStore::Addition::Listed);
}

void TestUserStore::refusedAdditionLeavesNothing()
{
    QFETCH(QString, fault);
    QFETCH(int, expected);
    TestHome home;
    const QString root = home.dataRoot();
    const QString settings = home.home() + "/.config";
    // One user is already in this root, so config.xml and the password file exist and hold an
    // entry before any fault is set up.
    addUser(root, "alice", "apw");
    QDir other(home.path("other"));
    QVERIFY(QDir().mkpath(other.absolutePath()));
    // The second root's user has the name about to be added only in the row where that name is
    // taken elsewhere; in every row that entry must survive the refusal.
    addUser(other.absolutePath(), fault == "entry elsewhere" ? "bob" : "dave", "elsewhere");
    if (fault == "lock folder") {
        // The lock file is expected to exist already from the earlier additions; a folder at its
        // path is what this row expects to end in PasswordLocked.
        QVERIFY(QFile::remove(PassMan::defaultPath() + ".lock"));
        QVERIFY(QDir().mkpath(PassMan::defaultPath() + ".lock"));
    } else if (fault == "damaged config") {
        QVERIFY(TestFiles::write(root + "config.xml", TestFiles::read(root + "config.xml").left(30)));
    } else if (fault == "password folder") {
        // A folder takes the password file's place, which is why the last check skips this row.
        QVERIFY(QFile::remove(PassMan::defaultPath()));
        QVERIFY(QDir().mkpath(PassMan::defaultPath()));
    } else if (fault == "file at name") {
        QVERIFY(TestFiles::write(root + "bob", "a file"));
    } else if (fault == "listed") {
        QString name = "bob";
        // The name is listed in this root's config.xml with no folder and no password entry.
        Config(root).addUser(name);
    }
    // The snapshot is taken once the fault is in place, so the later comparison measures only what
    // the addition left.
    const QMap<QString, QByteArray> before = everything(home);
    // Read and search only, so no file in the settings folder can be created, renamed or removed.
    if (fault == "read-only settings")
        QVERIFY(QFile::setPermissions(settings, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    UserStore::Addition done;
    QString stored;
    {
        // The addition runs only while modesHold lives and only after its isValid() check passes;
        // the block closes before any permission is put back.
        NoReadBypass modesHold;
        QVERIFY(modesHold.isValid());
        done = UserStore(root).addUser("bob", "bpw", &stored);
    }
    // Restored for every row, including those that never changed it.
    QVERIFY(QFile::setPermissions(settings, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QCOMPARE(int(done), expected);
    // The home must match byte for byte: no folder under the name or a hidden one, no index and no
    // changed config.xml or password file.
    QCOMPARE(everything(home), before);
    if (fault != "password folder")
        QVERIFY(opens(fault == "entry elsewhere" ? "bob" : "dave", "elsewhere"));
}

// A folder of the name that no user owns is kept with what it holds; one
// without an index gets an empty one, in the same step as the user.
void TestUserStore::existingFolderIsKept_data()
{
    QTest::addColumn<bool>("withIndex");
    QTest::newRow("with its index") << true;
    QTest::newRow("without an index") << false;
}

void TestUserStore::existingFolderIsKept()
{
    QFETCH(bool, withIndex);
    TestHome home;
    const QString root = home.dataRoot();
    QVERIFY(TestFiles::write(root + "carol/sym1.xml", "<symptom/>\n"));
    if (withIndex)
        QVERIFY(TestFiles::write(root + "carol/index", "older index"));
    addUser(root, "carol", "cpw");
    // An index already in the folder stays as it was; a missing one is expected to be made empty.
    QCOMPARE(TestFiles::read(root + "carol/index"), withIndex ? QByteArray("older index") : QByteArray());
    QCOMPARE(TestFiles::read(root + "carol/sym1.xml"), QByteArray("<symptom/>\n"));
    QCOMPARE(TestFiles::tree(root).keys(), (QStringList{"carol/index", "carol/sym1.xml", "config.xml"}));
    QVERIFY(opens("carol", "cpw"));
}

void TestUserStore::deletedUserGoesWhole()
{
    TestHome home;
    const QString root = home.dataRoot();
    addUser(root, "alice", "apw");
    addUser(root, "bob", "bpw");
    // A nested file and a dot-file, so the removal has to take subfolders and hidden entries as
    // well.
    QVERIFY(TestFiles::write(root + "bob/pictures/1700000000000.jpg", "a picture"));
    QVERIFY(TestFiles::write(root + "bob/.hidden", "kept by bob"));
    QCOMPARE(UserStore(root).removeUser("bob"), UserStore::Deletion::Deleted);
    QCOMPARE(Config(root).userList(), QStringList{"alice"});
    QVERIFY(!hasEntry("bob"));
    QVERIFY(opens("alice", "apw"));
    // Nothing of bob, under his name or a hidden one.
    QCOMPARE(TestFiles::tree(root).keys(), (QStringList{"alice/index", "config.xml"}));
    // The name can be taken again.
    addUser(root, "bob", "new");
    QVERIFY(opens("bob", "new"));
}

void TestUserStore::folderThatIsALinkGoesAsALink()
{
    TestHome home;
    const QString root = home.dataRoot();
    addUser(root, "alice", "apw");
    const QString elsewhere = home.path("elsewhere");
    QVERIFY(TestFiles::write(elsewhere + "/index", "an index"));
    QVERIFY(TestFiles::write(elsewhere + "/sym1.xml", "<symptom/>\n"));
    // The user's folder is a symbolic link to a folder outside the root, and the name is listed
    // with no password entry.
    QVERIFY(QFile::link(elsewhere, root + "dave"));
    QString name = "dave";
    Config(root).addUser(name);
    QCOMPARE(UserStore(root).removeUser("dave"), UserStore::Deletion::Deleted);
    // The link itself leaves the root, while the folder it points to keeps both of its files.
    QVERIFY(!QFileInfo(root + "dave").isSymLink());
    QCOMPARE(TestFiles::tree(root).keys(), (QStringList{"alice/index", "config.xml"}));
    QCOMPARE(TestFiles::tree(elsewhere).keys(), (QStringList{"index", "sym1.xml"}));
}

void TestUserStore::unremovableFolderKeepsTheUser()
{
    TestHome home;
    const QString root = home.dataRoot();
    addUser(root, "bob", "bpw");
    QVERIFY(TestFiles::write(root + "bob/sub/report.jpg", "picture"));
    // Read and search only on the subfolder, so its file cannot be deleted and the removal fails
    // partway down.
    QVERIFY(QFile::setPermissions(root + "bob/sub", QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const QMap<QString, QByteArray> before = everything(home);
    UserStore::Deletion done;
    {
        NoReadBypass modesHold;
        QVERIFY(modesHold.isValid());
        done = UserStore(root).removeUser("bob");
    }
    QVERIFY(QFile::setPermissions(root + "bob/sub",
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QCOMPARE(done, UserStore::Deletion::FolderNotRemovable);
    QCOMPARE(everything(home), before);
    QVERIFY(opens("bob", "bpw"));
}

// A folder moved aside whose removal a kill cut short, and a new folder
// made before a kill stopped its batch, go at the next start; a person's
// folders with names alike stay.
void TestUserStore::recoveryRemovesWhatKillsLeft()
{
    TestHome home;
    const QString root = home.dataRoot();
    addUser(root, "alice", "apw");
    // Expected by the final check: a gone folder with an eight-hex suffix goes whatever it holds,
    // and a new folder holding only its index goes; a gone folder with another suffix and a new
    // folder holding other files both stay.
    QVERIFY(TestFiles::write(root + ".bob.dovid-gone-0123abcd/sym1.xml", "<symptom/>\n"));
    QVERIFY(TestFiles::write(root + ".bob.dovid-gone-0123abcd/index", "an index"));
    QVERIFY(TestFiles::write(root + ".carol.dovid-new-89abcdef/index", ""));
    QVERIFY(TestFiles::write(root + ".dave.dovid-gone-mine/notes.txt", "mine"));
    QVERIFY(TestFiles::write(root + ".erin.dovid-new-01234567/notes.txt", "mine too"));
    QVERIFY(UserStore(root).recover());
    QCOMPARE(TestFiles::tree(root).keys(),
             (QStringList{".dave.dovid-gone-mine/notes.txt", ".erin.dovid-new-01234567/notes.txt", "alice/index",
                          "config.xml"}));
}

QTEST_GUILESS_MAIN(TestUserStore)
#include "tst_userstore.moc"
