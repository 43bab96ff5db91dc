/*
 * Drives the main window through the edit and delete paths of its search hits, each test starting
 * from a fresh home in which bob was chosen and logged in at start-up. The helpers in the
 * anonymous namespace find widgets by type or class name: the query field inside the SearchWidget,
 * the scroll area's current widget, the ItemButtons of an ItemList, and the top-level child whose
 * class name starts with "Edit". A test adds items to bob's folder, passes the gate through logIn,
 * searches, then edits or deletes. Meanwhile a ModalScript answers the message boxes in the order
 * given and records what each one showed. The checks then look at the window left open, the hit
 * list, the files on disk and the text the user saw.
 */
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QScrollArea>
#include <QTest>

#include "../adddetails/formprobe.h"
#include "../robustness/failingrename.h"
#include "configdialog.h"
#include "editfixture.h"
#include "filesizelimit.h"
#include "fileutil.h"
#include "mainwidget.h"
#include "markuppath.h"
#include "modalscript.h"
#include "platform/windowattributes.h"
#include "search-engine/widgets/itembutton.h"
#include "search-engine/widgets/itemlist.h"
#include "search-engine/widgets/searchwidget.h"
#include "shellfixture.h"
#include "testhome.h"

namespace
{

// bob (password "bpw") in the fresh data root `root`, chosen at start-up.
std::unique_ptr<MainWidget> startAsBobIn(const QString& root)
{
    // bob is added to the root first, then the config file is pointed at the encoded root path; a
    // failed config write returns null instead of a window.
    ShellFixture::addUser(root, "bob", "bpw");
    if (!ShellFixture::writeConfigFile(QString::fromUtf8(ConfigDialog::encodeRootPath(root))))
        return nullptr;
    // The script lives only until the window is built and shown, so it answers only the start-up
    // choice and log-in.
    ModalScript script;
    script.chooseAndLogIn("bob", "bpw");
    auto window = std::make_unique<MainWidget>();
    window->show();
    return window;
}

std::unique_ptr<MainWidget> startAsBob(TestHome& home)
{
    return startAsBobIn(home.dataRoot());
}

void search(MainWidget& window, const QString& text)
{
    // The first QLineEdit under the SearchWidget is taken as the query field; Return starts the
    // search the way a user would.
    QLineEdit* query = window.findChild<SearchWidget*>()->findChild<QLineEdit*>();
    query->setText(text);
    QTest::keyClick(query, Qt::Key_Return);
}

QWidget* shown(MainWidget& window)
{
    // Whatever the scroll area shows right now: the hit list after a search with results, or a
    // label when nothing matched.
    return window.findChild<QScrollArea*>()->widget();
}

QList<ItemButton*> hits(MainWidget& window)
{
    QList<ItemButton*> result;
    // When the shown widget is not an ItemList the cast gives null and the loop never runs, so the
    // result is empty; layout items holding no ItemButton are skipped.
    auto* list = qobject_cast<ItemList*>(shown(window));
    for (int i = 0; list && i < list->layout()->count(); ++i) {
        if (auto* button = qobject_cast<ItemButton*>(list->layout()->itemAt(i)->widget()))
            result.append(button);
    }
    return result;
}

bool showsNoHit(MainWidget& window)
{
    auto* label = qobject_cast<QLabel*>(shown(window));
    // Goes by the label's wording; after a search with hits an ItemList is shown instead, the cast
    // fails and this returns false.
    return label && label->text().contains("No Item was found");
}

// Bob gave his password at start-up, so the gate asks nothing and later
// actions ask nothing either.
void logIn(MainWidget& window, const QString& folder)
{
    ModalScript script;
    // A kind with no edit window: only the gate runs.
    window.editItemDetails(IndexItem(QDate(2026, 3, 4), folder + "none.xml", 9, QString()));
    // Any dialog at all, even one the script would answer, fails the test here, so the gate really
    // asked nothing.
    QVERIFY(script.seen.isEmpty());
}

QWidget* editWindow(MainWidget& window)
{
    // Edit windows are top-level children of the main window, told apart by the class-name prefix;
    // the first match is returned, and null when none is open.
    for (QWidget* child : window.findChildren<QWidget*>()) {
        if (child->isWindow() && QString(child->metaObject()->className()).startsWith("Edit"))
            return child;
    }
    return nullptr;
}

} // namespace

// Editing and deleting from the main window's hit list.
class TestEditRoad : public QObject
{
    Q_OBJECT

private slots:
    void editOpensWindowOfKind_data();
    void editOpensWindowOfKind();
    void savedEditSearchesAgain();
    void closedEditSearchesAgain();
    void deletionRemovesTheItem();
    void failedDeletionIsReported_data();
    void failedDeletionIsReported();
    void failedDeletionShowsPathsAsTheyAre();
};

void TestEditRoad::editOpensWindowOfKind_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("window");
    // Each row pairs an item kind with the class of edit window it must open; kind 8 has no edit
    // window, so its empty name means none may appear.
    QTest::newRow("symptom") << 1 << "EditSymptomWid";
    QTest::newRow("allergen") << 2 << "EditAllergenWid";
    QTest::newRow("drug") << 3 << "EditDrugWid";
    QTest::newRow("investigation") << 4 << "EditInvestigationWid";
    QTest::newRow("surgery") << 5 << "EditSurgeryWid";
    QTest::newRow("family history") << 6 << "EditFamilyHistoryWid";
    QTest::newRow("vaccine") << 7 << "EditVaccineWid";
    QTest::newRow("no kind") << 8 << "";
}

void TestEditRoad::editOpensWindowOfKind()
{
    QFETCH(int, type);
    QFETCH(QString, window);
    TestHome home;
    auto main = startAsBob(home);
    const QString folder = home.dataRoot() + "bob/";
    // addItem writes the item with its words and returns its path, which is then opened directly
    // below without a search.
    const QString path = ShellFixture::addItem(home.dataRoot(), "bob", type, "item.xml", "Some words", {"words"});
    logIn(*main, folder);

    main->editItemDetails(IndexItem(QDate(2026, 3, 4), path, quint8(type), QString()));
    QWidget* edit = editWindow(*main);
    // An empty class name means the call must leave no edit window behind.
    if (window.isEmpty()) {
        QVERIFY(!edit);
        return;
    }
    QVERIFY(edit);
    QCOMPARE(QString(edit->metaObject()->className()), window);
    QVERIFY(edit->isVisible());
    // Delete-on-close is what lets the later tests watch a closed edit window turn their QPointer
    // null.
    QVERIFY(edit->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(WindowAttributes::isStacked(edit));
    QCOMPARE(edit->parentWidget(), main.get());
    // The window opened on the item's own file.
    QVERIFY(FormProbe::state(edit).join("|").contains("Some words"));
}

void TestEditRoad::savedEditSearchesAgain()
{
    TestHome home;
    auto main = startAsBob(home);
    const QString path = ShellFixture::addItem(home.dataRoot(), "bob", 3, "dru1.xml", "Aspirin", {"aspirin"});
    logIn(*main, home.dataRoot() + "bob/");
    search(*main, "aspirin");
    QCOMPARE(hits(*main).size(), 1);

    // Set up before the edit starts, so any dialog during editing or saving is recorded; none may
    // appear, checked at the end.
    ModalScript none;
    // Starts the edit the way the hit's button would, by emitting its triggerEdit signal.
    emit hits(*main).first()->triggerEdit(IndexItem(QDate(2026, 3, 4), path, 3, QString()));
    QPointer<QWidget> edit(editWindow(*main));
    QVERIFY(edit);
    // The new name replaces the searchable word, which the two searches below check from both
    // sides.
    FormProbe::textLine(edit)->setText("Paracetamol");
    EditFixture::clickSave(edit);
    // QTRY_VERIFY waits for the window's deferred deletion after the save closes it.
    QTRY_VERIFY(edit.isNull());
    // The search ran again with the same text, which no longer finds it.
    QVERIFY(showsNoHit(*main));
    search(*main, "paracetamol");
    QCOMPARE(hits(*main).size(), 1);
    QVERIFY(none.seen.isEmpty());
}

void TestEditRoad::closedEditSearchesAgain()
{
    TestHome home;
    auto main = startAsBob(home);
    const QString path = ShellFixture::addItem(home.dataRoot(), "bob", 3, "dru1.xml", "Aspirin", {"aspirin"});
    logIn(*main, home.dataRoot() + "bob/");
    search(*main, "aspirin");
    // Held by QPointer so its deletion shows that closing the edit ran the search again and
    // replaced the list.
    QPointer<QWidget> list(shown(*main));
    QVERIFY(list);

    main->editItemDetails(IndexItem(QDate(2026, 3, 4), path, 3, QString()));
    QPointer<QWidget> edit(editWindow(*main));
    QVERIFY(edit);
    edit->close();
    QTRY_VERIFY(edit.isNull());
    QVERIFY(list.isNull());
    QCOMPARE(hits(*main).size(), 1);
}

void TestEditRoad::deletionRemovesTheItem()
{
    TestHome home;
    auto main = startAsBob(home);
    const QString path = ShellFixture::addItem(home.dataRoot(), "bob", 3, "dru1.xml", "Aspirin", {"aspirin", "pain"});
    logIn(*main, home.dataRoot() + "bob/");
    search(*main, "aspirin");
    ItemButton* button = hits(*main).first();

    ModalScript script;
    // Yes answers the confirmation and Ok the notice that follows; that notice is the second entry
    // of seen, index 1.
    script.then(ModalScript::press(QMessageBox::Yes)).then(ModalScript::press(QMessageBox::Ok));
    emit button->triggerDelete(IndexItem(QDate(2026, 3, 4), path, 3, QString()), button);
    QCOMPARE(script.seen.value(1), QStringLiteral("QMessageBox | My Dovid | File was successfully deleted."));
    // The button hides at once, without a new search.
    QVERIFY(button->isHidden());
    QVERIFY(!QFileInfo::exists(path));
    // The item was also filed under pain; finding nothing there shows every key of the deleted
    // item left the index, not only the one searched.
    search(*main, "pain");
    QVERIFY(showsNoHit(*main));
}

void TestEditRoad::failedDeletionIsReported_data()
{
    QTest::addColumn<bool>("fullDisk");
    QTest::newRow("file cannot be removed") << false;
    QTest::newRow("index cannot be saved") << true;
}

// The mend for a deletion reported as done: the main window tells that the
// item could not be deleted and keeps its hit.
void TestEditRoad::failedDeletionIsReported()
{
    QFETCH(bool, fullDisk);
    TestHome home;
    auto main = startAsBob(home);
    const QString folder = home.dataRoot() + "bob/";
    QString path = folder + "dru1.xml";
    // With fullDisk the index is grown with filler entries so that its save fails under the size
    // limit below; otherwise the item's path is made a directory holding a file, so removing it as
    // a file fails.
    if (fullDisk) {
        path = ShellFixture::addItem(home.dataRoot(), "bob", 3, "dru1.xml", "Aspirin", {"aspirin"});
        for (int i = 0; i < 100; ++i)
            EditFixture::fileUnder(folder, IndexItem(QDate(2026, 3, 4), folder + QString("x%1.xml").arg(i), 1, ""),
                                   {"filler"});
    } else {
        // Writing a file inside path turns path into a non-empty directory; fileUnder then files
        // that path in the index under aspirin.
        QVERIFY(TestFiles::write(path + "/inside", "kept"));
        EditFixture::fileUnder(folder, IndexItem(QDate(2026, 3, 4), path, 3, QString()), {"aspirin"});
    }
    logIn(*main, folder);
    search(*main, "aspirin");
    QCOMPARE(hits(*main).size(), 1);
    ItemButton* button = hits(*main).first();

    ModalScript script;
    script.then(ModalScript::press(QMessageBox::Yes)).then(ModalScript::press(QMessageBox::Ok));
    {
        // The limit exists only inside this block, so the search afterwards runs without it; when
        // fullDisk is false the pointer is null and nothing is limited.
        std::unique_ptr<FileSizeLimit> limit(fullDisk ? new FileSizeLimit(2000) : nullptr);
        main->performDelete(IndexItem(QDate(2026, 3, 4), path, 3, QString()), button);
    }
    // unexpected holds dialogs the script had no answer for; there must be none, and seen must
    // show exactly the question and the failure notice.
    QVERIFY(script.unexpected.isEmpty());
    QCOMPARE(script.seen, (QStringList{"QMessageBox | My DOVID | Would you like to delete the selected item?",
                                       "QMessageBox | My Dovid | The item could not be deleted."}));
    // The hit stays visible and both the file and its index entry remain, so the failed deletion
    // changed nothing the user can see.
    QVERIFY(!button->isHidden());
    QVERIFY(QFileInfo::exists(path));
    search(*main, "aspirin");
    QCOMPARE(hits(*main).size(), 1);
}

// A deletion that cannot put a file back names it; the warning shows the
// path as it is, also when it reads as markup.
void TestEditRoad::failedDeletionShowsPathsAsTheyAre()
{
    TestHome home;
    // MarkupPath::make builds a data root whose path reads as markup; an empty result means it
    // could not, and the test stops here.
    const QString root = MarkupPath::make(home.home());
    QVERIFY(!root.isEmpty());
    auto main = startAsBobIn(root);
    QVERIFY(main);
    const QString folder = root + "bob/";
    // The drug and the appointment that prescribes it, which its deletion
    // rewrites; the paths in them are written as XML text.
    const QString path = folder + "dru1.xml";
    const QString appointment = folder + "app1.xml";
    // Both paths are written escaped, so that the characters of the markup root read back as the
    // same path when the files are parsed.
    EditFixture::writeItem(folder, "dru1.xml",
                           "<drug>\n <date>Wed Mar 4 2026</date>\n <name>Aspirin</name>\n <duration>14</duration>\n"
                           " <linkedto>\n  <link>" +
                               appointment.toHtmlEscaped().toUtf8() + "</link>\n </linkedto>\n</drug>\n");
    EditFixture::writeItem(folder, "app1.xml",
                           "<appointment>\n <name>Dr Smith</name>\n <date>Mon Jul 15 2024</date>\n"
                           " <time>10:30:00</time>\n <symptomcomplained/>\n <drugprescribed>\n"
                           "  <drug dosage=\"2\" duration=\"7\">" +
                               path.toHtmlEscaped().toUtf8() +
                               "</drug>\n </drugprescribed>\n <surgeryadvised/>\n <investigationadvised/>\n"
                               "</appointment>\n");
    EditFixture::fileUnder(folder, IndexItem(QDate(2026, 3, 4), path, 3, QString()), {"aspirin"});
    logIn(*main, folder);
    search(*main, "aspirin");
    QCOMPARE(hits(*main).size(), 1);
    ItemButton* button = hits(*main).first();

    QString shownText;
    bool plain = false;
    ModalScript script;
    // The second dialog is the warning: its label text is taken and its format judged before Ok
    // closes it.
    script.then(ModalScript::press(QMessageBox::Yes)).then([&](QWidget* dialog) {
        if (const auto* label = dialog->findChild<QLabel*>("qt_msgbox_label")) {
            shownText = label->text();
            // What QLabel takes for rich text.
            plain = label->textFormat() == Qt::PlainText ||
                    (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text()));
        }
        ModalScript::press(QMessageBox::Ok)(dialog);
    });
    {
        // The appointment is replaced, the index is not, and the appointment
        // cannot go back.
        FailingRename failing({{"index", 0}, {"app1.xml", 1}});
        main->performDelete(IndexItem(QDate(2026, 3, 4), path, 3, QString()), button);
    }
    // done() shows that both scripted answers were used, so the warning really came up.
    QVERIFY(script.done());
    QVERIFY(script.unexpected.isEmpty());
    // The warning must name the appointment, the file that could not be put back.
    QVERIFY2(shownText.contains(appointment), qPrintable(shownText));
    QVERIFY(plain);
    QVERIFY(!button->isHidden());
}

QTEST_MAIN(TestEditRoad)
#include "tst_editroad.moc"
