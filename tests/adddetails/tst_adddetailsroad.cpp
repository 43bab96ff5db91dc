#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "adddetails/additembutton.h"
#include "adddetails/additemwidget.h"
#include "formprobe.h"
#include "mainwidget.h"
#include "modalscript.h"
#include "search-engine/widgets/itembutton.h"
#include "search-engine/widgets/searchwidget.h"
#include "shellfixture.h"
#include "testhome.h"
#include "ui/Drug/add/adddrugwid.h"

namespace
{

QAction* menuAction(QWidget* window, const QString& text)
{
    for (QAction* action : window->findChildren<QAction*>()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

void search(MainWidget* main, const QString& text)
{
    SearchWidget* bar = main->findChild<SearchWidget*>();
    QLineEdit* query = bar->findChild<QLineEdit*>();
    query->setText(text);
    QTest::keyClick(query, Qt::Key_Return);
}

// What each of the main window's hit buttons shows as its title: the first
// 20 characters of the item's title and "...".
QStringList hitTitles(MainWidget* main)
{
    QStringList titles;
    for (ItemButton* hit : main->findChildren<ItemButton*>()) {
        for (QLabel* label : hit->findChildren<QLabel*>()) {
            if (label->text().endsWith("..."))
                titles << label->text();
        }
    }
    return titles;
}

// The user alice, with the password "secret", chosen at start-up.
struct AliceSession {
    AliceSession()
    {
        configured = ShellFixture::writeConfigFile(home.dataRoot());
        ShellFixture::addUser(home.dataRoot(), "alice", "secret");
        script.chooseAndLogIn("alice", "secret");
        main.reset(new MainWidget);
        main->show();
    }

    TestHome home;
    bool configured = false;
    ModalScript script;
    QScopedPointer<MainWidget> main;
};

} // namespace

// From the main window's "Add Details" past the password gate to a drug
// added in the hub and found again by the main window's search.
class TestAddDetailsRoad : public QObject
{
    Q_OBJECT

private slots:
    void drugAddedThroughTheHubIsFound();
    void refusedPasswordOpensNoHub();
};

void TestAddDetailsRoad::drugAddedThroughTheHubIsFound()
{
    AliceSession session;
    QVERIFY(session.configured);
    QVERIFY(session.script.done());
    MainWidget& main = *session.main;
    ModalScript& script = session.script;

    // The main window catches up with the index file once a search has run.
    search(&main, "warfarin");
    QVERIFY(hitTitles(&main).isEmpty());

    QAction* addDetails = menuAction(&main, "Add Details");
    QVERIFY(addDetails);
    // Alice gave her password at start-up: the gate asks nothing more.
    const int dialogsBefore = script.seen.size();
    main.menutriggered(addDetails);
    QCOMPARE(script.seen.size(), dialogsBefore);
    QVERIFY2(script.unexpected.isEmpty(), qPrintable(script.unexpected.join("; ")));

    AddItemWidget* hub = main.findChild<AddItemWidget*>();
    QVERIFY(hub);
    QVERIFY(hub->isVisible());
    QVERIFY(hub->isWindow());
    QCOMPARE(hub->windowTitle(), QString("dedozur(add details)"));

    AddItemButton* drugTile = nullptr;
    for (AddItemButton* tile : hub->findChildren<AddItemButton*>()) {
        for (QLabel* label : tile->findChildren<QLabel*>()) {
            if (label->text() == "Drug")
                drugTile = tile;
        }
    }
    QVERIFY(drugTile);
    QTest::mouseClick(drugTile, Qt::LeftButton);
    AddDrugWid* form = hub->findChild<AddDrugWid*>();
    QVERIFY(form);
    QVERIFY(form->isVisible());
    QTest::keyClicks(FormProbe::textLine(form), "Warfarin sodium");
    QTest::mouseClick(FormProbe::button(form, "Save"), Qt::LeftButton);
    QVERIFY(form->isHidden());
    QCOMPARE(FormProbe::filesIn(session.home.dataRoot() + "alice"), QStringList({"dru1.xml", "index"}));

    main.repaint();
    search(&main, "warfarin");
    QCOMPARE(hitTitles(&main), QStringList{"Warfarin sodium..."});
    // Also by a part of its name.
    search(&main, "sod");
    QCOMPARE(hitTitles(&main), QStringList{"Warfarin sodium..."});
}

void TestAddDetailsRoad::refusedPasswordOpensNoHub()
{
    AliceSession session;
    QVERIFY(session.configured);
    QVERIFY(session.script.done());
    MainWidget& main = *session.main;
    ModalScript& script = session.script;

    // A password prompt of "Delete User" leaves alice logged out, whatever
    // its answer.
    script.then(ModalScript::chooseUser("alice")).then(ModalScript::login("wrong")).then(ModalScript::accept());
    main.menutriggered(menuAction(&main, "Delete User"));
    QVERIFY(script.done());

    script.then(ModalScript::login("wrong")).then(ModalScript::accept());
    main.menutriggered(menuAction(&main, "Add Details"));
    QVERIFY(script.done());
    QVERIFY2(script.unexpected.isEmpty(), qPrintable(script.unexpected.join("; ")));
    QVERIFY(!main.findChild<AddItemWidget*>());
}

QTEST_MAIN(TestAddDetailsRoad)
#include "tst_adddetailsroad.moc"
