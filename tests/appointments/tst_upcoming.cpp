// The main window's panel of coming appointments: which pairs of
// "appoint_list" it lists and in what order, what each button shows, and
// where a tap goes, and when it is read again.

#include <QAction>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "adddetails/additemwidget.h"
#include "appointmentbutton.h"
#include "appointmentlist.h"
#include "fileutil.h"
#include "mainwidget.h"
#include "modalscript.h"
#include "records/appointment.h"
#include "records/appointmentmap.h"
#include "records/xappointment.h"
#include "search-engine/engine.h"
#include "search-engine/indexfiling.h"
#include "search-engine/widgets/searchwidget.h"
#include "shellfixture.h"
#include "testhome.h"
#include "ui/Appointment/add/addappointmentwid.h"
#include "ui/Appointment/edit/editappointmentwid.h"

namespace
{

QDate today()
{
    return QDate::currentDate();
}

// The data root is joined to the user name directly, with no separator added, and every later path
// appends "/" and a file name to this folder.
QString folderOf(const TestHome& home)
{
    return home.dataRoot() + "bob";
}

// Writes only the record file at the given path; it never touches "appoint_list", so each caller
// inserts the date and path pair into its own map. Every record gets the same 10:00 time, so only
// name and date differ between records in these tests.
void writeAppointment(const QString& path, const QString& name, QDate date)
{
    Appointment record;
    record.setName(name);
    record.setDate(date);
    record.setTime(QTime(10, 0));
    XAppointment file(&record, path);
    file.write();
}

// bob, the one user of a fresh data root.
bool start(TestHome& home)
{
    // The result is whether the config file could be written; the user is added first, so the
    // config written afterwards can cover bob.
    const QString root = home.dataRoot();
    ShellFixture::addUser(root, "bob", "bpw");
    return ShellFixture::writeConfigFile(root);
}

std::unique_ptr<MainWidget> startAsBob()
{
    // The login answers are set up before the window is constructed, so they are ready for any
    // modal dialog that construction opens.
    ModalScript script;
    script.chooseAndLogIn("bob", "bpw");
    auto window = std::make_unique<MainWidget>();
    window->show();
    return window;
}

// The panel's widgets from the top: "header", "notice", or one line per
// button, "title | date".
QStringList panel(MainWidget& window)
{
    QStringList lines;
    // The scroll area's widget is the appointment list only until a search puts its hits there;
    // any other widget gives one marker line, so a comparison fails with readable output instead
    // of a wrong walk.
    QWidget* shown = window.findChild<QScrollArea*>()->widget();
    if (!qobject_cast<AppointmentList*>(shown))
        return {QStringLiteral("not the panel")};
    // Layout items are read in index order, so the lines come out top to bottom; items that are
    // neither a QLabel nor an AppointmentButton, such as spacers, add no line.
    for (int i = 0; i < shown->layout()->count(); ++i) {
        QWidget* widget = shown->layout()->itemAt(i)->widget();
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            lines << QStringLiteral("label ") + label->text();
        } else if (qobject_cast<AppointmentButton*>(widget)) {
            // Takes the first label found as the title and the second as the date, the order that
            // buttonLooks checks on a single button.
            const QList<QLabel*> labels = widget->findChildren<QLabel*>();
            lines << labels.value(0)->text() + " | " + labels.value(1)->text();
        }
    }
    return lines;
}

QList<AppointmentButton*> buttons(MainWidget& window)
{
    // findChildren searches recursively from the scroll area's current widget, so after a search
    // replaces the panel this lists whatever buttons that widget holds.
    return window.findChild<QScrollArea*>()->widget()->findChildren<AppointmentButton*>();
}

void search(MainWidget& window, const QString& text)
{
    QLineEdit* query = window.findChild<SearchWidget*>()->findChild<QLineEdit*>();
    // setText replaces any earlier query outright, so passing "" sends an empty search, which
    // readAnewWhenShown uses to bring the panel back.
    query->setText(text);
    QTest::keyClick(query, Qt::Key_Return);
}

void trigger(MainWidget& window, const QString& text)
{
    // Only the menu bar's own actions are compared, not entries inside their menus; every action
    // whose text matches is triggered.
    for (QAction* action : window.findChild<QMenuBar*>()->actions()) {
        if (action->text() == text)
            action->trigger();
    }
}

QString line(const QString& doctor, int day)
{
    // Builds the same "title | date" text that panel() makes for a button, with the date offset by
    // day from today in Qt::TextDate form, e.g. "Sat Jan 1 2011".
    return doctor + " | " + today().addDays(day).toString(Qt::TextDate);
}

// Both strings hold the label text exactly as panel() reports it, with the "label " prefix and the
// markup left unparsed, because the comparison is on raw text.
const QString header = QStringLiteral("label <font size=\"5\">List of Appointments<font>");
const QString notice = QStringLiteral("label <font size=\"7\">No appointments found</font>");

} // namespace

// Each private slot runs as one test case; a slot with a matching _data slot runs once for each
// row that slot adds.
class TestUpcoming : public QObject
{
    Q_OBJECT

private slots:
    void listed_data();
    void listed();
    void noMapShowsNoticeOnly();
    void damagedMapShowsNotice();
    void buttonLooks();
    void tapGoesToTheAppointmentView();
    void addedWhileRunningNotShown();
    void firstSearchReplacesPanel();
    void readAnewWhenShown_data();
    void readAnewWhenShown();
    void movedByItsEditFormListedOnItsNewDay();
};

void TestUpcoming::listed_data()
{
    // Each appointment: the day it was added for (from today), the name in
    // its file ("-" for no file) and the day its file holds now; in the
    // order they were added.
    QTest::addColumn<QList<int>>("days");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("fileDays");
    QTest::addColumn<QStringList>("expected");

    auto dateText = [](int day) { return today().addDays(day).toString(Qt::TextDate); };
    // The panel spans today through today plus 30 days inclusive, so with offsets -1, 0, 30 and 31
    // only T and L remain.
    QTest::newRow("the 31 days and just outside")
        << QList<int>{-1, 0, 30, 31} << QStringList{"Y", "T", "L", "O"} << QList<int>{-1, 0, 30, 31}
        << QStringList{header, "T | " + dateText(0), "L | " + dateText(30)};
    // Added in the order 20, 3, 10 but listed by date ascending: A, B, C.
    QTest::newRow("earliest day first") << QList<int>{20, 3, 10} << QStringList{"C", "A", "B"} << QList<int>{20, 3, 10}
                                        << QStringList{header, "A | " + dateText(3), "B | " + dateText(10),
                                                       "C | " + dateText(20)};
    // QMultiMap hands back values under one key newest first, so Second, inserted after First on
    // day 5, is listed above it.
    QTest::newRow("one day, added last first")
        << QList<int>{5, 5} << QStringList{"First", "Second"} << QList<int>{5, 5}
        << QStringList{header, "Second | " + dateText(5), "First | " + dateText(5)};
    // A 20-character name is kept whole; one of 21 characters keeps its first 20 and gains "...".
    QTest::newRow("names of 20 and 21 characters")
        << QList<int>{1, 2} << QStringList{"Abcdefghijklmnopqrst", "Abcdefghijklmnopqrstu"} << QList<int>{1, 2}
        << QStringList{header, "Abcdefghijklmnopqrst | " + dateText(1), "Abcdefghijklmnopqrst... | " + dateText(2)};
    // A file deleted since its pair was written is left out; its pair stays.
    QTest::newRow("deleted appointment") << QList<int>{4} << QStringList{"-"} << QList<int>{4} << QStringList{notice};
    QTest::newRow("deleted among others") << QList<int>{4, 5, 6} << QStringList{"A", "-", "C"} << QList<int>{4, 5, 6}
                                          << QStringList{header, "A | " + dateText(4), "C | " + dateText(6)};
    // Names are cut by the characters they show: an emoji is two UTF-16
    // units, a decomposed accent one unit more than its letter.
    const QString nineteen = QStringLiteral("Abcdefghijklmnopqrs");
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString accent = QStringLiteral("e\u0301");
    // 19 letters plus the emoji make 20 characters in 21 UTF-16 units; the cut falls after the
    // emoji, keeping both units of the pair, and "x" is dropped.
    QTest::newRow("emoji at the cut") << QList<int>{1} << QStringList{nineteen + emoji + "x"} << QList<int>{1}
                                      << QStringList{header, nineteen + emoji + "... | " + dateText(1)};
    // 20 characters but 21 UTF-16 units: counted by characters, the name is not cut.
    QTest::newRow("emoji as the 20th character") << QList<int>{1} << QStringList{nineteen + emoji} << QList<int>{1}
                                                 << QStringList{header, nineteen + emoji + " | " + dateText(1)};
    // The letter and its combining accent count as one character, so the cut keeps them together
    // and drops "x".
    QTest::newRow("accent at the cut") << QList<int>{1} << QStringList{nineteen + accent + "x"} << QList<int>{1}
                                       << QStringList{header, nineteen + accent + "... | " + dateText(1)};
    // The pair is filed under day 2, inside the window, but the file now holds day 400; the row is
    // listed and shows the file's date.
    QTest::newRow("date changed by editing")
        << QList<int>{2} << QStringList{"Moved"} << QList<int>{400} << QStringList{header, "Moved | " + dateText(400)};
    // Markup in a name is shown as typed, not rendered; listed checks that every button label uses
    // Qt::PlainText.
    QTest::newRow("shown as typed") << QList<int>{0} << QStringList{"<b>Dr</b> &amp;"} << QList<int>{0}
                                    << QStringList{header, "<b>Dr</b> &amp; | " + dateText(0)};
    // -3 and 40 both fall outside the 31 days, leaving no button and so only the notice.
    QTest::newRow("only outside") << QList<int>{-3, 40} << QStringList{"A", "B"} << QList<int>{-3, 40}
                                  << QStringList{notice};
}

void TestUpcoming::listed()
{
    QFETCH(QList<int>, days);
    QFETCH(QStringList, names);
    QFETCH(QList<int>, fileDays);
    QFETCH(QStringList, expected);
    TestHome home;
    QVERIFY(start(home));
    const QString folder = folderOf(home);
    QMultiMap<QDate, QString> map;
    for (int i = 0; i < days.size(); ++i) {
        // Paths are numbered from 1 by row index, so "-" entries still take their number and hold
        // a map pair.
        const QString path = folder + QStringLiteral("/app%1.xml").arg(i + 1);
        if (names[i] != "-")
            writeAppointment(path, names[i], today().addDays(fileDays[i]));
        // The map key comes from days while the file holds fileDays; the two differ only in the
        // "date changed by editing" row.
        map.insert(today().addDays(days[i]), path);
    }
    // The serialized bytes are kept so the file can be compared byte for byte after start-up.
    const QByteArray bytes = AppointmentMap::toBytes(map);
    QVERIFY(TestFiles::write(folder + "/appoint_list", bytes));

    auto window = startAsBob();
    QCOMPARE(panel(*window), expected);
    // The map is only read: it keeps every pair, those of deleted files too.
    QCOMPARE(TestFiles::read(folder + "/appoint_list"), bytes);
    for (AppointmentButton* button : buttons(*window)) {
        for (QLabel* label : button->findChildren<QLabel*>())
            QCOMPARE(label->textFormat(), Qt::PlainText);
    }
}

// With no "appoint_list" file at all, the panel holds the notice alone. The notice label keeps
// Qt::AutoText, so its font markup is rendered, unlike the plain-text button labels.
void TestUpcoming::noMapShowsNoticeOnly()
{
    TestHome home;
    QVERIFY(start(home));
    auto window = startAsBob();
    QCOMPARE(panel(*window), QStringList{notice});
    auto* label = window->findChild<QScrollArea*>()->widget()->findChild<QLabel*>();
    QCOMPARE(label->textFormat(), Qt::AutoText);
}

void TestUpcoming::damagedMapShowsNotice()
{
    TestHome home;
    QVERIFY(start(home));
    const QString folder = folderOf(home);
    writeAppointment(folder + "/app1.xml", "Grace", today());
    QMultiMap<QDate, QString> map;
    map.insert(today(), folder + "/app1.xml");
    const QByteArray bytes = AppointmentMap::toBytes(map);
    // Dropping the last two bytes leaves a map that cannot be read; the record file itself is
    // intact, yet the panel falls back to the notice.
    QVERIFY(TestFiles::write(folder + "/appoint_list", bytes.left(bytes.size() - 2)));
    auto window = startAsBob();
    QCOMPARE(panel(*window), QStringList{notice});
    // Reading at start-up changes nothing on disk.
    QCOMPARE(TestFiles::read(folder + "/appoint_list"), bytes.left(bytes.size() - 2));
}

void TestUpcoming::buttonLooks()
{
    TestHome home;
    // The button is built straight from a record path, with no user or main window, so start() is
    // not needed here.
    const QString path = home.path("app1.xml");
    writeAppointment(path, "Grace Hopper", QDate(2011, 1, 1));
    AppointmentButton button(path);
    QCOMPARE(button.sizeHint(), QSize(740, 70));
    // The push button's own text stays empty; what shows comes from the two child labels.
    QCOMPARE(button.text(), QString());
    const QList<QLabel*> labels = button.findChildren<QLabel*>();
    QCOMPARE(labels.size(), 2);
    QLabel* title = labels[0];
    QLabel* date = labels[1];
    QCOMPARE(title->text(), QString("Grace Hopper"));
    // 2011-01-01 is a Saturday, and Qt::TextDate writes it as "Sat Jan 1 2011".
    QCOMPARE(date->text(), QString("Sat Jan 1 2011"));
    QCOMPARE(title->alignment(), Qt::AlignLeft);
    QCOMPARE(date->alignment(), Qt::AlignRight);
    for (QLabel* label : labels) {
        QCOMPARE(label->font().family(), QString("Nokia"));
        QCOMPARE(label->font().pointSize(), 28);
        QVERIFY(!label->font().italic());
        QCOMPARE(label->font().weight(), QFont::Normal);
    }
    auto* layout = qobject_cast<QHBoxLayout*>(button.QWidget::layout());
    QVERIFY(layout);
    QCOMPARE(layout->itemAt(0)->widget(), title);
    QCOMPARE(layout->itemAt(1)->widget(), date);
}

void TestUpcoming::tapGoesToTheAppointmentView()
{
    TestHome home;
    QVERIFY(start(home));
    const QString folder = folderOf(home);
    QMultiMap<QDate, QString> map;
    for (int i = 1; i <= 2; ++i) {
        writeAppointment(folder + QStringLiteral("/app%1.xml").arg(i), QStringLiteral("Doctor %1").arg(i),
                         today().addDays(i));
        map.insert(today().addDays(i), folder + QStringLiteral("/app%1.xml").arg(i));
    }
    QVERIFY(TestFiles::write(folder + "/appoint_list", AppointmentMap::toBytes(map)));
    auto window = startAsBob();
    const QList<AppointmentButton*> shown = buttons(*window);
    QCOMPARE(shown.size(), 2);
    // Buttons come in date order, day 1 then day 2, so button i must emit the path of app(i+1).xml
    // exactly once per click.
    for (int i = 0; i < 2; ++i) {
        QSignalSpy spy(shown[i], &AppointmentButton::AppointItemClicked);
        QTest::mouseClick(shown[i], Qt::LeftButton);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy[0][0].toString(), folder + QStringLiteral("/app%1.xml").arg(i + 1));
        // The tap reaches the main window's appointment view slot: the
        // connection is there to be taken away exactly once.
        QVERIFY(QObject::disconnect(shown[i], &AppointmentButton::AppointItemClicked, window.get(),
                                    &MainWidget::appointtriggered));
        QVERIFY(!QObject::disconnect(shown[i], &AppointmentButton::AppointItemClicked, window.get(),
                                     &MainWidget::appointtriggered));
    }
}

void TestUpcoming::addedWhileRunningNotShown()
{
    TestHome home;
    QVERIFY(start(home));
    const QString folder = folderOf(home);
    auto window = startAsBob();
    // The record and its pair are written after the window has built its panel.
    writeAppointment(folder + "/app1.xml", "Grace", today());
    QMultiMap<QDate, QString> map;
    map.insert(today(), folder + "/app1.xml");
    QVERIFY(TestFiles::write(folder + "/appoint_list", AppointmentMap::toBytes(map)));
    // Repainting does not read the map again; the panel still shows what it had at construction.
    window->repaint();
    QCOMPARE(panel(*window), QStringList{notice});
    // The first window is destroyed before the second login, so the new window reads the map that
    // is on disk now and lists Grace.
    window.reset();
    auto next = startAsBob();
    QCOMPARE(panel(*next), (QStringList{header, "Grace | " + today().toString(Qt::TextDate)}));
}

void TestUpcoming::firstSearchReplacesPanel()
{
    TestHome home;
    QVERIFY(start(home));
    auto window = startAsBob();
    // QPointer goes null once the panel is deleted, so the check below shows the first search
    // deletes the panel rather than just hiding it.
    QPointer<QWidget> shownPanel = window->findChild<QScrollArea*>()->widget();
    QVERIFY(qobject_cast<AppointmentList*>(shownPanel));
    QLineEdit* query = window->findChild<SearchWidget*>()->findChild<QLineEdit*>();
    QTest::keyClicks(query, "nothing");
    QTest::keyClick(query, Qt::Key_Return);
    QVERIFY(shownPanel.isNull());
    QVERIFY(!qobject_cast<AppointmentList*>(window->findChild<QScrollArea*>()->widget()));
}

void TestUpcoming::readAnewWhenShown_data()
{
    QTest::addColumn<QString>("road");
    QTest::newRow("add hub closes") << "hub";
    QTest::newRow("edit window closes") << "edit";
    QTest::newRow("empty search after a search") << "search";
}

// What "appoint_list" holds when the panel shows again, not what it held at
// start-up: after the add hub or an edit window closes over the panel, and
// when an empty search takes the place of the hits.
void TestUpcoming::readAnewWhenShown()
{
    QFETCH(QString, road);
    TestHome home;
    QVERIFY(start(home));
    const QString root = home.dataRoot();
    // The returned record path is reused below to open that appointment's edit window.
    const QString earlier = ShellFixture::addUpcoming(root, "bob", "app1.xml", "Dr Early", today().addDays(5));
    auto window = startAsBob();
    QCOMPARE(panel(*window), (QStringList{header, line("Dr Early", 5)}));

    if (road == "hub") {
        // Through the hub's appointment form, three days ahead.
        trigger(*window, "Add Details");
        QPointer<AddItemWidget> hub = window->findChild<AddItemWidget*>();
        QVERIFY(hub);
        // The hub's slot is called directly in place of clicking its button, which opens the
        // appointment form as a child of the hub.
        hub->AddAppointmentClicked();
        auto* form = hub->findChild<AddAppointmentWid*>();
        QVERIFY(form);
        QTest::keyClicks(form->findChild<QLineEdit*>(), "Dr Three");
        form->findChild<QDateTimeEdit*>()->setDate(today().addDays(3));
        for (QPushButton* button : form->findChildren<QPushButton*>()) {
            if (button->text() == "Add")
                button->click();
        }
        // After Add, the map on disk already holds both pairs, yet the panel keeps its old
        // contents until the hub closes.
        QMultiMap<QDate, QString> stored;
        QVERIFY(AppointmentMap::read(folderOf(home) + "/appoint_list", &stored));
        QCOMPARE(stored.size(), 2);
        QCOMPARE(panel(*window), (QStringList{header, line("Dr Early", 5)}));
        hub->close();
        // QTRY_VERIFY keeps the event loop running until the QPointer clears, as the hub may be
        // deleted some time after close().
        QTRY_VERIFY(!hub);
        QCOMPARE(panel(*window), (QStringList{header, line("Dr Three", 3), line("Dr Early", 5)}));
    } else if (road == "edit") {
        // The map changes on disk while the edit window is open; the
        // window closes unsaved.
        window->editItemDetails(IndexItem(today().addDays(5), earlier, 0, QString()));
        QPointer<EditAppointmentWid> edit = window->findChild<EditAppointmentWid*>();
        QVERIFY(edit);
        // The map on disk changes while the edit window is open; the panel does not show the
        // change until that window goes.
        ShellFixture::addUpcoming(root, "bob", "app2.xml", "Dr Moved", today().addDays(1));
        QCOMPARE(panel(*window), (QStringList{header, line("Dr Early", 5)}));
        edit->close();
        QTRY_VERIFY(!edit);
        QCOMPARE(panel(*window), (QStringList{header, line("Dr Moved", 1), line("Dr Early", 5)}));
    } else {
        search(*window, "nothing");
        // The search with no hits has replaced the panel, so panel() returns its marker line.
        QCOMPARE(panel(*window), QStringList{QStringLiteral("not the panel")});
        ShellFixture::addUpcoming(root, "bob", "app2.xml", "Dr Later", today().addDays(2));
        // The empty search rebuilds the panel from disk, now with Dr Later on day 2 above Dr Early
        // on day 5.
        search(*window, "");
        QCOMPARE(panel(*window), (QStringList{header, line("Dr Later", 2), line("Dr Early", 5)}));
    }
}

// An appointment 40 days ahead, out of the panel, moved to tomorrow by its
// edit form opened from the main window as a hit's "Edit" opens it: once the
// form has saved and gone, the panel lists it once, with its new date, beside
// the appointment already there, and "appoint_list" files it under tomorrow
// alone.
void TestUpcoming::movedByItsEditFormListedOnItsNewDay()
{
    TestHome home;
    QVERIFY(start(home));
    const QString root = home.dataRoot();
    const QString folder = folderOf(home);
    const QDate tomorrow = today().addDays(1), later = today().addDays(40);
    const QString early = ShellFixture::addUpcoming(root, "bob", "app1.xml", "Dr Early", tomorrow);
    // As the add form stores it: the file, its index entry, its pair.
    const QString moved = ShellFixture::addUpcoming(root, "bob", "app2.xml", "Dr Moved", later);
    // Files an index entry for the moved record so that the Engine below can find it the way a
    // search hit would.
    QVERIFY(IndexFiling::file(folder + "/", IndexItem(later, moved, 0, QString()), "Dr Moved"));
    auto window = startAsBob();
    // Day 40 is outside the panel's 31 days, so only Dr Early is listed before the edit.
    QCOMPARE(panel(*window), (QStringList{header, line("Dr Early", 1)}));

    // The entry a hit of the appointment carries.
    Engine index(folder + "/");
    index.load();
    const QList<QPair<QString, IndexItem>> filed = index.pairsOf(moved);
    QVERIFY(!filed.isEmpty());
    window->editItemDetails(filed[0].second);
    QPointer<EditAppointmentWid> edit = window->findChild<EditAppointmentWid*>();
    QVERIFY(edit);
    QDateEdit* date = edit->findChild<QDateEdit*>();
    QVERIFY(date);
    // The form opens showing the date stored in the record file, 40 days ahead.
    QCOMPARE(date->date(), later);
    date->setDate(tomorrow);
    QPushButton* save = nullptr;
    for (QPushButton* button : edit->findChildren<QPushButton*>()) {
        if (button->text() == "Save")
            save = button;
    }
    QVERIFY(save);
    // Saving closes the form; the wait lasts until it has been deleted, after which the panel is
    // compared.
    QTest::mouseClick(save, Qt::LeftButton);
    QTRY_VERIFY(!edit);

    // The one moved last stands first on its day.
    QCOMPARE(panel(*window), (QStringList{header, line("Dr Moved", 1), line("Dr Early", 1)}));
    QMultiMap<QDate, QString> stored;
    QVERIFY(AppointmentMap::read(folder + "/appoint_list", &stored));
    QCOMPARE(stored.size(), 2);
    // The moved record is filed under tomorrow only, and stored.size() stays 2, so its day-40 pair
    // was replaced and not kept beside the new one.
    QCOMPARE(stored.keys(moved), QList<QDate>{tomorrow});
    QCOMPARE(stored.keys(early), QList<QDate>{tomorrow});
}

// QTEST_MAIN supplies main(), creates the application object and runs every private slot; the moc
// include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestUpcoming)
#include "tst_upcoming.moc"
