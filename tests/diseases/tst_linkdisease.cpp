// The link-disease dialog with its button column and its new-name dialog,
// driven as the user would: "New...", typing a name, "Add", picking a row,
// "Choose". It only chooses: the caller saves the link, so "disease.xml" is
// compared with files written by hand, and is as it was after "Choose".

#include "fileutil.h"
#include "testhome.h"

#include "search-engine/widgets/addnewdisease.h"
#include "search-engine/widgets/dialogright.h"
#include "search-engine/widgets/linkdiseasedialog.h"

#include <QDir>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace {

const QString kLocation = QStringLiteral("/u/sym1.xml");

QByteArray data(const QString& name)
{
    return TestFiles::read(TestFiles::dataPath("diseases/" + name));
}

void click(QWidget* dialog, const QString& text)
{
    const QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>();
    for (QPushButton* button : buttons) {
        if (button->text() == text && button->window() == dialog) {
            button->click();
            return;
        }
    }
    QFAIL(qPrintable("no button " + text));
}

QStringList rows(QWidget* dialog)
{
    QStringList texts;
    auto* list = dialog->findChild<QListWidget*>();
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

QString describe(QWidget* dialog)
{
    QString line = QString::fromLatin1(dialog->metaObject()->className()) + QStringLiteral(" | ")
        + dialog->windowTitle();
    if (auto* box = qobject_cast<QMessageBox*>(dialog))
        line += QStringLiteral(" | ") + box->text();
    return line;
}

// The dialogs met inside the link dialog, one line each.
QStringList seen;
// The text format of each message box met.
QList<Qt::TextFormat> boxFormats;

// Runs `step` on the dialog that the very next action opens modally over the
// current one (from inside that dialog's own loop); a dialog that `step` leaves open is closed,
// so a test never hangs on it.
void whenModal(const std::function<void(QWidget*)>& step)
{
    // An action that opened nothing leaves the timer to a later loop: it
    // must not answer the dialog that was already there, nor any other once
    // that one is gone.
    const QPointer<QWidget> outer = QApplication::activeModalWidget();
    QTimer::singleShot(0, [step, outer] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !outer || w == outer)
            return;
        seen.append(describe(w));
        if (auto* box = qobject_cast<QMessageBox*>(w))
            boxFormats.append(box->textFormat());
        step(w);
        if (w->isVisible()) {
            if (auto* dialog = qobject_cast<QDialog*>(w))
                dialog->reject();
        }
    });
}

void answerOk(QWidget* w)
{
    if (auto* box = qobject_cast<QMessageBox*>(w))
        box->button(QMessageBox::Ok)->click();
}

// Ok to a message box that the action just taken opens at once; any other
// dialog is left to its own step.
void whenBox()
{
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen.append(describe(box));
        boxFormats.append(box->textFormat());
        answerOk(box);
    });
}

// "New...", `name` typed over what the name line shows, "Add", and Ok to the
// message a refused name brings. What the line showed is kept in `shown`.
void addNew(QWidget* dialog, const QString& name, QString* shown = nullptr)
{
    whenModal([name, shown](QWidget* w) {
        auto* line = w->findChild<QLineEdit*>();
        if (shown)
            *shown = line->text();
        line->setText(name);
        click(w, "Add");
        whenBox();
    });
    click(dialog, "New...");
}

// "Choose", answering with Ok the message box it may bring.
void choose(QWidget* dialog)
{
    whenModal(answerOk);
    click(dialog, "Choose");
}

// One run of the dialog on `folder` for kLocation, `drive` acting inside its
// loop. A dialog left open is closed afterwards.
struct Run {
    bool accepted = false;
    bool stayedOpen = false;
    bool deleted = false;
    QString chosen = "untouched";
    QStringList seen;
};

Run runDialog(const QString& folder, const std::function<void(QWidget*)>& drive)
{
    Run run;
    seen.clear();
    boxFormats.clear();
    QPointer<LinkDiseaseDialog> dialog = new LinkDiseaseDialog(folder, &run.chosen, kLocation);
    QObject::connect(dialog, &QDialog::accepted, [&run] { run.accepted = true; });
    QTimer::singleShot(0, [&run, dialog, drive] {
        if (QApplication::activeModalWidget() == dialog)
            drive(dialog);
        if (dialog && dialog->isVisible()) {
            run.stayedOpen = true;
            dialog->reject();
        }
    });
    dialog->exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    run.deleted = dialog.isNull();
    delete dialog;
    run.seen = seen;
    return run;
}

} // namespace

class TestLinkDisease : public QObject {
    Q_OBJECT

private slots:
    void firstLinkInNewFolder();
    void secondLinkHandsBackStoredForm();
    void newTwiceKeepsTypedName();
    void diseaseNamedFileChosen();
    void chooseWithoutChosenRow_data();
    void chooseWithoutChosenRow();
    void invalidNameRefused_data();
    void invalidNameRefused();
    void newNameAlreadyListed_data();
    void newNameAlreadyListed();
    void keyChoosesRow_data();
    void keyChoosesRow();
    void unreadableListShowsNone();
    void buttonColumn();
};

void TestLinkDisease::firstLinkInNewFolder()
{
    TestHome home;
    const QString folder = home.dataRoot();
    QVERIFY(QDir().mkpath(folder));
    QStringList before;
    QStringList after;
    QByteArray fileAfterNew;
    const Run run = runDialog(
        folder,
        [&](QWidget* w) {
            before = rows(w);
            addNew(w, "heart attack");
            after = rows(w);
            auto* list = w->findChild<QListWidget*>();
            QCOMPARE(list->currentRow(), 0);
            fileAfterNew = TestFiles::read(folder + "disease.xml");
            choose(w);
        });
    QCOMPARE(before, QStringList());
    QCOMPARE(after, QStringList{"heart attack"});
    // "New..." alone writes nothing: the file is still the empty list.
    QCOMPARE(fileAfterNew, data("empty.xml"));
    QVERIFY(run.accepted);
    QVERIFY(!run.stayedOpen);
    QVERIFY(run.deleted);
    QCOMPARE(run.chosen, QStringLiteral("heart attack"));
    // Nor does "Choose": the name is handed back for the caller to save.
    QCOMPARE(TestFiles::read(folder + "disease.xml"), data("empty.xml"));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"disease.xml"});
    QCOMPARE(run.seen, QStringList{"AddNewDisease | "});
}

void TestLinkDisease::secondLinkHandsBackStoredForm()
{
    TestHome home;
    const QString folder = home.dataRoot();
    QVERIFY(TestFiles::write(folder + "disease.xml", data("heart-attack.xml")));
    QStringList shown;
    const Run run = runDialog(folder, [&](QWidget* w) {
        shown = rows(w);
        auto* list = w->findChild<QListWidget*>();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        choose(w);
    });
    QCOMPARE(shown, QStringList{"heart_attack"});
    QVERIFY(run.accepted);
    QCOMPARE(run.chosen, QStringLiteral("heart_attack"));
    QCOMPARE(TestFiles::read(folder + "disease.xml"), data("heart-attack.xml"));
}

void TestLinkDisease::newTwiceKeepsTypedName()
{
    TestHome home;
    const QString folder = home.dataRoot();
    QVERIFY(TestFiles::write(folder + "disease.xml", data("heart-attack.xml")));
    QString firstShown = "not run";
    QString secondShown = "not run";
    QStringList shown;
    QString current;
    bool newModal = false;
    QString newTitle = "not run";
    const Run run = runDialog(
        folder,
        [&](QWidget* w) {
            addNew(w, "flu", &firstShown);
            addNew(w, "common cold", &secondShown);
            shown = rows(w);
            current = w->findChild<QListWidget*>()->currentItem()->text();
            auto* name = w->findChild<AddNewDisease*>();
            newModal = name->isModal();
            newTitle = name->windowTitle();
        });
    QCOMPARE(firstShown, QString());
    QCOMPARE(secondShown, QStringLiteral("flu"));
    QCOMPARE(shown, (QStringList{"common cold", "flu", "heart_attack"}));
    QCOMPARE(current, QStringLiteral("common cold"));
    QVERIFY(newModal);
    QCOMPARE(newTitle, QString());
    // Closed without "Choose": nothing was linked, nothing written.
    QVERIFY(run.stayedOpen);
    QVERIFY(!run.accepted);
    QVERIFY(run.deleted);
    QCOMPARE(run.chosen, QStringLiteral("untouched"));
    QCOMPARE(TestFiles::read(folder + "disease.xml"), data("heart-attack.xml"));
}

// A disease named like the "file" element is a valid name: handed back as
// any other.
void TestLinkDisease::diseaseNamedFileChosen()
{
    TestHome home;
    const QString folder = home.dataRoot();
    QVERIFY(TestFiles::write(folder + "disease.xml", data("heart-attack.xml")));
    const Run run = runDialog(
        folder,
        [](QWidget* w) {
            addNew(w, "file");
            choose(w);
        });
    QVERIFY(run.accepted);
    QCOMPARE(run.chosen, QStringLiteral("file"));
    QCOMPARE(run.seen, QStringList{"AddNewDisease | "});
    QCOMPARE(TestFiles::read(folder + "disease.xml"), data("heart-attack.xml"));
}

void TestLinkDisease::chooseWithoutChosenRow_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("focused");
    QTest::newRow("empty list") << "empty.xml" << false;
    QTest::newRow("rows, none chosen") << "two-diseases.xml" << false;
    // The list's focus can make a row current without anyone choosing it.
    QTest::newRow("a row focused, not chosen") << "two-diseases.xml" << true;
}

void TestLinkDisease::chooseWithoutChosenRow()
{
    QFETCH(QString, file);
    QFETCH(bool, focused);
    TestHome home;
    const QString folder = home.dataRoot();
    QVERIFY(TestFiles::write(folder + "disease.xml", data(file)));
    const Run run = runDialog(folder, [focused](QWidget* w) {
        if (focused)
            w->findChild<QListWidget*>()->setCurrentRow(1, QItemSelectionModel::NoUpdate);
        choose(w);
    });
    QVERIFY(run.stayedOpen);
    QVERIFY(!run.accepted);
    QCOMPARE(run.seen, QStringList());
    QCOMPARE(TestFiles::read(folder + "disease.xml"), data(file));
}

void TestLinkDisease::invalidNameRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << "";
    QTest::newRow("leading digit") << "1918 flu";
    QTest::newRow("apostrophe") << "Crohn's disease";
    QTest::newRow("parenthesis") << "flu (mild)";
    QTest::newRow("markup") << "<b>flu</b>";
}

void TestLinkDisease::invalidNameRefused()
{
    QFETCH(QString, name);
    TestHome home;
    const QString folder = home.dataRoot();
    QVERIFY(TestFiles::write(folder + "disease.xml", data("heart-attack.xml")));
    QStringList shown;
    int selected = -1;
    const Run run = runDialog(
        folder,
        [&](QWidget* w) {
            addNew(w, name);
            shown = rows(w);
            selected = int(w->findChild<QListWidget*>()->selectedItems().size());
            choose(w);
        });
    // Refused at "New...": the list is as the file gave it, nothing chosen.
    QCOMPARE(shown, QStringList{"heart_attack"});
    QCOMPARE(selected, 0);
    QCOMPARE(run.seen.size(), 2);
    QCOMPARE(run.seen.at(0), QStringLiteral("AddNewDisease | "));
    QCOMPARE(run.seen.at(1), "QMessageBox | My Dovid | \"" + name +
                                 "\" cannot be used as the name of a disease. A name must begin with a letter or \"_\" "
                                 "and hold only letters, digits, blanks and the characters \"_\", \"-\" and \".\".");
    // The name is quoted as typed: its markup is not rendered.
    QCOMPARE(boxFormats, QList<Qt::TextFormat>{Qt::PlainText});
    QVERIFY(run.stayedOpen);
    QVERIFY(!run.accepted);
    QCOMPARE(TestFiles::read(folder + "disease.xml"), data("heart-attack.xml"));
}

void TestLinkDisease::newNameAlreadyListed_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("current");
    QTest::newRow("valid") << QStringList{"flu"} << QStringList{"flu", "heart_attack"} << "flu";
    QTest::newRow("the same name three times")
        << QStringList{"flu", "flu", "flu"} << QStringList{"flu", "heart_attack"} << "flu";
    QTest::newRow("as stored") << QStringList{"heart_attack"} << QStringList{"heart_attack"} << "heart_attack";
    // Blanks are stored as "_": the typed form is the disease already listed.
    QTest::newRow("as typed") << QStringList{"heart attack"} << QStringList{"heart_attack"} << "heart_attack";
    QTest::newRow("typed, then stored form")
        << QStringList{"common cold", "common_cold"} << QStringList{"common cold", "heart_attack"} << "common cold";
}

void TestLinkDisease::newNameAlreadyListed()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, expected);
    QFETCH(QString, current);
    TestHome home;
    const QString folder = home.dataRoot();
    QVERIFY(TestFiles::write(folder + "disease.xml", data("heart-attack.xml")));
    QStringList shown;
    QString currentShown = "not run";
    const Run run = runDialog(folder, [&](QWidget* w) {
        for (const QString& name : names)
            addNew(w, name);
        shown = rows(w);
        // The row made current is also the one selected, as a tap leaves it.
        const QList<QListWidgetItem*> selected = w->findChild<QListWidget*>()->selectedItems();
        currentShown =
            selected.size() == 1 ? selected.first()->text() : QStringLiteral("%1 selected").arg(selected.size());
    });
    QCOMPARE(shown, expected);
    QCOMPARE(currentShown, current);
    // No message: the name is there to be chosen.
    QCOMPARE(run.seen, QStringList(names.size(), QStringLiteral("AddNewDisease | ")));
    QCOMPARE(TestFiles::read(folder + "disease.xml"), data("heart-attack.xml"));
}

void TestLinkDisease::keyChoosesRow_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers();
    QTest::newRow("Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier);
}

void TestLinkDisease::keyChoosesRow()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    TestHome home;
    const QString folder = home.dataRoot();
    QVERIFY(TestFiles::write(folder + "disease.xml", data("heart-attack.xml")));
    const Run run = runDialog(folder, [&](QWidget* w) {
        auto* list = w->findChild<QListWidget*>();
        list->setFocus();
        // The keyboard reaches the row: focus alone leaves it unselected.
        list->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        whenModal(answerOk);
        QTest::keyClick(list, Qt::Key(key), modifiers);
    });
    // Chosen as with "Choose": handed back and accepted; no other dialog
    // came up.
    QVERIFY(run.accepted);
    QCOMPARE(run.chosen, QStringLiteral("heart_attack"));
    QCOMPARE(run.seen, QStringList());
    QCOMPARE(TestFiles::read(folder + "disease.xml"), data("heart-attack.xml"));
}

// A list that does not parse shows no disease; a name typed is still
// handed back, and the caller's save tells that the list cannot be read.
void TestLinkDisease::unreadableListShowsNone()
{
    TestHome home;
    const QString folder = home.dataRoot();
    const QByteArray damaged("<diseases>\n <flu>\n  <file>/u/sym1.xml</file>\n");
    QVERIFY(TestFiles::write(folder + "disease.xml", damaged));
    QStringList shown{"not run"};
    const Run run = runDialog(
        folder,
        [&](QWidget* w) {
            shown = rows(w);
            addNew(w, "flu");
            choose(w);
        });
    QCOMPARE(shown, QStringList());
    QCOMPARE(run.seen, QStringList{"AddNewDisease | "});
    QVERIFY(run.accepted);
    QCOMPARE(run.chosen, QStringLiteral("flu"));
    QCOMPARE(TestFiles::read(folder + "disease.xml"), damaged);
}

void TestLinkDisease::buttonColumn()
{
    DialogRight column;
    QSignalSpy news(&column, &DialogRight::newPressed);
    QSignalSpy chooses(&column, &DialogRight::choosePressed);
    const QList<QPushButton*> buttons = column.findChildren<QPushButton*>();
    QCOMPARE(buttons.size(), 2);
    auto* layout = column.layout();
    QCOMPARE(static_cast<QPushButton*>(layout->itemAt(0)->widget())->text(), QStringLiteral("New..."));
    QCOMPARE(static_cast<QPushButton*>(layout->itemAt(1)->widget())->text(), QStringLiteral("Choose"));
    QVERIFY(qobject_cast<QVBoxLayout*>(layout));
    static_cast<QPushButton*>(layout->itemAt(1)->widget())->click();
    QCOMPARE(news.size(), 0);
    QCOMPARE(chooses.size(), 1);
    static_cast<QPushButton*>(layout->itemAt(0)->widget())->click();
    QCOMPARE(news.size(), 1);
    QCOMPARE(chooses.size(), 1);
}

QTEST_MAIN(TestLinkDisease)
#include "tst_linkdisease.moc"
