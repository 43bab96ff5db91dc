/*
 * Qt Test cases for the main window, each run in a fresh TestHome. Users, items and config files
 * are written to disk through ShellFixture, and a ModalScript is set up to answer the modal
 * dialogs that the next call opens. The cases then compare the window's state: the current user,
 * the user folder, the login flag, the engine, the hits and the widget the scroll area shows.
 * Helpers press menu actions by their text, type a query into the search bar and collect the hit
 * buttons in on-screen order. openEveryWindow leaves bob with one window of each kind, so the
 * cases can check that a change of user closes them and asks first about unsaved input.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QErrorMessage>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <memory>

#include "adddetails/additemwidget.h"
#include "appointmentbutton.h"
#include "appointmentlist.h"
#include "changepasswid.h"
#include "configdialog.h"
#include "fileutil.h"
#include "mainwidget.h"
#include "markuppath.h"
#include "modalscript.h"
#include "noreadbypass.h"
#include "passman.h"
#include "picturetaking.h"
#include "platform/windowattributes.h"
#include "records/appointment.h"
#include "records/config.h"
#include "records/xappointment.h"
#include "search-engine/engine.h"
#include "search-engine/widgets/itemlist.h"
#include "search-engine/widgets/itemwidget.h"
#include "search-engine/widgets/searchwidget.h"
#include "search-engine/widgets/typedatewid.h"
#include "shellfixture.h"
#include "testhome.h"
#include "ui/Appointment/add/addappointmentwid.h"
#include "ui/Appointment/edit/editappointmentwid.h"
#include "ui/Drug/add/adddrugwid.h"
#include "ui/Drug/display/displaydrugwid.h"
#include "ui/Drug/edit/editdrugwid.h"
#include "ui/Investigation/add/addinvestigationwid.h"
#include "ui/Investigation/edit/editinvestigationwid.h"
#include "ui/ItemSave/forminput.h"
#include "ui/displaywindow.h"

using ShellFixture::addItem;
using ShellFixture::addUser;

namespace
{

// The widgets that the scroll area was given while it was watched.
class ShownWidgets : public QObject
{
public:
    // Filters the viewport rather than the scroll area, because the widget that
    // QScrollArea::setWidget takes becomes a child of the viewport. The object starts watching
    // when it is built, so only widgets set after that point are recorded.
    explicit ShownWidgets(QWidget* viewport) { viewport->installEventFilter(this); }
    // Children added to the viewport, in arrival order; a widget set twice is listed twice. An
    // entry may point at a widget that has since been deleted, so entries are only compared, never
    // dereferenced.
    QList<QObject*> added;

protected:
    // Records the event and passes it on unchanged, so the viewport still handles it; returning
    // true here would swallow the event.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A ChildAdded event is a QChildEvent, so the static_cast holds.
        if (event->type() == QEvent::ChildAdded)
            added.append(static_cast<QChildEvent*>(event)->child());
        return QObject::eventFilter(watched, event);
    }
};

// Returns the first push button under form whose text begins with text, in findChildren order, or
// nullptr when no button matches. Because the match is on a prefix, the caller need not give the
// whole label.
QPushButton* findButton(QWidget* form, const QString& text)
{
    for (QPushButton* button : form->findChildren<QPushButton*>()) {
        if (button->text().startsWith(text))
            return button;
    }
    return nullptr;
}

} // namespace

// The main window: its start-up roads that end in a window, the search and
// its hits, the hit actions, the password gate and the user menu.
class TestMainWidget : public QObject
{
    Q_OBJECT

private slots:
    // Start-up: the dialogs the constructor runs, the forms of a stored data root and the shared
    // password file. Each slot ending in _data feeds rows to the slot of the same name without the
    // suffix; QtTest pairs them by name.
    void startupChoosesListedUser();
    void firstStartAsksRootAndUser();
    void storedRootForms_data();
    void storedRootForms();
    void emptyUserListKeepsOtherPasswords();

    // Search: merged and ordered hits, titles by kind, the no-hit label, the card layout, the
    // empty query and the reloads on paint.
    void searchMergesRepeatedHits_data();
    void searchMergesRepeatedHits();
    void exactHitsComeFirst_data();
    void exactHitsComeFirst();
    void searchReadsTitlesByKind();
    void noHitLabelThenList();
    void hitCardsFitTheList_data();
    void hitCardsFitTheList();
    void emptySearchShowsPanel();
    void paintReloadsOnlyChangedIndex();
    void paintRestoresTitle();
    void firstSearchFindsItemSavedSinceStartup();

    // Actions on a hit and the password gate that guards them.
    void gateAskedOncePerLogin();
    void refusedGateRunsNothing();
    void deleteItem_data();
    void deleteItem();
    void deletionNoticeNamesAKeptFile();
    void linkDiseaseRefilesEveryKeyword();
    void linkDiseaseKeepsEntriesSavedElsewhere();
    void showLinkDiseaseRemembersTheHit();
    void closingFilterSearchesAgain();

    // The user menu: choosing, making and deleting users, finishing saves that were cut off,
    // closing windows on a change of user, and the question about unsaved input.
    void userRoads_data();
    void userRoads();
    void rejectedUserDialogsKeepState_data();
    void rejectedUserDialogsKeepState();
    void switchUserReloadsAndClearsHits();
    void killedSaveFinishedWhenOpened_data();
    void killedSaveFinishedWhenOpened();
    void unfinishedSaveIsTold_data();
    void unfinishedSaveIsTold();
    void foreignRecordIsTold();
    void switchUserSearchesAgain();
    void deleteOtherUserWrongPassword();
    void deleteOtherUserAnsweredNo();
    void deleteOtherUser();
    void deleteSelfWithOthersLeft();
    void deleteLastUser();
    void addDetailsOpensHubAfterGate();
    void changePasswordOpensWindowWithoutGate();
    void closingWithEditWindowOpen();
    void changeOfUserClosesWindows_data();
    void changeOfUserClosesWindows();
    void unsavedInputIsAsked_data();
    void unsavedInputIsAsked();
    void answerNoKeepsUser_data();
    void answerNoKeepsUser();
    void unsavedLinksAreAsked_data();
    void unsavedLinksAreAsked();

private:
    // Every window that the main window opened on the current user's
    // record, with those they opened.
    struct OpenWindows {
        // Every visible top-level window below the main window at the end of openEveryWindow. Each
        // is held by QPointer, so a case can tell which ones were deleted.
        QList<QPointer<QWidget>> all;
        // The drug edit window opened by editItemDetails; it stays null if none was found.
        QPointer<EditDrugWid> edit;
        // The add hub opened by "Add Details"; it stays null when the hub did not open.
        QPointer<AddItemWidget> hub;
        // The drug and appointment forms are looked up under the hub, so they are only set when
        // the hub exists.
        QPointer<AddDrugWid> drugForm;
        QPointer<AddAppointmentWid> appointmentForm;
    };
    // bob logged in, with a view of his aspirin and an appointment view it
    // opened, the view of his appointment from the panel, an edit window
    // on the aspirin, the add hub with its drug and appointment forms shown,
    // and the "Reset Password " window.
    static OpenWindows openEveryWindow(TestHome& home, MainWidget& window);
    // The entry that a ModalScript records for the unsaved-changes question. Cases look it up in
    // seen to learn whether the question came, and the match is exact, title spelling included.
    static QString question()
    {
        // Compared exactly against script.seen, so any change of wording in the question must be
        // made here too.
        return QStringLiteral("QMessageBox | My Dovid | Discard the unsaved changes of the open windows?");
    }
    // alice (password "apw") and bob ("bpw") in a fresh data root, then a
    // start-up that chooses `user`.
    std::unique_ptr<MainWidget> startWithUsers(TestHome& home, const QString& user);
    // Presses the menu-bar action whose text matches exactly. When no action matches, QFAIL marks
    // the case failed but returns from this helper only, so the caller goes on.
    static void trigger(MainWidget& window, const QString& text);
    // bob's drug "Aspirin", filed under "aspirin", in the window's index.
    static QString addAspirin(TestHome& home, MainWidget& window);
    // The "Delete User" dialogs up to the question, answered Yes or No; Yes
    // also takes the notice that follows.
    static ModalScript& answerDeletion(ModalScript& script, const QString& user, const QString& password, bool yes);
    // Puts text in the search bar's line edit and presses Return, as a person would.
    static void search(MainWidget& window, const QString& text);
    // The ItemButtons of the item list in layout order. The result is empty when the scroll area
    // shows anything other than an ItemList.
    static QList<ItemButton*> buttons(MainWidget& window);
    // True when one of the button's labels holds the title as a card shows it: its first 20
    // characters followed by "...".
    static bool shows(ItemButton* button, const QString& title);
    // The widget the scroll area shows now. The cases here expect it to be the appointment panel,
    // the item list or the no-hit label.
    static QWidget* shown(MainWidget& window) { return window.scrollArea->widget(); }
    // The class names of the visible top-level widgets, used to check that a window of some class
    // is no longer on screen.
    static QStringList topLevelClasses();
    // alice and bob, each with a drug under "aspirin" and a doctor's
    // appointment tomorrow in the panel.
    static void giveEachAnItem(TestHome& home);
    // Every label text of the views that the window has opened; the views
    // are closed.
    static QStringList takeViewTexts(MainWidget& window);
};

// Writes both users and the config file, then builds the window while a script chooses and logs in
// the given user.
std::unique_ptr<MainWidget> TestMainWidget::startWithUsers(TestHome& home, const QString& user)
{
    const QString root = home.dataRoot();
    addUser(root, "alice", "apw");
    addUser(root, "bob", "bpw");
    // Returns null when the config file cannot be written, so no window or script is made.
    if (!ShellFixture::writeConfigFile(root))
        return nullptr;
    // The script must exist before the MainWidget is built, because the constructor itself runs
    // the user list and the password prompt.
    ModalScript script;
    // Only alice and bob are made here, so any name other than alice gets bob's password "bpw".
    script.chooseAndLogIn(user, user == "alice" ? "apw" : "bpw");
    auto window = std::make_unique<MainWidget>();
    // A helper that returns a value cannot use QVERIFY, so unexpected dialogs only raise a warning
    // here and the caller checks the window.
    if (!script.unexpected.isEmpty())
        qWarning("unexpected dialogs: %s", qPrintable(script.unexpected.join("; ")));
    return window;
}

void TestMainWidget::trigger(MainWidget& window, const QString& text)
{
    // Only the menu bar's own actions are searched; actions inside submenus are not.
    const QList<QAction*> actions = window.menuBar->actions();
    for (QAction* action : actions) {
        // Returns after the first match, so a second action with the same text could never be
        // reached this way.
        if (action->text() == text) {
            action->trigger();
            return;
        }
    }
    QFAIL(qPrintable("no menu action " + text));
}

QString TestMainWidget::addAspirin(TestHome& home, MainWidget& window)
{
    // The fixture writes the item to disk without going through the window's engine. The load()
    // that follows lets the window's index see it, and the item file's path is returned.
    const QString path = addItem(home.dataRoot(), "bob", 3, "dru1.xml", "Aspirin", {"aspirin"});
    window.engine->load();
    return path;
}

ModalScript& TestMainWidget::answerDeletion(ModalScript& script, const QString& user, const QString& password, bool yes)
{
    // The order of the steps is the user list, the password prompt, the notice after the prompt
    // and then the Yes/No question, which is why the question is seen.at(3).
    script.then(ModalScript::chooseUser(user))
        .then(ModalScript::login(password))
        .then(ModalScript::accept())
        .then(ModalScript::press(yes ? QMessageBox::Yes : QMessageBox::No));
    // Only Yes brings the success notice, so a script answered No is one step shorter.
    if (yes)
        script.then(ModalScript::press(QMessageBox::Ok));
    return script;
}

void TestMainWidget::search(MainWidget& window, const QString& text)
{
    // The first QLineEdit under the search widget is taken to be the query field.
    QLineEdit* query = window.searchWidget->findChild<QLineEdit*>();
    query->setText(text);
    // Return starts the search, so the hits are on screen when this helper returns.
    QTest::keyClick(query, Qt::Key_Return);
}

QList<ItemButton*> TestMainWidget::buttons(MainWidget& window)
{
    QList<ItemButton*> result;
    // The panel or the no-hit label fails the cast, which yields an empty list.
    auto* list = qobject_cast<ItemList*>(shown(window));
    if (!list)
        return result;
    // The layout is read by index, so the result keeps the on-screen order that exactHitsComeFirst
    // relies on. Spacers and widgets of other types are skipped.
    for (int i = 0; i < list->layout()->count(); ++i) {
        if (auto* button = qobject_cast<ItemButton*>(list->layout()->itemAt(i)->widget()))
            result.append(button);
    }
    return result;
}

bool TestMainWidget::shows(ItemButton* button, const QString& title)
{
    const QList<QLabel*> labels = button->findChildren<QLabel*>();
    for (QLabel* label : labels) {
        // A title shorter than 20 characters is kept whole: "Aspirin" must show as "Aspirin...",
        // and "Aspirin of alice" (16 characters) as "Aspirin of alice...".
        if (label->text() == title.left(20) + "...")
            return true;
    }
    return false;
}

QStringList TestMainWidget::topLevelClasses()
{
    QStringList names;
    const QWidgetList widgets = QApplication::topLevelWidgets();
    for (QWidget* widget : widgets) {
        // Hidden windows are left out even if they still exist. className() gives the most derived
        // class that carries Q_OBJECT.
        if (widget->isVisible())
            names.append(QString::fromLatin1(widget->metaObject()->className()));
    }
    return names;
}

void TestMainWidget::giveEachAnItem(TestHome& home)
{
    const QString root = home.dataRoot();
    // Each file name carries its owner's name, so userRoads can tell whose file a hit or a view
    // came from, for example root + "alice/dru-alice.xml".
    for (const QString& user : {QStringLiteral("alice"), QStringLiteral("bob")}) {
        addItem(root, user, 3, "dru-" + user + ".xml", "Aspirin of " + user, {"aspirin"});
        ShellFixture::addUpcoming(root, user, "app-" + user + ".xml", "Dr of " + user, QDate::currentDate().addDays(1));
    }
}

QStringList TestMainWidget::takeViewTexts(MainWidget& window)
{
    QStringList texts;
    // A view goes with the windows it holds.
    QList<QPointer<QWidget>> children;
    // QPointer copies are taken first because deleting one view also deletes the views it holds,
    // which are in the list as well. The null check then skips those.
    for (QWidget* child : window.findChildren<QWidget*>())
        children.append(child);
    for (const QPointer<QWidget>& view : children) {
        // Only windows whose class name begins with "Display" count as views; edit windows, add
        // forms and the hub are left alone.
        if (!view || !view->isWindow() || !QByteArray(view->metaObject()->className()).startsWith("Display"))
            continue;
        for (QLabel* label : view->findChildren<QLabel*>())
            texts.append(label->text());
        // The views are deleted here, so the next round of clicks starts with no view open.
        delete view;
    }
    return texts;
}

void TestMainWidget::userRoads_data()
{
    // The start-up answers "user:password", one try each; then a menu
    // action and its answer ("user:password" for the list, "name:password"
    // for a new user), maybe after a search for "aspirin". Who is current
    // afterwards, and whether logged in.
    QTest::addColumn<QStringList>("startTries");
    // Clears loggedIn after start-up, as a refused gate would leave it.
    QTest::addColumn<bool>("loggedOutBefore");
    // Runs a search for "aspirin" before the action, so the item list is on screen instead of the
    // panel.
    QTest::addColumn<bool>("searchFirst");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("answer");
    // The dialogs recorded: those of start-up when there is no action, otherwise those of the
    // action alone.
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("loggedIn");

    // One full round of choosing a user: the list, the password prompt and the notice that follows
    // the prompt.
    const QStringList list{"UserListDialog | User List", "PassDialog | Enter password", "PassDialogInfo | "};
    // A right password at start-up gives one round and leaves bob logged in.
    QTest::newRow("start-up, password right") << QStringList{"bob:bpw"} << false << false << ""
                                              << "" << list << "bob" << true;
    // A refused password brings the whole round back, so two tries record the round twice.
    QTest::newRow("start-up, refused, then another user") << QStringList{"bob:apw", "alice:apw"} << false << false << ""
                                                          << "" << list + list << "alice" << true;
    // "bob:" gives an empty password, which is refused; the second try with the same user
    // succeeds.
    QTest::newRow("start-up, refused, then the same user") << QStringList{"bob:", "bob:bpw"} << false << false << ""
                                                           << "" << list + list << "bob" << true;
    // alice is chosen with bob's password, which is refused, so bob stays current and logged in.
    QTest::newRow("switch, refused") << QStringList{"bob:bpw"} << false << false << "Switch User"
                                     << "alice:bpw" << list << "bob" << true;
    // The same refusal, with bob already logged out: he stays logged out.
    QTest::newRow("switch, refused, logged out stays so") << QStringList{"bob:bpw"} << true << false << "Switch User"
                                                          << "alice:APW" << list << "bob" << false;
    // An accepted switch logs the new user in, even when the user before was logged out.
    QTest::newRow("switch, accepted") << QStringList{"bob:bpw"} << true << false << "Switch User"
                                      << "alice:apw" << list << "alice" << true;
    // The switch is refused after a search, so bob stays current and his hit stays.
    QTest::newRow("switch after a search, refused") << QStringList{"bob:bpw"} << false << true << "Switch User"
                                                    << "alice:" << list << "bob" << true;
    QTest::newRow("switch after a search, accepted") << QStringList{"bob:bpw"} << false << true << "Switch User"
                                                     << "alice:apw" << list << "alice" << true;
    // Making a user sets that user's password, so carol is logged in without a prompt.
    QTest::newRow("new user") << QStringList{"bob:bpw"} << true << false << "New User"
                              << "carol:cpw" << QStringList{"NewUserDialog | Add New User"} << "carol" << true;
    // A new user after a search: the hits shown afterwards must be carol's, which means none.
    QTest::newRow("new user after a search")
        << QStringList{"bob:bpw"} << false << true << "New User"
        << "carol:cpw" << QStringList{"NewUserDialog | Add New User"} << "carol" << true;
}

// After each road only the current user's items are reachable: the panel's
// appointments and the views they open, the hits and the views they open.
void TestMainWidget::userRoads()
{
    // Each column of userRoads_data is fetched into a local of the same name.
    QFETCH(QStringList, startTries);
    QFETCH(bool, loggedOutBefore);
    QFETCH(bool, searchFirst);
    QFETCH(QString, action);
    QFETCH(QString, answer);
    QFETCH(QStringList, asked);
    QFETCH(QString, current);
    QFETCH(bool, loggedIn);
    TestHome home;
    const QString root = home.dataRoot();
    addUser(root, "alice", "apw");
    addUser(root, "bob", "bpw");
    // Each user gets a drug under "aspirin" and an appointment for tomorrow, so after any road
    // there is another user's data that must not be reachable.
    giveEachAnItem(home);
    QVERIFY(ShellFixture::writeConfigFile(root));

    ModalScript start;
    // One chooseAndLogIn round is queued per try, in the row's order.
    for (const QString& tryAt : startTries)
        start.chooseAndLogIn(tryAt.section(':', 0, 0), tryAt.section(':', 1));
    // Built after the script is queued, so the constructor's dialogs are answered by it.
    std::unique_ptr<MainWidget> window(new MainWidget);
    window->show();
    QVERIFY(start.done());
    QVERIFY2(start.unexpected.isEmpty(), qPrintable(start.unexpected.join("; ")));
    // The start-up dialogs are only compared when no action follows, since "asked" then describes
    // the action's dialogs.
    if (action.isEmpty())
        QCOMPARE(start.seen, asked);
    if (loggedOutBefore)
        window->loggedIn = false;
    if (searchFirst) {
        search(*window, "aspirin");
        // Bob has one item under "aspirin", so the search gives exactly one hit.
        QCOMPARE(buttons(*window).size(), 1);
    }

    if (!action.isEmpty()) {
        ModalScript script;
        const QString name = answer.section(':', 0, 0);
        const QString password = answer.section(':', 1);
        // New User goes through the dialog that makes a user. Switch User goes through the list
        // and the password prompt.
        if (action == "New User")
            script.then(ModalScript::createUser(name, password));
        else
            script.chooseAndLogIn(name, password);
        trigger(*window, action);
        QVERIFY(script.done());
        QVERIFY2(script.unexpected.isEmpty(), qPrintable(script.unexpected.join("; ")));
        QCOMPARE(script.seen, asked);
    }

    QCOMPARE(window->currentUser, current);
    QCOMPARE(window->windowTitle(), "My DOVID -- " + current);
    // The data root ends in a slash, so root + current is the user folder's absolute path.
    QCOMPARE(window->userDir->absolutePath(), root + current);
    QCOMPARE(window->loggedIn, loggedIn);
    // The negative lookahead keeps every name except the current one: for "alice" the filter
    // leaves bob and carol.
    const QStringList others = QStringList{"alice", "bob", "carol"}.filter(QRegularExpression("^(?!" + current + "$)"));
    // carol is the only user made during the run, so she alone has no items.
    const bool hasItems = current != "carol";

    // The panel is only on screen when no search ran; after a search, the item list takes its
    // place.
    if (!searchFirst) {
        // The panel is the current user's, and so is what its buttons open.
        auto* panel = qobject_cast<AppointmentList*>(shown(*window));
        QVERIFY(panel);
        const QList<AppointmentButton*> appointments = panel->findChildren<AppointmentButton*>();
        QCOMPARE(appointments.size(), hasItems ? 1 : 0);
        for (AppointmentButton* button : appointments) {
            QSignalSpy tapped(button, &AppointmentButton::AppointItemClicked);
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(tapped.size(), 1);
            // The signal carries the appointment file's path, which must lie in the current user's
            // folder.
            QCOMPARE(tapped.at(0).at(0).toString(), root + current + "/app-" + current + ".xml");
        }
        // Collects the views that the clicks opened and closes them, so another user's text would
        // show up here.
        const QStringList texts = takeViewTexts(*window);
        QCOMPARE(texts.contains("Dr of " + current), hasItems);
        for (const QString& other : others)
            QVERIFY2(!texts.contains("Dr of " + other), qPrintable(texts.join(" | ")));
    }

    // The hits, on screen already after a search, and after a new one.
    for (bool again : {false, true}) {
        // With a search first, round one checks the hits already on screen and round two runs a
        // fresh search. Without one, a single round searches and stops at the break.
        if (again || !searchFirst)
            search(*window, "aspirin");
        const QList<ItemButton*> hits = buttons(*window);
        QCOMPARE(hits.size(), hasItems ? 1 : 0);
        // hits holds the engine entries the list was built from; each one must point to the
        // current user's file.
        for (const IndexItem& hit : *window->hits)
            QCOMPARE(hit.location(), root + current + "/dru-" + current + ".xml");
        for (ItemButton* hit : hits) {
            QVERIFY(shows(hit, "Aspirin of " + current));
            // Each click opens a view, which takeViewTexts reads and closes.
            QTest::mouseClick(hit, Qt::LeftButton);
        }
        const QStringList texts = takeViewTexts(*window);
        QCOMPARE(texts.contains("Aspirin of " + current), hasItems);
        for (const QString& other : others)
            QVERIFY2(!texts.contains("Aspirin of " + other), qPrintable(texts.join(" | ")));
        if (!searchFirst)
            break;
    }

    // Logged in, the gate asks nothing before the hub opens.
    ModalScript gate;
    // Two rejects are queued for the gate's dialogs. When the user is logged in, the gate asks
    // nothing and the rejects stay unused.
    gate.then(ModalScript::reject()).then(ModalScript::reject());
    trigger(*window, "Add Details");
    QCOMPARE(gate.seen.isEmpty(), loggedIn);
    // The hub exists exactly when the gate let the action through.
    QCOMPARE(window->findChild<AddItemWidget*>() != nullptr, loggedIn);
}

void TestMainWidget::startupChoosesListedUser()
{
    TestHome home;
    addUser(home.dataRoot(), "alice", "apw");
    addUser(home.dataRoot(), "bob", "bpw");
    QVERIFY(ShellFixture::writeConfigFile(home.dataRoot()));
    ModalScript script;
    script.chooseAndLogIn("bob", "bpw");
    // The constructor runs the list, the prompt and the notice before it returns.
    MainWidget window;
    QCOMPARE(script.seen,
             (QStringList{"UserListDialog | User List", "PassDialog | Enter password", "PassDialogInfo | "}));
    QCOMPARE(window.windowTitle(), QStringLiteral("My DOVID -- bob"));
    QCOMPARE(window.currentUser, QStringLiteral("bob"));
    QCOMPARE(window.userDir->absolutePath(), home.dataRoot() + "bob");
    // Chosen with the password: the gate asks nothing more.
    QVERIFY(window.loggedIn);
    // No search runs at start-up, so searchRan starts false.
    QVERIFY(!window.searchRan);
    QVERIFY(window.engine);

    QStringList texts;
    for (QAction* action : window.menuBar->actions())
        texts.append(action->text());
    // The menu bar's actions in order. trigger() finds actions by these exact texts.
    QCOMPARE(texts, (QStringList{"New User", "Switch User", "Add Details", "Delete User", "Change Password", "About"}));

    // The search bar stands above the scroll area.
    QCOMPARE(window.mainLayout->indexOf(window.searchWidget), 0);
    // The search bar is item 0 and the scroll area item 1 of the main layout.
    QCOMPARE(window.mainLayout->indexOf(window.scrollArea), 1);
}

void TestMainWidget::firstStartAsksRootAndUser()
{
    TestHome home;
    // No config file is written, so the window first asks for a data root.
    const QString root = home.path("records");
    QVERIFY(QDir().mkpath(root));
    ModalScript script;
    // Browse and pick the folder, then make the first user. No list or password prompt comes,
    // because the new user sets the password.
    script.then(ModalScript::browse())
        .then(ModalScript::pickDirectory(root))
        .then(ModalScript::createUser("Ann Lee", "secret"));
    MainWidget window;
    QCOMPARE(script.seen, (QStringList{"ConfigDialog | Configure root directory",
                                       "QFileDialog | Choose a root directory", "NewUserDialog | Add New User"}));
    QVERIFY(window.configured);
    // The stored config is the chosen path with a final slash, in UTF-8.
    QCOMPARE(TestFiles::read(ConfigDialog::configFilePath()), (root + "/").toUtf8());
    // The blank in "Ann Lee" becomes an underscore in the title and the folder name.
    QCOMPARE(window.windowTitle(), QStringLiteral("My DOVID -- Ann_Lee"));
    QCOMPARE(window.userDir->absolutePath(), root + "/Ann_Lee");
    // The new user's folder gets an index file at once.
    QVERIFY(QFileInfo(root + "/Ann_Lee/index").exists());
    // The password was set a moment ago.
    QVERIFY(window.loggedIn);
}

void TestMainWidget::storedRootForms_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("finalSlash");
    // Each row stores the root in a form the window must still read: followed by hand-written
    // text, without the final slash, or with blanks in the path.
    QTest::newRow("path alone") << "root"
                                << "" << true;
    QTest::newRow("text after the path") << "root"
                                         << " written by hand\nsecond line" << true;
    QTest::newRow("no final slash") << "root"
                                    << "" << false;
    QTest::newRow("blanks in the path") << "my health root"
                                        << "" << true;
}

void TestMainWidget::storedRootForms()
{
    QFETCH(QString, folder);
    QFETCH(QString, after);
    QFETCH(bool, finalSlash);
    TestHome home;
    // root always ends in a slash here; stored drops it when finalSlash is false.
    const QString root = home.path(folder) + "/";
    addUser(root, "alice", "apw");
    const QString stored = finalSlash ? root : root.chopped(1);
    // Only the path goes through encodeRootPath; the extra text is appended after the encoding.
    QVERIFY(ShellFixture::writeConfigFile(QString::fromUtf8(ConfigDialog::encodeRootPath(stored)) + after));

    ModalScript script;
    script.chooseAndLogIn("alice", "apw");
    MainWidget window;
    QCOMPARE(script.seen,
             (QStringList{"UserListDialog | User List", "PassDialog | Enter password", "PassDialogInfo | "}));
    // Whatever form was stored, the user folder comes out as root + "alice".
    QCOMPARE(window.userDir->absolutePath(), root + "alice");
    // The engine starts with filter value 0.
    QCOMPARE(window.engine->filter(), quint8(0));
}

// A data root that lists no user is no reason to drop the passwords of the
// users of other data roots, which share the password file.
void TestMainWidget::emptyUserListKeepsOtherPasswords()
{
    TestHome home;
    const QString root = home.dataRoot();
    // dave lives under another data root, but his password goes into the same file, the one
    // passwordFile() names.
    addUser(home.path("other/"), "dave", "dpw");
    QVERIFY(QDir().mkpath(root));
    // The root exists but its config lists no user, so start-up goes straight to making a user.
    QCOMPARE(Config(root).userList(), QStringList());
    QVERIFY(ShellFixture::writeConfigFile(root));

    ModalScript script;
    script.then(ModalScript::createUser("carol", "cpw"));
    MainWidget window;
    QCOMPARE(script.seen, QStringList{"NewUserDialog | Add New User"});
    QCOMPARE(window.currentUser, QStringLiteral("carol"));
    PassMan passwords(ShellFixture::passwordFile());
    passwords.load();
    QVERIFY(passwords.checkPassword("carol", "cpw"));
    // dave's password is still there, so making carol added to the shared file instead of
    // rebuilding it from this root's empty user list.
    QVERIFY(passwords.checkPassword("dave", "dpw"));
}

void TestMainWidget::searchMergesRepeatedHits_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("titles");
    // "Chest pain" is filed under two keys that both hold "ches", and comes
    // once, after the hits found once; for "chest" the exact hit and the
    // partial one are the same entry.
    QTest::newRow("two partial keys") << "ches" << QStringList{"Cough syrup", "Chest pain"};
    // "chest" is held by all three keys: "chest", "chestpain" and "chesty". Chest pain is still
    // listed once.
    QTest::newRow("exact and partial") << "chest" << QStringList{"Cough syrup", "Chest pain"};
    // Only the key "chestpain" holds "chestpain", so Cough syrup, filed under "chesty", is not
    // found.
    QTest::newRow("found once") << "chestpain" << QStringList{"Chest pain"};
}

void TestMainWidget::searchMergesRepeatedHits()
{
    QFETCH(QString, query);
    QFETCH(QStringList, titles);
    TestHome home;
    auto window = startWithUsers(home, "bob");
    QVERIFY(window);
    const QString root = home.dataRoot();
    // Chest pain is filed under two keys and Cough syrup under one; all three keys begin with
    // "ches".
    addItem(root, "bob", 1, "sym1.xml", "Chest pain", {"chest", "chestpain"});
    addItem(root, "bob", 3, "dru1.xml", "Cough syrup", {"chesty"});
    window->engine->load();

    search(*window, query);
    // A non-empty query sets searchRan.
    QVERIFY(window->searchRan);
    const QList<ItemButton*> hits = buttons(*window);
    QCOMPARE(hits.size(), titles.size());
    // The titles must match in the row's order, so the order of the list is checked as well as its
    // contents.
    for (int i = 0; i < titles.size(); ++i)
        QVERIFY2(shows(hits.at(i), titles.at(i)), qPrintable(titles.at(i)));
    // The merged result is held in hits too: its size equals the number of buttons, not the number
    // of keys that matched.
    QCOMPARE(window->hits->size(), titles.size());
}

void TestMainWidget::exactHitsComeFirst_data()
{
    QTest::addColumn<bool>("exactAddedFirst");
    QTest::newRow("exact hit added first") << true;
    QTest::newRow("partial hit added first") << false;
}

// One item filed under the query word itself, another under a longer keyword
// that holds it: the exact hit is listed before the partial one, whichever
// was added first.
void TestMainWidget::exactHitsComeFirst()
{
    QFETCH(bool, exactAddedFirst);
    TestHome home;
    auto window = startWithUsers(home, "bob");
    QVERIFY(window);
    const QString root = home.dataRoot();
    // Flu jab is filed under "flu" itself, and Influenza under "influenza", which holds "flu".
    const auto addExact = [&] { addItem(root, "bob", 7, "vac1.xml", "Flu jab", {"flu"}); };
    const auto addPartial = [&] { addItem(root, "bob", 1, "sym1.xml", "Influenza", {"influenza"}); };
    // Both orders of adding are run, so the order of the list cannot come from the order of
    // insertion.
    if (exactAddedFirst) {
        addExact();
        addPartial();
    } else {
        addPartial();
        addExact();
    }
    window->engine->load();

    search(*window, "flu");
    const QList<ItemButton*> hits = buttons(*window);
    QCOMPARE(hits.size(), 2);
    QVERIFY(shows(hits.at(0), "Flu jab"));
    QVERIFY(shows(hits.at(1), "Influenza"));
}

void TestMainWidget::searchReadsTitlesByKind()
{
    TestHome home;
    auto window = startWithUsers(home, "bob");
    const QString root = home.dataRoot();
    // Four items of different kind bytes under one key; each title must be read from its file
    // whatever its kind.
    addItem(root, "bob", 0, "app1.xml", "Dr Quill", {"visit"});
    addItem(root, "bob", 4, "inv1.xml", "Knee scan", {"visit"});
    addItem(root, "bob", 6, "fam1.xml", "Gout", {"visit"});
    // A kind byte past the last kind is read as a vaccine.
    addItem(root, "bob", 9, "vac1.xml", "Tetanus", {"visit"});
    window->engine->load();

    search(*window, "visit");
    const QList<ItemButton*> hits = buttons(*window);
    QCOMPARE(hits.size(), 4);
    QStringList found;
    // The loop runs over titles rather than buttons, so found keeps the title order whatever order
    // the hits came in. A title shown twice would be added twice and fail the compare.
    for (const QString title : {"Dr Quill", "Knee scan", "Gout", "Tetanus"}) {
        for (ItemButton* button : hits) {
            if (shows(button, title))
                found.append(title);
        }
    }
    QCOMPARE(found, (QStringList{"Dr Quill", "Knee scan", "Gout", "Tetanus"}));
}

void TestMainWidget::noHitLabelThenList()
{
    TestHome home;
    auto window = startWithUsers(home, "bob");
    addAspirin(home, *window);

    // No key holds "nothing", so the no-hit label is shown.
    search(*window, "nothing");
    auto* label = qobject_cast<QLabel*>(shown(*window));
    QVERIFY(label);
    // The label is rich text: "&nbsp;" and the font tag are markup, not literal text.
    QCOMPARE(label->text(), QStringLiteral("<font size=\"20\">&nbsp; No Item was found </font>"));
    QCOMPARE(label->textFormat(), Qt::RichText);
    // While the label shows, no item list exists.
    QVERIFY(!window->itemList);

    // The guard shows the label is deleted, not merely hidden, when a later search replaces it.
    QPointer<QLabel> old(label);
    search(*window, "aspirin");
    QVERIFY(!old);
    QCOMPARE(buttons(*window).size(), 1);
    // The list on screen is the one kept in itemList.
    QCOMPARE(shown(*window), window->itemList);
}

void TestMainWidget::hitCardsFitTheList_data()
{
    // 0: the size the program opens the window at.
    QTest::addColumn<int>("width");
    // Zero keeps the width that the window attributes gave.
    QTest::newRow("as opened") << 0;
    // A width set by resize before the window is shown.
    QTest::newRow("narrowed by the user") << 560;
}

void TestMainWidget::hitCardsFitTheList()
{
    QFETCH(int, width);
    TestHome home;
    auto window = startWithUsers(home, "bob");
    // More hits than the window has room for: the vertical scroll bar shows.
    for (int i = 1; i <= 15; ++i)
        addItem(home.dataRoot(), "bob", 3, QStringLiteral("dru%1.xml").arg(i), QStringLiteral("Aspirin %1").arg(i),
                {"aspirin"}, QDate(2026, 12, 16));
    // The items were written behind the engine, so load() is needed before the search.
    window->engine->load();
    // As the program opens it.
    WindowAttributes::setLandscape(window.get());
    // The window gets the same attributes as when the program opens it, so the card layout is
    // measured at a real size.
    WindowAttributes::setStacked(window.get());
    if (width)
        window->resize(width, window->height());
    window->show();
    // The sizes are only read after the window is exposed and its layout has run.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    search(*window, "aspirin");
    const QList<ItemButton*> hits = buttons(*window);
    QCOMPARE(hits.size(), 15);
    // A resize can take effect late, so QTRY keeps trying until the width matches.
    if (width)
        QTRY_COMPARE(window->width(), width);

    QScrollArea* area = window->scrollArea;
    // The vertical bar appears only after the layout settles, so this waits for it too.
    QTRY_VERIFY(area->verticalScrollBar()->isVisible());
    QVERIFY(!area->horizontalScrollBar()->isVisible());
    // A maximum of 0 means the content never needs horizontal scrolling, not merely that the bar
    // is hidden.
    QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
    const QRect visible = area->viewport()->rect();
    for (ItemButton* button : hits) {
        // The card's rectangle in viewport coordinates, compared with the viewport's own rect.
        const QRect card(button->mapTo(area->viewport(), QPoint(0, 0)), button->size());
        QVERIFY2(
            card.right() <= visible.right(),
            qPrintable(QStringLiteral("card ends at %1 in a viewport of %2").arg(card.right()).arg(visible.right())));
        // The picture takes the card's width, not more.
        QWidget* picture = button->findChild<ItemWidget*>();
        // A picture wider than its button would push the card past the viewport.
        QVERIFY(picture->width() <= button->width());
        // The date reads whole: its label has the room its text needs, inside
        // the card.
        const QList<QLabel*> labels = button->findChild<TypeDateWid*>()->findChildren<QLabel*>();
        // The date label is found by its text, so any change to how the date is written breaks the
        // match and date stays null.
        QLabel* date = nullptr;
        for (QLabel* label : labels) {
            if (label->text() == QStringLiteral("Wed Dec 16 2026"))
                date = label;
        }
        QVERIFY(date);
        // A label at least as wide as the text's horizontal advance does not clip the last glyphs.
        QVERIFY(date->width() >= date->fontMetrics().horizontalAdvance(date->text()));
        // The whole label lies inside the card as well.
        QVERIFY(button->rect().contains(QRect(date->mapTo(button, QPoint(0, 0)), date->size())));
    }
}

// An empty search shows the panel in place of whatever showed, and is no
// search: the index is not read on every paint after it.
void TestMainWidget::emptySearchShowsPanel()
{
    TestHome home;
    auto window = startWithUsers(home, "bob");
    // A label put directly in the scroll area; the guard going null shows the empty search removed
    // it.
    QPointer<QLabel> before = new QLabel("placeholder");
    window->scrollArea->setWidget(before);
    search(*window, "");
    QVERIFY(!before);
    // The panel shows again, and no list is kept.
    QVERIFY(qobject_cast<AppointmentList*>(shown(*window)));
    QVERIFY(!window->itemList);
    // An empty query is no search, so searchRan stays false.
    QVERIFY(!window->searchRan);
}

void TestMainWidget::paintReloadsOnlyChangedIndex()
{
    TestHome home;
    auto window = startWithUsers(home, "bob");
    const QString root = home.dataRoot();
    addItem(root, "bob", 3, "dru1.xml", "Aspirin", {"aspirin"});
    window->engine->load();
    search(*window, "aspirin");

    // The paint event is sent directly, so no real exposure is needed.
    QPaintEvent paint(window->rect());
    // First paint: the index file has not changed since load, so nothing is read again.
    QCoreApplication::sendEvent(window.get(), &paint);
    // Unchanged file: an entry only in memory survives the paint, so the
    // file was not read again.
    window->engine->addItem("memory", IndexItem(QDate(2026, 1, 1), root + "bob/x.xml", 3, QString()));
    // The entry added just before lives in the engine's memory only. If this paint read the file
    // again, the entry would be gone.
    QCoreApplication::sendEvent(window.get(), &paint);
    QCOMPARE(window->engine->exactSearch("memory").size(), 1);

    // Another engine saves: the next paint catches up with the file.
    addItem(root, "bob", 1, "sym1.xml", "Headache", {"headache"});
    // The fixture changed the file on disk, so this paint must read it again.
    QCoreApplication::sendEvent(window.get(), &paint);
    QCOMPARE(window->engine->exactSearch("headache").size(), 1);
    // Reading the file again replaces the in-memory index; the entry that lived only in memory is
    // dropped.
    QCOMPARE(window->engine->exactSearch("memory").size(), 0);
}

void TestMainWidget::firstSearchFindsItemSavedSinceStartup()
{
    TestHome home;
    auto window = startWithUsers(home, "bob");
    // Saved through another engine, as the add forms do, before any search
    // or paint of the main window.
    const QString path = addItem(home.dataRoot(), "bob", 3, "dru1.xml", "Aspirin", {"aspirin"});
    // No load() or paint comes before this search, so the search itself must bring in the newer
    // file.
    search(*window, "aspirin");
    const QList<ItemButton*> hits = buttons(*window);
    QCOMPARE(hits.size(), 1);
    QVERIFY(shows(hits.first(), "Aspirin"));
    // hits holds the entry of the file just written.
    QCOMPARE(window->hits->first().location(), path);
}

void TestMainWidget::paintRestoresTitle()
{
    TestHome home;
    auto window = startWithUsers(home, "alice");
    // A paint sets the title back to "My DOVID -- " plus the current user, whatever it was set to.
    window->setWindowTitle("something else");
    QPaintEvent paint(window->rect());
    QCoreApplication::sendEvent(window.get(), &paint);
    QCOMPARE(window->windowTitle(), QStringLiteral("My DOVID -- alice"));
}

void TestMainWidget::gateAskedOncePerLogin()
{
    TestHome home;
    auto window = startWithUsers(home, "bob");
    // An entry in bob's folder for the edit calls; only the dialogs before the edit matter here.
    const IndexItem entry(QDate(2026, 3, 4), home.dataRoot() + "bob/dru1.xml", 3, QString());
    // Logged out, as a "Delete User" prompt leaves the current user.
    window->loggedIn = false;

    ModalScript script;
    // Bob's right password, then the notice that follows it.
    script.then(ModalScript::login("bpw")).then(ModalScript::accept());
    window->editItemDetails(entry);
    QVERIFY(window->loggedIn);
    QVERIFY(window->passwordAccepted);
    // The second edit asks nothing, because passwordAccepted holds; seen stays at two.
    window->editItemDetails(entry);
    QCOMPARE(script.seen.size(), 2);
    QVERIFY(script.seen.at(0).startsWith("PassDialog |"));
    QVERIFY(script.seen.at(1).startsWith("PassDialogInfo |"));

    // A change of user asks for alice's password, which then holds for the
    // next edit.
    ModalScript again;
    // Switching to alice records the list, the prompt and the notice. The edit after it adds
    // nothing, so seen stays at three.
    again.chooseAndLogIn("alice", "apw");
    trigger(*window, "Switch User");
    QVERIFY(window->loggedIn);
    window->editItemDetails(entry);
    QVERIFY(window->loggedIn);
    QCOMPARE(again.seen.size(), 3);
    // The prompt is the second of the three entries, after the list.
    QVERIFY(again.seen.at(1).startsWith("PassDialog |"));
}

void TestMainWidget::refusedGateRunsNothing()
{
    TestHome home;
    auto window = startWithUsers(home, "bob");
    const QString path = addAspirin(home, *window);
    search(*window, "aspirin");
    ItemButton* button = buttons(*window).first();
    // Logged out, so the delete must pass the gate first.
    window->loggedIn = false;

    ModalScript script;
    // A wrong password, then the notice that follows it.
    script.then(ModalScript::login("wrong")).then(ModalScript::accept());
    window->performDelete(IndexItem(QDate(2026, 3, 4), path, 3, QString()), button);
    QVERIFY(!window->loggedIn);
    QVERIFY(!window->passwordAccepted);
    // Only the gate's two dialogs were seen; the deletion question never came.
    QCOMPARE(script.seen.size(), 2);
    QVERIFY(script.unexpected.isEmpty());
    // The button stays visible, so nothing was taken from the list.
    QVERIFY(!button->isHidden());
}

void TestMainWidget::deleteItem_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("deleted");
    // The button to press, kept as an int and turned back into a StandardButton in the case.
    QTest::newRow("No") << int(QMessageBox::No) << false;
    QTest::newRow("Yes") << int(QMessageBox::Yes) << true;
}

void TestMainWidget::deleteItem()
{
    QFETCH(int, answer);
    QFETCH(bool, deleted);
    TestHome home;
    auto window = startWithUsers(home, "bob");
    const QString root = home.dataRoot();
    // Two items under one key, so the case can check that the other hit stays.
    addItem(root, "bob", 3, "dru1.xml", "Aspirin tablets", {"tablets"});
    addItem(root, "bob", 3, "dru2.xml", "Iron tablets", {"tablets"});
    window->engine->load();
    search(*window, "tablets");
    const QList<ItemButton*> hits = buttons(*window);
    QCOMPARE(hits.size(), 2);
    // Logged in, so the gate asks nothing and the first dialog is the question.
    window->loggedIn = true;

    bool noIsDefault = false;
    ModalScript script;
    // The first step records whether No is the default button before it presses the row's answer,
    // so that Return alone keeps the item.
    script.then([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        noIsDefault = box && box->defaultButton() == box->button(QMessageBox::No);
        ModalScript::press(QMessageBox::StandardButton(answer))(w);
    });
    // Only Yes is followed by the success notice.
    if (deleted)
        script.then(ModalScript::press(QMessageBox::Ok));
    // The entry of dru1.xml is deleted together with the first hit's button; that button is the
    // one expected to hide.
    window->performDelete(IndexItem(QDate(2026, 3, 4), root + "bob/dru1.xml", 3, QString()), hits.at(0));

    QVERIFY(noIsDefault);
    QVERIFY(script.unexpected.isEmpty());
    QCOMPARE(script.seen.at(0), QStringLiteral("QMessageBox | My DOVID | Would you like to delete the selected item?"));
    if (deleted)
        QCOMPARE(script.seen.at(1), QStringLiteral("QMessageBox | My Dovid | File was successfully deleted."));
    // No ends at the question, and Yes adds the notice: 1 or 2 entries.
    QCOMPARE(script.seen.size(), deleted ? 2 : 1);
    QCOMPARE(hits.at(0)->isHidden(), deleted);
    QVERIFY(!hits.at(1)->isHidden());
    // The list stays; the search does not run again.
    QCOMPARE(buttons(*window), hits);
}

// An entry edited by hand to name a file outside the user folder: the entry
// goes, the file stays, and the notice names it as it is, markup and all.
void TestMainWidget::deletionNoticeNamesAKeptFile()
{
    TestHome home;
    auto window = startWithUsers(home, "bob");
    // The file's name holds HTML tags, which a rich-text notice would render as bold.
    const QString kept = home.home() + "/<b>precious</b>.txt";
    QVERIFY(TestFiles::write(kept, "Keep this, please.\n"));
    const IndexItem entry(QDate(2026, 3, 4), kept, 3, QString());
    {
        // A second engine on bob's folder saves the odd entry. The block ends it before the window
        // reloads.
        Engine engine(home.dataRoot() + "bob/");
        engine.load();
        engine.addItem("tablets", entry);
        QVERIFY(engine.save());
    }
    window->engine->load();
    search(*window, "tablets");
    const QList<ItemButton*> hits = buttons(*window);
    QCOMPARE(hits.size(), 1);
    window->loggedIn = true;

    // RichText to begin with, so the compare below fails if the notice step never ran.
    Qt::TextFormat format = Qt::RichText;
    ModalScript script;
    script.then(ModalScript::press(QMessageBox::Yes));
    script.then([&](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w))
            format = box->textFormat();
        ModalScript::press(QMessageBox::Ok)(w);
    });
    window->performDelete(entry, hits.at(0));

    QVERIFY(script.unexpected.isEmpty());
    QCOMPARE(script.seen.size(), 2);
    QCOMPARE(script.seen.at(1), "QMessageBox | My Dovid | The entry was deleted, but the file \"" + kept +
                                    "\" was not removed: it is not an item file of this user's folder.");
    // Plain text, so the tags in the path read as they are.
    QCOMPARE(format, Qt::PlainText);
    // The file outside the folder keeps its content.
    QCOMPARE(TestFiles::read(kept), QByteArray("Keep this, please.\n"));
    Engine saved(home.dataRoot() + "bob/");
    saved.load();
    // The entry is gone from the saved index.
    QCOMPARE(saved.exactSearch("tablets"), QList<IndexItem>());
    QVERIFY(hits.at(0)->isHidden());
}

void TestMainWidget::linkDiseaseRefilesEveryKeyword()
{
    TestHome home;
    auto window = startWithUsers(home, "bob");
    const QString root = home.dataRoot();
    // Chest pain is filed under two keys, and Back pain under one of them.
    const QString path = addItem(root, "bob", 1, "sym1.xml", "Chest pain", {"chest", "pain"});
    addItem(root, "bob", 1, "sym2.xml", "Back pain", {"pain"});
    window->engine->load();

    // performLinkDisease works on these two members, which showLinkDisease sets when the dialog
    // runs.
    window->rememberedItem = IndexItem(QDate(2026, 3, 4), path, 1, QString());
    window->chosenDisease = "angina";
    window->performLinkDisease();

    Engine saved(root + "bob/");
    saved.load();
    // The same item as the remembered one, with "angina" as its last argument.
    const IndexItem linked(QDate(2026, 3, 4), path, 1, "angina");
    // Each key of the linked item now holds the linked entry in place of the old one.
    QCOMPARE(saved.exactSearch("chest"), QList<IndexItem>{linked});
    const QList<IndexItem> pain = saved.exactSearch("pain");
    QCOMPARE(pain.size(), 2);
    QVERIFY(pain.contains(linked));
    // The other item under "pain" is left as it was.
    QVERIFY(pain.contains(IndexItem(QDate(2026, 3, 4), root + "bob/sym2.xml", 1, QString())));
    // No key holds the unlinked entry any more.
    QCOMPARE(saved.keys(window->rememberedItem).size(), 0);
}

void TestMainWidget::linkDiseaseKeepsEntriesSavedElsewhere()
{
    TestHome home;
    auto window = startWithUsers(home, "bob");
    const QString root = home.dataRoot();
    const QString path = addItem(root, "bob", 1, "sym1.xml", "Chest pain", {"chest"});
    // The search loads the index as it is now; the save that follows comes after that load.
    search(*window, "chest");
    // A form saves another item while the hit is on screen; no paint comes
    // between that save and the link.
    addItem(root, "bob", 3, "dru1.xml", "Aspirin", {"aspirin"});

    // The remembered item and the disease are set directly, as showLinkDisease would leave them.
    window->rememberedItem = IndexItem(QDate(2026, 3, 4), path, 1, QString());
    window->chosenDisease = "angina";
    window->performLinkDisease();

    Engine saved(root + "bob/");
    saved.load();
    QCOMPARE(saved.exactSearch("chest"), QList<IndexItem>{IndexItem(QDate(2026, 3, 4), path, 1, "angina")});
    // The aspirin saved meanwhile is still there, so the link merged with the file as it stands on
    // disk.
    QCOMPARE(saved.exactSearch("aspirin").size(), 1);
}

void TestMainWidget::showLinkDiseaseRemembersTheHit()
{
    TestHome home;
    auto window = startWithUsers(home, "bob");
    // A value left over from an earlier link, which showing the dialog must clear.
    window->chosenDisease = "left over";
    const IndexItem entry(QDate(2026, 3, 4), home.dataRoot() + "bob/dru1.xml", 3, QString());
    ModalScript script;
    // The dialog is closed without a choice.
    script.then(ModalScript::reject());
    window->showLinkDisease(entry);
    QCOMPARE(script.seen, QStringList{"LinkDiseaseDialog | "});
    QVERIFY(window->chosenDisease.isEmpty());
    // The hit is remembered even though the dialog was closed, so a later performLinkDisease has
    // an item to work on.
    QCOMPARE(window->rememberedItem, entry);
}

void TestMainWidget::closingFilterSearchesAgain()
{
    TestHome home;
    auto window = startWithUsers(home, "bob");
    addAspirin(home, *window);
    search(*window, "aspirin");
    QCOMPARE(buttons(*window).size(), 1);
    addItem(home.dataRoot(), "bob", 3, "dru2.xml", "Aspirin forte", {"aspirin"});
    // The second aspirin is in the engine, but the list on screen has not been rebuilt.
    window->engine->load();
    ModalScript script;
    script.then(ModalScript::reject());
    // Closing the filter dialog, even by reject, runs the search again: the list now has two
    // buttons.
    window->displayFilterDialog();
    QCOMPARE(script.seen, QStringList{"FilterDialog | "});
    QCOMPARE(buttons(*window).size(), 2);
}

void TestMainWidget::rejectedUserDialogsKeepState_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("New User") << "New User";
    QTest::newRow("Switch User") << "Switch User";
    QTest::newRow("Delete User") << "Delete User";
}

void TestMainWidget::rejectedUserDialogsKeepState()
{
    QFETCH(QString, action);
    TestHome home;
    auto window = startWithUsers(home, "bob");
    window->loggedIn = true;
    // The engine pointer is kept to show that a rejected dialog builds no new engine.
    Engine* engine = window->engine;

    ModalScript script;
    // One reject answers the first dialog of any of the three actions.
    script.then(ModalScript::reject());
    trigger(*window, action);
    QCOMPARE(script.seen.size(), 1);
    QCOMPARE(window->currentUser, QStringLiteral("bob"));
    QCOMPARE(window->engine, engine);
    QVERIFY(window->loggedIn);
    QCOMPARE(window->userDir->absolutePath(), home.dataRoot() + "bob");
    QCOMPARE(window->windowTitle(), QStringLiteral("My DOVID -- bob"));
}

void TestMainWidget::switchUserReloadsAndClearsHits()
{
    TestHome home;
    auto window = startWithUsers(home, "bob");
    addAspirin(home, *window);
    search(*window, "aspirin");
    QCOMPARE(buttons(*window).size(), 1);
    // A filter is set on bob's engine; alice's engine must start with none.
    window->engine->setFilter(4, true);

    // With the search bar emptied, bob's hit must not stay usable under
    // alice: the empty search shows alice's panel.
    ShellFixture::addUpcoming(home.dataRoot(), "alice", "app1.xml", "Dr Alice", QDate::currentDate());
    // The search bar is emptied before the switch, so the search run afterwards shows the panel.
    window->searchWidget->findChild<QLineEdit*>()->clear();
    ModalScript script;
    script.chooseAndLogIn("alice", "apw");
    trigger(*window, "Switch User");
    QCOMPARE(window->currentUser, QStringLiteral("alice"));
    QCOMPARE(window->windowTitle(), QStringLiteral("My DOVID -- alice"));
    QCOMPARE(window->userDir->absolutePath(), home.dataRoot() + "alice");
    QVERIFY(qobject_cast<AppointmentList*>(shown(*window)));
    QVERIFY(buttons(*window).isEmpty());
    const QList<AppointmentButton*> panel = shown(*window)->findChildren<AppointmentButton*>();
    QCOMPARE(panel.size(), 1);
    QCOMPARE(panel.first()->findChild<QLabel*>()->text(), QStringLiteral("Dr Alice"));
    // Switching builds alice's engine without bob's filter.
    QCOMPARE(window->engine->filter(), quint8(0));
}

namespace
{

// Files of a person in a user folder that look like the program's own; none
// may go when the record is opened.
const QMap<QString, QByteArray> personsLookAlikes{{"notes.txt", "blood pressure 120/80"},
                                                  {"index~", "a person's copy of the index"},
                                                  {"index.dovid-old", "made before, listed in no record"},
                                                  {".index.dovid-save-zzzzzzzz", "not eight hex digits"}};

// Every entry of the folder, hidden and system ones included, sorted by name, without "." and
// "..". Comparing two such lists shows what opening a record added or removed.
QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// A program killed in a save of several files, after its record and before
// its renames, left a user folder with the old files in place: opening that
// user's record (at start-up, on Switch User, on New User with a folder that
// was there) finishes the save before anything is read, so the new item is
// found; what killed saves left there and in the data root goes, and a
// person's files stay.
void TestMainWidget::killedSaveFinishedWhenOpened_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("user");
    // On the start-up road, bob is opened by the constructor.
    QTest::newRow("start-up") << ""
                              << "bob";
    QTest::newRow("switch user") << "Switch User"
                                 << "alice";
    // carol's folder exists before she is made, as if left by a user whom the config no longer
    // lists.
    QTest::newRow("new user") << "New User"
                              << "carol";
}

void TestMainWidget::killedSaveFinishedWhenOpened()
{
    QFETCH(QString, road);
    QFETCH(QString, user);
    TestHome home;
    const QString root = home.dataRoot();
    const QString folder = root + user + "/";
    QStringList expected;
    // Plants the cut-off save and the leftovers. A QVERIFY inside the lambda returns from the
    // lambda only, so each caller checks currentTestFailed right after it.
    const auto plant = [&] {
        if (user == "carol") {
            // Left by a user whom "config.xml" no longer lists.
            QVERIFY(QDir().mkpath(folder));
            // carol's folder gets a record of its own, so it looks like a user's folder.
            Engine(folder).create();
        }
        for (auto it = personsLookAlikes.begin(); it != personsLookAlikes.end(); ++it)
            QVERIFY(TestFiles::write(folder + it.key(), it.value()));
        // expected is the folder before the killed save, plus the item file the finished save must
        // add. The save's own leftovers must be gone after the record is opened.
        expected = folderEntries(folder) << "sym9.xml";
        expected.sort();
        // The save stops after the batch record and before the renames, so .dovid-batch is there
        // and sym9.xml is not.
        QVERIFY(ShellFixture::killSaveBeforeRenames(folder, "sym9.xml", "Night fever", "fever"));
        QVERIFY(QFileInfo::exists(folder + ".dovid-batch"));
        QVERIFY(!QFileInfo::exists(folder + "sym9.xml"));
        // What other killed saves left.
        QVERIFY(TestFiles::write(folder + ".index.dovid-save-89abcdef", "a killed save's index"));
        // An item copy from another killed save, which must also go.
        QVERIFY(TestFiles::write(folder + ".sym4.xml.dovid-save-0123abcd", "a deleted item's copy"));
        // A leftover of a config save in the data root, which opening must remove.
        QVERIFY(TestFiles::write(root + ".config.xml.dovid-save-0123abcd", "a killed save of config.xml"));
        // A person's file in the data root, which must stay.
        QVERIFY(TestFiles::write(root + "config.xml.dovid-old", "a person's file in the root"));
    };

    std::unique_ptr<MainWidget> window;
    // Start-up road: the users and the config come first, then the planted files, then the
    // constructor opens bob's record.
    if (road.isEmpty()) {
        addUser(root, "alice", "apw");
        addUser(root, "bob", "bpw");
        QVERIFY(ShellFixture::writeConfigFile(root));
        plant();
        if (QTest::currentTestFailed())
            return;
        ModalScript script;
        script.chooseAndLogIn("bob", "bpw");
        window = std::make_unique<MainWidget>();
        QVERIFY(script.done());
    } else {
        // The other roads: the window is up as bob before the files are planted, so only the
        // action can finish the save.
        window = startWithUsers(home, "bob");
        QVERIFY(window);
        plant();
        if (QTest::currentTestFailed())
            return;
        ModalScript script;
        if (road == "New User")
            script.then(ModalScript::createUser(user, "cpw"));
        else
            script.chooseAndLogIn(user, "apw");
        trigger(*window, road);
        QVERIFY(script.done());
        QVERIFY2(script.unexpected.isEmpty(), qPrintable(script.unexpected.join("; ")));
    }
    QCOMPARE(window->currentUser, user);

    // The item written by the finished save is found under its key.
    search(*window, "fever");
    const QList<ItemButton*> hits = buttons(*window);
    QCOMPARE(hits.size(), 1);
    QVERIFY(shows(hits.first(), "Night fever"));
    // The folder ends as planted plus sym9.xml: every leftover of the saves is gone, and nothing
    // else.
    QCOMPARE(folderEntries(folder), expected);
    for (auto it = personsLookAlikes.begin(); it != personsLookAlikes.end(); ++it)
        QCOMPARE(TestFiles::read(folder + it.key()), it.value());
    // The config leftover in the data root is gone, while the person's file beside it stays.
    QVERIFY(!QFileInfo::exists(root + ".config.xml.dovid-save-0123abcd"));
    QCOMPARE(TestFiles::read(root + "config.xml.dovid-old"), QByteArray("a person's file in the root"));
}

void TestMainWidget::unfinishedSaveIsTold_data()
{
    QTest::addColumn<bool>("markup");
    QTest::newRow("data root") << false;
    // The second row puts markup in the root path, which must still be shown as plain text.
    QTest::newRow("data root whose path reads as markup") << true;
}

// A save cut off in a folder that cannot be changed for the moment is not
// finished at start-up: the user is told, naming the folder as it is, the
// record stays, and the next opening of the record finishes it.
void TestMainWidget::unfinishedSaveIsTold()
{
    QFETCH(bool, markup);
    TestHome home;
    // The path is built by MarkupPath; an empty result means no such path could be made here.
    const QString root = markup ? MarkupPath::make(home.home()) : home.dataRoot();
    QVERIFY(!root.isEmpty());
    const QString folder = root + "bob/";
    addUser(root, "alice", "apw");
    addUser(root, "bob", "bpw");
    // The config file is written from encodeRootPath(root), so a root holding markup is stored the
    // same way as any other.
    QVERIFY(ShellFixture::writeConfigFile(QString::fromUtf8(ConfigDialog::encodeRootPath(root))));
    QVERIFY(ShellFixture::killSaveBeforeRenames(folder, "sym9.xml", "Night fever", "fever"));
    // The record is kept so the case can check later that start-up left it unchanged.
    const QByteArray record = TestFiles::read(folder + ".dovid-batch");
    QVERIFY(!record.isEmpty());
    // The folder can be read and searched but takes no rename, so the save cannot finish.
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    std::unique_ptr<MainWidget> window;
    {
        // As for any account but root, a folder of mode 0500 takes no rename.
        const NoReadBypass modesHold;
        // The case only goes on if the guard reports itself valid.
        QVERIFY(modesHold.isValid());
        ModalScript script;
        script.chooseAndLogIn("bob", "bpw");
        window = std::make_unique<MainWidget>();
        QVERIFY(script.done());
    }
    // Write access is given back before the checks, so the switch below can finish the save.
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QStringList texts;
    for (QErrorMessage* message : window->findChildren<QErrorMessage*>()) {
        if (message->isVisible()) {
            // The text of a QErrorMessage is read from its QTextEdit child.
            texts << message->findChild<QTextEdit*>()->toPlainText();
            // The folder path must not render as an image.
            QVERIFY(!MarkupPath::showsImage(*message->findChild<QTextEdit*>()->document()));
        }
    }
    QCOMPARE(texts, QStringList{"A save in the folder \"" + folder +
                                "\" was cut off before it ended, and it could not be finished now. Its files stay as "
                                "they are; the program tries again the next time this user's record is opened."});
    // The record is left exactly as it was.
    QCOMPARE(TestFiles::read(folder + ".dovid-batch"), record);
    QVERIFY(!QFileInfo::exists(folder + "sym9.xml"));

    ModalScript again;
    again.chooseAndLogIn("bob", "bpw");
    // Choosing bob again opens his record anew, and this time the save finishes.
    trigger(*window, "Switch User");
    QVERIFY(again.done());
    search(*window, "fever");
    QCOMPARE(buttons(*window).size(), 1);
    QVERIFY(!QFileInfo::exists(folder + ".dovid-batch"));
}

// A file at the record's name that the program did not write (here one
// that no longer matches its checksum) is none of its saves: nothing of it
// is done, every file stays, and the user is told what stands in the way.
void TestMainWidget::foreignRecordIsTold()
{
    TestHome home;
    const QString root = home.dataRoot();
    const QString folder = root + "bob/";
    addUser(root, "alice", "apw");
    addUser(root, "bob", "bpw");
    QVERIFY(ShellFixture::writeConfigFile(QString::fromUtf8(ConfigDialog::encodeRootPath(root))));
    QVERIFY(ShellFixture::killSaveBeforeRenames(folder, "sym9.xml", "Night fever", "fever"));
    QByteArray record = TestFiles::read(folder + ".dovid-batch");
    QVERIFY(record.contains("sym9.xml"));
    // Changing the file it names leaves the record as one the program did not write.
    record.replace("sym9.xml", "sym8.xml");
    QVERIFY(TestFiles::write(folder + ".dovid-batch", record));
    // The whole folder is snapshot, so any file that changes shows up in the compare.
    const QMap<QString, QByteArray> was = TestFiles::tree(folder);

    ModalScript script;
    script.chooseAndLogIn("bob", "bpw");
    MainWidget window;
    QVERIFY(script.done());
    QStringList texts;
    for (QErrorMessage* message : window.findChildren<QErrorMessage*>()) {
        if (message->isVisible())
            texts << message->findChild<QTextEdit*>()->toPlainText();
    }
    QCOMPARE(texts, QStringList{"The file \"" + folder +
                                ".dovid-batch\" is not a record of a save that this program wrote, so nothing of it "
                                "was done and it stays as it is. No save of this user's record can be made while it "
                                "is there: move it away to save again."});
    // Every file in the folder is the same as before, byte for byte.
    QCOMPARE(TestFiles::tree(folder), was);
}

void TestMainWidget::switchUserSearchesAgain()
{
    TestHome home;
    auto window = startWithUsers(home, "bob");
    const QString root = home.dataRoot();
    addItem(root, "bob", 3, "dru1.xml", "Aspirin", {"aspirin"});
    addItem(root, "alice", 3, "dru2.xml", "Aspirin forte", {"aspirin"});
    window->engine->load();
    search(*window, "aspirin");

    ModalScript script;
    script.chooseAndLogIn("alice", "apw");
    // "aspirin" is still in the search bar, so the switch runs the search again on alice's index;
    // only her item shows.
    trigger(*window, "Switch User");
    const QList<ItemButton*> hits = buttons(*window);
    QCOMPARE(hits.size(), 1);
    QVERIFY(shows(hits.first(), "Aspirin forte"));
}

void TestMainWidget::deleteOtherUserWrongPassword()
{
    TestHome home;
    auto window = startWithUsers(home, "alice");
    window->loggedIn = true;
    const QString root = home.dataRoot();

    ModalScript script;
    // Choose bob, give a wrong password and accept the notice; no question comes.
    script.then(ModalScript::chooseUser("bob")).then(ModalScript::login("wrong")).then(ModalScript::accept());
    trigger(*window, "Delete User");
    QCOMPARE(script.seen.size(), 3);
    QVERIFY(script.unexpected.isEmpty());
    // Bob's folder and his config entry stay.
    QVERIFY(QFileInfo(root + "bob/index").exists());
    QCOMPARE(Config(root).userList(), (QStringList{"alice", "bob"}));
    QCOMPARE(window->currentUser, QStringLiteral("alice"));
    // A failed prompt for another user leaves alice logged out.
    QVERIFY(!window->loggedIn);
    QCOMPARE(window->userDir->absolutePath(), root + "alice");

    // The next search works on alice's folder.
    addItem(root, "alice", 3, "dru1.xml", "Aspirin", {"aspirin"});
    // The item was written behind the engine, so load() is needed before the search.
    window->engine->load();
    search(*window, "aspirin");
    QCOMPARE(buttons(*window).size(), 1);
}

void TestMainWidget::deleteOtherUserAnsweredNo()
{
    TestHome home;
    auto window = startWithUsers(home, "alice");
    const QString root = home.dataRoot();
    ModalScript script;
    answerDeletion(script, "bob", "bpw", false);
    trigger(*window, "Delete User");
    QVERIFY(script.done());
    QVERIFY(script.unexpected.isEmpty());
    // The question is the fourth dialog, after the list, the prompt and the notice.
    QCOMPARE(script.seen.at(3), QStringLiteral("QMessageBox | My DOVID | Would you like to delete the selected user?"));
    QVERIFY(QFileInfo(root + "bob/index").exists());
    QCOMPARE(Config(root).userList(), (QStringList{"alice", "bob"}));
    // Even after No, alice stays logged out.
    QVERIFY(!window->loggedIn);
    QCOMPARE(window->userDir->absolutePath(), root + "alice");
}

void TestMainWidget::deleteOtherUser()
{
    TestHome home;
    auto window = startWithUsers(home, "alice");
    const QString root = home.dataRoot();
    addItem(root, "bob", 3, "dru1.xml", "Aspirin", {"aspirin"});
    // A picture in bob's folder, which must go with the folder.
    QVERIFY(TestFiles::write(root + "bob/1700000000000.jpg", "picture"));
    // A folder whose name begins with "bob", and, on the next line, a file beside bob's folder;
    // both must stay.
    QVERIFY(TestFiles::write(root + "bobby/keep.xml", "other folder"));
    QVERIFY(TestFiles::write(root + "bob.txt", "beside the folder"));

    ModalScript script;
    answerDeletion(script, "bob", "bpw", true);
    trigger(*window, "Delete User");
    QVERIFY(script.done());
    QVERIFY(script.unexpected.isEmpty());
    // The success notice follows the question.
    QCOMPARE(script.seen.at(4), QStringLiteral("QMessageBox | My DOVID | User was deleted successfully."));

    QVERIFY(!QFileInfo::exists(root + "bob"));
    QCOMPARE(TestFiles::read(root + "bobby/keep.xml"), QByteArray("other folder"));
    QCOMPARE(TestFiles::read(root + "bob.txt"), QByteArray("beside the folder"));
    QVERIFY(QFileInfo(root + "alice/index").exists());
    QCOMPARE(Config(root).userList(), QStringList{"alice"});
    PassMan passwords(ShellFixture::passwordFile());
    passwords.load();
    // Bob's password is gone from the shared file, and alice's stays.
    QVERIFY(!passwords.checkPassword("bob", "bpw"));
    QVERIFY(passwords.checkPassword("alice", "apw"));

    QCOMPARE(window->currentUser, QStringLiteral("alice"));
    // Deleting another user leaves alice logged out.
    QVERIFY(!window->loggedIn);
    QCOMPARE(window->userDir->absolutePath(), root + "alice");
}

void TestMainWidget::deleteSelfWithOthersLeft()
{
    TestHome home;
    auto window = startWithUsers(home, "alice");
    const QString root = home.dataRoot();
    ModalScript script;
    // After alice is deleted, the user list opens. The first list is closed without a choice, then
    // bob is chosen and logged in.
    answerDeletion(script, "alice", "apw", true).then(ModalScript::reject()).chooseAndLogIn("bob", "bpw");
    trigger(*window, "Delete User");
    QVERIFY(script.done());
    QVERIFY(script.unexpected.isEmpty());
    // The list came back after it was closed without a choice.
    QCOMPARE(script.seen.at(5), QStringLiteral("UserListDialog | User List"));
    // The list shown again after the reject.
    QCOMPARE(script.seen.at(6), QStringLiteral("UserListDialog | User List"));

    QVERIFY(!QFileInfo::exists(root + "alice"));
    QCOMPARE(window->currentUser, QStringLiteral("bob"));
    QCOMPARE(window->windowTitle(), QStringLiteral("My DOVID -- bob"));
    QCOMPARE(window->userDir->absolutePath(), root + "bob");
    QVERIFY(window->loggedIn);
}

void TestMainWidget::deleteLastUser()
{
    TestHome home;
    const QString root = home.dataRoot();
    addUser(root, "alice", "apw");
    // A user of another data root, whose password is in the same file.
    addUser(home.path("other/"), "dave", "dpw");
    QVERIFY(ShellFixture::writeConfigFile(root));
    ModalScript start;
    start.chooseAndLogIn("alice", "apw");
    MainWidget window;

    bool passwordFileThere = false;
    ModalScript script;
    // No user is left, so making one is the only way on. noteExists records whether the password
    // file is there when that dialog opens, then makes carol.
    answerDeletion(script, "alice", "apw", true)
        .then(ModalScript::noteExists(ShellFixture::passwordFile(), &passwordFileThere,
                                      ModalScript::createUser("carol", "cpw")));
    trigger(window, "Delete User");
    QVERIFY(script.done());
    QVERIFY(script.unexpected.isEmpty());
    // The dialog that makes a user follows the question and the notice.
    QCOMPARE(script.seen.at(5), QStringLiteral("NewUserDialog | Add New User"));
    // The password file was there when carol was made, because it still holds dave.
    QVERIFY(passwordFileThere);
    QVERIFY(!QFileInfo::exists(root + "alice"));
    QCOMPARE(window.currentUser, QStringLiteral("carol"));
    PassMan passwords(ShellFixture::passwordFile());
    passwords.load();
    QVERIFY(!passwords.checkPassword("alice", "apw"));
    QVERIFY(passwords.checkPassword("dave", "dpw"));
    QVERIFY(passwords.checkPassword("carol", "cpw"));
    QCOMPARE(window.userDir->absolutePath(), root + "carol");
    // carol is logged in, since making her set her password.
    QVERIFY(window.loggedIn);
}

void TestMainWidget::addDetailsOpensHubAfterGate()
{
    TestHome home;
    auto window = startWithUsers(home, "bob");
    window->show();
    // Logged out, so "Add Details" must pass the gate.
    window->loggedIn = false;

    ModalScript refused;
    // A wrong password, then the notice that follows it.
    refused.then(ModalScript::login("wrong")).then(ModalScript::accept());
    trigger(*window, "Add Details");
    // The refused gate opens no hub.
    QVERIFY(!topLevelClasses().contains("AddItemWidget"));
    QVERIFY(window->menuBar->isVisible());

    ModalScript script;
    // The right password lets the hub open.
    script.then(ModalScript::login("bpw")).then(ModalScript::accept());
    trigger(*window, "Add Details");
    QVERIFY(script.unexpected.isEmpty());
    auto* hub = window->findChild<AddItemWidget*>();
    QVERIFY(hub);
    QVERIFY(hub->isVisible());
    QVERIFY(hub->isWindow());
    // The hub is a window of its own, stacked over the main one, and it is deleted when closed.
    QVERIFY(WindowAttributes::isStacked(hub));
    QVERIFY(hub->testAttribute(Qt::WA_DeleteOnClose));
}

void TestMainWidget::changePasswordOpensWindowWithoutGate()
{
    TestHome home;
    auto window = startWithUsers(home, "bob");
    ModalScript script;
    trigger(*window, "Change Password");
    // A short wait gives a dialog that might open late the chance to be recorded.
    QTest::qWait(20);
    // No gate: Change Password asks nothing even though the user is logged in.
    QVERIFY(script.seen.isEmpty());
    auto* change = window->findChild<ChangePassWid*>();
    QVERIFY(change);
    QVERIFY(change->isVisible());
    QVERIFY(change->isWindow());
    QVERIFY(WindowAttributes::isStacked(change));
    QPointer<ChangePassWid> guard(change);
    change->close();
    // Closing leads to deletion, which comes later through the event loop, so QTRY waits for it.
    QTRY_VERIFY(!guard);
}

void TestMainWidget::closingWithEditWindowOpen()
{
    TestHome home;
    auto window = startWithUsers(home, "bob");
    addAspirin(home, *window);
    search(*window, "aspirin");
    // An edit window left open is a child of the main window and runs the
    // search when it goes; it goes last, with the main window.
    auto* edit = new QWidget(window.get());
    edit->setWindowFlags(edit->windowFlags() | Qt::Window);
    // The search runs while the main window is being destroyed. The case passes when that ends and
    // the child is gone.
    connect(edit, &QObject::destroyed, window.get(), &MainWidget::performSearch);
    QPointer<QWidget> guard(edit);
    window.reset();
    QVERIFY(!guard);
}

TestMainWidget::OpenWindows TestMainWidget::openEveryWindow(TestHome& home, MainWidget& window)
{
    OpenWindows open;
    // An appointment in two days in bob's folder.
    const QString appointment =
        ShellFixture::addUpcoming(home.dataRoot(), "bob", "app1.xml", "Dr Who", QDate::currentDate().addDays(2));
    // Opens the appointment's view, as a panel button would.
    window.appointtriggered(appointment);
    addAspirin(home, window);
    search(window, "aspirin");
    // Without exactly one hit, the windows that need it are not opened, and the case that called
    // this fails on what it finds missing.
    if (window.hits->size() != 1)
        return open;
    const IndexItem hit = window.hits->first();
    // Logged in, so the edit window and the hub open without the gate.
    window.loggedIn = true;
    // The view of bob's aspirin, opened as a click on its hit would.
    window.displayItemDetails(hit.location(), ItemButton::DrugItem);
    // The item-choice dialog is modal, so no menu action runs while it
    // shows; the appointment view it leads to stays.
    if (auto* view = window.findChild<DisplayDrugWid*>())
        DisplayWindow::openAppointment(appointment, view);
    // The edit window on the same hit.
    window.editItemDetails(hit);
    open.edit = window.findChild<EditDrugWid*>();
    trigger(window, "Add Details");
    open.hub = window.findChild<AddItemWidget*>();
    if (open.hub) {
        // Both forms are opened from the hub.
        open.hub->AddDrugClicked();
        open.hub->AddAppointmentClicked();
        open.drugForm = open.hub->findChild<AddDrugWid*>();
        open.appointmentForm = open.hub->findChild<AddAppointmentWid*>();
    }
    // Change Password opens its window without asking.
    trigger(window, "Change Password");
    // Every visible window below the main window is kept, the hub's forms included.
    for (QWidget* child : window.findChildren<QWidget*>()) {
        if (child->isWindow() && child->isVisible())
            open.all.append(child);
    }
    return open;
}

void TestMainWidget::changeOfUserClosesWindows_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("switch user") << "Switch User";
    QTest::newRow("new user") << "New User";
    // Deleting bob himself moves to another user, whom the script then chooses.
    QTest::newRow("current user deleted") << "Delete User";
}

// Nothing of bob's stays open under the next user, nothing asks (no window
// holds typed input), none of bob's files changed on the way, and the search
// ran once, on the next user's index.
void TestMainWidget::changeOfUserClosesWindows()
{
    QFETCH(QString, action);
    TestHome home;
    auto window = startWithUsers(home, "bob");
    QVERIFY(window);
    window->show();
    // Opens every kind of window as bob.
    const OpenWindows open = openEveryWindow(home, *window);
    QStringList classes;
    // The class names are sorted; DisplayAppointmentWid comes twice, once from the panel and once
    // from the drug view.
    for (const QPointer<QWidget>& shown : open.all)
        classes.append(QString::fromLatin1(shown->metaObject()->className()));
    classes.sort();
    QCOMPARE(classes, (QStringList{"AddAppointmentWid", "AddDrugWid", "AddItemWidget", "ChangePassWid",
                                   "DisplayAppointmentWid", "DisplayAppointmentWid", "DisplayDrugWid", "EditDrugWid"}));
    const QString bobFolder = home.dataRoot() + "bob";
    // Bob's files before the change, to show that closing his windows saved nothing.
    const QMap<QString, QByteArray> before = TestFiles::tree(bobFolder);

    ModalScript script;
    bool goneAtList = false;
    if (action == "Switch User") {
        script.chooseAndLogIn("alice", "apw");
    } else if (action == "New User") {
        script.then(ModalScript::createUser("carol", "cpw"));
    } else {
        // Gone as soon as the record is, before the next user is chosen.
        const ModalScript::Step choose = ModalScript::chooseUser("alice");
        // Deletes bob, then checks at the user list that his windows are gone, then logs in as
        // alice.
        answerDeletion(script, "bob", "bpw", true)
            .then([&open, &goneAtList, choose](QWidget* list) {
                // Runs when the user list opens: every QPointer must be null by then, before the
                // list's choice is made.
                goneAtList = std::none_of(open.all.begin(), open.all.end(),
                                          [](const QPointer<QWidget>& shown) { return !shown.isNull(); });
                choose(list);
            })
            .then(ModalScript::login("apw"))
            .then(ModalScript::accept());
    }
    // Watching starts just before the action, so only the widgets that the action puts in the
    // scroll area count.
    ShownWidgets shownWidgets(window->scrollArea->viewport());
    trigger(*window, action);
    QVERIFY(script.done());
    QVERIFY2(script.unexpected.isEmpty(), qPrintable(script.unexpected.join("; ")));
    // Nothing was typed into bob's windows, so the unsaved-changes question never came.
    QVERIFY(!script.seen.contains(question()));
    QVERIFY(window->currentUser != "bob");

    for (const QPointer<QWidget>& shown : open.all)
        QVERIFY2(!shown, shown ? shown->metaObject()->className() : "");
    for (const QString& name : classes)
        QVERIFY2(!topLevelClasses().contains(name), qPrintable(name));
    // The search ran again, on the next user's index only.
    QCOMPARE(shownWidgets.added.size(), 1);
    // That single widget is the one shown now, so the search ran once.
    QCOMPARE(shownWidgets.added.first(), shown(*window));
    // None of the hits lies in bob's folder.
    for (const IndexItem& hit : *window->hits)
        QVERIFY2(!hit.location().startsWith(bobFolder + "/"), qPrintable(hit.location()));
    // Deferred deletions are run before the last checks, so nothing left for deletion can still
    // change bob's files after the compare.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Deleting bob removes his folder, so only the other roads compare his files.
    if (action == "Delete User")
        QVERIFY(goneAtList);
    else
        QCOMPARE(TestFiles::tree(bobFolder), before);
}

void TestMainWidget::unsavedInputIsAsked_data()
{
    // What is done to bob's windows before "Switch User" to alice, and
    // whether the question comes.
    QTest::addColumn<QString>("change");
    // Whether the unsaved-changes question comes.
    QTest::addColumn<bool>("asked");
    QTest::newRow("nothing typed") << "" << false;
    // Typing into the edit window's name field counts as unsaved input.
    QTest::newRow("edit window typed") << "edit name" << true;
    // Typed and then erased: the text is the saved one again, so nothing is unsaved.
    QTest::newRow("edit window typed, then typed back") << "edit name back" << false;
    // A reset on an edit window counts as a change.
    QTest::newRow("edit window reset") << "edit reset" << true;
    // Moving the date on an edit window counts as a change.
    QTest::newRow("edit window date") << "edit date" << true;
    // Closed unsaved, the add form still counts.
    QTest::newRow("add form typed, then closed") << "add name closed" << true;
    // Saved, the form holds nothing unsaved.
    QTest::newRow("add form saved") << "add name saved" << false;
    QTest::newRow("appointment form typed") << "appointment name" << true;
    // Changing only the link kind is no input.
    QTest::newRow("appointment form, link kind only") << "appointment kind" << false;
    QTest::newRow("appointment edit window typed") << "appointment edit name" << true;
    // The same holds for the link kind on an appointment edit window.
    QTest::newRow("appointment edit window, link kind only") << "appointment edit kind" << false;
    // A picture taken on a form counts as input, and no save stored it.
    QTest::newRow("investigation form, picture taken") << "picture add" << true;
    QTest::newRow("investigation edit window, picture taken") << "picture edit" << true;
    // A reset of a new form leaves nothing to ask about.
    QTest::newRow("investigation form reset") << "investigation reset" << false;
}

void TestMainWidget::unsavedInputIsAsked()
{
    QFETCH(QString, change);
    QFETCH(bool, asked);
    TestHome home;
    auto window = startWithUsers(home, "bob");
    QVERIFY(window);
    window->show();
    const OpenWindows open = openEveryWindow(home, *window);
    // The case needs the edit window and both hub forms.
    QVERIFY(open.edit && open.drugForm && open.appointmentForm);
    QLineEdit* editName = open.edit->findChild<QLineEdit*>();
    QLineEdit* addName = open.drugForm->findChild<QLineEdit*>();
    QPointer<EditAppointmentWid> appointmentEdit;
    QPointer<EditInvestigationWid> investigationEdit;
    // The picture a camera window wrote for a form, which no save stored.
    QString picture;
    // Each branch applies one kind of change from the row.
    if (change == "edit name") {
        // Appends " forte" to "Aspirin"; later "Switch User" must ask about it.
        QTest::keyClicks(editName, " forte");
    } else if (change == "edit name back") {
        QTest::keyClicks(editName, "x");
        // Typing "x" and erasing it brings back the saved text.
        QTest::keyClick(editName, Qt::Key_Backspace);
    } else if (change == "edit reset") {
        open.edit->performReset();
    } else if (change == "edit date") {
        auto* date = open.edit->findChild<QDateEdit*>();
        // Moves the date one day on.
        date->setDate(date->date().addDays(1));
    } else if (change.startsWith("add name")) {
        // Types a name into the drug form, then saves or closes it.
        QTest::keyClicks(addName, "Ibuprofen");
        if (change.endsWith("saved"))
            open.drugForm->performSave();
        else
            open.drugForm->close();
        // Saved or closed, the form is hidden.
        QVERIFY(!open.drugForm->isVisible());
    } else if (change == "appointment name") {
        QTest::keyClicks(open.appointmentForm->findChild<QLineEdit*>(), "Dr No");
    } else if (change == "appointment kind") {
        // Only the link kind changes on the appointment form.
        open.appointmentForm->findChild<QComboBox*>()->setCurrentIndex(2);
    } else if (change.startsWith("appointment edit")) {
        // Opens an edit window on the appointment in bob's folder, which openEveryWindow wrote.
        window->editItemDetails(
            IndexItem(QDate::currentDate().addDays(2), home.dataRoot() + "bob/app1.xml", 0, QString()));
        appointmentEdit = window->findChild<EditAppointmentWid*>();
        QVERIFY(appointmentEdit);
        // Types "son" into the name field, or changes only the link kind.
        if (change.endsWith("name"))
            QTest::keyClicks(appointmentEdit->findChild<QLineEdit*>(), "son");
        else
            appointmentEdit->findChild<QComboBox*>()->setCurrentIndex(3);
    } else if (change == "picture add" || change == "investigation reset") {
        // Opens an investigation form from the hub.
        open.hub->AddInvestigationClicked();
        auto* form = open.hub->findChild<AddInvestigationWid*>();
        QVERIFY(form);
        if (change == "picture add") {
            picture = PictureTaking::take(form);
            // The picture file exists now; it is checked again after each answer.
            QVERIFY(!picture.isEmpty());
        } else {
            // Now is then later than the moment the hub was built.
            QTest::qWait(2);
            // findButton matches on the label's prefix "RESET".
            QTest::mouseClick(findButton(form, "RESET"), Qt::LeftButton);
        }
    } else if (change == "picture edit") {
        // A new investigation item for the edit window.
        const QString path = addItem(home.dataRoot(), "bob", 4, "inv1.xml", "Knee X-ray", {"knee"});
        window->editItemDetails(IndexItem(QDate(2026, 3, 4), path, 4, QString()));
        investigationEdit = window->findChild<EditInvestigationWid*>();
        QVERIFY(investigationEdit);
        // The picture is taken in the edit window.
        picture = PictureTaking::take(investigationEdit.data());
        QVERIFY(!picture.isEmpty());
    }

    // When the question comes, a first try with New User answers No, to show that No keeps
    // everything.
    if (asked) {
        // "No" to the question keeps every window, and what they hold.
        ModalScript refusal;
        // No keeps every window and everything they hold.
        refusal.then(ModalScript::press(QMessageBox::No));
        trigger(*window, "New User");
        QVERIFY(refusal.done());
        QVERIFY2(refusal.unexpected.isEmpty(), qPrintable(refusal.unexpected.join("; ")));
        // The question alone was seen: No asks nothing more.
        QCOMPARE(refusal.seen, QStringList{question()});
        QCOMPARE(window->currentUser, QStringLiteral("bob"));
        for (const QPointer<QWidget>& shown : open.all)
            QVERIFY(shown);
        // The investigation edit window is outside open.all, so it is checked on its own.
        if (change == "picture edit")
            QVERIFY(investigationEdit);
        // The picture stays while its window stays.
        if (!picture.isEmpty())
            QVERIFY(QFileInfo::exists(picture));
    }

    ModalScript script;
    // When the question comes, it is answered Yes before the list opens.
    if (asked)
        script.then(ModalScript::press(QMessageBox::Yes));
    script.chooseAndLogIn("alice", "apw");
    trigger(*window, "Switch User");
    QVERIFY(script.done());
    QVERIFY2(script.unexpected.isEmpty(), qPrintable(script.unexpected.join("; ")));
    // The question came exactly when the row expected it.
    QCOMPARE(script.seen.contains(question()), asked);
    QCOMPARE(window->currentUser, QStringLiteral("alice"));
    for (const QPointer<QWidget>& shown : open.all)
        QVERIFY(!shown);
    // The appointment and investigation edit windows are closed too.
    QVERIFY(!appointmentEdit);
    QVERIFY(!investigationEdit);
    // No item keeps the picture of a form that went unsaved.
    if (!picture.isEmpty())
        QVERIFY(!QFileInfo::exists(picture));
}

void TestMainWidget::answerNoKeepsUser_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("password");
    // No keeps bob, whatever password is queued.
    QTest::newRow("switch user, no") << "Switch User" << false << "apw";
    QTest::newRow("switch user, yes") << "Switch User" << true << "apw";
    // Yes, then alice with bob's password: the prompt refuses it, so bob stays.
    QTest::newRow("switch user, yes, password refused") << "Switch User" << true << "bpw";
    // No password is needed on the New User road.
    QTest::newRow("new user, no") << "New User" << false << "";
    QTest::newRow("new user, yes") << "New User" << true << "";
}

// The question comes first, before the next user is chosen or made. "No"
// leaves bob current and logged in, with his windows and what he typed;
// "Yes" goes on to the next user. A refused password then changes nothing.
void TestMainWidget::answerNoKeepsUser()
{
    QFETCH(QString, action);
    QFETCH(bool, yes);
    QFETCH(QString, password);
    TestHome home;
    auto window = startWithUsers(home, "bob");
    QVERIFY(window);
    window->show();
    const OpenWindows open = openEveryWindow(home, *window);
    // The edit window is needed, since its typed text is what makes the question come.
    QVERIFY(open.edit);
    QLineEdit* editName = open.edit->findChild<QLineEdit*>();
    // " forte" typed into the edit window makes the question come.
    QTest::keyClicks(editName, " forte");
    const QString bobFolder = home.dataRoot() + "bob";
    const QMap<QString, QByteArray> before = TestFiles::tree(bobFolder);
    // The config's user list before the action; No and a refused password must leave it unchanged.
    const QStringList configBefore = Config(home.dataRoot()).userList();

    ModalScript script;
    const QString next = action == "Switch User" ? "alice" : "carol";
    // The question is always answered first.
    script.then(ModalScript::press(yes ? QMessageBox::Yes : QMessageBox::No));
    // Yes on Switch User goes on to the list and the prompt; Yes on New User goes on to the dialog
    // that makes a user.
    if (action == "Switch User" && yes)
        script.chooseAndLogIn("alice", password);
    if (action == "New User" && yes)
        script.then(ModalScript::createUser("carol", "cpw"));
    trigger(*window, action);
    QVERIFY(script.done());
    QVERIFY2(script.unexpected.isEmpty(), qPrintable(script.unexpected.join("; ")));
    QVERIFY(!script.seen.isEmpty());
    QCOMPARE(script.seen.first(), question());
    QCOMPARE(script.seen.count(question()), 1);
    // The number of dialogs seen: No ends at the question (1); Yes on Switch User adds the list,
    // the prompt and the notice (4); Yes on New User adds its dialog (2).
    QCOMPARE(script.seen.size(), !yes ? 1 : action == "Switch User" ? 4 : 2);

    // Only Yes with alice's own password moves on; "bpw" is refused.
    if (yes && password != "bpw") {
        QCOMPARE(window->currentUser, next);
        QCOMPARE(window->userDir->absolutePath(), home.dataRoot() + next);
        for (const QPointer<QWidget>& shown : open.all)
            QVERIFY(!shown);
        // Yes closed bob's windows without saving into his files.
        QCOMPARE(TestFiles::tree(bobFolder), before);
        return;
    }
    QCOMPARE(window->currentUser, QStringLiteral("bob"));
    QCOMPARE(window->windowTitle(), QStringLiteral("My DOVID -- bob"));
    QCOMPARE(window->userDir->absolutePath(), bobFolder);
    QVERIFY(window->loggedIn);
    QCOMPARE(Config(home.dataRoot()).userList(), configBefore);
    for (const QPointer<QWidget>& shown : open.all)
        QVERIFY(shown);
    // Bob's typed text is still in the edit window.
    QCOMPARE(editName->text(), QStringLiteral("Aspirin forte"));
    QCOMPARE(buttons(*window).size(), 1);
    // The hit list is still bob's.
    QCOMPARE(window->hits->first().location(), bobFolder + "/dru1.xml");
    // The window still saves into bob's record.
    open.edit->performSave();
    // The edit window saved into bob's own file.
    QVERIFY(TestFiles::read(bobFolder + "/dru1.xml").contains("Aspirin forte"));
}

void TestMainWidget::unsavedLinksAreAsked_data()
{
    // What is done to bob's appointment forms before "Switch User", and
    // whether the question comes; it is answered No.
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("asked");
    // Adding a link on the add form counts as input.
    QTest::newRow("add form, link added") << "add link" << true;
    // A reset on the add form alone asks nothing.
    QTest::newRow("add form, reset") << "add reset" << false;
    // A reset after typing clears the typed name, so nothing is asked.
    QTest::newRow("add form, typed, then reset") << "add typed reset" << false;
    QTest::newRow("edit window, link added") << "edit link" << true;
    // Removing a link on the edit window counts as input.
    QTest::newRow("edit window, link removed") << "edit drop" << true;
    // Only viewing the links changes nothing.
    QTest::newRow("edit window, links viewed only") << "edit view" << false;
}

// Links that an appointment form holds are input like its fields: "No" keeps
// bob with every window and the links still in the forms.
void TestMainWidget::unsavedLinksAreAsked()
{
    QFETCH(QString, change);
    QFETCH(bool, asked);
    TestHome home;
    auto window = startWithUsers(home, "bob");
    QVERIFY(window);
    window->show();
    const OpenWindows open = openEveryWindow(home, *window);
    QVERIFY(open.appointmentForm);
    // Bob's aspirin, which openEveryWindow filed under "aspirin".
    const QString aspirin = home.dataRoot() + "bob/dru1.xml";

    // An appointment of bob's that links his aspirin, open in its edit window.
    const QString linked = home.dataRoot() + "bob/app2.xml";
    {
        // An appointment that links bob's aspirin, written straight to app2.xml.
        Appointment record;
        record.setName("Dr Link");
        record.setDate(QDate::currentDate().addDays(3));
        record.setTime(QTime(10, 0));
        record.addDrug({aspirin, 1, 3});
        XAppointment file(&record, linked);
        QVERIFY(file.write());
    }
    // Opens the appointment's edit window.
    window->editItemDetails(IndexItem(QDate::currentDate().addDays(3), linked, 0, QString()));
    QPointer<EditAppointmentWid> edit = window->findChild<EditAppointmentWid*>();
    QVERIFY(edit);

    // The item search lists bob's aspirin; the first row is linked.
    const ModalScript::Step pickFirst = [](QWidget* dialog) {
        // Chooses the first row of the item list, then adds it as a link.
        auto* list = dialog->findChild<QListWidget*>();
        if (list && list->count() > 0)
            list->setCurrentRow(0);
        ModalScript::clickButton("Add Link to selected item")(dialog);
    };
    const ModalScript::Step dropAll = [](QWidget* dialog) {
        // Selects every link and deletes them, then accepts the dialog.
        ModalScript::clickButton("Select all")(dialog);
        ModalScript::clickButton("Delete selected links")(dialog);
        qobject_cast<QDialog*>(dialog)->accept();
    };
    // Views the links and closes the dialog, changing nothing.
    const ModalScript::Step look = ModalScript::accept();
    // The window whose unsaved state the last check reads.
    QWidget* changed =
        change.startsWith("add") ? static_cast<QWidget*>(open.appointmentForm) : static_cast<QWidget*>(edit);
    {
        // This script answers only the link dialogs opened in this block.
        ModalScript dialogs;
        if (change == "add link") {
            dialogs.then(pickFirst);
            // Adding a link on the add form opens the item search, which pickFirst answers.
            open.appointmentForm->performAddLinks(1);
        } else if (change.startsWith("add")) {
            if (change.contains("typed"))
                QTest::keyClicks(open.appointmentForm->findChild<QLineEdit*>(), "Dr No");
            // The reset's "now" is later than the form's opening.
            QTest::qWait(5);
            // The reset on the add form clears what was typed.
            open.appointmentForm->performReset();
        } else {
            // The link kind alone is no input, so only the link change that follows decides
            // whether the question comes.
            edit->findChild<QComboBox*>()->setCurrentIndex(1);
            if (change == "edit link") {
                dialogs.then(pickFirst);
                // Adds a link from the edit window.
                edit->onAddLinks();
            } else {
                dialogs.then(change == "edit drop" ? dropAll : look);
                // Views the links, removing them on the "edit drop" row.
                edit->onViewLinks();
            }
        }
        QVERIFY(dialogs.done());
        QVERIFY2(dialogs.unexpected.isEmpty(), qPrintable(dialogs.unexpected.join("; ")));
    }

    // The appointment edit window is added to the windows that must stay or go.
    QList<QPointer<QWidget>> every = open.all;
    every.append(edit.data());
    ModalScript script;
    if (asked)
        script.then(ModalScript::press(QMessageBox::No));
    else
        script.chooseAndLogIn("alice", "apw");
    trigger(*window, "Switch User");
    QVERIFY(script.done());
    QVERIFY2(script.unexpected.isEmpty(), qPrintable(script.unexpected.join("; ")));
    if (!asked) {
        // No question came, alice is current, and every window is closed.
        QVERIFY(!script.seen.contains(question()));
        QCOMPARE(window->currentUser, QStringLiteral("alice"));
        for (const QPointer<QWidget>& shown : every)
            QVERIFY(!shown);
        return;
    }
    // Only the question was seen, and No kept bob with every window open.
    QCOMPARE(script.seen, QStringList{question()});
    QCOMPARE(window->currentUser, QStringLiteral("bob"));
    QVERIFY(window->loggedIn);
    for (const QPointer<QWidget>& shown : every)
        QVERIFY(shown && shown->isVisible());
    // The form still holds the unsaved links.
    QVERIFY(FormInput::hasUnsaved(changed));
}

// QTEST_MAIN builds the QApplication that the widgets need and runs every private slot of
// TestMainWidget.
QTEST_MAIN(TestMainWidget)
#include "tst_mainwidget.moc"
