// Linking a hit to a disease from the main window: the link-disease dialog
// chooses the disease, then the main window files the item under it in
// "disease.xml" and gives the item's index entries the disease, in one save.
// Both files hold the link, or neither does, and the hits shown afterwards
// act on the item as the index holds it.

#include "filesizelimit.h"
#include "fileutil.h"
#include "mainwidget.h"
#include "modalscript.h"
#include "search-engine/engine.h"
#include "search-engine/widgets/itembutton.h"
#include "shellfixture.h"
#include "testhome.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <memory>

namespace
{

// The user bob, logged in, in a window on the data root of `home`.
std::unique_ptr<MainWidget> startAsBob(TestHome& home)
{
    ShellFixture::addUser(home.dataRoot(), "bob", "bpw");
    if (!ShellFixture::writeConfigFile(home.dataRoot()))
        return nullptr;
    ModalScript start;
    start.chooseAndLogIn("bob", "bpw");
    return std::make_unique<MainWidget>();
}

// The link dialog's step: the disease in `row` of its list, then "Choose".
ModalScript::Step chooseRow(int row)
{
    return [row](QWidget* dialog) {
        dialog->findChild<QListWidget*>()->setCurrentRow(row);
        ModalScript::clickButton("Choose")(dialog);
    };
}

void search(MainWidget& window, const QString& text)
{
    QLineEdit* query = window.findChild<QLineEdit*>();
    query->setText(text);
    QTest::keyClick(query, Qt::Key_Return);
}

// The hits the window shows now.
QList<ItemButton*> hits(MainWidget& window)
{
    return window.findChildren<ItemButton*>();
}

// The entry of the hit's context menu called `text`, or none.
QAction* menuEntry(ItemButton* hit, const QString& text)
{
    const QList<QAction*> actions = hit->findChild<QMenu*>()->actions();
    for (QAction* action : actions) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Each pair filed under `keys` for the file `location`, as the index file
// holds it now: "key date disease".
QStringList diseasesFiled(const QString& folder, const QString& location, const QStringList& keys)
{
    Engine saved(folder);
    saved.load();
    QStringList found;
    for (const QString& key : keys) {
        for (const IndexItem& entry : saved.exactSearch(key)) {
            if (entry.location() == location)
                found << key + " " + entry.date().toString(Qt::ISODate) + " " + entry.disease();
        }
    }
    return found;
}

// Opens the hit's context menu as a right click does and chooses `text` in
// it with the keyboard; a menu without that entry is closed.
void chooseFromMenu(ItemButton* hit, const QString& text)
{
    QTimer::singleShot(0, [text] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        const QList<QAction*> actions = menu->actions();
        for (QAction* action : actions) {
            if (action->text() == text) {
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        }
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), hit->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(hit, &event);
}

} // namespace

class TestLinkDiseaseRoad : public QObject
{
    Q_OBJECT

private slots:
    void linkSavedWholeOrNotAtAll_data();
    void linkSavedWholeOrNotAtAll();
    void linkThenDeleteFromTheHit();
    void linkFromAStaleHit_data();
    void linkFromAStaleHit();
    void linkOfAnItemNotIndexed_data();
    void linkOfAnItemNotIndexed();
};

void TestLinkDiseaseRoad::linkSavedWholeOrNotAtAll_data()
{
    // "disease.xml" before the link, whether the disease is typed with
    // "New..." (a damaged list shows no row to choose) or is its first row,
    // the number of other items in the index (each makes it larger), a size
    // limit on every file written (0: none), and what the user is told
    // (empty: nothing).
    QTest::addColumn<QByteArray>("diseases");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<int>("others");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("told");
    // heart_attack with one link, as the format describes it.
    const QByteArray heartAttack =
        "<diseases>\n <heart_attack>\n  <file>/u/sym1.xml</file>\n </heart_attack>\n</diseases>\n";
    QByteArray longList = "<diseases>\n <heart_attack>\n";
    for (int i = 0; i < 100; ++i)
        longList += "  <file>/u/dru" + QByteArray::number(i) + ".xml</file>\n";
    longList += " </heart_attack>\n</diseases>\n";
    QTest::newRow("both saved") << heartAttack << false << 60 << 0 << QString();
    // An index far larger than "disease.xml", so that a size limit between
    // the two stops the index alone; and the other way round.
    QTest::newRow("index cannot be saved")
        << heartAttack << false << 60 << 1000 << "The keyword index could not be saved, so the item was not linked.";
    QTest::newRow("list cannot be saved")
        << longList << false << 0 << 1000 << "The disease list could not be saved, so the item was not linked.";
    QTest::newRow("list cannot be read") << QByteArray("<diseases>\n <heart_attack>\n  <file>/u/sym1.xml</file>\n")
                                         << true << 0 << 0
                                         << "The disease list could not be read, so the item was not linked.";
}

// A link saves "disease.xml" and the index together: when either cannot
// take it, the user is told and both are as they were, byte for byte, with
// nothing left beside them.
void TestLinkDiseaseRoad::linkSavedWholeOrNotAtAll()
{
    QFETCH(QByteArray, diseases);
    QFETCH(bool, typed);
    QFETCH(int, others);
    QFETCH(int, limit);
    QFETCH(QString, told);
    TestHome home;
    const QString root = home.dataRoot();
    ShellFixture::addUser(root, "bob", "bpw");
    QVERIFY(ShellFixture::writeConfigFile(root));
    const QString folder = root + "bob/";
    const QString path = ShellFixture::addItem(root, "bob", 1, "sym1.xml", "Chest pain", {"chest", "pain"});
    for (int i = 0; i < others; ++i)
        ShellFixture::addItem(root, "bob", 3, QString("dru%1.xml").arg(i), "Aspirin", {"aspirin"});
    QVERIFY(TestFiles::write(folder + "disease.xml", diseases));
    if (limit > 0) {
        // The limit stops exactly one of the two files.
        const qsizetype index = TestFiles::read(folder + "index").size();
        QVERIFY((index > 2 * limit) != (diseases.size() > 2 * limit));
        QVERIFY(qMin<qsizetype>(index, diseases.size()) < limit / 2);
    }
    const QMap<QString, QByteArray> before = TestFiles::tree(folder);

    std::unique_ptr<MainWidget> window;
    {
        ModalScript start;
        start.chooseAndLogIn("bob", "bpw");
        window = std::make_unique<MainWidget>();
    }
    const IndexItem entry(QDate(2026, 3, 4), path, 1, QString());
    ModalScript script;
    script.then([typed](QWidget* dialog) {
        if (typed)
            ModalScript::clickButton("New...")(dialog);
        else
            dialog->findChild<QListWidget*>()->setCurrentRow(0);
        ModalScript::clickButton("Choose")(dialog);
    });
    if (typed)
        script.then([](QWidget* dialog) {
            dialog->findChild<QLineEdit*>()->setText("heart attack");
            ModalScript::clickButton("Add")(dialog);
        });
    Qt::TextFormat format = Qt::AutoText;
    if (!told.isEmpty())
        script.then(ModalScript::noteFormat(&format, ModalScript::press(QMessageBox::Ok)));
    {
        FileSizeLimit sizeLimit(limit == 0 ? RLIM_INFINITY : rlim_t(limit));
        window->showLinkDisease(entry);
    }
    QVERIFY(script.unexpected.isEmpty());

    Engine saved(folder);
    saved.load();
    const IndexItem linked(entry.date(), path, 1, "heart_attack");
    if (told.isEmpty()) {
        QCOMPARE(script.seen, QStringList{"LinkDiseaseDialog | "});
        QCOMPARE(TestFiles::read(folder + "disease.xml"),
                 QByteArray("<diseases>\n <heart_attack>\n  <file>/u/sym1.xml</file>\n  <file>") + path.toUtf8() +
                     "</file>\n </heart_attack>\n</diseases>\n");
        QCOMPARE(saved.keys(linked).size(), 2);
        QCOMPARE(saved.keys(entry).size(), 0);
    } else {
        QStringList dialogs{"LinkDiseaseDialog | "};
        if (typed)
            dialogs << "AddNewDisease | ";
        QCOMPARE(script.seen, dialogs << "QMessageBox | My Dovid | " + told);
        // It may name files that could not be put back: paths, which may hold anything.
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(TestFiles::tree(folder), before);
        QCOMPARE(saved.keys(entry).size(), 2);
    }
}

// The hit that was linked is shown anew with its disease, and deleting it
// takes every entry of the item out of the index with its file.
void TestLinkDiseaseRoad::linkThenDeleteFromTheHit()
{
    TestHome home;
    auto window = startAsBob(home);
    QVERIFY(window);
    const QString folder = home.dataRoot() + "bob/";
    const QString path = ShellFixture::addItem(home.dataRoot(), "bob", 1, "sym1.xml", "Chest pain", {"chest", "pain"});
    const QString other = ShellFixture::addItem(home.dataRoot(), "bob", 1, "sym2.xml", "Back pain", {"pain"});
    const QByteArray heartAttack = TestFiles::read(TestFiles::dataPath("diseases/heart-attack.xml"));
    QVERIFY(TestFiles::write(folder + "disease.xml", heartAttack));
    search(*window, "chest");
    QCOMPARE(hits(*window).size(), 1);

    ModalScript script;
    script.then(chooseRow(0));
    chooseFromMenu(hits(*window).first(), "Link disease...");
    QCOMPARE(script.seen, QStringList{"LinkDiseaseDialog | "});
    QCOMPARE(diseasesFiled(folder, path, {"chest", "pain"}),
             (QStringList{"chest 2026-03-04 heart_attack", "pain 2026-03-04 heart_attack"}));

    // Shown anew: the hit carries the disease, so it offers no link any more.
    QTRY_VERIFY(hits(*window).size() == 1 && !menuEntry(hits(*window).first(), "Link disease..."));

    script.then(ModalScript::press(QMessageBox::Yes)).then(ModalScript::press(QMessageBox::Ok));
    chooseFromMenu(hits(*window).first(), "Delete");
    QVERIFY(script.unexpected.isEmpty());
    QCOMPARE(script.seen.last(), QStringLiteral("QMessageBox | My Dovid | File was successfully deleted."));
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(diseasesFiled(folder, path, {"chest", "pain"}), QStringList());
    QCOMPARE(diseasesFiled(folder, other, {"pain"}), QStringList{"pain 2026-03-04 "});
    // No later search finds the item that is gone.
    search(*window, "chest");
    QCOMPARE(hits(*window).size(), 0);
}

void TestLinkDiseaseRoad::linkFromAStaleHit_data()
{
    QTest::addColumn<QDate>("indexedDate");
    QTest::addColumn<QString>("indexedDisease");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QByteArray>("diseasesAfter");
    const QDate shown(2026, 3, 4);
    QTest::newRow("linked twice from the same hit")
        << shown << QString() << QList<int>{0, 1}
        << QByteArray("<diseases>\n <heart_attack>\n  <file>/u/sym1.xml</file>\n  <file>@</file>\n </heart_attack>\n"
                      " <flu>\n  <file>/u/vac3.xml</file>\n  <file>@</file>\n </flu>\n</diseases>\n");
    // Since the search, the item was linked elsewhere, or edited to another
    // date.
    QTest::newRow("linked since the search")
        << shown << "heart_attack" << QList<int>{1}
        << QByteArray("<diseases>\n <heart_attack>\n  <file>/u/sym1.xml</file>\n </heart_attack>\n"
                      " <flu>\n  <file>/u/vac3.xml</file>\n  <file>@</file>\n </flu>\n</diseases>\n");
    QTest::newRow("edited since the search")
        << QDate(2026, 5, 6) << QString() << QList<int>{1}
        << QByteArray("<diseases>\n <heart_attack>\n  <file>/u/sym1.xml</file>\n </heart_attack>\n"
                      " <flu>\n  <file>/u/vac3.xml</file>\n  <file>@</file>\n </flu>\n</diseases>\n");
}

// A hit whose entry is older than the index's still links the item: every
// entry of it takes the disease last chosen, which "disease.xml" lists it
// under, and no message comes.
void TestLinkDiseaseRoad::linkFromAStaleHit()
{
    QFETCH(QDate, indexedDate);
    QFETCH(QString, indexedDisease);
    QFETCH(QList<int>, rows);
    QFETCH(QByteArray, diseasesAfter);
    TestHome home;
    auto window = startAsBob(home);
    QVERIFY(window);
    const QString folder = home.dataRoot() + "bob/";
    const QString path = ShellFixture::addItem(home.dataRoot(), "bob", 1, "sym1.xml", "Chest pain", {"chest", "pain"},
                                               indexedDate, indexedDisease);
    QVERIFY(TestFiles::write(folder + "disease.xml",
                             "<diseases>\n <heart_attack>\n  <file>/u/sym1.xml</file>\n </heart_attack>\n"
                             " <flu>\n  <file>/u/vac3.xml</file>\n </flu>\n</diseases>\n"));
    // The entry the hit was shown with.
    const IndexItem hit(QDate(2026, 3, 4), path, 1, QString());

    ModalScript script;
    for (int row : rows) {
        script.then(chooseRow(row));
        window->showLinkDisease(hit);
    }
    QCOMPARE(script.seen, QStringList(rows.size(), "LinkDiseaseDialog | "));
    QVERIFY(script.unexpected.isEmpty());
    // The entries keep the date the index holds.
    const QString filed = indexedDate.toString(Qt::ISODate) + (rows.last() == 0 ? " heart_attack" : " flu");
    QCOMPARE(diseasesFiled(folder, path, {"chest", "pain"}), (QStringList{"chest " + filed, "pain " + filed}));
    QCOMPARE(TestFiles::read(folder + "disease.xml"), QByteArray(diseasesAfter).replace("@", path.toUtf8()));
}

void TestLinkDiseaseRoad::linkOfAnItemNotIndexed_data()
{
    QTest::addColumn<QString>("indexedName");
    QTest::newRow("no entry of it") << QString();
    // Locations are compared whole: a file whose name begins with the item's
    // is another item.
    QTest::newRow("only a file whose name begins with it") << "sym1.xml.old";
}

// An item the index does not hold is not linked: the user is told, and
// "disease.xml" and the index are as they were, byte for byte.
void TestLinkDiseaseRoad::linkOfAnItemNotIndexed()
{
    QFETCH(QString, indexedName);
    TestHome home;
    auto window = startAsBob(home);
    QVERIFY(window);
    const QString folder = home.dataRoot() + "bob/";
    const QString path = ShellFixture::addItem(home.dataRoot(), "bob", 1, "sym1.xml", "Chest pain", {});
    if (!indexedName.isEmpty())
        ShellFixture::addItem(home.dataRoot(), "bob", 1, indexedName, "Chest pain", {"chest", "pain"});
    ShellFixture::addItem(home.dataRoot(), "bob", 3, "dru1.xml", "Aspirin", {"aspirin"});
    const QByteArray heartAttack = TestFiles::read(TestFiles::dataPath("diseases/heart-attack.xml"));
    QVERIFY(TestFiles::write(folder + "disease.xml", heartAttack));
    const QMap<QString, QByteArray> before = TestFiles::tree(folder);

    ModalScript script;
    script.then(chooseRow(0)).then(ModalScript::press(QMessageBox::Ok));
    window->showLinkDisease(IndexItem(QDate(2026, 3, 4), path, 1, QString()));
    QVERIFY(script.unexpected.isEmpty());
    QCOMPARE(script.seen,
             (QStringList{"LinkDiseaseDialog | ",
                          "QMessageBox | My Dovid | The item was not found in the keyword index, so it was not "
                          "linked."}));
    QCOMPARE(TestFiles::tree(folder), before);
}

QTEST_MAIN(TestLinkDiseaseRoad)
#include "tst_linkdiseaseroad.moc"
