#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>

#include "records/surgery.h"
#include "ui/Surgery/display/displaysurgerywid.h"
#include "ui/valuelabel.h"
#include "viewprobe.h"

// How a stored value is laid out in a view: its line feeds start new lines,
// and a long value lets the window be made narrow.
class TestValueLabel : public QObject {
    Q_OBJECT

private slots:
    void lineFeedStartsALine_data();
    void lineFeedStartsALine();
    void longValueLetsTheWindowNarrow_data();
    void longValueLetsTheWindowNarrow();
};

namespace {

// Wide enough for any of the short texts below in one line.
constexpr int wide = 4000;

QString longWords()
{
    QString words;
    while (words.size() < 5000)
        words += QStringLiteral("knee replaced ");
    return words;
}

} // namespace

void TestValueLabel::lineFeedStartsALine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines");

    QTest::newRow("one line") << "first line" << 1;
    QTest::newRow("two lines") << "first line\nsecond line" << 2;
    QTest::newRow("three lines") << "Brother\nFather\nSister" << 3;
}

void TestValueLabel::lineFeedStartsALine()
{
    QFETCH(QString, text);
    QFETCH(int, lines);

    ValueLabel label(text);
    const QFontMetrics metrics(label.font());
    // Every line of the text is far narrower than the width given.
    QVERIFY(metrics.horizontalAdvance(text) < wide / 2);
    const int height = label.heightForWidth(wide);
    // As many lines as the text has line feeds and one, each a line of the
    // font high, whatever the width.
    QVERIFY2(height >= lines * metrics.height() - lines && height < lines * metrics.lineSpacing() + metrics.height() / 2,
             qPrintable(QStringLiteral("%1 pixels high, lines of %2").arg(height).arg(metrics.height())));
    QCOMPARE(label.sizeHint().height(), height);
    // The text itself is kept as stored.
    QCOMPARE(label.text(), text);
}

void TestValueLabel::longValueLetsTheWindowNarrow_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("one word") << QString(5000, QLatin1Char('W'));
    QTest::newRow("words") << longWords();
}

void TestValueLabel::longValueLetsTheWindowNarrow()
{
    QFETCH(QString, text);

    ValueLabel label(text);
    const int character = QFontMetrics(label.font()).averageCharWidth();
    QVERIFY(label.minimumSizeHint().width() <= 20 * character);
    QVERIFY(label.minimumSizeHint().width() >= 10 * character);

    // A view with the value made as narrow as it goes: the value takes about
    // twenty characters of it, beside its caption.
    Surgery record;
    record.setDetails(text);
    std::unique_ptr<QWidget> view(new DisplaySurgeryWid(&record, nullptr));
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    view->resize(1, view->height());
    QTRY_VERIFY(view->width() < 800);
    QLabel* value = ViewProbe::value(view.get(), 1);
    QVERIFY(value);
    QVERIFY2(value->width() <= 21 * character,
             qPrintable(QStringLiteral("%1 wide, characters of %2").arg(value->width()).arg(character)));
    // What the window holds beside the value: the column of captions and
    // buttons, the margins, the space between the columns and the scroll bar.
    const QGridLayout* grid = ViewProbe::grid(view.get());
    const QMargins margins = grid->contentsMargins();
    const int around = grid->cellRect(0, 0).width() + margins.left() + margins.right() + grid->horizontalSpacing()
        + ViewProbe::scroller(view.get())->verticalScrollBar()->sizeHint().width();
    QVERIFY2(view->width() <= around + 21 * character,
             qPrintable(QStringLiteral("window %1 wide, %2 beside the value").arg(view->width()).arg(around)));
}

QTEST_MAIN(TestValueLabel)
#include "tst_valuelabel.moc"
