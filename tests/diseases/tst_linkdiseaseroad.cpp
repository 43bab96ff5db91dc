// Linking a hit to a disease from the main window: the link-disease dialog
// files the item in "disease.xml", then the main window gives the item's
// index entries the disease. Both files hold the link, or neither does.

#include "filesizelimit.h"
#include "fileutil.h"
#include "mainwidget.h"
#include "modalscript.h"
#include "search-engine/engine.h"
#include "shellfixture.h"
#include "testhome.h"

#include <QListWidget>
#include <QTest>

#include <memory>

class TestLinkDiseaseRoad : public QObject
{
    Q_OBJECT

private slots:
    void linkSavedWholeOrNotAtAll_data();
    void linkSavedWholeOrNotAtAll();
};

void TestLinkDiseaseRoad::linkSavedWholeOrNotAtAll_data()
{
    QTest::addColumn<bool>("indexFits");
    QTest::newRow("index saved") << true;
    QTest::newRow("index cannot be saved") << false;
}

// The mend for a link that half-saved: when the index cannot take the
// disease, the user is told and "disease.xml" is as it was, byte for byte.
void TestLinkDiseaseRoad::linkSavedWholeOrNotAtAll()
{
    QFETCH(bool, indexFits);
    TestHome home;
    const QString root = home.dataRoot();
    ShellFixture::addUser(root, "bob", "bpw");
    QVERIFY(ShellFixture::writeConfigFile(root));
    const QString folder = root + "bob/";
    const QString path = ShellFixture::addItem(root, "bob", 1, "sym1.xml", "Chest pain", {"chest", "pain"});
    // An index far larger than "disease.xml", so that a size limit between
    // the two stops the index alone.
    for (int i = 0; i < 60; ++i)
        ShellFixture::addItem(root, "bob", 3, QString("dru%1.xml").arg(i), "Aspirin", {"aspirin"});
    // heart_attack with one link, as the format describes it.
    const QByteArray diseases = "<diseases>\n <heart_attack>\n  <file>/u/sym1.xml</file>\n </heart_attack>\n</diseases>\n";
    QVERIFY(TestFiles::write(folder + "disease.xml", diseases));
    const int limit = 1000;
    QVERIFY(TestFiles::read(folder + "index").size() > 2 * limit);
    const QMap<QString, QByteArray> before = TestFiles::tree(folder);

    std::unique_ptr<MainWidget> window;
    {
        ModalScript start;
        start.chooseAndLogIn("bob", "bpw");
        window = std::make_unique<MainWidget>();
    }
    const IndexItem entry(QDate(2026, 3, 4), path, 1, QString());
    ModalScript script;
    script.then([](QWidget* dialog) {
        dialog->findChild<QListWidget*>()->setCurrentRow(0);
        ModalScript::clickButton("Choose")(dialog);
    });
    if (!indexFits)
        script.then(ModalScript::press(QMessageBox::Ok));
    {
        FileSizeLimit sizeLimit(indexFits ? RLIM_INFINITY : rlim_t(limit));
        window->showLinkDisease(entry);
    }
    QVERIFY(script.unexpected.isEmpty());

    Engine saved(folder);
    saved.load();
    const IndexItem linked(entry.date(), path, 1, "heart_attack");
    if (indexFits) {
        QCOMPARE(script.seen, QStringList{"LinkDiseaseDialog | "});
        QCOMPARE(TestFiles::read(folder + "disease.xml"),
                 QByteArray("<diseases>\n <heart_attack>\n  <file>/u/sym1.xml</file>\n  <file>") + path.toUtf8() +
                     "</file>\n </heart_attack>\n</diseases>\n");
        QCOMPARE(saved.keys(linked).size(), 2);
        QCOMPARE(saved.keys(entry).size(), 0);
    } else {
        QCOMPARE(script.seen,
                 (QStringList{"LinkDiseaseDialog | ",
                              "QMessageBox | My Dovid | The keyword index could not be saved, so the item was not linked."}));
        QCOMPARE(TestFiles::tree(folder), before);
        QCOMPARE(saved.keys(entry).size(), 2);
    }
}

QTEST_MAIN(TestLinkDiseaseRoad)
#include "tst_linkdiseaseroad.moc"
