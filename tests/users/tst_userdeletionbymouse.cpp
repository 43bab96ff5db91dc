// "Delete User" as a person takes it with the mouse, with every widget a
// native window of its own as the program sets it. A click lands on the
// window under the pointer, which is the native window of the widget there,
// not the dialog's frame: a window that Qt holds blocked by another modal
// window drops it.

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

#include "mainwidget.h"
#include "modalscript.h"
#include "passman.h"
#include "records/config.h"
#include "shellfixture.h"
#include "testhome.h"

class TestUserDeletionByMouse : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void deletionByMouse_data();
    void deletionByMouse();
};

namespace
{

// What the clicks met: one line for each click that did not end its dialog.
QStringList g_ignored;

// Clicks with the left button at the middle of `target`, on the native
// window that lies under that point of the target's top-level window.
void clickUnderPointer(QWidget* target)
{
    QWidget* top = target->window();
    const QPoint point = target->mapTo(top, target->rect().center());
    QWidget* under = top->childAt(point);
    if (!under)
        under = top;
    QWidget* native = under->windowHandle() ? under : under->nativeParentWidget();
    QVERIFY2(native && native->windowHandle(), "no native window under the pointer");
    QTest::mouseClick(native->windowHandle(), Qt::LeftButton, Qt::NoModifier, native->mapFrom(top, point));
}

// Clicks what `find` gives in the dialog; a dialog still open a while
// later ignored the click: that is noted, and the dialog is closed so that
// the road goes on.
ModalScript::Step click(const QString& what, std::function<QWidget*(QWidget*)> find)
{
    return [what, find](QWidget* dialog) {
        QWidget* target = find(dialog);
        if (!target) {
            g_ignored.append("nothing to click: " + what);
            dialog->close();
            return;
        }
        clickUnderPointer(target);
        QPointer<QWidget> open(dialog);
        QTimer::singleShot(400, [open, what] {
            if (open && open->isVisible()) {
                g_ignored.append(ModalScript::describe(open) + " ignored the click on " + what);
                open->close();
            }
        });
    };
}

ModalScript::Step clickButton(const QString& text)
{
    return click(text, [text](QWidget* dialog) -> QWidget* {
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->text() == text)
                return button;
        }
        return nullptr;
    });
}

ModalScript::Step clickBoxButton(QMessageBox::StandardButton which)
{
    return click(QStringLiteral("the answer"), [which](QWidget* dialog) -> QWidget* {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        return box ? box->button(which) : nullptr;
    });
}

// Clicks the user's row in the list.
ModalScript::Step clickUser(const QString& user)
{
    return [user](QWidget* dialog) {
        auto* list = dialog->findChild<QListWidget*>();
        const QList<QListWidgetItem*> rows = list->findItems(user, Qt::MatchExactly);
        if (rows.isEmpty()) {
            g_ignored.append("no row " + user);
            dialog->close();
            return;
        }
        QWidget* viewport = list->viewport();
        QTest::mouseClick(viewport->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(rows.first()).center());
    };
}

// Types the password into the prompt and clicks "Log In".
ModalScript::Step logIn(const QString& password)
{
    const ModalScript::Step press = clickButton(QStringLiteral("Log In"));
    return [password, press](QWidget* dialog) {
        QLineEdit* field = dialog->findChild<QLineEdit*>();
        QTest::keyClicks(field, password);
        press(dialog);
    };
}

void clickMenu(MainWidget& window, const QString& text)
{
    QMenuBar* bar = window.findChild<QMenuBar*>();
    for (QAction* action : bar->actions()) {
        if (action->text() == text) {
            QTest::mouseClick(bar->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                              bar->actionGeometry(action).center());
            return;
        }
    }
    QFAIL(qPrintable("no menu action " + text));
}

} // namespace

void TestUserDeletionByMouse::initTestCase()
{
    // As the program's entry function sets it, before any window is built.
    QApplication::setAttribute(Qt::AA_NativeWindows);
}

void TestUserDeletionByMouse::deletionByMouse_data()
{
    // alice is current; who is picked for deletion, with which password,
    // and the notice that the password brings.
    QTest::addColumn<QString>("picked");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("another user") << "bob"
                                  << "bpw" << true;
    QTest::newRow("oneself, then the list") << "alice"
                                            << "apw" << true;
    QTest::newRow("wrong password") << "bob"
                                    << "apw" << false;
}

void TestUserDeletionByMouse::deletionByMouse()
{
    QFETCH(QString, picked);
    QFETCH(QString, password);
    QFETCH(bool, deleted);
    TestHome home;
    const QString root = home.dataRoot();
    ShellFixture::addUser(root, "alice", "apw");
    ShellFixture::addUser(root, "bob", "bpw");
    QVERIFY(ShellFixture::writeConfigFile(root));
    std::unique_ptr<MainWidget> window;
    {
        ModalScript start;
        start.chooseAndLogIn("alice", "apw");
        window = std::make_unique<MainWidget>();
        QVERIFY(start.done());
    }
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    g_ignored.clear();

    ModalScript script;
    script.then(clickUser(picked)).then(logIn(password)).then(clickButton(QStringLiteral("OK")));
    if (deleted) {
        script.then(clickBoxButton(QMessageBox::Yes)).then(clickBoxButton(QMessageBox::Ok));
        // Deleting oneself brings the list back, and bob is chosen there.
        if (picked == "alice")
            script.then(clickUser("bob")).then(logIn("bpw")).then(clickButton(QStringLiteral("OK")));
    }
    clickMenu(*window, "Delete User");
    QTRY_VERIFY(script.done());
    QVERIFY2(g_ignored.isEmpty(), qPrintable(g_ignored.join("; ")));
    QVERIFY2(script.unexpected.isEmpty(), qPrintable(script.unexpected.join("; ")));

    QStringList notices = script.seen.filter("PassDialogInfo");
    QCOMPARE(notices.size(), picked == "alice" ? 2 : 1);
    const QString left = deleted ? (picked == "alice" ? "bob" : "alice") : QString();
    QCOMPARE(Config(root).userList(), deleted ? QStringList{left} : (QStringList{"alice", "bob"}));
    QCOMPARE(QFileInfo::exists(root + picked), !deleted);
    PassMan passwords(ShellFixture::passwordFile());
    passwords.load();
    QCOMPARE(passwords.checkPassword(picked, picked == "alice" ? "apw" : "bpw"), !deleted);
    QCOMPARE(window->windowTitle(), "My DOVID -- " + (picked == "alice" ? QString("bob") : QString("alice")));
}

QTEST_MAIN(TestUserDeletionByMouse)
#include "tst_userdeletionbymouse.moc"
