/*
 * Checks the add hub built over a user folder: a heading label across the first grid row, eight
 * tiles in rows 1 and 2, and seven item forms it builds up front as hidden child windows. The
 * helpers find a tile by grid cell or by hub index, a form by its class name, and the forms now
 * showing. Tests click tiles with QTest, type into forms through the FormProbe helpers, and
 * compare form state and the files written into the folder. Each test makes its own TestHome and
 * folder, so no files carry over from one test to the next.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QTest>

#include "adddetails/additembutton.h"
#include "adddetails/additemwidget.h"
#include "fileutil.h"
#include "formprobe.h"
#include "platform/windowattributes.h"
#include "testhome.h"

using namespace FormProbe;

namespace
{

// Looks up the widget in one grid cell. It returns null when the hub has no grid layout, when the
// cell is empty, or when the cell holds something other than an AddItemButton, so a test can check
// the result with QVERIFY.
AddItemButton* tileAt(AddItemWidget* hub, int row, int column)
{
    auto* grid = qobject_cast<QGridLayout*>(hub->layout());
    if (!grid || !grid->itemAtPosition(row, column))
        return nullptr;
    return qobject_cast<AddItemButton*>(grid->itemAtPosition(row, column)->widget());
}

// The tile of a hub index: 0 to 3 in the first row of tiles, 4 to 7 in the second.
AddItemButton* tile(AddItemWidget* hub, int index)
{
    // Row 0 holds the heading, so tiles start at row 1. For example, index 6 gives row 1 + 6/4 = 2
    // and column 6%4 = 2.
    return tileAt(hub, 1 + index / 4, index % 4);
}

// The hub's form of one class; null unless there is exactly one.
QWidget* formOf(AddItemWidget* hub, const char* className)
{
    QWidget* found = nullptr;
    // Only direct children are searched, so widgets inside a form never match. A second match
    // returns null at once, so a hub holding two forms of one class fails the test.
    for (QWidget* w : hub->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (QByteArray(w->metaObject()->className()) != className)
            continue;
        if (found)
            return nullptr;
        found = w;
    }
    return found;
}

QList<QWidget*> visibleForms(AddItemWidget* hub)
{
    QList<QWidget*> forms;
    for (QWidget* w : hub->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // The forms are separate windows, so isWindow keeps them and drops the hub's own tiles and
        // heading. isVisible then leaves only the forms now shown.
        if (w->isWindow() && w->isVisible())
            forms << w;
    }
    return forms;
}

// The seven kept form classes, written as formOf compares them, by class name. The appointment
// tile has no entry here.
const char* const kFormClasses[] = {"AddAllergenWid",      "AddVaccineWid", "AddInvestigationWid", "AddDrugWid",
                                    "AddFamilyHistoryWid", "AddSurgeryWid", "AddSymptomWid"};

} // namespace

// The add hub: its tiles, and the forms it keeps for as long as it lives.
class TestAddItemWidget : public QObject
{
    Q_OBJECT

private slots:
    void titleAndHeading();
    void tiles_data();
    void tiles();
    void formsAreHiddenWindowsOverTheHub();
    void tileShowsItsForm_data();
    void tileShowsItsForm();
    void closedFormKeepsItsInput();
    void savedFormKeepsItsInputAndSavesAgain();
    void newHubStartsEveryFormEmpty();
};

void TestAddItemWidget::titleAndHeading()
{
    TestHome home;
    QDir dir(makeUserFolder(home.dataRoot()));
    AddItemWidget hub(&dir);
    QCOMPARE(hub.windowTitle(), QString("dedozur(add details)"));
    auto* grid = qobject_cast<QGridLayout*>(hub.layout());
    QVERIFY(grid);
    // Three rows: the heading, then two rows of four tiles each.
    QCOMPARE(grid->rowCount(), 3);
    QCOMPARE(grid->columnCount(), 4);
    auto* heading = qobject_cast<QLabel*>(grid->itemAtPosition(0, 0)->widget());
    QVERIFY(heading);
    QCOMPARE(heading->text(), QString("Choose an item to add"));
    // One label across the whole first row.
    for (int column = 1; column < 4; ++column)
        QCOMPARE(grid->itemAtPosition(0, column)->widget(), heading);
}

void TestAddItemWidget::tiles_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("name");
    QTest::newRow("0") << 0 << 1 << 0 << "Appointment";
    QTest::newRow("1") << 1 << 1 << 1 << "Symptom";
    QTest::newRow("2") << 2 << 1 << 2 << "Investigation";
    QTest::newRow("3") << 3 << 1 << 3 << "Surgery";
    QTest::newRow("4") << 4 << 2 << 0 << "Drug";
    QTest::newRow("5") << 5 << 2 << 1 << "Allergen";
    QTest::newRow("6") << 6 << 2 << 2 << "Vaccine";
    QTest::newRow("7") << 7 << 2 << 3 << "Family History";
}

void TestAddItemWidget::tiles()
{
    QFETCH(int, index);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, name);
    TestHome home;
    QDir dir(makeUserFolder(home.dataRoot()));
    AddItemWidget hub(&dir);
    // The tile is found by its grid cell and checked against the name for that cell, so each data
    // row pins both the layout position and the label.
    AddItemButton* button = tileAt(&hub, row, column);
    QVERIFY(button);
    QCOMPARE(button->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(button->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    // The button's own text stays empty; the name is the second QLabel of its vertical layout.
    QVERIFY(button->text().isEmpty());

    // The icon above the name, whatever the icon's own size: 150 x 150.
    auto* column0 = qobject_cast<QVBoxLayout*>(button->layout());
    QVERIFY(column0);
    QCOMPARE(column0->count(), 2);
    auto* icon = qobject_cast<QLabel*>(column0->itemAt(0)->widget());
    auto* label = qobject_cast<QLabel*>(column0->itemAt(1)->widget());
    QVERIFY(icon && label);
    QVERIFY(!icon->pixmap().isNull());
    QCOMPARE(icon->pixmap().size(), QSize(150, 150));
    QCOMPARE(label->text(), name);

    // The same tile stands alone as well.
    AddItemButton alone(index);
    // at(1) relies on the name label being the second QLabel child, the same order as the layout
    // checked above.
    QCOMPARE(alone.findChildren<QLabel*>().at(1)->text(), name);
}

void TestAddItemWidget::formsAreHiddenWindowsOverTheHub()
{
    TestHome home;
    QDir dir(makeUserFolder(home.dataRoot()));
    AddItemWidget hub(&dir);
    // The hub is shown first, so the loop also checks that showing the hub leaves every form
    // hidden.
    hub.show();
    for (const char* className : kFormClasses) {
        QWidget* form = formOf(&hub, className);
        QVERIFY2(form, className);
        QVERIFY(form->isWindow());
        QCOMPARE(form->parentWidget(), &hub);
        // WA_DeleteOnClose is off, so a closed form lives on with its input, which is what the
        // later tests reopen.
        QVERIFY(WindowAttributes::isStacked(form));
        QVERIFY(!form->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(form->isHidden());
    }
}

void TestAddItemWidget::tileShowsItsForm_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("className");
    // Index 0 is the appointment tile, which builds a new form on each tap instead of showing a
    // kept one, so it has no row here.
    QTest::newRow("symptom") << 1 << "AddSymptomWid";
    QTest::newRow("investigation") << 2 << "AddInvestigationWid";
    QTest::newRow("surgery") << 3 << "AddSurgeryWid";
    QTest::newRow("drug") << 4 << "AddDrugWid";
    QTest::newRow("allergen") << 5 << "AddAllergenWid";
    QTest::newRow("vaccine") << 6 << "AddVaccineWid";
    QTest::newRow("family history") << 7 << "AddFamilyHistoryWid";
}

void TestAddItemWidget::tileShowsItsForm()
{
    QFETCH(int, index);
    QFETCH(QString, className);
    TestHome home;
    QDir dir(makeUserFolder(home.dataRoot()));
    AddItemWidget hub(&dir);
    hub.show();
    QWidget* form = formOf(&hub, className.toLatin1().constData());
    QVERIFY(form);
    QTest::mouseClick(tile(&hub, index), Qt::LeftButton);
    // Exactly one window is visible, so the tile showed its own form and no other.
    QCOMPARE(visibleForms(&hub), QList<QWidget*>{form});
    // A second tap shows the same form again, not a new one.
    form->close();
    QTest::mouseClick(tile(&hub, index), Qt::LeftButton);
    QCOMPARE(visibleForms(&hub), QList<QWidget*>{form});
    // formOf still finds a single form of that class, so the second tap built nothing new.
    QCOMPARE(formOf(&hub, className.toLatin1().constData()), form);
}

void TestAddItemWidget::closedFormKeepsItsInput()
{
    TestHome home;
    QDir dir(makeUserFolder(home.dataRoot()));
    AddItemWidget hub(&dir);
    hub.show();
    QTest::mouseClick(tile(&hub, 7), Qt::LeftButton);
    QWidget* form = formOf(&hub, "AddFamilyHistoryWid");
    // state gives one string per input, and the whole list is compared to show that the reopened
    // form holds the same input.
    QTest::keyClicks(textLine(form), "Asthma");
    const QStringList before = state(form);
    form->close();
    QVERIFY(form->isHidden());

    QTest::mouseClick(tile(&hub, 7), Qt::LeftButton);
    QVERIFY(form->isVisible());
    QCOMPARE(state(form), before);
    // Closing without a save writes no file into the user folder.
    QVERIFY(filesIn(dir.absolutePath()).isEmpty());
}

void TestAddItemWidget::savedFormKeepsItsInputAndSavesAgain()
{
    TestHome home;
    QDir dir(makeUserFolder(home.dataRoot()));
    AddItemWidget hub(&dir);
    hub.show();
    QTest::mouseClick(tile(&hub, 4), Qt::LeftButton);
    QWidget* form = formOf(&hub, "AddDrugWid");
    QTest::keyClicks(textLine(form), "Paracetamol");
    const QStringList before = state(form);
    QTest::mouseClick(button(form, "Save"), Qt::LeftButton);
    QVERIFY(form->isHidden());
    // Saved in the folder the hub was given.
    QCOMPARE(filesIn(dir.absolutePath()), QStringList({"dru1.xml", "index"}));

    QTest::mouseClick(tile(&hub, 4), Qt::LeftButton);
    QVERIFY(form->isVisible());
    QCOMPARE(state(form), before);
    QTest::mouseClick(button(form, "Save"), Qt::LeftButton);
    // The second save writes a new file, dru2.xml, beside the first, so the kept input is saved as
    // a separate item.
    QCOMPARE(filesIn(dir.absolutePath()), QStringList({"dru1.xml", "dru2.xml", "index"}));
}

void TestAddItemWidget::newHubStartsEveryFormEmpty()
{
    TestHome home;
    QDir dir(makeUserFolder(home.dataRoot()));
    {
        AddItemWidget first(&dir);
        first.show();
        // The investigation tile, index 2, is not tapped. The findChildren loops below still reach
        // the inputs of every form, shown or hidden, so that form is filled as well.
        for (int index : {1, 3, 4, 5, 6, 7})
            QTest::mouseClick(tile(&first, index), Qt::LeftButton);
        for (QLineEdit* line : first.findChildren<QLineEdit*>())
            line->setText("left over");
        for (QTextEdit* text : first.findChildren<QTextEdit*>())
            text->setPlainText("left over");
        for (QDateEdit* date : first.findChildren<QDateEdit*>())
            date->setDate(QDate(2019, 7, 1));
        for (QSpinBox* spin : first.findChildren<QSpinBox*>())
            spin->setValue(42);
        for (QComboBox* combo : first.findChildren<QComboBox*>())
            combo->setCurrentIndex(3);
        for (QCheckBox* check : first.findChildren<QCheckBox*>())
            check->setChecked(true);
    }

    // This hub is built over the same folder after the first hub is destroyed at the end of the
    // block above, so any input carried over from it would show here.
    AddItemWidget second(&dir);
    // A fresh date edit shows today, so the expected date is today's date in ISO form.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    int inputs = 0;
    for (const char* className : kFormClasses) {
        QWidget* form = formOf(&second, className);
        QVERIFY(form);
        QVERIFY(form->isHidden());
        for (const QString& value : state(form)) {
            ++inputs;
            // Each state string reads "kind value", and its first word picks the empty value to
            // expect. For example, an untouched spin box gives "spin 0" and an empty line gives
            // "line ".
            const QString kind = value.section(' ', 0, 0);
            if (kind == "line" || kind == "text")
                QCOMPARE(value, kind + " ");
            else if (kind == "date")
                QCOMPARE(value, "date " + today);
            else if (kind == "spin" || kind == "combo")
                QCOMPARE(value, kind + " 0");
            else
                QVERIFY2(value.endsWith(" off"), qPrintable(value));
        }
    }
    // Every field of the seven forms was looked at: 3 + 2 + 2 + 3 + 7 + 2 + 2.
    QCOMPARE(inputs, 21);
}

// QTEST_MAIN builds the application object that the widgets need and runs each private slot in
// turn.
QTEST_MAIN(TestAddItemWidget)
#include "tst_additemwidget.moc"
