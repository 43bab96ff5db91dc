// The kind filter dialog: six boxes in their grid places, each tick or clear
// changing its kind's bit of the engine's filter at once, the vaccine bit
// out of its reach.

#include "search-engine/engine.h"
#include "search-engine/widgets/filterdialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>
#include <QTest>

class TestFilterDialog : public QObject {
    Q_OBJECT

private slots:
    void boxSetsItsBit_data();
    void boxSetsItsBit();
    void ticksFollowGivenFilter_data();
    void ticksFollowGivenFilter();
    void vaccineBitStays();
    void plainDialog();
};

namespace {

QCheckBox* boxAt(FilterDialog& dialog, int row, int column)
{
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    QLayoutItem* item = grid ? grid->itemAtPosition(row, column) : nullptr;
    return item ? qobject_cast<QCheckBox*>(item->widget()) : nullptr;
}

struct Place {
    const char* text;
    int row;
    int column;
    int bit;
};

const Place kPlaces[] = {
    {"Symptom", 0, 0, 1},  {"Allergen", 0, 1, 2}, {"Drug", 0, 2, 4},
    {"Investigation", 1, 0, 8}, {"Surgery", 1, 1, 16}, {"Family History", 1, 2, 32},
};

} // namespace

void TestFilterDialog::boxSetsItsBit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("bit");
    for (const Place& place : kPlaces)
        QTest::newRow(place.text) << place.text << place.row << place.column << place.bit;
}

void TestFilterDialog::boxSetsItsBit()
{
    QFETCH(QString, text);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, bit);
    Engine engine(QStringLiteral("/nowhere/"));
    FilterDialog dialog(&engine, engine.filter());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCheckBox* box = boxAt(dialog, row, column);
    QVERIFY(box);
    QCOMPARE(box->text(), text);
    QVERIFY(!box->isChecked());

    // On the tick mark: a box wider than its text takes no tap beside it.
    const QPoint mark(5, box->height() / 2);
    QTest::mouseClick(box, Qt::LeftButton, {}, mark);
    QCOMPARE(int(engine.filter()), bit);
    QTest::mouseClick(box, Qt::LeftButton, {}, mark);
    QCOMPARE(int(engine.filter()), 0);
}

void TestFilterDialog::ticksFollowGivenFilter_data()
{
    QTest::addColumn<int>("filter");
    QTest::newRow("none") << 0;
    QTest::newRow("symptom and drug") << 5;
    QTest::newRow("every box") << 63;
    QTest::newRow("allergen and vaccine") << (2 | 64);
    QTest::newRow("every kind") << 127;
}

void TestFilterDialog::ticksFollowGivenFilter()
{
    QFETCH(int, filter);
    // The engine's own filter differs from the byte given: ticking the boxes
    // to show the byte must not reach the engine.
    Engine engine(QStringLiteral("/nowhere/"));
    engine.setFilter(16, true);
    FilterDialog dialog(&engine, quint8(filter));
    for (const Place& place : kPlaces) {
        QCheckBox* box = boxAt(dialog, place.row, place.column);
        QVERIFY(box);
        QCOMPARE(box->isChecked(), (filter & place.bit) != 0);
    }
    QCOMPARE(int(engine.filter()), 16);
}

void TestFilterDialog::vaccineBitStays()
{
    Engine engine(QStringLiteral("/nowhere/"));
    engine.setFilter(64, true);
    FilterDialog dialog(&engine, engine.filter());
    const QList<QCheckBox*> boxes = dialog.findChildren<QCheckBox*>();
    for (QCheckBox* box : boxes)
        box->setChecked(true);
    QCOMPARE(int(engine.filter()), 127);
    for (QCheckBox* box : boxes)
        box->setChecked(false);
    QCOMPARE(int(engine.filter()), 64);
}

void TestFilterDialog::plainDialog()
{
    Engine engine(QStringLiteral("/nowhere/"));
    FilterDialog dialog(&engine, 0);
    QStringList texts;
    for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
        texts.append(box->text());
    texts.sort();
    QCOMPARE(texts, (QStringList{"Allergen", "Drug", "Family History", "Investigation", "Surgery", "Symptom"}));
    QCOMPARE(dialog.findChildren<QPushButton*>().size(), 0);
    QCOMPARE(dialog.windowTitle(), QString());
    QVERIFY(!dialog.isModal());
}

QTEST_MAIN(TestFilterDialog)
#include "tst_filterdialog.moc"
