/*
 * Tests the new-user dialog and the user-list dialog by running each modal dialog through
 * DialogDriver's run. Each test fills in fields, clicks or presses keys inside the run callback,
 * and then checks four things: what came out of the dialog's signal, where the caller's lent QDir
 * ended up, what lies on disk under the TestHome, and what the shared password file holds.
 * runNewUser is the common path for creating users, and watch records the signal together with the
 * lent folder's path at that moment. checkRefused holds the common shape of a refused creation.
 * listedUsers, configListing and contents read or write the data root without going through the
 * program's own config code.
 */
#include "newuserdialog.h"
#include "passman.h"
#include "userlistdialog.h"

#include "dialogdriver.h"
#include "fileutil.h"
#include "markuppath.h"
#include "noreadbypass.h"
#include "testhome.h"

#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <QTest>

#include <sys/stat.h>

using namespace DialogDriver;

namespace
{

// The only message emptyFields accepts. checkRefused also uses it to make sure a refusal for any
// other reason did not fall back to the empty-field complaint.
const QString kEmptyFields = QStringLiteral("You should enter the username and password.");
// The message refusedName expects for every row of refusedName_data. For example, "1bob" fails the
// first-character part, "a:b:c" has two colons, and "a:1" puts a digit after the colon.
const QString kNameRule = QStringLiteral(
    "This name cannot be used. A user name begins with a letter, \"_\" or a blank, and then holds only letters, "
    "digits, blanks, \"_\", \"-\", \".\" and at most one \":\", which a letter or \"_\" must follow.");

// What a dialog's signal carried and where the lent folder stood meanwhile.
struct Signalled {
    // Names in the order the signal fired. Comparing against a one-element list therefore also
    // checks that it fired exactly once.
    QStringList names;
    // Parallel to names: entry i is the lent QDir's absolute path at the moment name i arrived.
    // This lets a test prove the folder moved before the signal went out.
    QStringList dirs;
};

// Records every name that `signal` of `dialog` carries, with where `dir`
// stood at that moment.
template <typename Dialog, typename Signal> void watch(Dialog* dialog, Signal signal, Signalled* seen, const QDir* dir)
{
    // The lambda copies the seen and dir pointers, so both must stay alive for as long as the
    // dialog can still emit the signal.
    QObject::connect(dialog, signal, [=](const QString& name) {
        seen->names << name;
        seen->dirs << dir->absolutePath();
    });
}

// Key events carry printable ASCII only; other text goes in as the input
// method would.
void type(QLineEdit* field, const QString& text)
{
    // One character outside 32..127 sends the whole string through insert. For example, "Zoë
    // Émile" is inserted because of ë, while " a  b " is typed key by key.
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() >= 32 && c.unicode() < 128;
    // The ASCII check is a running conjunction over every character, so an empty text counts as
    // ASCII and goes through keyClicks, which types nothing.
    if (ascii)
        QTest::keyClicks(field, text);
    else
        field->insert(text);
}

// Types a name and a password into the new-user dialog and taps "Add User".
void fillIn(QDialog* dialog, const QString& name, const QString& password)
{
    // These grid positions are the ones newUserLayout checks: row 0 column 1 is the name, row 1
    // column 1 the password, row 2 column 0 the button. If the layout moves a widget, the cast
    // yields null.
    type(qobject_cast<QLineEdit*>(widgetAt(dialog->layout(), 0, 1)), name);
    type(qobject_cast<QLineEdit*>(widgetAt(dialog->layout(), 1, 1)), password);
    // The dialog reacts to this click while it is still in progress, either accepting or showing
    // its error. So by the time fillIn returns, the outcome is already settled.
    QTest::mouseClick(qobject_cast<QPushButton*>(widgetAt(dialog->layout(), 2, 0)), Qt::LeftButton);
}

// Runs a new-user dialog on `dir` and fills it in; `errors` gets the messages
// it showed.
int runNewUser(QDir* dir, const QString& name, const QString& password, Signalled* seen = nullptr,
               QStringList* errors = nullptr)
{
    // The dialog gets the caller's QDir by pointer and may move it into the new user's folder.
    // Callers that run a second dialog on the same QDir therefore reset it with setPath first.
    NewUserDialog dialog(dir);
    if (seen)
        watch(&dialog, &NewUserDialog::username, seen, dir);
    // run shows the dialog and hands it to the callback. Its result is compared by the tests
    // against the QDialog codes, or against StayedOpen when the dialog did not close.
    const int result = run(dialog, [&](QDialog* shown) {
        fillIn(shown, name, password);
        if (errors)
            *errors = errorTexts(shown);
    });
    return result;
}

// A refused creation: one message, not the empty-field one, no signal, and
// the lent folder still at the data root.
void checkRefused(int result, const QStringList& errors, const Signalled& seen, const QDir& dir, const QString& root)
{
    // A refusal must leave the dialog open rather than accepted or rejected.
    QCOMPARE(result, StayedOpen);
    QCOMPARE(errors.size(), 1);
    QVERIFY(errors.first() != kEmptyFields);
    QVERIFY(seen.names.isEmpty());
    // dataRoot ends with "/" (paths are built as root + name), while absolutePath has no trailing
    // slash. One is added so that, for example, "/h/root" compares equal to "/h/root/".
    QCOMPARE(dir.absolutePath() + "/", root);
}

// The users of a "config.xml" as (tag, text) pairs, read with the DOM alone.
QList<QPair<QString, QString>> listedUsers(const QString& root)
{
    // Returns an empty list when config.xml is missing or does not parse. An isEmpty check thus
    // covers "no file" as well as "no users".
    QDomDocument doc;
    QList<QPair<QString, QString>> users;
    if (!doc.setContent(TestFiles::read(root + "config.xml")))
        return users;
    // Without a users element this is a null element, its firstChildElement is null too, and the
    // loop below does not run.
    const QDomElement list = doc.documentElement().firstChildElement("users");
    for (QDomElement user = list.firstChildElement(); !user.isNull(); user = user.nextSiblingElement())
        users << qMakePair(user.tagName(), user.text());
    return users;
}

// A "config.xml" in the form the program writes, listing `users` in order.
QByteArray configListing(const QString& root, const QStringList& users)
{
    // Every id counter is written as 0. Names go in unescaped as tag names, so callers pass only
    // names that are valid XML tags. For root "/h/root/" and users {"amy"}, the user line reads "
    // <amy>/h/root/amy/</amy>".
    QByteArray xml = "<config>\n <id>\n";
    for (const char* kind :
         {"symptom", "appointment", "allergen", "drug", "investigation", "surgery", "vaccine", "familyhistory"})
        xml += QByteArray("  <") + kind + ">0</" + kind + ">\n";
    xml += " </id>\n <users>\n";
    for (const QString& user : users)
        xml += ("  <" + user + ">" + root + user + "/</" + user + ">\n").toUtf8();
    xml += " </users>\n</config>\n";
    return xml;
}

// Everything below a folder, as relative paths in sorted order.
QStringList contents(const QString& folder)
{
    QStringList found;
    QDir dir(folder);
    // Hidden entries are included, so a dot-file made by mistake also shows up in the comparisons.
    for (const QFileInfo& info : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        found << info.fileName();
        if (info.isDir()) {
            // The recursion prefixes inner paths with the folder name. For example, a root holding
            // "config.xml" and "bob/index" yields {"bob", "bob/index", "config.xml"} after the
            // sort.
            for (const QString& inner : contents(info.absoluteFilePath()))
                found << info.fileName() + "/" + inner;
        }
    }
    // Sorting after the children are added gives one flat ordered list, independent of directory
    // order. A missing or empty folder gives an empty list.
    found.sort();
    return found;
}

QListWidgetItem* itemNamed(QListWidget* list, const QString& name)
{
    // Exact, case-sensitive match on the row text. Returns nullptr when no row has that text.
    const QList<QListWidgetItem*> items = list->findItems(name, Qt::MatchExactly);
    return items.isEmpty() ? nullptr : items.first();
}

void clickItem(QListWidget* list, QListWidgetItem* item)
{
    // Item views take mouse events on their viewport, and visualItemRect is in viewport
    // coordinates, so the click goes to the viewport at the row's centre.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

} // namespace

// The dialogs that create and choose users.
class TestUserDialogs : public QObject
{
    Q_OBJECT

private slots:
    void newUserLayout();
    void createUser_data();
    void createUser();
    void secondUserAppended();
    void newUserIsOwnerOnly();
    void emptyFields_data();
    void emptyFields();
    void refusedName_data();
    void refusedName();
    void existingUser_data();
    void existingUser();
    void reusedFolderKeepsIndex();
    void nameWithPasswordEntryRefused_data();
    void nameWithPasswordEntryRefused();
    void failedPasswordSaveKeepsOtherEntries();
    void nameTakenByFile();
    void failedPasswordSaveTakesUserBack();
    void passwordLockThatIsALinkRefusesTheUser_data();
    void passwordLockThatIsALinkRefusesTheUser();
    void listLayoutAndOrder();
    void chooseUser_data();
    void chooseUser();
    void listedUserWithoutFolder();
    void listRejected();
};

// Pins the grid that fillIn depends on, so a layout change fails here with a clear message instead
// of crashing inside fillIn.
void TestUserDialogs::newUserLayout()
{
    TestHome home;
    QDir dir(home.dataRoot());
    NewUserDialog dialog(&dir);
    QCOMPARE(dialog.windowTitle(), QString("Add New User"));
    QVERIFY(dialog.isModal());
    QLayout* grid = dialog.layout();
    QVERIFY(qobject_cast<QGridLayout*>(grid));
    QCOMPARE(qobject_cast<QLabel*>(widgetAt(grid, 0, 0))->text(), QString("Name"));
    QCOMPARE(qobject_cast<QLabel*>(widgetAt(grid, 1, 0))->text(), QString("Password"));
    QCOMPARE(qobject_cast<QLineEdit*>(widgetAt(grid, 0, 1))->echoMode(), QLineEdit::Normal);
    // The password shows as typed while being edited and is masked once editing ends.
    QCOMPARE(qobject_cast<QLineEdit*>(widgetAt(grid, 1, 1))->echoMode(), QLineEdit::PasswordEchoOnEdit);
    QCOMPARE(qobject_cast<QPushButton*>(widgetAt(grid, 2, 0))->text(), QString("Add User"));
    // The label at row 2 column 1 starts with no text.
    QCOMPARE(qobject_cast<QLabel*>(widgetAt(grid, 2, 1))->text(), QString());
    // Building the dialog creates nothing yet.
    QCOMPARE(contents(home.home()), QStringList{"root"});
}

// typed is what goes into the field and stored is the name the program keeps. Each blank becomes
// "_": " a  b " turns into "_a__b_", with one "_" for each of the leading, two inner and trailing
// blanks.
void TestUserDialogs::createUser_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("password");
    QTest::newRow("plain") << "bob"
                           << "bob"
                           << "secret";
    QTest::newRow("blank between words") << "John Smith"
                                         << "John_Smith"
                                         << "letmein";
    QTest::newRow("every blank") << " a  b "
                                 << "_a__b_"
                                 << "p w";
    QTest::newRow("digits and dots after a letter") << "amy.2-x"
                                                    << "amy.2-x"
                                                    << "x";
    QTest::newRow("leading blank") << " lead"
                                   << "_lead"
                                   << "pw";
    QTest::newRow("one colon") << "a:b"
                               << "a:b"
                               << "pw";
    // "dr: who" is accepted because the blank after the colon becomes "_", and a "_" may follow
    // the colon.
    QTest::newRow("blank after the colon") << "dr: who"
                                           << "dr:_who"
                                           << "pw";
    QTest::newRow("non-ASCII letters") << QString::fromUtf8("Zo\u00eb \u00c9mile")
                                       << QString::fromUtf8("Zo\u00eb_\u00c9mile") << QString::fromUtf8("p\u00e4ss");
}

void TestUserDialogs::createUser()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, password);
    TestHome home;
    const QString root = home.dataRoot();
    QDir dir(root);
    Signalled seen;
    // Passing seen makes runNewUser watch the username signal during the run.
    QCOMPARE(runNewUser(&dir, typed, password, &seen), int(QDialog::Accepted));

    QCOMPARE(seen.names, QStringList{stored});
    // The lent folder was in the new user's folder before the signal went.
    QCOMPARE(seen.dirs, QStringList{root + stored});
    QCOMPARE(dir.absolutePath(), root + stored);

    QVERIFY(QFileInfo(root + stored).isDir());
    QFileInfo index(root + stored + "/index");
    QVERIFY(index.isFile());
    // The new user's index exists and is empty.
    QCOMPARE(index.size(), 0);
    // The data root must hold exactly the config, the user's folder and its index, nothing more.
    QStringList made{"config.xml", stored, stored + "/index"};
    made.sort();
    QCOMPARE(contents(root), made);
    QCOMPARE(listedUsers(root), (QList<QPair<QString, QString>>{{stored, root + stored + "/"}}));

    PassMan pass(PassMan::defaultPath());
    pass.load();
    QVERIFY(pass.checkPassword(stored, password));
    // The password must be bound to the stored name only. When typed equals stored, the upper-case
    // form serves as the other name, e.g. "BOB" for "bob"; otherwise the raw typed name, e.g.
    // "John Smith", must not open it.
    QVERIFY(!pass.checkPassword(typed == stored ? stored.toUpper() : typed, password));

    // The user can then be chosen from the list under the same name.
    QDir again(root);
    // A fresh QDir on the root, because dir has already moved into the new user's folder.
    UserListDialog list(&again);
    Signalled chosen;
    watch(&list, &UserListDialog::catchcurruser, &chosen, &again);
    const int result = run(list, [&](QDialog* shown) {
        QListWidget* widget = shown->findChild<QListWidget*>();
        clickItem(widget, itemNamed(widget, stored));
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(chosen.names, QStringList{stored});
    QCOMPARE(again.absolutePath(), root + stored);
}

void TestUserDialogs::secondUserAppended()
{
    TestHome home;
    const QString root = home.dataRoot();
    QDir dir(root);
    QCOMPARE(runNewUser(&dir, "bob", "secret"), int(QDialog::Accepted));
    // The first run moved dir into bob's folder, so it is put back on the root before adding
    // alice.
    dir.setPath(root);
    QCOMPARE(runNewUser(&dir, "alice", "Pa55 w0rd"), int(QDialog::Accepted));
    // The second user is appended after the first, not sorted in.
    QCOMPARE(listedUsers(root), (QList<QPair<QString, QString>>{{"bob", root + "bob/"}, {"alice", root + "alice/"}}));
    // Bob's entry first, as the stored format orders names.
    QCOMPARE(TestFiles::read(PassMan::defaultPath()),
             TestFiles::read(TestFiles::dataPath("users/bob-alice.nurvopass")));
}

void TestUserDialogs::newUserIsOwnerOnly()
{
    TestHome home;
    const QString root = home.dataRoot();
    QDir dir(root);
    // With umask 022 a folder made with default modes would come out 0755. The 0700 and 0600
    // checks below therefore show that the code sets the modes itself.
    const mode_t old = ::umask(022);
    const int result = runNewUser(&dir, "bob", "secret");
    ::umask(old);
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(TestFiles::mode(root + "bob"), 0700);
    QCOMPARE(TestFiles::mode(root + "bob/index"), 0600);
    QCOMPARE(TestFiles::mode(root + "config.xml"), 0600);
    QCOMPARE(TestFiles::mode(PassMan::defaultPath()), 0600);
}

void TestUserDialogs::emptyFields_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::newRow("no name") << ""
                             << "secret";
    QTest::newRow("no password") << "bob"
                                 << "";
    QTest::newRow("neither") << ""
                             << "";
}

// Any empty field gives just the empty-field message, leaves the dir on the root, and creates
// nothing at all: the home holds only "root".
void TestUserDialogs::emptyFields()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    TestHome home;
    QDir dir(home.dataRoot());
    Signalled seen;
    QStringList errors;
    QCOMPARE(runNewUser(&dir, name, password, &seen, &errors), StayedOpen);
    QCOMPARE(errors, QStringList{kEmptyFields});
    QVERIFY(seen.names.isEmpty());
    QCOMPARE(dir.absolutePath() + "/", home.dataRoot());
    QCOMPARE(contents(home.home()), QStringList{"root"});
}

// The rows cover names that would leave or misname a folder ("../evil", "a/b", "."), names that
// would break config.xml's tags ("a<b", "a/><b", quotes), and the colon rule.
void TestUserDialogs::refusedName_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("leading digit") << "1bob";
    QTest::newRow("slash") << "a/b";
    QTest::newRow("climbs out") << "../evil";
    QTest::newRow("parent") << "..";
    QTest::newRow("dot") << ".";
    QTest::newRow("hidden") << ".bob";
    QTest::newRow("backslash") << "a\\b";
    QTest::newRow("less-than") << "a<b";
    QTest::newRow("ampersand") << "a&b";
    QTest::newRow("double quote") << "a\"b";
    QTest::newRow("single quote") << "a'b";
    QTest::newRow("tab") << "a\tb";
    QTest::newRow("leading hyphen") << "-bob";
    QTest::newRow("element break") << "a/><b";
    QTest::newRow("exclamation mark") << "a!";
    QTest::newRow("leading colon") << ":a";
    QTest::newRow("trailing colon") << "a:";
    QTest::newRow("two colons") << "a:b:c";
    QTest::newRow("digit after the colon") << "a:1";
}

void TestUserDialogs::refusedName()
{
    QFETCH(QString, name);
    TestHome home;
    QDir dir(home.dataRoot());
    Signalled seen;
    QStringList errors;
    const int result = runNewUser(&dir, name, "secret", &seen, &errors);
    checkRefused(result, errors, seen, dir, home.dataRoot());
    // QCOMPARE inside checkRefused returns only from the helper, so the test checks for a failure
    // here before going on.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(errors, QStringList{kNameRule});
    // Nothing made, inside the data root or beside it.
    QCOMPARE(contents(home.home()), QStringList{"root"});
}

// "John Smith" is stored as John_Smith, so both rows name the user created in existingUser.
void TestUserDialogs::existingUser_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("same name") << "John_Smith";
    QTest::newRow("same once blanks are joined") << "John Smith";
}

void TestUserDialogs::existingUser()
{
    QFETCH(QString, typed);
    TestHome home;
    const QString root = home.dataRoot();
    QDir dir(root);
    QCOMPARE(runNewUser(&dir, "John Smith", "letmein"), int(QDialog::Accepted));
    // Content is written into the user's folder so that any overwrite or clearing by the refused
    // creation would show up.
    QVERIFY(TestFiles::write(root + "John_Smith/index", "items of John"));
    QVERIFY(TestFiles::write(root + "John_Smith/sym1.xml", "<symptom/>\n"));
    // Snapshots of the tree, config and password file taken before the second attempt; all must
    // come out byte-for-byte the same.
    const QStringList filesBefore = contents(home.home());
    const QByteArray configBefore = TestFiles::read(root + "config.xml");
    const QByteArray passBefore = TestFiles::read(PassMan::defaultPath());

    dir.setPath(root);
    Signalled seen;
    QStringList errors;
    checkRefused(runNewUser(&dir, typed, "other", &seen, &errors), errors, seen, dir, root);
    QCOMPARE(TestFiles::read(root + "John_Smith/index"), QByteArray("items of John"));
    QCOMPARE(contents(home.home()), filesBefore);
    QCOMPARE(TestFiles::read(root + "config.xml"), configBefore);
    QCOMPARE(TestFiles::read(PassMan::defaultPath()), passBefore);
}

// A folder that exists but is listed for no one is taken over by the new user, and its index and
// items are kept as they were.
void TestUserDialogs::reusedFolderKeepsIndex()
{
    TestHome home;
    const QString root = home.dataRoot();
    // A folder of that name that no user owns, left with items and an index.
    QVERIFY(TestFiles::write(root + "carol/index", "older index"));
    QVERIFY(TestFiles::write(root + "carol/sym1.xml", "<symptom/>\n"));
    QDir dir(root);
    Signalled seen;
    QCOMPARE(runNewUser(&dir, "carol", "pw", &seen), int(QDialog::Accepted));
    QCOMPARE(seen.names, QStringList{"carol"});
    QCOMPARE(dir.absolutePath(), root + "carol");
    QCOMPARE(TestFiles::read(root + "carol/index"), QByteArray("older index"));
    QCOMPARE(TestFiles::read(root + "carol/sym1.xml"), QByteArray("<symptom/>\n"));
    QCOMPARE(listedUsers(root), (QList<QPair<QString, QString>>{{"carol", root + "carol/"}}));
}

// The password file is one for every data root of the home folder, keyed by
// name alone: a name that has an entry there belongs to someone, and a new
// user must not take over that password (and with it the record it opens).
void TestUserDialogs::nameWithPasswordEntryRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("password");
    // Columns: the name tried, the password typed for it, and the password that must still open
    // that name's entry afterwards.
    QTest::newRow("a user of another data root") << "carol" << "n3w" << "cpw";
    // Typing that user's password is no way in to that user's record.
    QTest::newRow("with that user's password") << "carol" << "cpw" << "cpw";
    QTest::newRow("an entry that no data root lists") << "bob" << "n3w" << "secret";
}

void TestUserDialogs::nameWithPasswordEntryRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QString, password);
    TestHome home;
    const QString root = home.dataRoot();
    QDir dir(root);
    // alice and dave live in this root and carol in a second data root, "other". All three share
    // the one password file at PassMan::defaultPath().
    QCOMPARE(runNewUser(&dir, "alice", "apw"), int(QDialog::Accepted));
    dir.setPath(root);
    QCOMPARE(runNewUser(&dir, "dave", "dpw"), int(QDialog::Accepted));
    QDir other(home.path("other"));
    QVERIFY(QDir().mkpath(other.absolutePath()));
    QCOMPARE(runNewUser(&other, "carol", "cpw"), int(QDialog::Accepted));
    // bob's hash is in the file, though no data root lists him.
    {
        PassMan pass(PassMan::defaultPath());
        pass.load();
        // bob is put straight into the password file, so only the file, not any config.xml, knows
        // him.
        pass.addUser("bob", "secret");
        QVERIFY(pass.save());
    }
    const QStringList filesBefore = contents(home.home());
    const QByteArray passBefore = TestFiles::read(PassMan::defaultPath());
    const QByteArray configBefore = TestFiles::read(root + "config.xml");

    dir.setPath(root);
    Signalled seen;
    QStringList errors;
    checkRefused(runNewUser(&dir, name, typed, &seen, &errors), errors, seen, dir, root);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(errors.first(),
             "There is already a user called \"" + name + "\" on this computer. Please choose another name.");
    QCOMPARE(TestFiles::read(PassMan::defaultPath()), passBefore);
    QCOMPARE(TestFiles::read(root + "config.xml"), configBefore);
    QCOMPARE(contents(home.home()), filesBefore);
    PassMan pass(PassMan::defaultPath());
    pass.load();
    // The old entry still opens with its old password, e.g. carol with "cpw", so the refusal did
    // not overwrite it.
    QVERIFY(pass.checkPassword(name, password));
    QVERIFY(pass.checkPassword("alice", "apw"));
    QVERIFY(pass.checkPassword("dave", "dpw"));
}

// A password that cannot be stored takes the half-made user back and leaves
// every other entry as it was.
void TestUserDialogs::failedPasswordSaveKeepsOtherEntries()
{
    TestHome home;
    const QString root = home.dataRoot();
    QDir dir(root);
    QCOMPARE(runNewUser(&dir, "alice", "apw"), int(QDialog::Accepted));
    QDir other(home.path("other"));
    QVERIFY(QDir().mkpath(other.absolutePath()));
    QCOMPARE(runNewUser(&other, "carol", "cpw"), int(QDialog::Accepted));
    // The folder that holds the password file. Removing its write bit below stops any new file
    // from being made beside the password file.
    const QString configFolder = QFileInfo(PassMan::defaultPath()).absolutePath();
    const QStringList rootBefore = contents(root);
    const QByteArray passBefore = TestFiles::read(PassMan::defaultPath());
    const QByteArray configBefore = TestFiles::read(root + "config.xml");
    // No new file can be made beside the password file, so it cannot be
    // replaced; the modes hold as for any account but root.
    QVERIFY(QFile::setPermissions(configFolder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));

    dir.setPath(root);
    Signalled seen;
    QStringList errors;
    int result = 0;
    {
        // The refused run happens only while modesHold exists, and the test first checks that it
        // could be set up.
        NoReadBypass modesHold;
        QVERIFY(modesHold.isValid());
        result = runNewUser(&dir, "bob", "bpw", &seen, &errors);
    }
    // Write permission is restored before any check, since a failing check returns at once and
    // would leave the folder unwritable.
    QVERIFY(QFile::setPermissions(configFolder,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    checkRefused(result, errors, seen, dir, root);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(errors.first(), QStringLiteral("The password of the new user could not be stored."));
    QCOMPARE(TestFiles::read(PassMan::defaultPath()), passBefore);
    QCOMPARE(TestFiles::read(root + "config.xml"), configBefore);
    QCOMPARE(contents(root), rootBefore);
    PassMan pass(PassMan::defaultPath());
    pass.load();
    QVERIFY(pass.checkPassword("alice", "apw"));
    QVERIFY(pass.checkPassword("carol", "cpw"));
    // No entry for bob remains, not even a partial one.
    QVERIFY(!pass.contains("bob"));
}

void TestUserDialogs::nameTakenByFile()
{
    TestHome home;
    const QString root = home.dataRoot();
    // A plain file already holds the name, so no folder for dave can be made there.
    QVERIFY(TestFiles::write(root + "dave", "a file"));
    QDir dir(root);
    Signalled seen;
    QStringList errors;
    checkRefused(runNewUser(&dir, "dave", "pw", &seen, &errors), errors, seen, dir, root);
    QCOMPARE(TestFiles::read(root + "dave"), QByteArray("a file"));
    QVERIFY(listedUsers(root).isEmpty());
    // The refusal comes before any password is stored, so the password file is never created.
    QVERIFY(!QFileInfo::exists(PassMan::defaultPath()));
}

void TestUserDialogs::failedPasswordSaveTakesUserBack()
{
    TestHome home;
    const QString root = home.dataRoot();
    // A folder where the password file belongs: the hash cannot be stored.
    QVERIFY(QDir().mkpath(PassMan::defaultPath()));
    QDir dir(root);
    Signalled seen;
    QStringList errors;
    checkRefused(runNewUser(&dir, "bob", "secret", &seen, &errors), errors, seen, dir, root);
    QVERIFY(listedUsers(root).isEmpty());
    // The root's first "config.xml" comes with its first user.
    QCOMPARE(contents(root), QStringList());
}

void TestUserDialogs::passwordLockThatIsALinkRefusesTheUser_data()
{
    // With markup true, HOME is pointed at a path made by MarkupPath::make, so the error message
    // must carry that path through unchanged.
    QTest::addColumn<bool>("markup");
    QTest::newRow("home") << false;
    QTest::newRow("home whose path reads as markup") << true;
}

// A link at the password file's lock: no user is made, the message names
// the lock file as it is, and the link's target keeps its bytes and its
// mode.
void TestUserDialogs::passwordLockThatIsALinkRefusesTheUser()
{
    QFETCH(bool, markup);
    TestHome home;
    if (markup) {
        const QString inner = MarkupPath::make(home.home());
        QVERIFY(!inner.isEmpty());
        // HOME is set to the made path with its last character dropped, and the lock path below is
        // derived from it.
        qputenv("HOME", QFile::encodeName(inner.chopped(1)));
    }
    const QString root = home.dataRoot();
    const QString notes = home.path("notes.txt");
    QVERIFY(TestFiles::write(notes, "mine"));
    // The mode is set to 0604 so the final check can tell whether anything touched the link's
    // target.
    QVERIFY(QFile::setPermissions(notes, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    const QString lock = PassMan::defaultPath() + ".lock";
    QVERIFY(QDir().mkpath(QFileInfo(lock).absolutePath()));
    // The lock path is a symbolic link to notes, and the program must refuse to take it.
    QVERIFY(QFile::link(notes, lock));
    QDir dir(root);
    Signalled seen;
    QStringList errors;
    checkRefused(runNewUser(&dir, "bob", "secret", &seen, &errors), errors, seen, dir, root);
    if (QTest::currentTestFailed())
        return;
    // The lock path appears in the message verbatim, quotes included, even when the home path
    // reads as markup.
    QCOMPARE(errors.first(), "The password of the new user cannot be stored, so no user was made. The lock file \"" +
                                 lock + "\" of the password file cannot be taken: it is a symbolic link.");
    QVERIFY(listedUsers(root).isEmpty());
    // The root's first "config.xml" comes with its first user.
    QCOMPARE(contents(root), QStringList());
    QCOMPARE(TestFiles::read(notes), QByteArray("mine"));
    QCOMPARE(TestFiles::mode(notes), 0604);
}

void TestUserDialogs::listLayoutAndOrder()
{
    TestHome home;
    const QString root = home.dataRoot();
    // The listing is deliberately unsorted. The dialog must show zed, amy, John_Smith, bob in that
    // same order.
    const QStringList users{"zed", "amy", "John_Smith", "bob"};
    QVERIFY(TestFiles::write(root + "config.xml", configListing(root, users)));
    QDir dir(root);
    UserListDialog dialog(&dir);
    QCOMPARE(dialog.windowTitle(), QString("User List"));
    QVERIFY(dialog.isModal());
    QVERIFY(qobject_cast<QVBoxLayout*>(dialog.layout()));
    QCOMPARE(dialog.layout()->count(), 1);
    QListWidget* list = qobject_cast<QListWidget*>(widgetAt(dialog.layout(), 0));
    QVERIFY(list);
    QStringList shown;
    for (int row = 0; row < list->count(); ++row)
        shown << list->item(row)->text();
    QCOMPARE(shown, users);
    // Building the list leaves the lent folder on the root, and no user folders are needed just to
    // list the names.
    QCOMPARE(dir.absolutePath() + "/", root);
}

void TestUserDialogs::chooseUser_data()
{
    QTest::addColumn<QString>("user");
    // 0 for a tap on the row; otherwise the key pressed on the row that the
    // arrow keys moved to.
    QTest::addColumn<int>("key");
    // KeypadModifier goes with Key_Enter so that the press reads as the keypad's Enter.
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("first") << "zed" << 0 << Qt::KeyboardModifiers();
    QTest::newRow("joined name") << "John_Smith" << 0 << Qt::KeyboardModifiers();
    QTest::newRow("last") << "amy" << 0 << Qt::KeyboardModifiers();
    QTest::newRow("Return, first") << "zed" << int(Qt::Key_Return) << Qt::KeyboardModifiers();
    QTest::newRow("Return, last") << "amy" << int(Qt::Key_Return) << Qt::KeyboardModifiers();
    QTest::newRow("Enter, joined name") << "John_Smith" << int(Qt::Key_Enter)
                                        << Qt::KeyboardModifiers(Qt::KeypadModifier);
}

void TestUserDialogs::chooseUser()
{
    QFETCH(QString, user);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    TestHome home;
    const QString root = home.dataRoot();
    const QStringList users{"zed", "John_Smith", "amy"};
    QVERIFY(TestFiles::write(root + "config.xml", configListing(root, users)));
    // Each listed user gets a folder, since a listed user without one is refused (see
    // listedUserWithoutFolder).
    for (const QString& name : users)
        QVERIFY(QDir().mkpath(root + name));
    QDir dir(root);
    UserListDialog dialog(&dir);
    Signalled seen;
    watch(&dialog, &UserListDialog::catchcurruser, &seen, &dir);
    const int result = run(dialog, [&](QDialog* shown) {
        QListWidget* list = shown->findChild<QListWidget*>();
        if (!key) {
            clickItem(list, itemNamed(list, user));
            return;
        }
        // Focus is set so the key events reach the list. Home puts the current row at 0 first.
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Home);
        // Down is pressed indexOf(user) times. For example, "amy" at index 2 gets two presses
        // before the final key.
        for (int row = 0; row < users.indexOf(user); ++row)
            QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key(key), modifiers);
    });
    QCOMPARE(result, int(QDialog::Accepted));
    // Chosen once, by a tap or by the key alike.
    QCOMPARE(seen.names, QStringList{user});
    QCOMPARE(seen.dirs, QStringList{root + user});
    QCOMPARE(dir.absolutePath(), root + user);
}

void TestUserDialogs::listedUserWithoutFolder()
{
    TestHome home;
    const QString root = home.dataRoot();
    QVERIFY(TestFiles::write(root + "config.xml", configListing(root, {"ghost", "amy"})));
    QVERIFY(QDir().mkpath(root + "amy"));
    QDir dir(root);
    UserListDialog dialog(&dir);
    Signalled seen;
    watch(&dialog, &UserListDialog::catchcurruser, &seen, &dir);
    QStringList errors;
    QString dirAfterGhost;
    bool openAfterGhost = false;
    const int result = run(dialog, [&](QDialog* shown) {
        QListWidget* list = shown->findChild<QListWidget*>();
        // The click on ghost must show one error, leave the dialog open and the dir on the root,
        // and must not create a ghost folder.
        clickItem(list, itemNamed(list, "ghost"));
        errors = errorTexts(shown);
        openAfterGhost = shown->isVisible();
        dirAfterGhost = dir.absolutePath() + "/";
        // The second click, on amy, shows that the list still works after the error and accepts
        // the dialog.
        clickItem(list, itemNamed(list, "amy"));
    });
    QCOMPARE(errors.size(), 1);
    QVERIFY(openAfterGhost);
    QCOMPARE(dirAfterGhost, root);
    QVERIFY(!QFileInfo::exists(root + "ghost"));
    // Another user can still be chosen from the same list.
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(seen.names, QStringList{"amy"});
    QCOMPARE(seen.dirs, QStringList{root + "amy"});
}

void TestUserDialogs::listRejected()
{
    TestHome home;
    const QString root = home.dataRoot();
    QVERIFY(TestFiles::write(root + "config.xml", configListing(root, {"amy"})));
    QVERIFY(QDir().mkpath(root + "amy"));
    QDir dir(root);
    UserListDialog dialog(&dir);
    Signalled seen;
    watch(&dialog, &UserListDialog::catchcurruser, &seen, &dir);
    // Escape rejects the dialog. No name is signalled and the lent folder stays on the root.
    const int result = run(dialog, [](QDialog* shown) { QTest::keyClick(shown, Qt::Key_Escape); });
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(seen.names.isEmpty());
    QCOMPARE(dir.absolutePath() + "/", root);
}

QTEST_MAIN(TestUserDialogs)
#include "tst_userdialogs.moc"
