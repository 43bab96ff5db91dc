/*
 * Tests the password prompt, its result notice and the password change window, with the password
 * file kept under the home that TestHome provides. Tests that read passwords first copy the
 * bob/alice password file into place, then drive the widgets with QTest key and mouse events.
 * Modal dialogs go through DialogDriver::run, so a dialog left open is closed instead of hanging
 * the test. Widgets are found by their place in the layout with widgetAt. Most behaviour tests
 * compare the password file's bytes before and after, to prove a failed or read-only action wrote
 * nothing.
 */
#include "changepasswid.h"
#include "passdialog.h"
#include "passdialoginfo.h"
#include "passman.h"

#include "dialogdriver.h"

#include "filesizelimit.h"
#include "fileutil.h"
#include "markuppath.h"
#include "testhome.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace DialogDriver;

namespace
{

// A password file holding bob ("secret") and alice ("Pa55 w0rd").
void storeBobAndAlice()
{
    // The file is copied byte for byte from the test data, so later byte comparisons against it
    // are exact.
    QVERIFY(
        TestFiles::write(PassMan::defaultPath(), TestFiles::read(TestFiles::dataPath("users/bob-alice.nurvopass"))));
}

// Bob's password "secret" and the new one "n3w", twice, typed into the
// three fields of `window`; false when it has not exactly three.
bool typeChange(ChangePassWid& window)
{
    // The fields are taken in the order findChildren returns them, as old, new and retyped
    // password.
    const QList<QLineEdit*> fields = window.findChildren<QLineEdit*>();
    // Checking the count first keeps keyClicks away from an index that is not there.
    if (fields.size() != 3)
        return false;
    QTest::keyClicks(fields.at(0), "secret");
    QTest::keyClicks(fields.at(1), "n3w");
    QTest::keyClicks(fields.at(2), "n3w");
    return true;
}

} // namespace

// The password prompt, its notice and the password change window.
class TestPassDialogs : public QObject
{
    Q_OBJECT

private slots:
    void promptLayout();
    void prompt_data();
    void prompt();
    void promptEscapeRejects();
    void notice_data();
    void notice();
    void changeLayout();
    void change_data();
    void change();
    void changeSaveFailure();
    void changeRefusedWhileTheLockIsALink_data();
    void changeRefusedWhileTheLockIsALink();
};

// Checks structure only: the dialog is never shown or run here.
void TestPassDialogs::promptLayout()
{
    PassDialog dialog("bob");
    QCOMPARE(dialog.windowTitle(), QString("Enter password"));
    QVERIFY(dialog.isModal());
    QHBoxLayout* layout = qobject_cast<QHBoxLayout*>(dialog.layout());
    QVERIFY(layout);
    QCOMPARE(layout->count(), 3);
    // widgetAt gives null for an item without a widget, and qobject_cast of null is null, so a
    // missing or wrong widget fails the combined check below.
    QLabel* label = qobject_cast<QLabel*>(widgetAt(layout, 0));
    QLineEdit* field = qobject_cast<QLineEdit*>(widgetAt(layout, 1));
    QPushButton* button = qobject_cast<QPushButton*>(widgetAt(layout, 2));
    QVERIFY(label && field && button);
    QCOMPARE(label->text(), QString("Password"));
    QCOMPARE(field->echoMode(), QLineEdit::Password);
    QCOMPARE(button->text(), QString("Log In"));
}

// "another user's password" proves a password is matched to its own user, not to any entry. "no
// entry" uses a name absent from the stored file and must be rejected, not crash.
void TestPassDialogs::prompt_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("result");
    QTest::newRow("right") << "bob"
                           << "secret" << int(QDialog::Accepted);
    QTest::newRow("other user") << "alice"
                                << "Pa55 w0rd" << int(QDialog::Accepted);
    QTest::newRow("wrong") << "bob"
                           << "secreT" << int(QDialog::Rejected);
    QTest::newRow("another user's password") << "alice"
                                             << "secret" << int(QDialog::Rejected);
    QTest::newRow("empty") << "bob"
                           << "" << int(QDialog::Rejected);
    QTest::newRow("no entry") << "carol"
                              << "secret" << int(QDialog::Rejected);
}

void TestPassDialogs::prompt()
{
    QFETCH(QString, user);
    QFETCH(QString, typed);
    QFETCH(int, result);
    TestHome home;
    storeBobAndAlice();
    const QByteArray before = TestFiles::read(PassMan::defaultPath());
    PassDialog dialog(user);
    // Stays false unless run saw the dialog as the active modal widget.
    bool modal = false;
    // One try only: the first click closes the dialog either way.
    const int got = run(
        dialog,
        [&](QDialog* shown) {
            // The prompt has exactly one field and one button, as promptLayout checks, so
            // findChild cannot pick the wrong one.
            QTest::keyClicks(shown->findChild<QLineEdit*>(), typed);
            QTest::mouseClick(shown->findChild<QPushButton*>(), Qt::LeftButton);
        },
        &modal);
    QVERIFY(modal);
    QCOMPARE(got, result);
    // Logging in, right or wrong, must never rewrite the password file.
    QCOMPARE(TestFiles::read(PassMan::defaultPath()), before);
}

// Escape rejects even though the right password was typed, because it is pressed before any click.
void TestPassDialogs::promptEscapeRejects()
{
    TestHome home;
    storeBobAndAlice();
    PassDialog dialog("bob");
    const int got = run(dialog, [](QDialog* shown) {
        QLineEdit* field = shown->findChild<QLineEdit*>();
        QTest::keyClicks(field, "secret");
        QTest::keyClick(field, Qt::Key_Escape);
    });
    QCOMPARE(got, int(QDialog::Rejected));
}

// Any non-zero value counts as success, as the row with 7 shows. Texts are compared exactly,
// double dots included.
void TestPassDialogs::notice_data()
{
    QTest::addColumn<int>("success");
    QTest::addColumn<QString>("text");
    QTest::newRow("success") << 1 << "You have been successfully logged in";
    QTest::newRow("any non-zero") << 7 << "You have been successfully logged in";
    QTest::newRow("failure") << 0 << "The password is wrong..Try again";
}

void TestPassDialogs::notice()
{
    QFETCH(int, success);
    QFETCH(QString, text);
    PassDialogInfo dialog(success);
    QCOMPARE(dialog.windowTitle(), QString());
    QHBoxLayout* layout = qobject_cast<QHBoxLayout*>(dialog.layout());
    QVERIFY(layout);
    QCOMPARE(layout->count(), 2);
    QLabel* label = qobject_cast<QLabel*>(widgetAt(layout, 0));
    QPushButton* ok = qobject_cast<QPushButton*>(widgetAt(layout, 1));
    QVERIFY(label && ok);
    QCOMPARE(label->text(), text);
    QCOMPARE(ok->text(), QString("OK"));
    // Exactly one label, so the message is not split over several labels.
    QCOMPARE(dialog.findChildren<QLabel*>().size(), 1);
    // The only button is OK, and clicking it accepts the notice.
    const int got =
        run(dialog, [](QDialog* shown) { QTest::mouseClick(shown->findChild<QPushButton*>(), Qt::LeftButton); });
    QCOMPARE(got, int(QDialog::Accepted));
}

void TestPassDialogs::changeLayout()
{
    ChangePassWid window("bob");
    // The title's trailing space is part of the exact comparison.
    QCOMPARE(window.windowTitle(), QString("Reset Password "));
    QGridLayout* grid = qobject_cast<QGridLayout*>(window.layout());
    QVERIFY(grid);
    // Three label-and-field rows plus a fourth row with the Done button and an empty label.
    QCOMPARE(grid->rowCount(), 4);
    QCOMPARE(grid->columnCount(), 2);
    const QStringList labels{"Old Password", "New Password", "Retype Password"};
    for (int row = 0; row < 3; ++row) {
        QLabel* label = qobject_cast<QLabel*>(widgetAt(grid, row, 0));
        QLineEdit* field = qobject_cast<QLineEdit*>(widgetAt(grid, row, 1));
        QVERIFY(label && field);
        QCOMPARE(label->text(), labels.at(row));
        QCOMPARE(field->echoMode(), QLineEdit::Password);
    }
    QPushButton* done = qobject_cast<QPushButton*>(widgetAt(grid, 3, 0));
    QLabel* empty = qobject_cast<QLabel*>(widgetAt(grid, 3, 1));
    QVERIFY(done && empty);
    QCOMPARE(done->text(), QString("Done"));
    QCOMPARE(empty->text(), QString());
}

// The rows pin the order of checks. An empty new password is reported before a wrong old one
// ("nope" with "" and "" gives the empty message). A mismatch is reported before a wrong old one
// ("nope", "n3w" and "" gives the mismatch). Only matching, non-empty new passwords reach the
// old-password check.
void TestPassDialogs::change_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("retyped");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("changed");
    const QString mismatch = "The new and the retyped passwords do not match";
    const QString wrong = "The password is wrong...Try Again";
    const QString done = "The password was successfully changed";
    QTest::newRow("changed") << "bob"
                             << "secret"
                             << "n3w pass"
                             << "n3w pass" << done << true;
    // An empty password would open the record to anyone.
    const QString empty = "You should enter the new password.";
    QTest::newRow("empty new password") << "bob"
                                        << "secret"
                                        << ""
                                        << "" << empty << false;
    QTest::newRow("empty new password, wrong old") << "bob"
                                                   << "nope"
                                                   << ""
                                                   << "" << empty << false;
    QTest::newRow("mismatch, right old") << "bob"
                                         << "secret"
                                         << "n3w"
                                         << "n3W" << mismatch << false;
    QTest::newRow("mismatch, wrong old") << "bob"
                                         << "nope"
                                         << "n3w"
                                         << "" << mismatch << false;
    QTest::newRow("wrong old") << "bob"
                               << "Secret"
                               << "n3w"
                               << "n3w" << wrong << false;
    QTest::newRow("empty old") << "bob"
                               << ""
                               << "n3w"
                               << "n3w" << wrong << false;
    // carol has no entry, so even an empty old password is reported as wrong.
    QTest::newRow("user without entry") << "carol"
                                        << ""
                                        << "n3w"
                                        << "n3w" << wrong << false;
}

void TestPassDialogs::change()
{
    QFETCH(QString, user);
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(QString, retyped);
    QFETCH(QString, message);
    QFETCH(bool, changed);
    TestHome home;
    storeBobAndAlice();
    const QByteArray before = TestFiles::read(PassMan::defaultPath());

    ChangePassWid window(user);
    // Shown so the later isVisible check proves the window stays open after Done.
    window.show();
    QGridLayout* grid = qobject_cast<QGridLayout*>(window.layout());
    // Fields are taken by grid position, the same positions changeLayout checks.
    QLineEdit* oldField = qobject_cast<QLineEdit*>(widgetAt(grid, 0, 1));
    QLineEdit* newField = qobject_cast<QLineEdit*>(widgetAt(grid, 1, 1));
    QLineEdit* retypeField = qobject_cast<QLineEdit*>(widgetAt(grid, 2, 1));
    QTest::keyClicks(oldField, oldPassword);
    QTest::keyClicks(newField, newPassword);
    QTest::keyClicks(retypeField, retyped);
    QTest::mouseClick(qobject_cast<QPushButton*>(widgetAt(grid, 3, 0)), Qt::LeftButton);

    // Each click on Done adds exactly one message, success included.
    QCOMPARE(errorTexts(&window), QStringList{message});
    QVERIFY(window.isVisible());
    // No outcome clears the fields; each keeps what was typed.
    QCOMPARE(oldField->text(), oldPassword);
    QCOMPARE(newField->text(), newPassword);
    QCOMPARE(retypeField->text(), retyped);

    // A fresh PassMan reads what is on disk, not the window's own state.
    PassMan pass(PassMan::defaultPath());
    pass.load();
    // alice's entry must survive every row, changed or not.
    QVERIFY(pass.checkPassword("alice", "Pa55 w0rd"));
    if (changed) {
        QVERIFY(pass.checkPassword(user, newPassword));
        // The old password must stop working once the new one is saved.
        QVERIFY(!pass.checkPassword(user, oldPassword));
    } else {
        // A refused change leaves the file byte for byte as it was.
        QCOMPARE(TestFiles::read(PassMan::defaultPath()), before);
    }

    // A second attempt shows its own message again.
    QTest::mouseClick(qobject_cast<QPushButton*>(widgetAt(grid, 3, 0)), Qt::LeftButton);
    // Only the count is checked. For the "changed" row this second click runs against the already
    // changed file.
    QCOMPARE(errorTexts(&window).size(), 2);
}

void TestPassDialogs::changeSaveFailure()
{
    TestHome home;
    storeBobAndAlice();
    const QByteArray before = TestFiles::read(PassMan::defaultPath());
    ChangePassWid window("bob");
    window.show();
    QVERIFY(typeChange(window));
    {
        // The limit lives only inside this block, so the save runs under it and the reads after it
        // do not. With the 116-byte bob/alice file it is 58 bytes.
        FileSizeLimit limit(before.size() / 2);
        QTest::mouseClick(window.findChild<QPushButton*>(), Qt::LeftButton);
    }
    const QStringList texts = errorTexts(&window);
    QCOMPARE(texts.size(), 1);
    // The wording of the failure is not fixed here, only that it does not claim success.
    QVERIFY(texts.first() != "The password was successfully changed");
    // The failed save must leave the old file whole.
    QCOMPARE(TestFiles::read(PassMan::defaultPath()), before);
}

void TestPassDialogs::changeRefusedWhileTheLockIsALink_data()
{
    QTest::addColumn<bool>("markup");
    QTest::newRow("home") << false;
    QTest::newRow("home whose path reads as markup") << true;
}

// A link at the lock file's name: the change is refused at once, the
// message names the lock file as it is, and neither the password file nor
// the link's target changes.
void TestPassDialogs::changeRefusedWhileTheLockIsALink()
{
    QFETCH(bool, markup);
    TestHome home;
    // HOME is pointed at the path MarkupPath::make returns, less its last character, so the lock
    // path in the message holds text that could read as markup and must still appear as is.
    if (markup) {
        const QString inner = MarkupPath::make(home.home());
        QVERIFY(!inner.isEmpty());
        qputenv("HOME", QFile::encodeName(inner.chopped(1)));
    }
    storeBobAndAlice();
    const QByteArray before = TestFiles::read(PassMan::defaultPath());
    // The link's target, given mode 0604 so the test can prove its mode is left alone.
    const QString notes = home.home() + "/notes.txt";
    QVERIFY(TestFiles::write(notes, "mine"));
    QVERIFY(QFile::setPermissions(notes, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    // The lock file sits beside the password file, with ".lock" added to its path.
    const QString lock = PassMan::defaultPath() + ".lock";
    QVERIFY(QFile::link(notes, lock));
    ChangePassWid window("bob");
    window.show();
    QVERIFY(typeChange(window));
    QTest::mouseClick(window.findChild<QPushButton*>(), Qt::LeftButton);
    // The whole message is compared, so the lock path must appear unchanged inside the quotes.
    QCOMPARE(errorTexts(&window),
             QStringList{"The password was not changed; the old one still holds. The lock file \"" + lock +
                         "\" of the password file cannot be taken: it is a symbolic link."});
    QCOMPARE(TestFiles::read(PassMan::defaultPath()), before);
    // Nothing is written through the link into its target.
    QCOMPARE(TestFiles::read(notes), QByteArray("mine"));
    QCOMPARE(TestFiles::mode(notes), 0604);
    // The link itself is neither removed nor replaced.
    QVERIFY(QFileInfo(lock).isSymLink());
}

// Creates the application object and runs every private slot as a test.
QTEST_MAIN(TestPassDialogs)
#include "tst_passdialogs.moc"
