/*
 * Qt Test cases for SearchWidget, each building a fresh widget. They check that its horizontal
 * layout holds a query line edit, a "filter..." button and an unlabelled search button with an
 * icon, in that order. They check that Return in the line edit or a click on the icon button emits
 * searchPressed once and no filter signal, and that the filter button does the reverse. They also
 * check that text() returns what was typed.
 */
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSignalSpy>
#include <QTest>

#include "search-engine/widgets/searchwidget.h"

// The search bar: which control asks for a search and which for the filter.
class TestSearchBar : public QObject
{
    Q_OBJECT

private slots:
    void layoutOrder();
    void signalsFromControls_data();
    void signalsFromControls();
    void textIsTheQuery();

private:
    static QPushButton* buttonWithText(SearchWidget& bar, const QString& text);
};

// Scans every QPushButton child and returns the first whose label equals text, or nullptr. An
// empty text finds the search button, since layoutOrder shows that it carries no label.
QPushButton* TestSearchBar::buttonWithText(SearchWidget& bar, const QString& text)
{
    const QList<QPushButton*> buttons = bar.findChildren<QPushButton*>();
    for (QPushButton* button : buttons) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

void TestSearchBar::layoutOrder()
{
    SearchWidget bar;
    auto* layout = qobject_cast<QHBoxLayout*>(bar.layout());
    QVERIFY(layout);
    // Exactly three items, so an added control shifts the indices below and fails here first.
    QCOMPARE(layout->count(), 3);
    auto* query = qobject_cast<QLineEdit*>(layout->itemAt(0)->widget());
    auto* filter = qobject_cast<QPushButton*>(layout->itemAt(1)->widget());
    auto* search = qobject_cast<QPushButton*>(layout->itemAt(2)->widget());
    QVERIFY(query && filter && search);
    QVERIFY(query->text().isEmpty());
    QVERIFY(query->placeholderText().isEmpty());
    QCOMPARE(filter->text(), QStringLiteral("filter..."));
    QVERIFY(search->text().isEmpty());
    QVERIFY(!search->icon().isNull());
    // The icon must offer a 20x20 size, not merely be non-null.
    QVERIFY(search->icon().availableSizes().contains(QSize(20, 20)));
}

void TestSearchBar::signalsFromControls_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("searches");
    QTest::addColumn<int>("filters");
    QTest::newRow("return key") << "return" << 1 << 0;
    // The empty control text selects the icon-only search button through buttonWithText.
    QTest::newRow("search button") << "" << 1 << 0;
    QTest::newRow("filter button") << "filter..." << 0 << 1;
}

void TestSearchBar::signalsFromControls()
{
    QFETCH(QString, control);
    QFETCH(int, searches);
    QFETCH(int, filters);

    SearchWidget bar;
    bar.show();
    // Waits until the window is on screen before any simulated key or mouse input is sent.
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QSignalSpy searchSpy(&bar, &SearchWidget::searchPressed);
    QSignalSpy filterSpy(&bar, &SearchWidget::filter);

    if (control == QLatin1String("return")) {
        auto* query = bar.findChild<QLineEdit*>();
        QVERIFY(query);
        QTest::keyClicks(query, QStringLiteral("flu"));
        QTest::keyClick(query, Qt::Key_Return);
    } else {
        QPushButton* button = buttonWithText(bar, control);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Counts are compared exactly, so a control that emits both signals, or one signal twice,
    // fails.
    QCOMPARE(searchSpy.count(), searches);
    QCOMPARE(filterSpy.count(), filters);
}

void TestSearchBar::textIsTheQuery()
{
    SearchWidget bar;
    auto* query = bar.findChild<QLineEdit*>();
    QVERIFY(query);
    QTest::keyClicks(query, QStringLiteral("Chest pain"));
    QCOMPARE(bar.text(), QStringLiteral("Chest pain"));
}

QTEST_MAIN(TestSearchBar)
#include "tst_searchbar.moc"
