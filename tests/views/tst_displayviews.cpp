/*
 * Builds each of the eight record display views from a BuildView closure that fills a record in
 * memory, then reads the view back through ViewProbe: the text of each grid row, the grid's
 * spacing and child widgets, the text format of stored values, the window's fit on its screen and
 * the outcome of the report button. Every closure parents its record to the owner passed in and
 * gives the view no parent, so the test deletes the view and the owner deletes the record. Each
 * test body makes its own owner and view, so no state passes between data rows.
 */
#include <QBuffer>
#include <QGridLayout>
#include <QImage>
#include <QMessageBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <memory>

#include "records/allergen.h"
#include "records/appointment.h"
#include "records/drug.h"
#include "records/familyhistory.h"
#include "records/investigation.h"
#include "records/surgery.h"
#include "records/symptom.h"
#include "records/vaccine.h"
#include "ui/Allergen/display/displayallergenwid.h"
#include "ui/Appointment/display/displayappointmentwid.h"
#include "ui/Drug/display/displaydrugwid.h"
#include "ui/FamilyHistory/display/displayfamilyhistorywid.h"
#include "ui/Investigation/display/displayinvestigationwid.h"
#include "ui/Surgery/display/displaysurgerywid.h"
#include "ui/Symptom/display/displaysymptomwid.h"
#include "ui/Vaccine/display/displayvaccinewid.h"
#include "fileutil.h"
#include "modalscript.h"
#include "testhome.h"
#include "ui/Investigation/display/displayreportsdialog.h"
#include "ui/displaywindow.h"
#include "viewprobe.h"

// A view built on a record whose fields the row sets; the record is a child
// of `owner`, which outlives the view.
using BuildView = std::function<QWidget*(QObject* owner)>;
// Registers the closure type with the meta-type system, which QTest::addColumn and QFETCH need
// before a BuildView can sit in a data column.
Q_DECLARE_METATYPE(BuildView)

// The eight display views on records filled in memory: what each field
// shows, where it stands in the grid, and that stored texts are never markup.
class TestDisplayViews : public QObject {
    Q_OBJECT

private slots:
    void valueTexts_data();
    void valueTexts();
    void storedTextIsNotMarkup_data();
    void storedTextIsNotMarkup();
    void viewsLeaveTheirRecord();
    void longValueFitsTheScreen_data();
    void longValueFitsTheScreen();
    void reportWithoutPictureSaysSo_data();
    void reportWithoutPictureSaysSo();
};

namespace {

// Qt's text forms, as the views show them: "Thu Dec 17 2026" and "09:05:07".
const QDate day(2026, 12, 17);
// Shared by many rows, so the expected texts in the tables are fixed.
const QTime hour(9, 5, 7);

BuildView appointment(bool links, const QString& name, QDate date, QTime time)
{
    // The closure captures the arguments by value, so the data function can return before the test
    // body calls it; the record goes under the owner given and the view gets no parent.
    return [=](QObject* owner) -> QWidget* {
        auto* record = new Appointment(owner);
        record->setName(name);
        record->setDate(date);
        record->setTime(time);
        // With links true, the view is expected to add two rows of buttons below its three fields,
        // as the first valueTexts row shows.
        return new DisplayAppointmentWid(links, record, nullptr);
    };
}

BuildView symptom(const QString& description, const QString& characteristics)
{
    return [=](QObject* owner) -> QWidget* {
        auto* record = new Symptom(owner);
        record->setDescription(description);
        record->setCharacteristics(characteristics);
        return new DisplaySymptomWid(record, nullptr);
    };
}

BuildView allergen(const QString& name, int type)
{
    return [=](QObject* owner) -> QWidget* {
        auto* record = new Allergen(owner);
        record->setName(name);
        record->setType(type);
        // The drug id and date are set but appear in no expected row: the view shows only the name
        // and the type.
        record->setDrugId(QStringLiteral("D-77"));
        record->setDate(day);
        return new DisplayAllergenWid(record, nullptr);
    };
}

BuildView drug(const QString& name, QDate date, quint16 duration)
{
    return [=](QObject* owner) -> QWidget* {
        auto* record = new Drug(owner);
        record->setName(name);
        record->setDate(date);
        record->setDuration(duration);
        // A link to a file that does not exist; the Appointments row is still expected with an
        // empty right cell.
        record->addLink(QStringLiteral("/nowhere/app1.xml"));
        return new DisplayDrugWid(record, nullptr);
    };
}

BuildView investigation(QDate date, QTime time, int type, const QString& details)
{
    return [=](QObject* owner) -> QWidget* {
        auto* record = new Investigation(owner);
        record->setDate(date);
        record->setTime(time);
        record->setType(type);
        record->setDetails(details);
        // A report path that names no file, so the Report row is expected to be empty while the
        // report button is still present.
        record->setReport(QStringLiteral("/nowhere/1234.jpg"));
        return new DisplayInvestigationwid(record, nullptr);
    };
}

BuildView surgery(QDate date, const QString& details)
{
    return [=](QObject* owner) -> QWidget* {
        auto* record = new Surgery(owner);
        record->setDate(date);
        record->setDetails(details);
        return new DisplaySurgeryWid(record, nullptr);
    };
}

BuildView family(const QString& name, quint8 members)
{
    return [=](QObject* owner) -> QWidget* {
        auto* record = new FamilyHistory(owner);
        record->setName(name);
        record->setMembers(members);
        return new DisplayFamilyHistoryWid(record, nullptr);
    };
}

BuildView vaccine(const QString& name, quint16 validity, QDate date)
{
    return [=](QObject* owner) -> QWidget* {
        auto* record = new Vaccine(owner);
        record->setName(name);
        record->setValidity(validity);
        record->setDate(date);
        return new DisplayVaccineWid(record, nullptr);
    };
}

// Reads the spacing a fresh grid gets from the current style, so rows without wide spacing are
// checked against the style's default rather than a fixed number.
int defaultVerticalSpacing()
{
    QWidget widget;
    auto* grid = new QGridLayout(&widget);
    return grid->verticalSpacing();
}

} // namespace

void TestDisplayViews::valueTexts_data()
{
    QTest::addColumn<BuildView>("build");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("wideSpacing");

    // Each expected row is the left cell's text, a bar, then the right cell's text, from top to
    // bottom; the last column asks for a vertical spacing of 10 instead of the style's own.
    QTest::newRow("appointment with links")
        << appointment(true, "Dr Who", day, hour)
        << QStringList{"Name | Dr Who", "Date | Thu Dec 17 2026", "Time | 09:05:07", "Symptoms.. | Drug..",
                       "Surgery | Investigations"}
        << false;
    QTest::newRow("appointment without links")
        << appointment(false, "Dr Who", day, hour)
        << QStringList{"Name | Dr Who", "Date | Thu Dec 17 2026", "Time | 09:05:07"} << false;
    // A null date or time shows as empty text.
    QTest::newRow("appointment, null date and time")
        << appointment(false, "", QDate(), QTime()) << QStringList{"Name | ", "Date | ", "Time | "} << false;
    QTest::newRow("appointment at midnight")
        << appointment(false, "Dr No", QDate(2027, 1, 1), QTime(0, 0, 0))
        << QStringList{"Name | Dr No", "Date | Fri Jan 1 2027", "Time | 00:00:00"} << false;

    QTest::newRow("symptom")
        << symptom("Headache", "Throbbing, left side")
        << QStringList{"Description | Headache", "Characteristics | Throbbing, left side", "Appointments... | "}
        << true;

    QTest::newRow("allergen drug") << allergen("Penicillin", 0) << QStringList{"Name | Penicillin", "Type | Drug"}
                                   << false;
    QTest::newRow("allergen natural") << allergen("Pollen", 1) << QStringList{"Name | Pollen", "Type | Natural"}
                                      << false;
    QTest::newRow("allergen synthetic") << allergen("Nylon", 2) << QStringList{"Name | Nylon", "Type | Synthetic"}
                                        << false;
    QTest::newRow("allergen food") << allergen("Peanut", 3) << QStringList{"Name | Peanut", "Type | Food"} << false;
    // Types outside the four named ones, above or below, leave the Type cell empty.
    QTest::newRow("allergen type 4") << allergen("Dust", 4) << QStringList{"Name | Dust", "Type | "} << false;
    QTest::newRow("allergen type -1") << allergen("Dust", -1) << QStringList{"Name | Dust", "Type | "} << false;

    QTest::newRow("drug")
        << drug("Aspirin", day, 14)
        << QStringList{"Name of drug | Aspirin", "Date | Thu Dec 17 2026", "Duration | 14", "Appointments... | "}
        << false;
    QTest::newRow("drug duration 65535")
        << drug("Aspirin", day, 65535)
        << QStringList{"Name of drug | Aspirin", "Date | Thu Dec 17 2026", "Duration | 65535", "Appointments... | "}
        << false;
    QTest::newRow("drug duration 0, no date")
        << drug("Aspirin", QDate(), 0)
        << QStringList{"Name of drug | Aspirin", "Date | ", "Duration | 0", "Appointments... | "} << false;

    // The date text runs straight into the time text.
    QTest::newRow("investigation other")
        << investigation(day, hour, 20, "Chest film")
        << QStringList{"Date/Time | Thu Dec 17 202609:05:07", "Type | Other", "Details | Chest film", "Report | ",
                       "Appointments... | Show report.."}
        << true;
    QTest::newRow("investigation angiography")
        << investigation(day, hour, 0, "Coronary")
        << QStringList{"Date/Time | Thu Dec 17 202609:05:07", "Type | Angiography", "Details | Coronary",
                       "Report | ", "Appointments... | Show report.."}
        << true;
    QTest::newRow("investigation EEG")
        << investigation(day, hour, 7, "Sleep")
        << QStringList{"Date/Time | Thu Dec 17 202609:05:07", "Type | Electro Encephalography (EEG)",
                       "Details | Sleep", "Report | ", "Appointments... | Show report.."}
        << true;
    QTest::newRow("investigation x-ray")
        << investigation(day, hour, 19, "Wrist")
        << QStringList{"Date/Time | Thu Dec 17 202609:05:07", "Type | X-Ray", "Details | Wrist", "Report | ",
                       "Appointments... | Show report.."}
        << true;
    // Types outside the named range, above and below, leave Type empty.
    QTest::newRow("investigation type 21")
        << investigation(day, hour, 21, "Odd")
        << QStringList{"Date/Time | Thu Dec 17 202609:05:07", "Type | ", "Details | Odd", "Report | ",
                       "Appointments... | Show report.."}
        << true;
    QTest::newRow("investigation type -1")
        << investigation(day, hour, -1, "Odd")
        << QStringList{"Date/Time | Thu Dec 17 202609:05:07", "Type | ", "Details | Odd", "Report | ",
                       "Appointments... | Show report.."}
        << true;
    // A null time adds nothing after the date text.
    QTest::newRow("investigation, date without time")
        << investigation(day, QTime(), 12, "Knee")
        << QStringList{"Date/Time | Thu Dec 17 2026", "Type | MRI", "Details | Knee", "Report | ",
                       "Appointments... | Show report.."}
        << true;

    QTest::newRow("surgery")
        << surgery(day, "Appendectomy")
        << QStringList{"Date | Thu Dec 17 2026", "Details | Appendectomy", "Appointments... | "} << true;

    // Members show one name per line in alphabetical order; whether the text ends in a newline
    // differs between rows, and the comparison checks that last character exactly.
    QTest::newRow("family, mother only")
        << family("Diabetes", FamilyHistory::Mother)
        << QStringList{"Name of Disease: | Diabetes", "Members: | Mother\n"} << false;
    QTest::newRow("family, all six")
        << family("Asthma", 63)
        << QStringList{"Name of Disease: | Asthma", "Members: | Brother\nFather\nGrandfather\nGrandmother\nMother\nSister"}
        << false;
    QTest::newRow("family, none") << family("Gout", 0) << QStringList{"Name of Disease: | Gout", "Members: | "}
                                  << false;
    QTest::newRow("family, sister and father")
        << family("Migraine", FamilyHistory::Sister | FamilyHistory::Father)
        << QStringList{"Name of Disease: | Migraine", "Members: | Father\nSister"} << false;
    QTest::newRow("family, grandparents")
        << family("Glaucoma", FamilyHistory::Grandmother | FamilyHistory::Grandfather)
        << QStringList{"Name of Disease: | Glaucoma", "Members: | Grandfather\nGrandmother\n"} << false;

    QTest::newRow("vaccine")
        << vaccine("Tetanus", 120, day)
        << QStringList{"Name of Vaccine: | Tetanus", "Validity | 120", "Date: | Thu Dec 17 2026"} << false;
    // Validity and duration are shown as bare numbers at both ends of their range, 0 and 65535.
    QTest::newRow("vaccine validity 0")
        << vaccine("Flu", 0, day) << QStringList{"Name of Vaccine: | Flu", "Validity | 0", "Date: | Thu Dec 17 2026"}
        << false;
    QTest::newRow("vaccine validity 65535")
        << vaccine("Flu", 65535, QDate())
        << QStringList{"Name of Vaccine: | Flu", "Validity | 65535", "Date: | "} << false;
}

void TestDisplayViews::valueTexts()
{
    QFETCH(BuildView, build);
    QFETCH(QStringList, rows);
    QFETCH(bool, wideSpacing);

    QObject owner;
    // Declared after the owner, the view is destroyed first and never outlives the record it
    // shows.
    std::unique_ptr<QWidget> view(build(&owner));
    QCOMPARE(ViewProbe::rows(view.get()), rows);

    QGridLayout* grid = ViewProbe::grid(view.get());
    QVERIFY(grid);
    QCOMPARE(grid->verticalSpacing(), wideSpacing ? 10 : defaultVerticalSpacing());
    // The cells are all there is: every label and button on the scrolling
    // page belongs to the grid, and the view holds nothing but that page.
    QCOMPARE(grid->count(), 2 * rows.size());
    QCOMPARE(grid->parentWidget()->findChildren<QWidget*>().size(), 2 * rows.size());
    QCOMPARE(view->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly),
             QList<QWidget*>{ViewProbe::scroller(view.get())});
    QVERIFY(view->windowTitle().isEmpty());
}

void TestDisplayViews::storedTextIsNotMarkup_data()
{
    QTest::addColumn<BuildView>("build");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    // Whether rich text would show the text differently, tags or entities.
    QTest::addColumn<bool>("markup");

    // A tag, an escaped ampersand and escaped angle brackets; rich text would draw each
    // differently from its stored characters.
    const QString bold = QStringLiteral("<b>x</b>");
    const QString amp = QStringLiteral("a &amp; b");
    const QString entity = QStringLiteral("&lt;1&gt;");
    QTest::newRow("appointment name") << appointment(true, bold, day, hour) << 0 << bold << true;
    QTest::newRow("symptom description") << symptom(amp, "") << 0 << amp << true;
    QTest::newRow("symptom characteristics") << symptom("", bold) << 1 << bold << true;
    QTest::newRow("allergen name") << allergen(entity, 0) << 0 << entity << true;
    QTest::newRow("drug name") << drug(bold, day, 1) << 0 << bold << true;
    QTest::newRow("investigation details") << investigation(day, hour, 1, amp) << 2 << amp << true;
    QTest::newRow("surgery details") << surgery(day, "<i>knee</i>") << 1 << QStringLiteral("<i>knee</i>") << true;
    QTest::newRow("family name") << family(bold, 1) << 0 << bold << true;
    QTest::newRow("vaccine name") << vaccine(entity, 1, day) << 0 << entity << true;
    // A bare ampersand looks the same as plain or rich text, so this row stops after the format
    // check without comparing widths.
    QTest::newRow("drug name, bare ampersand") << drug("a & b", day, 1) << 0 << QStringLiteral("a & b") << false;
}

void TestDisplayViews::storedTextIsNotMarkup()
{
    QFETCH(BuildView, build);
    QFETCH(int, row);
    QFETCH(QString, text);
    QFETCH(bool, markup);

    QObject owner;
    std::unique_ptr<QWidget> view(build(&owner));
    QLabel* label = ViewProbe::value(view.get(), row);
    QVERIFY(label);
    QCOMPARE(label->text(), text);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    if (!markup)
        return;
    // As drawn: wider than the same text would be as rich text with its tags
    // taken away.
    QLabel rich;
    rich.setTextFormat(Qt::RichText);
    rich.setText(text);
    // Plain text draws every character, so the eight characters of the bold example take more room
    // than the single letter rich text would draw.
    QVERIFY(label->sizeHint().width() > rich.sizeHint().width());
}

void TestDisplayViews::viewsLeaveTheirRecord()
{
    QObject owner;
    auto* record = new Drug(&owner);
    record->setName(QStringLiteral("Aspirin"));
    QPointer<Drug> watched(record);
    // The view is made and deleted at once; after flushDeletes the QPointer must still be set and
    // the name unchanged.
    delete new DisplayDrugWid(record, nullptr);
    ViewProbe::flushDeletes();
    QVERIFY(watched);
    QCOMPARE(record->name(), QStringLiteral("Aspirin"));
}

void TestDisplayViews::longValueFitsTheScreen_data()
{
    QTest::addColumn<BuildView>("build");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");

    // One word of 5,000 letters: it can break only inside the word.
    const QString word = QString(5000, QLatin1Char('W'));
    // 5,000 characters of words: it breaks between them.
    QString words;
    // Each piece is 14 characters long, so the loop stops after 358 pieces at 5012 characters,
    // just past 5000.
    while (words.size() < 5000)
        words += QStringLiteral("knee replaced ");
    QTest::newRow("drug name, one word") << drug(word, day, 1) << 0 << word;
    QTest::newRow("surgery details, words") << surgery(day, words) << 1 << words;
    QTest::newRow("appointment name") << appointment(true, word, day, hour) << 0 << word;
    QTest::newRow("symptom characteristics") << symptom("Cough", words) << 1 << words;
    QTest::newRow("allergen name") << allergen(word, 0) << 0 << word;
    QTest::newRow("investigation details") << investigation(day, hour, 2, words) << 2 << words;
    QTest::newRow("family name") << family(word, 1) << 0 << word;
    QTest::newRow("vaccine name") << vaccine(words, 12, day) << 0 << words;
}

void TestDisplayViews::longValueFitsTheScreen()
{
    QFETCH(BuildView, build);
    QFETCH(int, row);
    QFETCH(QString, text);

    QObject owner;
    QWidget* opener = new QWidget;
    // At the end keeper frees the opener, which takes the view with it as a child; the owner,
    // declared earlier, goes last, so the record outlives the view.
    std::unique_ptr<QWidget> keeper(opener);
    QWidget* view = build(&owner);
    view->setParent(opener);
    // As a view opens over the window that opened it.
    DisplayWindow::open(view);
    QVERIFY(QTest::qWaitForWindowExposed(view));

    // The usable area of the screen the view opened on.
    const QRect screen = view->screen()->availableGeometry();
    QVERIFY(screen.width() > 0);
    // The window itself; a desktop's window frame comes on top.
    QVERIFY2(view->width() <= screen.width(),
             qPrintable(QStringLiteral("view %1 wide on a screen of %2").arg(view->width()).arg(screen.width())));
    // The minimum width and the minimum height hint must fit as well, so the fit does not rest
    // only on the size chosen at opening.
    QVERIFY(view->minimumWidth() <= screen.width());
    QVERIFY2(view->height() <= screen.height(),
             qPrintable(QStringLiteral("view %1 high on a screen of %2").arg(view->height()).arg(screen.height())));
    QVERIFY(view->minimumSizeHint().height() <= screen.height());
    QLabel* label = ViewProbe::value(view, row);
    QVERIFY(label);
    // The value takes several lines, more than the window can show at once.
    QVERIFY(label->heightForWidth(label->width()) > 2 * label->fontMetrics().height());
    // Taller than the whole window, so all of it can be seen only by scrolling.
    QVERIFY(label->height() > view->height());
    // Still the whole text as stored, as plain text.
    QCOMPARE(label->text(), text);
    QCOMPARE(label->textFormat(), Qt::PlainText);

    // The page scrolls up and down only: the value is laid out at the width it
    // has and its lines take the whole height that width needs.
    QScrollArea* scroller = ViewProbe::scroller(view);
    QVERIFY(scroller);
    QWidget* page = scroller->widget();
    // The page is exactly as wide as the viewport, leaving nothing to scroll sideways.
    QCOMPARE(page->width(), scroller->viewport()->width());
    QVERIFY(page->rect().contains(label->geometry()));
    // The label's height covers what its width needs, so no line is cut off at the bottom.
    QVERIFY(label->height() >= label->heightForWidth(label->width()));
    QVERIFY(scroller->verticalScrollBar()->isVisible());

    // The long value's last line can be brought into sight, and so can every
    // button and both cells of the last row.
    const QPoint lastLine = label->mapTo(page, QPoint(0, label->height() - 1));
    // The point is the label's bottom pixel row in page coordinates; asking for it with a vertical
    // margin of 1 brings that row into the viewport.
    scroller->ensureVisible(lastLine.x(), lastLine.y(), 0, 1);
    QVERIFY(scroller->viewport()->rect().contains(label->mapTo(scroller->viewport(), QPoint(0, label->height() - 1))));
    // Each button on the page and both cells of the grid's last row are brought into view one
    // after another, and each must then lie wholly inside the viewport.
    QList<QWidget*> wanted;
    for (QPushButton* button : page->findChildren<QPushButton*>())
        wanted.append(button);
    QGridLayout* grid = ViewProbe::grid(view);
    wanted << ViewProbe::cell(view, grid->rowCount() - 1, 0) << ViewProbe::cell(view, grid->rowCount() - 1, 1);
    for (QWidget* widget : wanted) {
        QVERIFY(widget);
        scroller->ensureWidgetVisible(widget, 0, 0);
        const QRect shown(widget->mapTo(scroller->viewport(), QPoint(0, 0)), widget->size());
        QVERIFY2(scroller->viewport()->rect().contains(shown), widget->metaObject()->className());
    }
}

void TestDisplayViews::reportWithoutPictureSaysSo_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("content");
    // Whether the window opens; else the notice comes instead.
    QTest::addColumn<bool>("opens");

    // A real 64x48 PNG held in memory; only the picture row uses it, under a .jpg name, and only
    // that row expects the window to open.
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QBuffer png;
    QVERIFY(png.open(QIODevice::WriteOnly) && image.save(&png, "PNG"));

    // An empty name stores no path.
    QTest::newRow("no path") << QString() << false << QByteArray() << false;
    QTest::newRow("removed file") << "1765000000000.jpg" << false << QByteArray() << false;
    QTest::newRow("empty file") << "1765000000000.jpg" << true << QByteArray() << false;
    QTest::newRow("not a picture") << "1765000000000.jpg" << true << QByteArray("<investigation/>\n") << false;
    QTest::newRow("cut-off jpeg") << "1765000000000.jpg" << true << QByteArray("\xff\xd8\xff\xe0\x00\x10JFIF", 10)
                                  << false;
    QTest::newRow("picture") << "1765000000000.jpg" << true << png.data() << true;
}

void TestDisplayViews::reportWithoutPictureSaysSo()
{
    QFETCH(QString, name);
    QFETCH(bool, exists);
    QFETCH(QByteArray, content);
    QFETCH(bool, opens);

    // A picture that cannot be read is not handed on to be scaled, which
    // would only complain on the terminal.
    QTest::failOnWarning(QRegularExpression("QImage"));
    TestHome home;
    Investigation record;
    if (!name.isEmpty()) {
        const QString path = home.path(name);
        if (exists)
            QVERIFY(TestFiles::write(path, content));
        record.setReport(path);
    }
    DisplayInvestigationwid view(&record, nullptr);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    QMessageBox::Icon icon = QMessageBox::NoIcon;
    ModalScript script;
    // Rows that expect the notice install a handler that records the box's icon and presses Ok;
    // rows where the window opens install none, and any box there would show up in script.seen.
    if (!opens) {
        script.then([&icon](QWidget* dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(dialog))
                icon = box->icon();
            ModalScript::press(QMessageBox::Ok)(dialog);
        });
    }
    QTest::mouseClick(ViewProbe::button(&view, "Show report.."), Qt::LeftButton);
    ViewProbe::flushDeletes();

    // The report window is looked for among the view's children: it must be parented to the view
    // yet be a window of its own.
    const QList<DisplayReportsDialog*> windows = view.findChildren<DisplayReportsDialog*>();
    if (opens) {
        QVERIFY(script.seen.isEmpty());
        QCOMPARE(windows.size(), 1);
        QVERIFY(windows.first()->isVisible());
        QVERIFY(windows.first()->isWindow());
    } else {
        // Exactly one modal box, recorded as its class, title and text.
        QCOMPARE(script.seen,
                 QStringList{"QMessageBox | My Dovid | This investigation has no report picture."});
        QCOMPARE(icon, QMessageBox::Information);
        QVERIFY(windows.isEmpty());
        QVERIFY(view.isVisible());
    }
}

// The views are widgets, so QTEST_MAIN here makes a full application object.
QTEST_MAIN(TestDisplayViews)
#include "tst_displayviews.moc"
