// The main window's dialogs as the user meets them: linking a hit to a
// disease, restricting the search to some kinds, the about page, and the
// deletion of a user when the files do not let it through.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <memory>

#include "aboutdialog.h"
#include "appointmentbutton.h"
#include "filesizelimit.h"
#include "fileutil.h"
#include "mainwidget.h"
#include "modalscript.h"
#include "noreadbypass.h"
#include "passman.h"
#include "records/config.h"
#include "search-engine/engine.h"
#include "search-engine/widgets/itembutton.h"
#include "search-engine/widgets/itemlist.h"
#include "search-engine/widgets/searchwidget.h"
#include "shellfixture.h"
#include "testhome.h"

using ShellFixture::addItem;

// Qt Test runs each private slot below as one test, and a slot ending in _data fills the rows for
// the slot of the same name without it; each test builds its own home, users and window from
// scratch.
class TestMainWindowDialogs : public QObject {
    Q_OBJECT

private slots:
    void filterRestrictsNextSearch();
    void linkedDiseaseShowsOnNextSearch();
    void refusedLinkLeavesIndex();
    void aboutBuildsNewDialogEachTime();
    void refusedDeletionKeepsTheUser_data();
    void refusedDeletionKeepsTheUser();
    void deletionKeepsOtherPasswords();
    void selfDeletionLeavesNothingOfTheRecordShown_data();
    void selfDeletionLeavesNothingOfTheRecordShown();
};

namespace {

// bob (password "bpw") in a fresh data root, chosen at start-up.
std::unique_ptr<MainWidget> startAsBob(TestHome& home)
{
    // The user is written before the config file, so the config can list him; a failed write
    // returns null, which every caller checks with QVERIFY before going on.
    const QString root = home.dataRoot();
    ShellFixture::addUser(root, "bob", "bpw");
    if (!ShellFixture::writeConfigFile(root))
        return nullptr;
    // The script must exist before the window is built, because it answers the choose-and-log-in
    // dialogs that come up while the window starts; it is destroyed when this function returns.
    ModalScript script;
    script.chooseAndLogIn("bob", "bpw");
    return std::make_unique<MainWidget>();
}

void search(MainWidget& window, const QString& text)
{
    // The first line edit under the search widget is taken as the query field; pressing Return
    // there runs the search as a user would.
    QLineEdit* query = window.findChild<SearchWidget*>()->findChild<QLineEdit*>();
    query->setText(text);
    QTest::keyClick(query, Qt::Key_Return);
}

QList<ItemButton*> hits(MainWidget& window)
{
    QList<ItemButton*> result;
    // When the scroll area holds something other than an ItemList, or nothing, qobject_cast yields
    // null and no hits are returned.
    auto* list = qobject_cast<ItemList*>(window.findChild<QScrollArea*>()->widget());
    if (!list)
        return result;
    // Layout items that are not ItemButtons, such as spacers whose widget() is null, fail the cast
    // and are skipped, so only real hits count.
    for (int i = 0; i < list->layout()->count(); ++i) {
        if (auto* button = qobject_cast<ItemButton*>(list->layout()->itemAt(i)->widget()))
            result.append(button);
    }
    return result;
}

// Every non-empty text that a hit shows.
QStringList texts(ItemButton* hit)
{
    QStringList shown;
    // findChildren searches recursively, so labels nested deeper inside the button are included
    // too.
    for (QLabel* label : hit->findChildren<QLabel*>()) {
        if (!label->text().isEmpty())
            shown.append(label->text());
    }
    return shown;
}

// The titles of the hits, sorted.
QStringList titles(MainWidget& window)
{
    QStringList result;
    for (ItemButton* hit : hits(window))
        result.append(texts(hit).filter("...").join(" "));
    // Sorting makes the comparisons independent of the order in which hits are laid out.
    result.sort();
    return result;
}

QStringList menuOf(ItemButton* hit)
{
    QStringList entries;
    // The entries come in the menu's own order, so the tests also check that order, for example
    // Edit, Delete, Link disease...
    for (QAction* action : hit->findChild<QMenu*>()->actions())
        entries.append(action->text());
    return entries;
}

void pick(ItemButton* hit, const QString& entry)
{
    // Only the first action with exactly this text is triggered; when none matches, a test failure
    // is recorded naming the entry.
    for (QAction* action : hit->findChild<QMenu*>()->actions()) {
        if (action->text() == entry) {
            action->trigger();
            return;
        }
    }
    QFAIL(qPrintable("no menu entry " + entry));
}

void openFilter(MainWidget& window)
{
    // The button is found by its exact text; the dialog it opens must already have a script step
    // waiting for it.
    for (QPushButton* button : window.findChild<SearchWidget*>()->findChildren<QPushButton*>()) {
        if (button->text() == "filter...") {
            button->click();
            return;
        }
    }
    QFAIL("no filter button");
}

// Answers the filter dialog: notes which boxes are ticked, clicks the
// boxes named, and closes it.
ModalScript::Step filterStep(QStringList* ticked, const QStringList& toggle)
{
    // The list is passed by pointer so the caller can read it once the dialog has closed and the
    // script is gone.
    return [ticked, toggle](QWidget* w) {
        const QList<QCheckBox*> boxes = w->findChildren<QCheckBox*>();
        // The ticks are read before anything is clicked, so the list gives the state in which the
        // dialog opened, sorted so that box order does not matter.
        ticked->clear();
        for (QCheckBox* box : boxes) {
            if (box->isChecked())
                ticked->append(box->text());
        }
        ticked->sort();
        // click() rather than setChecked() is used, so the dialog reacts as it would to a real
        // click.
        for (QCheckBox* box : boxes) {
            if (toggle.contains(box->text()))
                box->click();
        }
        w->close();
    };
}

void clickIn(QWidget* w, const QString& text)
{
    // When no button carries the text, nothing happens; a missing button shows up later in the
    // script's records instead.
    for (QPushButton* button : w->findChildren<QPushButton*>()) {
        if (button->text() == text) {
            button->click();
            return;
        }
    }
}

// Answers the link-disease dialog: "New...", then "Choose"; the new-name
// dialog comes as the script's next step.
ModalScript::Step newThenChoose()
{
    return [](QWidget* w) {
        clickIn(w, "New...");
        clickIn(w, "Choose");
        // Refused: the dialog is still there to be closed.
        if (w->isVisible())
            w->close();
    };
}

ModalScript::Step typeName(const QString& name)
{
    return [name](QWidget* w) {
        // The first line edit in the new-name dialog receives the name before Add is clicked.
        w->findChild<QLineEdit*>()->setText(name);
        clickIn(w, "Add");
    };
}

// alice ("apw") and bob ("bpw") on the data root, carol ("cpw") on a second
// root of the same home, which shares the password file; alice is chosen.
std::unique_ptr<MainWidget> startWithTwoRoots(TestHome& home)
{
    const QString root = home.dataRoot();
    ShellFixture::addUser(root, "alice", "apw");
    ShellFixture::addUser(root, "bob", "bpw");
    ShellFixture::addUser(home.path("other/"), "carol", "cpw");
    // Only bob has an item, so his folder holds a file when the deletion tests try to remove him.
    addItem(root, "bob", 3, "dru1.xml", "Aspirin", {"aspirin"});
    if (!ShellFixture::writeConfigFile(root))
        return nullptr;
    ModalScript script;
    script.chooseAndLogIn("alice", "apw");
    return std::make_unique<MainWidget>();
}

void trigger(MainWidget& window, const QString& text)
{
    // Every top-level menu action with this text is triggered; when none matches, nothing runs,
    // and the script.done() checks after the call catch that.
    for (QAction* action : window.findChild<QMenuBar*>()->actions()) {
        if (action->text() == text)
            action->trigger();
    }
}

// The users whose passwords still hold, of alice, bob and carol.
QStringList passwordsHolding()
{
    // The password file is read fresh from its default path on each call, so the result shows what
    // is on disk rather than anything the window holds.
    PassMan passwords(PassMan::defaultPath());
    passwords.load();
    QStringList holding;
    // The fixed order alice, bob, carol keeps the returned list stable for QCOMPARE.
    for (const auto& [user, password] : {std::pair<QString, QString>{"alice", "apw"}, {"bob", "bpw"}, {"carol", "cpw"}}) {
        if (passwords.checkPassword(user, password))
            holding << user;
    }
    return holding;
}

} // namespace

void TestMainWindowDialogs::filterRestrictsNextSearch()
{
    TestHome home;
    auto window = startAsBob(home);
    QVERIFY(window);
    const QString root = home.dataRoot();
    // The items are filed after the window has started, and the first search below finds all five.
    addItem(root, "bob", 0, "app1.xml", "Dr Pain", {"pain"});
    addItem(root, "bob", 1, "sym1.xml", "Pain in chest", {"pain"});
    addItem(root, "bob", 2, "all1.xml", "Pain pollen", {"pain"});
    addItem(root, "bob", 3, "dru1.xml", "Pain killer", {"pain"});
    addItem(root, "bob", 7, "vac1.xml", "Pain shot", {"pain"});
    const QStringList every{"Dr Pain...", "Pain in chest...", "Pain killer...", "Pain pollen...", "Pain shot..."};
    search(*window, "pain");
    QCOMPARE(titles(*window), every);

    // The list starts with a sentinel, so the empty list compared at 252 proves that the step
    // really cleared and refilled it.
    QStringList ticked{"not shown"};
    {
        ModalScript script;
        script.then(filterStep(&ticked, {"Drug", "Symptom"}));
        openFilter(*window);
        // Each entry in seen gives the dialog's class and its title; the filter dialog's title is
        // empty.
        QCOMPARE(script.seen, QStringList{"FilterDialog | "});
    }
    // On first opening, no box is ticked.
    QCOMPARE(ticked, QStringList());
    // Closing the dialog ran the search again, under symptoms and drugs.
    QCOMPARE(titles(*window), (QStringList{"Pain in chest...", "Pain killer..."}));

    // Opened and closed unchanged: the same ticks, and the search runs again
    // (an item filed meanwhile shows up).
    addItem(root, "bob", 1, "sym2.xml", "Pain in back", {"pain"});
    {
        ModalScript script;
        script.then(filterStep(&ticked, {}));
        openFilter(*window);
    }
    // The dialog reopens with the ticks left last time, sorted as filterStep sorts them.
    QCOMPARE(ticked, (QStringList{"Drug", "Symptom"}));
    QCOMPARE(titles(*window), (QStringList{"Pain in back...", "Pain in chest...", "Pain killer..."}));

    // Clearing the last boxes gives every kind again, appointments included.
    {
        ModalScript script;
        // Clicking the same two boxes again unticks them, which leaves none ticked.
        script.then(filterStep(&ticked, {"Drug", "Symptom"}));
        openFilter(*window);
    }
    // The five first titles plus the symptom filed at 258, sorted as titles() sorts.
    QStringList everyNow = QStringList(every) << "Pain in back...";
    everyNow.sort();
    QCOMPARE(titles(*window), everyNow);
    {
        ModalScript script;
        script.then(filterStep(&ticked, {}));
        openFilter(*window);
    }
    // After clearing, the next opening finds no box ticked.
    QCOMPARE(ticked, QStringList());
    // Nothing is left of the dialogs: each was deleted once closed.
    QCOMPARE(window->findChildren<QDialog*>().size(), 0);
}

void TestMainWindowDialogs::linkedDiseaseShowsOnNextSearch()
{
    TestHome home;
    auto window = startAsBob(home);
    QVERIFY(window);
    const QString root = home.dataRoot();
    const QString path = addItem(root, "bob", 3, "dru1.xml", "Aspirin", {"aspirin", "pill"});
    search(*window, "aspirin");
    QCOMPARE(hits(*window).size(), 1);
    ItemButton* hit = hits(*window).first();
    // A drug hit that has no disease yet offers the Link disease... entry last.
    QCOMPARE(menuOf(hit), (QStringList{"Edit", "Delete", "Link disease..."}));

    ModalScript script;
    // then() returns the script, so the steps chain in the order the dialogs are expected to come.
    script.then(newThenChoose()).then(typeName("heart attack"));
    pick(hit, "Link disease...");
    QCOMPARE(script.seen, (QStringList{"LinkDiseaseDialog | ", "AddNewDisease | "}));
    QCOMPARE(script.unexpected, QStringList());

    // The space in "heart attack" becomes an underscore in the element name, and the file element
    // holds the item's path as returned by addItem.
    const QByteArray expected = "<diseases>\n <heart_attack>\n  <file>" + path.toUtf8()
        + "</file>\n </heart_attack>\n</diseases>\n";
    QCOMPARE(TestFiles::read(root + "bob/disease.xml"), expected);
    // Every keyword's entry carries the disease as typed.
    Engine saved(root + "bob/");
    saved.load();
    // The expected entry carries the item's path, its kind 3 and the disease exactly as typed,
    // with the space.
    const IndexItem linked(QDate(2026, 3, 4), path, 3, "heart attack");
    QCOMPARE(saved.exactSearch("aspirin"), QList<IndexItem>{linked});
    QCOMPARE(saved.exactSearch("pill"), QList<IndexItem>{linked});
    // The hit on screen keeps its entry until the next search.
    QCOMPARE(hits(*window).first(), hit);
    QVERIFY(menuOf(hit).contains("Link disease..."));

    // A new search rebuilds the hits from the index, so the disease now shows and the link entry
    // is gone.
    search(*window, "aspirin");
    QCOMPARE(hits(*window).size(), 1);
    hit = hits(*window).first();
    const QString shown = texts(hit).join(" | ");
    QVERIFY2(shown.contains("<font color='red'>heart attack</font>"), qPrintable(shown));
    QCOMPARE(menuOf(hit), (QStringList{"Edit", "Delete"}));
}

void TestMainWindowDialogs::refusedLinkLeavesIndex()
{
    TestHome home;
    auto window = startAsBob(home);
    QVERIFY(window);
    const QString root = home.dataRoot();
    const QString path = addItem(root, "bob", 3, "dru1.xml", "Aspirin", {"aspirin"});
    // An unclosed element, so the disease list cannot be parsed.
    const QByteArray damaged("<diseases><flu>");
    QVERIFY(TestFiles::write(root + "bob/disease.xml", damaged));
    // The index is read before the attempt, so it can be compared byte for byte afterwards.
    const QByteArray index = TestFiles::read(root + "bob/index");
    search(*window, "aspirin");

    ModalScript script;
    // The third step presses Ok on the warning that the refused link brings up.
    script.then(newThenChoose()).then(typeName("flu")).then(ModalScript::press(QMessageBox::Ok));
    pick(hits(*window).first(), "Link disease...");
    // value(2) returns an empty string when fewer than three dialogs were seen, so a missing
    // warning fails the comparison instead of reading out of range.
    QCOMPARE(script.seen.value(2),
             QStringLiteral("QMessageBox | My Dovid | The disease list could not be read, so the item was not linked."));
    QCOMPARE(script.unexpected, QStringList());
    // Neither file was touched: the damaged list stays as written and the index keeps its earlier
    // bytes.
    QCOMPARE(TestFiles::read(root + "bob/disease.xml"), damaged);
    QCOMPARE(TestFiles::read(root + "bob/index"), index);
    search(*window, "aspirin");
    // Since nothing was linked, a fresh search still offers the link entry.
    QVERIFY(menuOf(hits(*window).first()).contains("Link disease..."));
}

void TestMainWindowDialogs::aboutBuildsNewDialogEachTime()
{
    TestHome home;
    auto window = startAsBob(home);
    QVERIFY(window);
    QAction* about = nullptr;
    for (QAction* action : window->findChild<QMenuBar*>()->actions()) {
        if (action->text() == "About")
            about = action;
    }
    QVERIFY(about);

    ModalScript script;
    // Each of the two dialogs is rejected by its own step.
    script.then(ModalScript::reject()).then(ModalScript::reject());
    about->trigger();
    // Each dialog is a child of the window, which makes it findable here.
    const QList<AboutDialog*> first = window->findChildren<AboutDialog*>();
    QCOMPARE(first.size(), 1);
    // The rejected dialog is hidden but still exists.
    QVERIFY(first.first()->isHidden());
    about->trigger();
    const QList<AboutDialog*> both = window->findChildren<AboutDialog*>();
    // The second trigger built a new dialog next to the first rather than showing the old one
    // again.
    QCOMPARE(both.size(), 2);
    QVERIFY(both.contains(first.first()));
    for (AboutDialog* dialog : both)
        QVERIFY(dialog->isHidden());
    QCOMPARE(script.seen, (QStringList{"AboutDialog | About deDOZUR", "AboutDialog | About deDOZUR"}));
}

// Something that the deletion of bob needs goes wrong after he was chosen,
// just before the question is answered: bob stays whole, with his folder,
// his entry and his password, and the warning names what failed.
void TestMainWindowDialogs::refusedDeletionKeepsTheUser_data()
{
    // The messages hold <root> and <home>, which the test replaces with this run's real paths.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    const QString unread = "The user \"bob\" was not deleted: the file \"<root>config.xml\" cannot be read. Nothing was "
                           "removed.";
    // A damaged and an unreadable config give the same message.
    QTest::newRow("damaged config.xml") << "damaged" << unread;
    QTest::newRow("config.xml without read permission") << "unreadable" << unread;
    QTest::newRow("bob no longer listed")
        << "unlisted"
        << "The user \"bob\" was not deleted: the file \"<root>config.xml\" does not list this user. Nothing was "
           "removed.";
    QTest::newRow("data root cannot be written")
        << "read-only root"
        << "The user \"bob\" was not deleted: the file \"<root>config.xml\" cannot be changed. Nothing was removed.";
    QTest::newRow("lock file of the passwords is a link")
        << "password lock link"
        << "The user \"bob\" was not deleted: the password cannot be removed. The lock file \"<home>/.config/"
           ".nurvopass.lock\" of the password file cannot be taken: it is a symbolic link. Nothing was removed.";
    QTest::newRow("config.xml cannot be saved")
        << "full config.xml"
        << "The user \"bob\" was not deleted: the file \"<root>config.xml\" cannot be changed. Nothing was removed.";
    QTest::newRow("password file cannot be replaced")
        << "read-only password folder"
        << "The user \"bob\" was not deleted: the password cannot be removed. The password file \"<home>/.config/"
           ".nurvopass\" could not be changed. Nothing was removed.";
    QTest::newRow("a file in bob's folder cannot go")
        << "stuck file"
        << "The folder \"<root>bob\" could not be removed completely, so the user \"bob\" was not deleted: the user "
           "stays listed and keeps the password. What could not be removed is still in the folder.";
}

void TestMainWindowDialogs::refusedDeletionKeepsTheUser()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    TestHome home;
    // The two-root start also writes the config and logs alice in, so bob is deleted while alice
    // is current.
    const QString root = home.dataRoot();
    auto window = startWithTwoRoots(home);
    QVERIFY(window);
    message.replace("<root>", root);
    message.replace("<home>", home.home());
    const QString config = root + "config.xml";
    const QString notes = home.path("notes.txt");
    // This fault is set before the deletion starts: the sub folder loses its write permission, so
    // the file inside cannot be removed.
    if (fault == "stuck file") {
        QVERIFY(TestFiles::write(root + "bob/sub/report.jpg", "picture"));
        QVERIFY(QFile::setPermissions(root + "bob/sub", QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }

    QStringList before;
    QMap<QString, QByteArray> treeBefore;
    QByteArray configBefore;
    std::unique_ptr<NoReadBypass> modesHold;
    std::unique_ptr<FileSizeLimit> full;
    Qt::TextFormat format = Qt::AutoText;
    // This step answers the confirmation question; the fault is applied first, so the snapshots
    // below are taken after it and measure only what the deletion itself changed.
    const auto breakThenYes = [&](QWidget* question) {
        if (fault == "damaged")
            TestFiles::write(config, TestFiles::read(config).left(40));
        else if (fault == "unreadable")
            QFile::setPermissions(config, QFileDevice::WriteOwner);
        else if (fault == "unlisted")
            Config(root).removeUser("bob");
        else if (fault == "read-only root")
            QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        else if (fault == "read-only password folder")
            QFile::setPermissions(home.home() + "/.config", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        else if (fault == "password lock link") {
            TestFiles::write(notes, "mine");
            const QString lock = PassMan::defaultPath() + ".lock";
            QFile::remove(lock);
            // The lock file is replaced by a symbolic link to an ordinary file of the home.
            QFile::link(notes, lock);
        } else if (fault == "full config.xml")
            full = std::make_unique<FileSizeLimit>(16);
        before = ShellFixture::snapshot(home.home());
        treeBefore = TestFiles::tree(home.home());
        configBefore = TestFiles::read(config);
        // As for any account but root, the modes hold.
        modesHold = std::make_unique<NoReadBypass>();
        // Yes is pressed directly on the question widget, which lets the deletion go on into the
        // fault.
        ModalScript::press(QMessageBox::Yes)(question);
    };
    ModalScript script;
    // Choose bob, log in as him, accept, then the question, then the warning, whose text format is
    // noted before Ok is pressed.
    script.then(ModalScript::chooseUser("bob"))
        .then(ModalScript::login("bpw"))
        .then(ModalScript::accept())
        .then(breakThenYes)
        .then(ModalScript::noteFormat(&format, ModalScript::press(QMessageBox::Ok)));
    // Triggering the menu entry runs all the script's steps while the deletion goes on.
    trigger(*window, "Delete User");
    // A null here means the question step never ran.
    QVERIFY(modesHold && modesHold->isValid());
    // Both are released before the checks, so reading the files below is not hindered by them.
    modesHold.reset();
    full.reset();
    QVERIFY(script.done());
    QVERIFY(script.unexpected.isEmpty());
    // The last dialog seen is the warning, with the row's message after the placeholders were
    // filled in.
    QCOMPARE(script.seen.last(), "QMessageBox | My DOVID | " + message);
    // It names paths, which may hold anything.
    QCOMPARE(format, Qt::PlainText);

    // The folder, the entry and the password go together or not at all.
    // Where the password file's lock was taken (which stamps the lock file)
    // and a save began (which wrote its copies beside the files), only the
    // times tell.
    if (fault == "full config.xml" || fault == "read-only password folder" || fault == "stuck file") {
        // The lock file is left out of both trees, because taking the lock changes it even when
        // nothing else changes.
        QMap<QString, QByteArray> now = TestFiles::tree(home.home());
        now.remove(".config/.nurvopass.lock");
        QMap<QString, QByteArray> then = treeBefore;
        then.remove(".config/.nurvopass.lock");
        QCOMPARE(now, then);
    } else {
        QCOMPARE(ShellFixture::snapshot(home.home()), before);
    }
    // The config bytes are compared on their own as well, against what they were just before Yes.
    QCOMPARE(TestFiles::read(config), configBefore);
    // All three passwords still hold, carol's on the other root included.
    QCOMPARE(passwordsHolding(), (QStringList{"alice", "bob", "carol"}));
    // alice is still the current user, since bob's deletion was refused.
    QCOMPARE(window->windowTitle(), QStringLiteral("My DOVID -- alice"));
    // Write permission is given back to the two folders that some rows made read-only.
    for (const QString& folder : {root, home.home() + "/.config"})
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A deletion takes its user's password and no other, of this data root or
// of another one.
void TestMainWindowDialogs::deletionKeepsOtherPasswords()
{
    TestHome home;
    const QString root = home.dataRoot();
    auto window = startWithTwoRoots(home);
    QVERIFY(window);
    ModalScript script;
    // Choose bob, log in as him, accept, answer Yes to the question and Ok to the success message.
    script.then(ModalScript::chooseUser("bob"))
        .then(ModalScript::login("bpw"))
        .then(ModalScript::accept())
        .then(ModalScript::press(QMessageBox::Yes))
        .then(ModalScript::press(QMessageBox::Ok));
    trigger(*window, "Delete User");
    QVERIFY(script.done());
    QCOMPARE(script.seen.last(), QStringLiteral("QMessageBox | My DOVID | User was deleted successfully."));
    // The folder, the config entry and the password went together.
    QVERIFY(!QFileInfo::exists(root + "bob"));
    QCOMPARE(Config(root).userList(), QStringList{"alice"});
    // alice's password from this root and carol's from the other root both still hold.
    QCOMPARE(passwordsHolding(), (QStringList{"alice", "carol"}));
}

// Once the current user is deleted, the list (or the new-user dialog) that
// makes the next user current comes over a window that shows nothing of the
// deleted record: neither the name in the title nor the panel of coming
// appointments nor the hits.
void TestMainWindowDialogs::selfDeletionLeavesNothingOfTheRecordShown_data()
{
    QTest::addColumn<QString>("searched");
    // An empty search leaves the panel of coming appointments in the scroll area; a search
    // replaces it with hits.
    QTest::newRow("panel of coming appointments") << QString();
    QTest::newRow("hits") << "aspirin";
}

void TestMainWindowDialogs::selfDeletionLeavesNothingOfTheRecordShown()
{
    QFETCH(QString, searched);
    TestHome home;
    const QString root = home.dataRoot();
    ShellFixture::addUser(root, "alice", "apw");
    ShellFixture::addUser(root, "bob", "bpw");
    // The appointment lies two days after the current date, so it always counts as coming.
    ShellFixture::addUpcoming(root, "alice", "app1.xml", "Dr Smithers", QDate::currentDate().addDays(2));
    addItem(root, "alice", 3, "dru1.xml", "Aspirin", {"aspirin"});
    QVERIFY(ShellFixture::writeConfigFile(root));
    // The window is built inside the block, so the script that answers start-up is gone before the
    // deletion's script is made.
    std::unique_ptr<MainWidget> window;
    {
        ModalScript script;
        script.chooseAndLogIn("alice", "apw");
        window = std::make_unique<MainWidget>();
    }
    QScrollArea* area = window->findChild<QScrollArea*>();
    // Before the deletion, alice's one coming appointment is on the panel.
    QCOMPARE(area->findChildren<AppointmentButton*>().size(), 1);
    if (!searched.isEmpty()) {
        search(*window, searched);
        QCOMPARE(hits(*window).size(), 1);
    }

    QString titleBehindList;
    int buttonsBehindList = -1;
    int hitsBehindList = -1;
    // This step answers the user list that comes up after the deletion: it notes what the window
    // behind it shows at that moment, then chooses bob.
    const auto noteThenChoose = [&](QWidget* list) {
        titleBehindList = window->windowTitle();
        // Both counts start at -1, so a step that never ran cannot pass as zero.
        buttonsBehindList = int(area->findChildren<AppointmentButton*>().size());
        hitsBehindList = int(area->findChildren<ItemButton*>().size());
        ModalScript::chooseUser("bob")(list);
    };
    ModalScript script;
    // Choose alice, log in, accept, Yes, Ok on the success message, then the user list and bob's
    // login.
    script.then(ModalScript::chooseUser("alice"))
        .then(ModalScript::login("apw"))
        .then(ModalScript::accept())
        .then(ModalScript::press(QMessageBox::Yes))
        .then(ModalScript::press(QMessageBox::Ok))
        .then(noteThenChoose)
        .then(ModalScript::login("bpw"))
        .then(ModalScript::accept());
    trigger(*window, "Delete User");
    QVERIFY(script.done());
    QCOMPARE(script.unexpected, QStringList());
    // The fifth dialog, at index 4, is the success message.
    QCOMPARE(script.seen.value(4), QStringLiteral("QMessageBox | My DOVID | User was deleted successfully."));
    // The title keeps its prefix but no longer names anyone while the list is up.
    QCOMPARE(titleBehindList, QStringLiteral("My DOVID -- "));
    QCOMPARE(buttonsBehindList, 0);
    QCOMPARE(hitsBehindList, 0);
    // bob becomes current with what is his.
    QCOMPARE(window->windowTitle(), QStringLiteral("My DOVID -- bob"));
    // bob has no appointments, so the panel stays empty; the search hits are checked only in the
    // row that searched.
    QCOMPARE(area->findChildren<AppointmentButton*>().size(), 0);
    if (!searched.isEmpty())
        QCOMPARE(hits(*window).size(), 0);
}

// QTEST_MAIN supplies main, which creates the application and runs the tests; the moc include is
// needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestMainWindowDialogs)
#include "tst_mainwindowdialogs.moc"
