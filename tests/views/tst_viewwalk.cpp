/*
 * Drives a logged-in MainWidget the way a user would and checks the detail views it opens. init()
 * builds a TestHome with two users and logs in as the second through a ModalScript, so every item
 * file lives in that user's folder. cleanup() releases the window first, flushes deferred deletes,
 * then releases the home. Tests write records with the X* writers and open views from search hits,
 * appointtriggered or displayItemDetails. They then walk the list buttons and their
 * ShowItemsDialogs, comparing each view's rows through ViewProbe. Snapshots of the data root show
 * that no view writes a file, and object counts show that opening and closing views leaves nothing
 * behind.
 */
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <memory>

#include "fileutil.h"
#include "liveobjects.h"
#include "mainwidget.h"
#include "modalscript.h"
#include "platform/windowattributes.h"
#include "records/allergen.h"
#include "records/appointment.h"
#include "records/drug.h"
#include "records/familyhistory.h"
#include "records/investigation.h"
#include "records/surgery.h"
#include "records/symptom.h"
#include "records/vaccine.h"
#include "records/xallergen.h"
#include "records/xappointment.h"
#include "records/xdrug.h"
#include "records/xfamilyhistory.h"
#include "records/xinvestigation.h"
#include "records/xsurgery.h"
#include "records/xsymptom.h"
#include "records/xvaccine.h"
#include "search-engine/engine.h"
#include "search-engine/widgets/itembutton.h"
#include "search-engine/widgets/itemlist.h"
#include "search-engine/widgets/searchwidget.h"
#include "shellfixture.h"
#include "testhome.h"
#include "ui/Appointment/display/displayappointmentwid.h"
#include "ui/Investigation/display/displayinvestigationwid.h"
#include "ui/Investigation/display/displayreportsdialog.h"
#include "ui/ShowItemsDialog/showitemsdialog.h"
#include "ui/Symptom/display/displaysymptomwid.h"
#include "viewprobe.h"

// The views as the main window opens them: a tapped hit or an upcoming
// appointment opens its view, the views walk along the appointment links,
// damaged files open empty views, and nothing is written or left behind.
class TestViewWalk : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void tappedHitOpensItsView_data();
    void tappedHitOpensItsView();
    void walkAlongLinks();
    void listKindFollowsLastButton();
    void emptyLinkListOpensNothing();
    void reportOverInvestigationAtAnyDepth();
    void missingLinkedFilesOpenEmptyViews();
    void damagedViewFiles_data();
    void damagedViewFiles();
    void otherTypeOpensNothing();
    void openAndCloseLeavesNothing_data();
    void openAndCloseLeavesNothing();

private:
    QString file(const QString& name) const { return folder + name; }
    void index(const QString& key, const QString& name, int kind);
    // app1 ("Dr Who") links sym1, dru1, sur1 and inv1; sym1 is linked by
    // app1, app2 and app3; app4 links nothing.
    void writeLinkedItems();
    void search(const QString& text);
    QList<ItemButton*> hits();
    // The newest visible view of the class that `opener` opened.
    template <typename View> View* openedBy(QWidget* opener);
    static bool opened(QWidget* view, QWidget* opener);
    // Presses a list button of an appointment view and answers its dialog.
    static void pressAndAnswer(QWidget* view, const QString& button, ModalScript::Step answer);
    // Presses "Appointments..." and taps a row of the dialog it shows.
    static void chooseBackLink(QWidget* view, int row);
    // Notes the text of the first row of an item-choice dialog, then taps
    // it; the caller compares the text once the dialog is gone.
    static ModalScript::Step chooseFirstRow(QString* text);

    // Both are rebuilt in init() for every test function and released in cleanup(). folder is the
    // logged-in user's directory.
    std::unique_ptr<TestHome> home;
    std::unique_ptr<MainWidget> window;
    QString folder;
};

void TestViewWalk::init()
{
    home = std::make_unique<TestHome>();
    const QString root = home->dataRoot();
    ShellFixture::addUser(root, "alice", "apw");
    ShellFixture::addUser(root, "bob", "bpw");
    QVERIFY(ShellFixture::writeConfigFile(root));
    // The folder path ends in a slash, so file() can join it to a name by plain concatenation.
    folder = root + "bob/";
    {
        // The script must exist before MainWidget is built, because construction runs the
        // user-choice and log-in dialogs that the script answers. unexpected is checked while the
        // script is still alive.
        ModalScript script;
        script.chooseAndLogIn("bob", "bpw");
        window = std::make_unique<MainWidget>();
        QVERIFY(script.unexpected.isEmpty());
    }
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

// The order matters. The window, and every view parented to it, goes first, and flushDeletes runs
// pending deferred deletions, all before the home is released.
void TestViewWalk::cleanup()
{
    window.reset();
    ViewProbe::flushDeletes();
    home.reset();
}

// Loads the user's search index, adds one entry that maps key to the file with a fixed date and
// the kind cast to quint8, and saves the index. A later search for the key then yields one hit for
// that file.
void TestViewWalk::index(const QString& key, const QString& name, int kind)
{
    Engine engine(folder);
    engine.load();
    engine.addItem(key, IndexItem(QDate(2026, 12, 17), file(name), quint8(kind), QString()));
    engine.save();
}

void TestViewWalk::writeLinkedItems()
{
    Appointment app1;
    app1.setName("Dr Who");
    app1.setDate(QDate(2026, 12, 17));
    app1.setTime(QTime(9, 5, 7));
    app1.addSymptom(SymptomLink{file("sym1.xml"), QDate(2026, 12, 16), 5});
    app1.addDrug(DrugLink{file("dru1.xml"), 2, 7});
    app1.addSurgery(SurgeryLink{file("sur1.xml")});
    app1.addInvestigation(InvestigationLink{file("inv1.xml")});
    XAppointment(&app1, file("app1.xml")).write();

    // Three more appointments on another day. The first two link sym1, which gives it three
    // back-links. app4 links nothing and is the subject of the empty-list test.
    for (const auto& other : {std::pair<QString, QString>{"app2.xml", "Dr No"}, {"app3.xml", "Dr Strange"},
                              {"app4.xml", "Dr Nobody"}}) {
        Appointment appointment;
        appointment.setName(other.second);
        appointment.setDate(QDate(2026, 12, 20));
        appointment.setTime(QTime(14, 0, 0));
        if (other.first != "app4.xml")
            appointment.addSymptom(SymptomLink{file("sym1.xml"), QDate(2026, 12, 16), 1});
        XAppointment(&appointment, file(other.first)).write();
    }

    Symptom sym1;
    sym1.setDescription("Headache");
    sym1.setCharacteristics("Throbbing");
    sym1.addLink(file("app1.xml"));
    sym1.addLink(file("app2.xml"));
    sym1.addLink(file("app3.xml"));
    XSymptom(&sym1, file("sym1.xml")).write();

    Drug dru1;
    dru1.setName("Aspirin");
    dru1.setDate(QDate(2026, 12, 17));
    dru1.setDuration(7);
    dru1.addLink(file("app1.xml"));
    XDrug(&dru1, file("dru1.xml")).write();

    Surgery sur1;
    sur1.setDetails("Knee");
    sur1.setDate(QDate(2026, 12, 18));
    sur1.addLink(file("app1.xml"));
    XSurgery(&sur1, file("sur1.xml")).write();

    // A solid blue 320 by 240 JPEG becomes the investigation's report picture. The report test
    // later checks that its centre pixel shows mostly blue.
    QImage picture(320, 240, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QVERIFY(picture.save(file("1765000000000.jpg"), "JPG"));
    Investigation inv1;
    inv1.setDetails("Chest film");
    inv1.setDate(QDate(2026, 12, 19));
    inv1.setTime(QTime(10, 30, 0));
    inv1.setType(Investigation::XRay);
    inv1.setReport(file("1765000000000.jpg"));
    inv1.addLink(file("app1.xml"));
    XInvestigation(&inv1, file("inv1.xml")).write();
}

void TestViewWalk::search(const QString& text)
{
    // Types into the SearchWidget's line edit and presses Return to run the search.
    auto* line = window->findChild<SearchWidget*>()->findChild<QLineEdit*>();
    line->setText(text);
    QTest::keyClick(line, Qt::Key_Return);
}

QList<ItemButton*> TestViewWalk::hits()
{
    QList<ItemButton*> buttons;
    // The first QScrollArea in the window holds the result list. When its widget is not an
    // ItemList, the returned list of buttons stays empty.
    auto* list = qobject_cast<ItemList*>(window->findChild<QScrollArea*>()->widget());
    if (list)
        buttons = list->findChildren<ItemButton*>();
    return buttons;
}

// Looks only at the opener's direct children, because views are parented to whoever opened them.
// It scans from the last to the first, so the most recently added visible one wins. Views that are
// closed but not yet deleted are hidden and are skipped.
template <typename View> View* TestViewWalk::openedBy(QWidget* opener)
{
    const QList<View*> views = opener->findChildren<View*>(QString(), Qt::FindDirectChildrenOnly);
    for (int i = views.size() - 1; i >= 0; --i) {
        if (views.at(i)->isVisible())
            return views.at(i);
    }
    return nullptr;
}

// A view counts as opened only if it is a visible top-level window, parented to the opener,
// deletes itself on close, and is stacked according to WindowAttributes. Parenting lets closing an
// opener take its views with it, and delete-on-close frees each view when it is closed.
bool TestViewWalk::opened(QWidget* view, QWidget* opener)
{
    return view && view->isVisible() && view->isWindow() && view->parentWidget() == opener
        && view->testAttribute(Qt::WA_DeleteOnClose) && WindowAttributes::isStacked(view);
}

// The script is armed before the click because the button runs its dialog modally inside the
// click. done() confirms the answer step was used, and unexpected confirms that no other dialog
// came up.
void TestViewWalk::pressAndAnswer(QWidget* view, const QString& button, ModalScript::Step answer)
{
    ModalScript script;
    script.then(std::move(answer));
    QPushButton* pressed = ViewProbe::button(view, button);
    QVERIFY2(pressed, qPrintable(button));
    QTest::mouseClick(pressed, Qt::LeftButton);
    QVERIFY(script.done());
    QVERIFY(script.unexpected.isEmpty());
}

// Counts ShowItemsDialog children before and after the press. Each press must add a new dialog
// instead of reusing one, and the newest is last in the list.
void TestViewWalk::chooseBackLink(QWidget* view, int row)
{
    const int before = view->findChildren<ShowItemsDialog*>().size();
    QTest::mouseClick(ViewProbe::button(view, "Appointments..."), Qt::LeftButton);
    const QList<ShowItemsDialog*> dialogs = view->findChildren<ShowItemsDialog*>();
    QCOMPARE(dialogs.size(), before + 1);
    ShowItemsDialog* dialog = dialogs.last();
    // Shown, not run: the press returns with the dialog up and modal.
    QVERIFY(dialog->isVisible());
    QCOMPARE(QApplication::activeModalWidget(), dialog);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    ViewProbe::tapRow(dialog, row);
    QVERIFY(!dialog->isVisible());
}

// Returns a step, not the text. The text is filled in while the dialog is up, and "(no rows)"
// marks a dialog with no list or an empty one, so the caller's compare fails with a readable
// value.
ModalScript::Step TestViewWalk::chooseFirstRow(QString* text)
{
    return [text](QWidget* dialog) {
        auto* list = dialog->findChild<QListWidget*>();
        *text = list && list->count() > 0 ? list->item(0)->text() : QStringLiteral("(no rows)");
        ViewProbe::tapRow(dialog, 0);
    };
}

// Each kind from 0 to 7 given to ShellFixture::addItem is paired with the view class its hit must
// open and that view's rows as "caption | value" text. Only the title, Zebra, is expected to be
// filled in. Other fields show their empty form, such as a blank date or a duration of 0.
void TestViewWalk::tappedHitOpensItsView_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("view");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("appointment") << 0 << QByteArray("DisplayAppointmentWid")
                                 << QStringList{"Name | Zebra", "Date | ", "Time | ", "Symptoms.. | Drug..",
                                                "Surgery | Investigations"};
    QTest::newRow("symptom") << 1 << QByteArray("DisplaySymptomWid")
                             << QStringList{"Description | Zebra", "Characteristics | ", "Appointments... | "};
    QTest::newRow("allergen") << 2 << QByteArray("DisplayAllergenWid")
                              << QStringList{"Name | Zebra", "Type | Drug"};
    QTest::newRow("drug") << 3 << QByteArray("DisplayDrugWid")
                          << QStringList{"Name of drug | Zebra", "Date | ", "Duration | 0", "Appointments... | "};
    QTest::newRow("investigation") << 4 << QByteArray("DisplayInvestigationwid")
                                   << QStringList{"Date/Time | ", "Type | Angiography", "Details | Zebra",
                                                  "Report | ", "Appointments... | Show report.."};
    QTest::newRow("surgery") << 5 << QByteArray("DisplaySurgeryWid")
                             << QStringList{"Date | ", "Details | Zebra", "Appointments... | "};
    QTest::newRow("family history") << 6 << QByteArray("DisplayFamilyHistoryWid")
                                    << QStringList{"Name of Disease: | Zebra", "Members: | "};
    QTest::newRow("vaccine") << 7 << QByteArray("DisplayVaccineWid")
                             << QStringList{"Name of Vaccine: | Zebra", "Validity | 0", "Date: | "};
}

// A single matching item gives exactly one hit. Clicking it must open exactly one window of the
// expected class, parented to the main window and showing the expected rows.
void TestViewWalk::tappedHitOpensItsView()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, view);
    QFETCH(QStringList, rows);

    ShellFixture::addItem(home->dataRoot(), "bob", kind, "item1.xml", "Zebra", {"zebra"});
    search("zebra");
    const QList<ItemButton*> buttons = hits();
    QCOMPARE(buttons.size(), 1);
    QTest::mouseClick(buttons.first(), Qt::LeftButton);

    const QList<QWidget*> views = ViewProbe::openWindows(view.constData());
    QCOMPARE(views.size(), 1);
    QVERIFY(opened(views.first(), window.get()));
    QCOMPARE(ViewProbe::rows(views.first()), rows);
}

void TestViewWalk::walkAlongLinks()
{
    writeLinkedItems();
    // Taken before any view opens and compared at the end of the walk.
    const auto before = ViewProbe::snapshot(home->dataRoot());

    // The upcoming-appointment panel opens an appointment by its path.
    window->appointtriggered(file("app1.xml"));
    auto* appointment = openedBy<DisplayAppointmentWid>(window.get());
    QVERIFY(opened(appointment, window.get()));
    QCOMPARE(ViewProbe::rows(appointment),
             (QStringList{"Name | Dr Who", "Date | Thu Dec 17 2026", "Time | 09:05:07", "Symptoms.. | Drug..",
                          "Surgery | Investigations"}));

    int rowCount = 0;
    QString row;
    // The symptom list must hold only the one linked symptom. Its row is the cut description
    // followed by "...".
    pressAndAnswer(appointment, "Symptoms..", [&rowCount, &row](QWidget* dialog) {
        rowCount = dialog->findChild<QListWidget*>()->count();
        chooseFirstRow(&row)(dialog);
    });
    QCOMPARE(rowCount, 1);
    QCOMPARE(row, QStringLiteral("Headache..."));
    auto* symptom = openedBy<DisplaySymptomWid>(appointment);
    QVERIFY(opened(symptom, appointment));
    QCOMPARE(ViewProbe::rows(symptom),
             (QStringList{"Description | Headache", "Characteristics | Throbbing", "Appointments... | "}));

    // The back-links list the three appointments by their doctors' names.
    QTest::mouseClick(ViewProbe::button(symptom, "Appointments..."), Qt::LeftButton);
    ShowItemsDialog* backLinks = symptom->findChildren<ShowItemsDialog*>().value(0);
    QVERIFY(backLinks);
    QListWidget* list = backLinks->findChild<QListWidget*>();
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->item(0)->text(), QStringLiteral("Dr Who"));
    QCOMPARE(list->item(1)->text(), QStringLiteral("Dr No"));
    QCOMPARE(list->item(2)->text(), QStringLiteral("Dr Strange"));
    // reject() hides the dialog without a choice. The symptom view keeps it as a child, which is
    // why chooseBackLink counts children before pressing.
    backLinks->reject();

    chooseBackLink(symptom, 1);
    auto* second = openedBy<DisplayAppointmentWid>(symptom);
    QVERIFY(opened(second, symptom));
    // Opened from a linked item: three rows and no buttons.
    QCOMPARE(ViewProbe::rows(second), (QStringList{"Name | Dr No", "Date | Sun Dec 20 2026", "Time | 14:00:00"}));
    QVERIFY(second->findChildren<QPushButton*>().isEmpty());

    // Choosing another row opens a further appointment view beside the second one instead of
    // reusing it.
    chooseBackLink(symptom, 0);
    auto* third = openedBy<DisplayAppointmentWid>(symptom);
    QVERIFY(third != second);
    QCOMPARE(ViewProbe::value(third, 0)->text(), QStringLiteral("Dr Who"));

    // Closing the last leaves the others open.
    third->close();
    second->close();
    ViewProbe::flushDeletes();
    // Only the first appointment view, opened from the main window, is left. The two opened from
    // the symptom are gone after flushDeletes because they delete themselves on close.
    QCOMPARE(ViewProbe::openWindows("DisplayAppointmentWid").size(), 1);
    QVERIFY(appointment->isVisible());
    QVERIFY(symptom->isVisible());
    QCOMPARE(ViewProbe::openWindows("DisplaySymptomWid").size(), 1);

    // Drugs and surgeries go the same way.
    // Each list names its items by their own text.
    pressAndAnswer(appointment, "Drug..", chooseFirstRow(&row));
    QCOMPARE(row, QStringLiteral("Aspirin..."));
    QCOMPARE(ViewProbe::rows(ViewProbe::openWindows("DisplayDrugWid").value(0)),
             (QStringList{"Name of drug | Aspirin", "Date | Thu Dec 17 2026", "Duration | 7", "Appointments... | "}));
    pressAndAnswer(appointment, "Surgery", chooseFirstRow(&row));
    QCOMPARE(row, QStringLiteral("Knee..."));
    QCOMPARE(ViewProbe::rows(ViewProbe::openWindows("DisplaySurgeryWid").value(0)),
             (QStringList{"Date | Fri Dec 18 2026", "Details | Knee", "Appointments... | "}));

    // Closing the first view takes every window opened from it.
    appointment->close();
    ViewProbe::flushDeletes();
    // ShowItemsDialog is checked too, because the dialogs made by the presses are children of the
    // views and go with them.
    for (const char* name : {"DisplayAppointmentWid", "DisplaySymptomWid", "DisplayDrugWid", "DisplaySurgeryWid",
                             "ShowItemsDialog"})
        QVERIFY2(ViewProbe::openWindows(name).isEmpty(), name);
    QVERIFY(window->isVisible());

    // No view writes a file.
    QCOMPARE(ViewProbe::snapshot(home->dataRoot()), before);
}

// The dialog lists the kind of the button pressed last. A rejected Investigations list opens
// nothing. A Symptoms choice opens a symptom and no investigation. A later Investigations choice
// opens an investigation whose row shows its details.
void TestViewWalk::listKindFollowsLastButton()
{
    writeLinkedItems();
    window->appointtriggered(file("app1.xml"));
    auto* appointment = openedBy<DisplayAppointmentWid>(window.get());
    QVERIFY(appointment);

    pressAndAnswer(appointment, "Investigations", ModalScript::reject());
    QVERIFY(!openedBy<DisplayInvestigationwid>(appointment));
    pressAndAnswer(appointment, "Symptoms..", ViewProbe::chooseRow(0));
    QVERIFY(openedBy<DisplaySymptomWid>(appointment));
    QVERIFY(!openedBy<DisplayInvestigationwid>(appointment));

    QString row;
    pressAndAnswer(appointment, "Investigations", chooseFirstRow(&row));
    QCOMPARE(row, QStringLiteral("Chest film..."));
    auto* investigation = openedBy<DisplayInvestigationwid>(appointment);
    QVERIFY(opened(investigation, appointment));
    // The Date/Time row joins the date and the time text with nothing between them.
    QCOMPARE(ViewProbe::rows(investigation),
             (QStringList{"Date/Time | Sat Dec 19 202610:30:00", "Type | X-Ray", "Details | Chest film", "Report | ",
                          "Appointments... | Show report.."}));
}

// app4 links nothing, so each of the four buttons must show the notice label. Rejecting it must
// leave the view's rows exactly as they were.
void TestViewWalk::emptyLinkListOpensNothing()
{
    writeLinkedItems();
    window->appointtriggered(file("app4.xml"));
    auto* appointment = openedBy<DisplayAppointmentWid>(window.get());
    QVERIFY(appointment);
    const QStringList rows = ViewProbe::rows(appointment);
    const int children = appointment->findChildren<QWidget*>().size();

    for (const char* button : {"Symptoms..", "Drug..", "Surgery", "Investigations"}) {
        pressAndAnswer(appointment, button, [](QWidget* dialog) {
            const QList<QLabel*> labels = dialog->findChildren<QLabel*>();
            QCOMPARE(labels.size(), 1);
            QCOMPARE(labels.first()->text(), QStringLiteral("<font size=\"3\">No items to show.</font>"));
            ModalScript::reject()(dialog);
        });
        QCOMPARE(ViewProbe::rows(appointment), rows);
    }
    // Only the four hidden dialogs were added; no view opened.
    const QList<ShowItemsDialog*> dialogs = appointment->findChildren<ShowItemsDialog*>();
    QCOMPARE(dialogs.size(), 4);
    for (ShowItemsDialog* dialog : dialogs)
        QVERIFY(!dialog->isVisible());
    // The widget count grows by exactly the four dialogs and their inner widgets. All four are
    // built alike, so each adds as many widgets as the first, and no view or stray widget
    // appeared.
    QCOMPARE(appointment->findChildren<QWidget*>().size(),
             children + 4 + dialogs.first()->findChildren<QWidget*>().size() * 4);
}

void TestViewWalk::reportOverInvestigationAtAnyDepth()
{
    writeLinkedItems();
    // Index entry kind 4 is the number that opens an investigation view in the tapped-hit cases,
    // so the search yields one investigation hit.
    index("chest", "inv1.xml", 4);

    // Straight from a hit.
    search("chest");
    QCOMPARE(hits().size(), 1);
    QTest::mouseClick(hits().first(), Qt::LeftButton);
    auto* fromHit = openedBy<DisplayInvestigationwid>(window.get());
    QVERIFY(opened(fromHit, window.get()));
    QTest::mouseClick(ViewProbe::button(fromHit, "Show report.."), Qt::LeftButton);
    auto* report = openedBy<DisplayReportsDialog>(fromHit);
    QVERIFY(opened(report, fromHit));
    QLabel* picture = report->findChild<QLabel*>();
    QVERIFY(QTest::qWaitForWindowExposed(report));
    const QImage shown = picture->grab().toImage();
    // The 320 by 240 picture is shown at 640 by 480. The centre pixel is tested with loose bounds,
    // because JPEG encoding shifts the exact colour.
    QCOMPARE(shown.size(), QSize(640, 480));
    QVERIFY(qBlue(shown.pixel(320, 240)) > 200 && qRed(shown.pixel(320, 240)) < 50);
    report->close();
    ViewProbe::flushDeletes();
    QVERIFY(!openedBy<DisplayReportsDialog>(fromHit));
    QVERIFY(fromHit->isVisible());

    // Appointment, investigation, back to the appointment, and on again.
    window->appointtriggered(file("app1.xml"));
    auto* appointment = openedBy<DisplayAppointmentWid>(window.get());
    pressAndAnswer(appointment, "Investigations", ViewProbe::chooseRow(0));
    auto* investigation = openedBy<DisplayInvestigationwid>(appointment);
    QVERIFY(opened(investigation, appointment));
    // Going back to the appointment from the investigation opens a new appointment view under the
    // investigation. The investigation stays usable and still opens its report.
    chooseBackLink(investigation, 0);
    QVERIFY(opened(openedBy<DisplayAppointmentWid>(investigation), investigation));
    QTest::mouseClick(ViewProbe::button(investigation, "Show report.."), Qt::LeftButton);
    QVERIFY(opened(openedBy<DisplayReportsDialog>(investigation), investigation));
    // A second press opens a second report window instead of raising the first, so two are open.
    QTest::mouseClick(ViewProbe::button(investigation, "Show report.."), Qt::LeftButton);
    QCOMPARE(ViewProbe::openWindows("DisplayReportsDialog").size(), 2);
}

void TestViewWalk::missingLinkedFilesOpenEmptyViews()
{
    Appointment app1;
    app1.setName("Dr Who");
    // Both links point at files that were never written.
    app1.addSymptom(SymptomLink{file("gone.xml"), QDate(2026, 12, 16), 5});
    app1.addInvestigation(InvestigationLink{file("gone2.xml")});
    XAppointment(&app1, file("app1.xml")).write();
    const auto before = ViewProbe::snapshot(home->dataRoot());

    window->appointtriggered(file("app1.xml"));
    auto* appointment = openedBy<DisplayAppointmentWid>(window.get());
    pressAndAnswer(appointment, "Symptoms..", [](QWidget* dialog) {
        // The missing symptom file gives the row for an empty description, "...".
        QCOMPARE(dialog->findChild<QListWidget*>()->item(0)->text(), QStringLiteral("..."));
        ViewProbe::tapRow(dialog, 0);
    });
    auto* symptom = openedBy<DisplaySymptomWid>(appointment);
    QVERIFY(opened(symptom, appointment));
    QCOMPARE(ViewProbe::rows(symptom), (QStringList{"Description | ", "Characteristics | ", "Appointments... | "}));
    // No back-links were read: the list is empty.
    QTest::mouseClick(ViewProbe::button(symptom, "Appointments..."), Qt::LeftButton);
    ShowItemsDialog* dialog = symptom->findChild<ShowItemsDialog*>();
    QCOMPARE(dialog->findChildren<QLabel*>().size(), 1);
    dialog->reject();

    pressAndAnswer(appointment, "Investigations", ViewProbe::chooseRow(0));
    auto* investigation = openedBy<DisplayInvestigationwid>(appointment);
    QCOMPARE(ViewProbe::rows(investigation), (QStringList{"Date/Time | ", "Type | Angiography", "Details | ",
                                                          "Report | ", "Appointments... | Show report.."}));
    // No report path: a notice says so, and no picture window opens.
    {
        ModalScript script;
        script.then(ModalScript::press(QMessageBox::Ok));
        QTest::mouseClick(ViewProbe::button(investigation, "Show report.."), Qt::LeftButton);
        QCOMPARE(script.seen, QStringList{"QMessageBox | My Dovid | This investigation has no report picture."});
        ViewProbe::flushDeletes();
        QVERIFY(!openedBy<DisplayReportsDialog>(investigation));
    }

    // A back-link to an appointment that is gone: an empty row, an empty view.
    Symptom orphan;
    orphan.setDescription("Cough");
    orphan.addLink(file("app9.xml"));
    XSymptom(&orphan, file("sym2.xml")).write();
    window->displayItemDetails(file("sym2.xml"), ItemButton::SymptomItem);
    auto* cough = openedBy<DisplaySymptomWid>(window.get());
    QVERIFY(cough);
    QTest::mouseClick(ViewProbe::button(cough, "Appointments..."), Qt::LeftButton);
    ShowItemsDialog* links = cough->findChild<ShowItemsDialog*>();
    QCOMPARE(links->findChild<QListWidget*>()->item(0)->text(), QString());
    QVERIFY(QTest::qWaitForWindowExposed(links));
    ViewProbe::tapRow(links, 0);
    auto* empty = openedBy<DisplayAppointmentWid>(cough);
    QVERIFY(opened(empty, cough));
    QCOMPARE(ViewProbe::rows(empty), (QStringList{"Name | ", "Date | ", "Time | "}));

    // sym2.xml was written after the snapshot, so it is removed before the compare. Everything
    // else in the walk must have added nothing.
    QFile::remove(file("sym2.xml"));
    QCOMPARE(ViewProbe::snapshot(home->dataRoot()), before);
}

// Builds every pairing of the eight kinds with the five contents, which makes forty rows. exists
// is false only for "missing", which writes no file, while "empty" writes a zero-length file.
void TestViewWalk::damagedViewFiles_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("rows");

    // What every kind shows for a record that no file filled.
    const QList<QPair<const char*, QStringList>> kinds{
        {"appointment", {"Name | ", "Date | ", "Time | ", "Symptoms.. | Drug..", "Surgery | Investigations"}},
        {"symptom", {"Description | ", "Characteristics | ", "Appointments... | "}},
        {"allergen", {"Name | ", "Type | Drug"}},
        {"drug", {"Name of drug | ", "Date | ", "Duration | 0", "Appointments... | "}},
        {"investigation",
         {"Date/Time | ", "Type | Angiography", "Details | ", "Report | ", "Appointments... | Show report.."}},
        {"surgery", {"Date | ", "Details | ", "Appointments... | "}},
        {"family history", {"Name of Disease: | ", "Members: | "}},
        {"vaccine", {"Name of Vaccine: | ", "Validity | 0", "Date: | "}}};
    // A drug file cut off in its name: the document never closes.
    const QByteArray cut = "<drug>\n <date>Thu Dec 17 2026</date>\n <name>Aspi";
    const QList<QPair<const char*, QByteArray>> contents{{"missing", QByteArray()},
                                                         {"empty", QByteArray("")},
                                                         {"cut off", cut},
                                                         {"not xml", QByteArray("name=Aspirin\n\x01\x02")},
                                                         {"binary", QByteArray("\x00\xff\xfe\x00", 4)}};
    for (int kind = 0; kind < kinds.size(); ++kind) {
        for (const auto& content : contents)
            QTest::addRow("%s, %s", kinds.at(kind).first, content.first)
                << kind << (qstrcmp(content.first, "missing") != 0) << content.second << kinds.at(kind).second;
    }
}

// Finds the view as the last visible direct child whose class name starts with Display. It must
// show its kind's empty rows, and closing it must leave the data root as it was.
void TestViewWalk::damagedViewFiles()
{
    QFETCH(int, kind);
    QFETCH(bool, exists);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, rows);

    const QString path = file("item.xml");
    if (exists)
        QVERIFY(TestFiles::write(path, content));
    QCOMPARE(QFile::exists(path), exists);
    const auto before = ViewProbe::snapshot(home->dataRoot());

    window->displayItemDetails(path, ItemButton::ItemType(kind));
    const QList<QWidget*> views = window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    QWidget* view = nullptr;
    for (QWidget* candidate : views) {
        if (QByteArray(candidate->metaObject()->className()).startsWith("Display") && candidate->isVisible())
            view = candidate;
    }
    QVERIFY(opened(view, window.get()));
    QCOMPARE(ViewProbe::rows(view), rows);
    view->close();
    ViewProbe::flushDeletes();
    QCOMPARE(ViewProbe::snapshot(home->dataRoot()), before);
}

// Types 8 and -1 fall outside the 0 to 7 used elsewhere in this file. The child count is taken
// after flushDeletes, so anything created and then deleted late does not skew the compare.
void TestViewWalk::otherTypeOpensNothing()
{
    ShellFixture::addItem(home->dataRoot(), "bob", 3, "dru1.xml", "Aspirin", {"aspirin"});
    const int children = window->findChildren<QObject*>().size();
    window->displayItemDetails(file("dru1.xml"), ItemButton::ItemType(8));
    window->displayItemDetails(file("dru1.xml"), ItemButton::ItemType(-1));
    ViewProbe::flushDeletes();
    QCOMPARE(window->findChildren<QObject*>().size(), children);
}

void TestViewWalk::openAndCloseLeavesNothing_data()
{
    QTest::addColumn<int>("kind");
    for (int kind = 0; kind < 8; ++kind)
        QTest::addRow("kind %d", kind) << kind;
}

void TestViewWalk::openAndCloseLeavesNothing()
{
    QFETCH(int, kind);
    ShellFixture::addItem(home->dataRoot(), "bob", kind, "item1.xml", "Zebra", {"zebra"});

    LiveObjects live;
    // Without object reporting there is nothing to count, so the test is skipped instead of
    // passed.
    if (!live.isValid())
        QSKIP("this Qt build does not report its objects");
    // Opens the item, then counts the visible top-level direct children. Any number other than one
    // returns false, which fails the caller's QVERIFY. The view is closed and its deferred
    // deletion run before the next round.
    const auto openAndClose = [&] {
        window->displayItemDetails(file("item1.xml"), ItemButton::ItemType(kind));
        QList<QWidget*> views;
        for (QWidget* child : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (child->isVisible() && child->isWindow())
                views.append(child);
        }
        if (views.size() != 1)
            return false;
        views.first()->close();
        ViewProbe::flushDeletes();
        return true;
    };
    // The first rounds may fill caches of Qt's own.
    for (int i = 0; i < 3; ++i)
        QVERIFY(openAndClose());
    // Baselines taken after the warm-up rounds: all live QObjects as counted by LiveObjects, and
    // the window's descendants.
    const qint64 objects = live.count();
    const int children = window->findChildren<QObject*>().size();
    // A view or record kept per round would add at least one object per
    // round; Qt creates and frees objects of its own now and then (more so
    // on a busy machine), so a handful either way is no leak.
    const int rounds = 1000;
    const qint64 slack = 50;
    for (int i = 0; i < rounds; ++i)
        QVERIFY(openAndClose());
    // With 1000 rounds, a leak of even one object per round would grow the count by at least 1000,
    // far past the slack of 50.
    const qint64 grown = live.count() - objects;
    QVERIFY2(grown < slack, qPrintable(QString("%1 more objects after %2 rounds").arg(grown).arg(rounds)));
    const qint64 more = window->findChildren<QObject*>().size() - children;
    QVERIFY2(more < slack, qPrintable(QString("%1 more children after %2 rounds").arg(more).arg(rounds)));
}

QTEST_MAIN(TestViewWalk)
#include "tst_viewwalk.moc"
