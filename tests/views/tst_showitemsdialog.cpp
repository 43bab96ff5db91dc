/*
 * Tests ShowItemsDialog, which takes a kind number, a list of file paths and a pointer to a
 * QString, and shows one list row per path. Each case writes record files into a TestHome through
 * the X* writer classes, builds the dialog, and reads the row texts back from its QListWidget.
 * Other cases tap a row or choose it by key, then check that the dialog is accepted and hidden and
 * that the row's own path lands in the QString. An empty path list must show a single rich-text
 * label instead of rows, and files are read when the dialog is built, not when it is shown.
 */
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "fileutil.h"
#include "records/appointment.h"
#include "records/drug.h"
#include "records/investigation.h"
#include "records/surgery.h"
#include "records/symptom.h"
#include "records/xappointment.h"
#include "records/xdrug.h"
#include "records/xinvestigation.h"
#include "records/xsurgery.h"
#include "records/xsymptom.h"
#include "testhome.h"
#include "ui/ShowItemsDialog/showitemsdialog.h"
#include "viewprobe.h"

// The item-choice dialog: one row per file with the kind's text, a tap hands
// back that row's path, an empty list only says so.
class TestShowItemsDialog : public QObject {
    Q_OBJECT

private slots:
    void rowTexts_data();
    void rowTexts();
    void equalRowsHandBackTheirOwnPath();
    void keyChoosesRow_data();
    void keyChoosesRow();
    void unreadableRowIsChosenLikeAnother_data();
    void unreadableRowIsChosenLikeAnother();
    void emptyListShowsNotice();
    void readsFilesOnce();

private:
    // Writes one item of the kind whose title is `text`; returns its path.
    static QString writeItem(TestHome& home, int kind, const QString& name, const QString& text);
    static QStringList texts(ShowItemsDialog& dialog);
};

// Kinds 0, 1, 4, 8 and 16 store the text in the field that kind's row shows: the name for an
// appointment or a drug, the description for a symptom, the details for an investigation or a
// surgery. Any other kind writes nothing but still returns the path, so the caller gets the path
// of a file that does not exist.
QString TestShowItemsDialog::writeItem(TestHome& home, int kind, const QString& name, const QString& text)
{
    const QString path = home.path(name);
    switch (kind) {
    case 0: {
        Appointment record;
        record.setName(text);
        XAppointment(&record, path).write();
        break;
    }
    case 1: {
        Symptom record;
        record.setDescription(text);
        record.setCharacteristics(QStringLiteral("not listed"));
        XSymptom(&record, path).write();
        break;
    }
    case 4: {
        Drug record;
        record.setName(text);
        XDrug(&record, path).write();
        break;
    }
    case 8: {
        Investigation record;
        record.setDetails(text);
        XInvestigation(&record, path).write();
        break;
    }
    case 16: {
        Surgery record;
        record.setDetails(text);
        XSurgery(&record, path).write();
        break;
    }
    default:
        break;
    }
    return path;
}

// Collects every row's text, top to bottom, from the dialog's first QListWidget child. A dialog
// with no list gives an empty result instead of failing, so callers can compare it against no
// rows.
QStringList TestShowItemsDialog::texts(ShowItemsDialog& dialog)
{
    QStringList rows;
    auto* list = dialog.findChild<QListWidget*>();
    for (int i = 0; list && i < list->count(); ++i)
        rows.append(list->item(i)->text());
    return rows;
}

void TestShowItemsDialog::rowTexts_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("fileKind");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("rows");

    // Strings of exactly 20 and 30 characters sit on either side of the cut. Kinds 1, 4, 8 and 16
    // keep at most twenty characters and always add "...", even to short or empty text. For
    // example, the 25-letter "a" to "y" row keeps "a" to "t" plus "...". Appointments (kind 0) are
    // shown whole.
    const QString twenty = QStringLiteral("abcdefghijklmnopqrst");
    const QString thirty = QStringLiteral("Dr Abcdefghij Klmnopqrst Uvwxy");
    QTest::newRow("symptom, 8 characters") << 1 << 1 << QStringList{"Headache"} << QStringList{"Headache..."};
    QTest::newRow("symptom, 25 characters")
        << 1 << 1 << QStringList{"abcdefghijklmnopqrstuvwxy"} << QStringList{"abcdefghijklmnopqrst..."};
    QTest::newRow("symptom, 20 characters") << 1 << 1 << QStringList{twenty} << QStringList{twenty + "..."};
    QTest::newRow("symptom, 21 characters") << 1 << 1 << QStringList{twenty + "u"} << QStringList{twenty + "..."};
    QTest::newRow("symptom, empty") << 1 << 1 << QStringList{""} << QStringList{"..."};
    // Cut by the characters shown, never inside one.
    const QString nineteen = QStringLiteral("abcdefghijklmnopqrs");
    // A four-byte UTF-8 sequence, which QString holds as two UTF-16 units. With nineteen letters
    // before it the string is 22 units long, and the expected row keeps the whole sequence and
    // drops only the "t": the cut counts characters shown, not units.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    QTest::newRow("symptom, emoji at the cut")
        << 1 << 1 << QStringList{nineteen + emoji + "t"} << QStringList{nineteen + emoji + "..."};
    // A plain "e" followed by a combining accent is two code units but one character shown. After
    // nineteen letters the row keeps the pair and cuts only the trailing "t".
    QTest::newRow("drug, accent at the cut") << 4 << 4 << QStringList{nineteen + QStringLiteral("e\u0301") + "t"}
                                             << QStringList{nineteen + QStringLiteral("e\u0301...")};
    // Rows follow the order of the path list, and each row is cut on its own. "Paracetamol 500 mg
    // tablets" keeps its first twenty characters, "Paracetamol 500 mg t", while the short names
    // only gain "...".
    QTest::newRow("drugs in order")
        << 4 << 4 << QStringList{"Aspirin", "Paracetamol 500 mg tablets", "Ibuprofen"}
        << QStringList{"Aspirin...", "Paracetamol 500 mg t...", "Ibuprofen..."};
    QTest::newRow("investigation") << 8 << 8 << QStringList{"Chest X-ray, two views"}
                                   << QStringList{"Chest X-ray, two vie..."};
    QTest::newRow("surgery") << 16 << 16 << QStringList{"Knee"} << QStringList{"Knee..."};
    // Appointment names are not cut. A thirty-character name comes back whole, and an empty name
    // gives an empty row with no "...".
    QTest::newRow("appointment, 30 characters") << 0 << 0 << QStringList{thirty} << QStringList{thirty};
    QTest::newRow("appointment, empty name") << 0 << 0 << QStringList{""} << QStringList{""};
    // Another kind value reads nothing: one empty row per path.
    QTest::newRow("kind 2") << 2 << 1 << QStringList{"Headache", "Fever"} << QStringList{"", ""};
    QTest::newRow("kind 32") << 32 << 0 << QStringList{"Dr Who"} << QStringList{""};
    // The dialog takes each file for the kind it was asked to list.
    QTest::newRow("symptom list of a drug file") << 1 << 4 << QStringList{"Aspirin"} << QStringList{"..."};
}

// Writes one file per stored text under numbered names, so every path is distinct. It builds the
// dialog without showing it and checks the rows, the title and modality. A non-empty list must
// have no QLabel, because the label only appears for the empty-list notice.
void TestShowItemsDialog::rowTexts()
{
    QFETCH(int, kind);
    QFETCH(int, fileKind);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, rows);

    TestHome home;
    QStringList files;
    for (int i = 0; i < stored.size(); ++i)
        files.append(writeItem(home, fileKind, QStringLiteral("item%1.xml").arg(i), stored.at(i)));
    QString chosen;
    // With a null parent the dialog is a top-level window that lives on this stack frame.
    ShowItemsDialog dialog(kind, files, &chosen, nullptr);
    QCOMPARE(texts(dialog), rows);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Choose an item"));
    QVERIFY(dialog.isModal());
    QVERIFY(dialog.findChildren<QLabel*>().isEmpty());
}

// Two files hold the same text, so their rows read alike. Tapping each row in turn, with a fresh
// dialog each time, shows that the path handed back is chosen by row position, not by matching the
// text.
void TestShowItemsDialog::equalRowsHandBackTheirOwnPath()
{
    TestHome home;
    const QStringList files{writeItem(home, 1, "sym1.xml", "Headache"), writeItem(home, 1, "sym2.xml", "Headache"),
                            writeItem(home, 1, "sym3.xml", "Fever")};
    for (int row = 0; row < files.size(); ++row) {
        // The seed value makes sure that a dialog which never writes the string fails the compare.
        QString chosen = QStringLiteral("untouched");
        ShowItemsDialog dialog(1, files, &chosen, nullptr);
        QCOMPARE(texts(dialog), (QStringList{"Headache...", "Headache...", "Fever..."}));
        dialog.show();
        // Waits until the window is mapped so the simulated tap reaches it.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The opener finds the path in its string when accepted() reaches it.
        QString seenByOpener;
        connect(&dialog, &QDialog::accepted, this, [&] { seenByOpener = chosen; });
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        ViewProbe::tapRow(&dialog, row);
        QCOMPARE(accepted.size(), 1);
        QCOMPARE(seenByOpener, files.at(row));
        QCOMPARE(chosen, files.at(row));
        // Accepting both sets the result code and hides the dialog.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
    }
}

// Return and the keypad Enter key each choose a row. Enter is sent with KeypadModifier, as a real
// keypad press carries it.
void TestShowItemsDialog::keyChoosesRow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Return, first") << 0 << int(Qt::Key_Return) << Qt::KeyboardModifiers();
    QTest::newRow("Return, last") << 2 << int(Qt::Key_Return) << Qt::KeyboardModifiers();
    QTest::newRow("Enter, second") << 1 << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier);
}

// Home makes the first row current, then one Down press per row moves to the target. Neither key
// may accept the dialog. Only the final Return or Enter does, and it must hand back that row's
// path.
void TestShowItemsDialog::keyChoosesRow()
{
    QFETCH(int, row);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    TestHome home;
    const QStringList files{writeItem(home, 4, "dru1.xml", "Aspirin"), writeItem(home, 4, "dru2.xml", "Ibuprofen"),
                            writeItem(home, 4, "dru3.xml", "Codeine")};
    QString chosen = QStringLiteral("untouched");
    ShowItemsDialog dialog(4, files, &chosen, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    auto* list = dialog.findChild<QListWidget*>();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < row; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(accepted.size(), 0);
    QTest::keyClick(list, Qt::Key(key), modifiers);
    QCOMPARE(accepted.size(), 1);
    QCOMPARE(chosen, files.at(row));
    QVERIFY(!dialog.isVisible());
}

// The row expected for a file that cannot be read is the same as for an empty record of that kind:
// "..." for the kinds that are cut, and nothing for appointments and kind 2.
void TestShowItemsDialog::unreadableRowIsChosenLikeAnother_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("row");

    QTest::newRow("appointment") << 0 << "";
    QTest::newRow("symptom") << 1 << "...";
    QTest::newRow("drug") << 4 << "...";
    QTest::newRow("investigation") << 8 << "...";
    QTest::newRow("surgery") << 16 << "...";
    QTest::newRow("kind 2") << 2 << "";
}

// One path names no file, and the other names a symptom document broken off in the middle of an
// element. Both give the same row, and the second can still be chosen, with its path handed back
// unchanged.
void TestShowItemsDialog::unreadableRowIsChosenLikeAnother()
{
    QFETCH(int, kind);
    QFETCH(QString, row);

    TestHome home;
    QVERIFY(TestFiles::write(home.path("broken.xml"), "<symptom><description>Head"));
    const QStringList files{home.path("missing.xml"), home.path("broken.xml")};
    QString chosen;
    ShowItemsDialog dialog(kind, files, &chosen, nullptr);
    QCOMPARE(texts(dialog), (QStringList{row, row}));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    ViewProbe::tapRow(&dialog, 1);
    QCOMPARE(accepted.size(), 1);
    QCOMPARE(chosen, files.at(1));
}

// For each kind that has a reader, an empty path list builds exactly one rich-text label instead
// of rows. The list is either absent or hidden, Escape rejects the dialog, and the string keeps
// its seed because nothing was chosen.
void TestShowItemsDialog::emptyListShowsNotice()
{
    for (int kind : {0, 1, 4, 8, 16}) {
        QString chosen = QStringLiteral("untouched");
        ShowItemsDialog dialog(kind, QStringList(), &chosen, nullptr);
        const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first()->text(), QStringLiteral("<font size=\"3\">No items to show.</font>"));
        QCOMPARE(labels.first()->textFormat(), Qt::RichText);

        QSignalSpy accepted(&dialog, &QDialog::accepted);
        QSignalSpy rejected(&dialog, &QDialog::rejected);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(labels.first()->isVisible());
        auto* list = dialog.findChild<QListWidget*>();
        QVERIFY(!list || !list->isVisible());
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QCOMPARE(rejected.size(), 1);
        QCOMPARE(accepted.size(), 0);
        QCOMPARE(chosen, QStringLiteral("untouched"));
    }
}

// The file is rewritten after the dialog is built but before it is shown. The row still shows the
// first text, so the file is read once at construction, and showing the dialog does not read it
// again.
void TestShowItemsDialog::readsFilesOnce()
{
    TestHome home;
    const QString path = writeItem(home, 16, "sur1.xml", "Knee");
    QString chosen;
    ShowItemsDialog dialog(16, {path}, &chosen, nullptr);
    writeItem(home, 16, "sur1.xml", "Hip");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(texts(dialog), QStringList{"Knee..."});
}

QTEST_MAIN(TestShowItemsDialog)
#include "tst_showitemsdialog.moc"
