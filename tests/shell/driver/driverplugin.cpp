// Loaded into the real program by Qt's generic-plugin mechanism
// (QT_QPA_GENERIC_PLUGINS=dovid-driver), this plays the user of the
// end-to-end test: it picks the user from the start-up list, types a search,
// and writes the window title and the shown hits to a report file. With
// DOVID_DRIVER_NEWNAME set it then goes on: it renames the first hit through
// its edit window (logging in with DOVID_DRIVER_PASSWORD), searches for the
// old and the new name, deletes the hit and searches again, reporting what
// it sees after each step. Asked to add a drug first (DOVID_DRIVER_ADD_DRUG),
// it adds it through the add hub, searches it, taps the hit and reports the
// view that opens. With DOVID_DRIVER_SCENARIO=link-and-filter it links the
// first drug hit to a new disease (DOVID_DRIVER_DISEASE), searches again, and
// restricts the search to symptoms with the filter dialog, reporting the hits
// after each. DOVID_DRIVER_SCRIPT picks another session after the user is
// chosen: "add-appointment" adds a symptom and an appointment for tomorrow
// linking it through "Add Details"; "panel" reports the start-up panel of
// coming appointments; "panel-open" then taps the first appointment, opens
// its symptoms and reports the view of the first. Asked to photograph an
// investigation (DOVID_DRIVER_PHOTOGRAPH, its details), it adds one through
// the hub and opens the camera window; the test presses the camera key once
// the progress file (DOVID_DRIVER_PROGRESS) says that the viewfinder runs; the
// driver saves once the window has gone, searches, opens the hit's view and
// its report window, and reports the picture it shows. A user chosen from
// the list is asked for their password, DOVID_DRIVER_PASSWORD, so every road
// gives it and takes the notice before it goes on; the password gate then
// asks nothing more. DOVID_DRIVER_SCRIPT=switch-user reports the panel, then
// switches to DOVID_DRIVER_OTHER with DOVID_DRIVER_OTHER_PASSWORD, reports what
// was asked and the notice, the title and the panel after it, searches and
// opens the first hit's view.
// DOVID_DRIVER_SCRIPT=edit-during-appointment opens the edit window of the
// first hit for DOVID_DRIVER_QUERY, a symptom, and leaves it open while it
// adds an appointment that links the symptom through "Add Details"; then it
// types new characteristics into the edit window and saves it.
// DOVID_DRIVER_SCRIPT=edit-over-keys opens the edit window of the first hit
// for DOVID_DRIVER_QUERY, an investigation, in the screen's top right corner
// and says so, with the window's id, in the progress file; once the test has
// written "capture" into the go-ahead file DOVID_DRIVER_GO it opens its camera
// window; the test clicks the Launch key of the Phone keys window; once the
// picture is taken and the test has written "save", the driver saves the edit
// window.
// A dialog that no step of the road expects (one that the steps look at a
// hundred times without answering it), and a log-in notice that refuses the
// password, end the run at once with status 5 and the dialog's class, title
// and texts in the report. The driver keeps no time limit: each state it
// reaches goes into the progress file as "state: N", which the test reports
// when its own limit ends the run.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QGenericPlugin>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

namespace {

bool isA(const QObject* object, const char* className)
{
    return object && qstrcmp(object->metaObject()->className(), className) == 0;
}

// One line per hit of a hit list: its non-empty label texts.
QStringList labelledHits(QWidget* list, const QString& prefix)
{
    QStringList lines;
    for (int i = 0; i < list->layout()->count(); ++i) {
        QWidget* button = list->layout()->itemAt(i)->widget();
        QStringList texts;
        for (QLabel* label : button->findChildren<QLabel*>()) {
            if (!label->text().isEmpty())
                texts.append(label->text());
        }
        lines.append(prefix + texts.join(QStringLiteral(" | ")));
    }
    return lines;
}

QWidget* searchBar(QWidget* window)
{
    for (QWidget* child : window->findChildren<QWidget*>()) {
        if (isA(child, "SearchWidget"))
            return child;
    }
    return nullptr;
}

QPushButton* buttonIn(QWidget* widget, const QString& text)
{
    for (QPushButton* button : widget->findChildren<QPushButton*>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// A tap that opens a modal dialog must not block the step that makes it, or
// the steps inside that dialog would never come.
void tapLater(QAbstractButton* button)
{
    QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
}

// Steps through the session on a timer, since the start-up dialogs run
// inside the main window's constructor, before the program's own loop.
class Driver : public QObject {
public:
    Driver()
        : user(qEnvironmentVariable("DOVID_DRIVER_USER")), query(qEnvironmentVariable("DOVID_DRIVER_QUERY")),
          reportPath(qEnvironmentVariable("DOVID_DRIVER_REPORT")), shotPath(qEnvironmentVariable("DOVID_DRIVER_SHOT")),
          newName(qEnvironmentVariable("DOVID_DRIVER_NEWNAME")), password(qEnvironmentVariable("DOVID_DRIVER_PASSWORD")),
          drugName(qEnvironmentVariable("DOVID_DRIVER_ADD_DRUG")),
          drugDays(qEnvironmentVariable("DOVID_DRIVER_ADD_DAYS").toInt()),
          scenario(qEnvironmentVariable("DOVID_DRIVER_SCENARIO")), disease(qEnvironmentVariable("DOVID_DRIVER_DISEASE")),
          script(qEnvironmentVariable("DOVID_DRIVER_SCRIPT")),
          photoDetails(qEnvironmentVariable("DOVID_DRIVER_PHOTOGRAPH")),
          progressPath(qEnvironmentVariable("DOVID_DRIVER_PROGRESS")),
          otherUser(qEnvironmentVariable("DOVID_DRIVER_OTHER")),
          otherPassword(qEnvironmentVariable("DOVID_DRIVER_OTHER_PASSWORD"))
    {
        connect(&timer, &QTimer::timeout, this, &Driver::step);
        timer.start(50);
    }

private:
    void step()
    {
        // No time limit of its own: a busy machine may take any time for a
        // step. The test sets the one limit, and the state reached is in the
        // progress file when the test gives up.
        if (state != tracedState) {
            tracedState = state;
            progress(QStringLiteral("state: %1").arg(state));
        }
        if (const QString dialog = unansweredDialog(); !dialog.isEmpty()) {
            finish(QStringLiteral("unexpected dialog in state %1: %2").arg(state).arg(dialog), 5);
            return;
        }
        switch (state) {
        case 0:
            chooseUser();
            break;
        case 1:
            typeSearch();
            break;
        case 2:
            readHits();
            break;
        case AddOpenHub:
            openHub();
            break;
        case AddLogin:
            logIn();
            break;
        case AddNotice:
            takeNotice();
            break;
        case AddTapTile:
            tapDrugTile();
            break;
        case AddFillForm:
            fillDrugForm();
            break;
        case AddWaitSaved:
            closeHub();
            break;
        case OpenReadView:
            readView();
            break;
        case LinkFirstDrug:
            linkFirstDrug();
            break;
        case LinkFirstDrug + 1:
            pressNew();
            break;
        case LinkFirstDrug + 2:
            typeDisease();
            break;
        case LinkFirstDrug + 3:
            pressChoose();
            break;
        case LinkFirstDrug + 4:
            searchAgain();
            break;
        case LinkFirstDrug + 5:
            readLinkedAndFilter();
            break;
        case LinkFirstDrug + 6:
            tickSymptomsOnly();
            break;
        case LinkFirstDrug + 7:
            readFiltered();
            break;
        case PhotoFillForm:
            fillInvestigationForm();
            break;
        case PhotoAwaitViewfinder:
            awaitViewfinder();
            break;
        case PhotoSave:
            saveAfterPicture();
            break;
        case PhotoReadReport:
            readReport();
            break;
        case StartLogin:
        case StartLogin + 1:
            logInAtStart();
            break;
        case SwitchUser:
        case SwitchUser + 1:
        case SwitchUser + 2:
        case SwitchUser + 3:
        case SwitchUser + 4:
            switchUser();
            break;
        case SwitchReadHits:
            if (QWidget* shown = shownWidget(); shown && !QApplication::activeModalWidget())
                tapHit(shown, hitLines + shownLines(shown));
            break;
        default:
            if (state >= EditOverKeys)
                editOverKeys();
            else if (state >= EditDuringAppointment)
                editDuringAppointment();
            else if (state >= AddAppointment && state < Panel)
                addAppointment();
            else if (state == Panel)
                readPanel();
            else if (state > Panel)
                openFromPanel();
            else
                editAndDelete();
            break;
        }
    }

    // A modal dialog that the road's steps have looked at many times without
    // answering it, described; empty while there is none. Every step answers
    // the dialog it waits for at its first look, so one that stays is one that
    // no step expects: a failure notice, a question, a password asked again.
    // The road ends at once with it rather than at the test's limit. Looks
    // are counted, not time: a busy machine that gives the program no time
    // for a while gives it no looks either.
    QString unansweredDialog()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) {
            waitingOn = nullptr;
            return {};
        }
        if (modal != waitingOn || state != waitingState) {
            waitingOn = modal;
            waitingState = state;
            looksAtDialog = 0;
            return {};
        }
        if (++looksAtDialog < 100)
            return {};
        return describe(modal);
    }

    // Class, window title and the texts the dialog shows.
    static QString describe(QWidget* dialog)
    {
        QStringList parts{QString::fromLatin1(dialog->metaObject()->className()), dialog->windowTitle()};
        if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
            parts.append(box->text());
        } else {
            for (QLabel* label : dialog->findChildren<QLabel*>()) {
                if (label->isVisible() && !label->text().isEmpty())
                    parts.append(label->text());
            }
        }
        return parts.join(QStringLiteral(" | "));
    }

    // A log-in notice that says the password was refused ends the road with
    // the notice, since every step after it waits for a window that a
    // refused log-in never opens.
    bool refused(QWidget* notice)
    {
        auto* text = notice->findChild<QLabel*>();
        if (text && text->text() == QLatin1String("You have been successfully logged in"))
            return false;
        finish(QStringLiteral("log-in refused in state %1: %2").arg(state).arg(describe(notice)), 5);
        return true;
    }

    // The first state of each script after the user is chosen.
    enum { AddAppointment = 70, Panel = 90, EditDuringAppointment = 170, EditOverKeys = 190 };

    int afterUser() const
    {
        if (script == QLatin1String("add-appointment"))
            return AddAppointment;
        if (script == QLatin1String("panel") || script == QLatin1String("panel-open"))
            return Panel;
        if (script == QLatin1String("edit-during-appointment"))
            return EditDuringAppointment;
        if (script == QLatin1String("edit-over-keys"))
            return EditOverKeys;
        if (script == QLatin1String("switch-user"))
            return SwitchUser;
        return 1;
    }

    // The hub's tiles in its order: appointment, symptom, ...
    static QList<QPushButton*> tiles(QWidget* hub)
    {
        QList<QPushButton*> found;
        for (QPushButton* button : hub->findChildren<QPushButton*>()) {
            if (isA(button, "AddItemButton"))
                found.append(button);
        }
        return found;
    }

    // Add Details, the password, a symptom, then an appointment for tomorrow
    // that links it; one step per state, each waiting for its window.
    void addAppointment()
    {
        QWidget* modal = QApplication::activeModalWidget();
        QWidget* window = mainWindow();
        switch (state) {
        case AddAppointment: {
            if (!window || modal)
                return;
            for (QAction* action : window->findChild<QMenuBar*>()->actions()) {
                if (action->text() == QLatin1String("Add Details")) {
                    state = AddAppointment + 1;
                    QTimer::singleShot(0, action, &QAction::trigger);
                    return;
                }
            }
            finish(QStringLiteral("no Add Details"), 7);
            return;
        }
        case AddAppointment + 1:
            // Logged in with the start-up password, the gate asks nothing.
            if (!modal && visibleWindow("AddItemWidget")) {
                state = AddAppointment + 3;
                return;
            }
            if (!isA(modal, "PassDialog") || !modal->isVisible())
                return;
            modal->findChild<QLineEdit*>()->setText(password);
            state = AddAppointment + 2;
            tapLater(modal->findChild<QPushButton*>());
            return;
        case AddAppointment + 2:
            if (!isA(modal, "PassDialogInfo") || !modal->isVisible() || refused(modal))
                return;
            state = AddAppointment + 3;
            tapLater(modal->findChild<QPushButton*>());
            return;
        case AddAppointment + 3: {
            QWidget* hub = modal ? nullptr : visibleWindow("AddItemWidget");
            if (!hub || tiles(hub).size() != 8)
                return;
            state = AddAppointment + 4;
            tapLater(tiles(hub).at(1));
            return;
        }
        case AddAppointment + 4: {
            QWidget* form = visibleWindow("AddSymptomWid");
            if (!form)
                return;
            QTest::keyClicks(form->findChild<QLineEdit*>(), QStringLiteral("throbbing"));
            QTest::keyClicks(form->findChild<QTextEdit*>(), QStringLiteral("Headache"));
            state = AddAppointment + 5;
            tapLater(buttonIn(form, QStringLiteral("SAVE")));
            return;
        }
        case AddAppointment + 5: {
            QWidget* hub = visibleWindow("AddItemWidget");
            if (modal || !hub || visibleWindow("AddSymptomWid"))
                return;
            state = AddAppointment + 6;
            tapLater(tiles(hub).at(0));
            return;
        }
        case AddAppointment + 6: {
            QWidget* form = visibleWindow("AddAppointmentWid");
            if (!form)
                return;
            QLineEdit* name = nullptr;
            for (QLineEdit* line : form->findChildren<QLineEdit*>()) {
                if (!qobject_cast<QAbstractSpinBox*>(line->parent()))
                    name = line;
            }
            QTest::keyClicks(name, QStringLiteral("Grace Hopper"));
            form->findChild<QDateTimeEdit*>()->setDate(QDate::currentDate().addDays(1));
            state = AddAppointment + 7;
            tapLater(buttonIn(form, QStringLiteral("Add Link")));
            return;
        }
        case AddAppointment + 7: {
            if (!isA(modal, "SearchDialog") || !modal->isVisible())
                return;
            auto* list = modal->findChild<QListWidget*>();
            QListWidgetItem* row = nullptr;
            for (int i = 0; i < list->count() && !row; ++i) {
                if (list->item(i)->text().startsWith(QLatin1String("Headache")))
                    row = list->item(i);
            }
            if (!row) {
                finish(QStringLiteral("symptom not offered"), 6);
                return;
            }
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row).center());
            modal->findChild<QSpinBox*>()->setValue(3);
            state = AddAppointment + 8;
            tapLater(buttonIn(modal, QStringLiteral("Add Link to selected item")));
            return;
        }
        case AddAppointment + 8: {
            QWidget* form = visibleWindow("AddAppointmentWid");
            if (modal || !form)
                return;
            state = AddAppointment + 9;
            tapLater(buttonIn(form, QStringLiteral("Add")));
            return;
        }
        case AddAppointment + 9: {
            if (modal || visibleWindow("AddAppointmentWid"))
                return;
            finish(QStringLiteral("saved"), 0);
            if (QWidget* hub = visibleWindow("AddItemWidget"))
                hub->close();
            if (window)
                window->close();
            return;
        }
        default:
            return;
        }
    }

    // Searches for DOVID_DRIVER_QUERY in state `first`, then chooses "Edit"
    // from the first hit's menu in the state after it; the state after that
    // waits for the edit window.
    void editFirstHit(int first)
    {
        if (state == first) {
            if (!mainWindow() || QApplication::activeModalWidget())
                return;
            searchFor(query);
            state = first + 1;
        } else if (QWidget* hit = firstHit()) {
            chooseFromMenu(hit, QStringLiteral("Edit"));
            state = first + 2;
        }
    }

    // The edit window of the first hit stays open while an appointment that
    // links the item is added; then the edit is saved. One step per state.
    void editDuringAppointment()
    {
        QWidget* modal = QApplication::activeModalWidget();
        QWidget* window = mainWindow();
        switch (state) {
        case EditDuringAppointment:
        case EditDuringAppointment + 1:
            editFirstHit(EditDuringAppointment);
            return;
        case EditDuringAppointment + 2:
            // Logged in at the start, so the edit window may come without the
            // gate's prompt.
            if (!modal && (visibleWindow("EditSymptomWid") || editWindow())) {
                state = EditDuringAppointment + 4;
                return;
            }
            if (!isA(modal, "PassDialog") || !modal->isVisible())
                return;
            QTest::keyClicks(modal->findChild<QLineEdit*>(), password);
            state = EditDuringAppointment + 3;
            tapLater(modal->findChild<QPushButton*>());
            return;
        case EditDuringAppointment + 3:
            if (!isA(modal, "PassDialogInfo") || !modal->isVisible() || refused(modal))
                return;
            state = EditDuringAppointment + 4;
            tapLater(modal->findChild<QPushButton*>());
            return;
        case EditDuringAppointment + 4: {
            editing = modal ? nullptr : visibleWindow("EditSymptomWid");
            if (!editing)
                editing = modal ? nullptr : editWindow();
            if (!editing)
                return;
            for (QAction* action : window->findChild<QMenuBar*>()->actions()) {
                if (action->text() == QLatin1String("Add Details")) {
                    state = EditDuringAppointment + 5;
                    QTimer::singleShot(0, action, &QAction::trigger);
                    return;
                }
            }
            finish(QStringLiteral("no Add Details"), 7);
            return;
        }
        case EditDuringAppointment + 5: {
            // Logged in for the edit, so the hub opens without the gate.
            QWidget* hub = modal ? nullptr : visibleWindow("AddItemWidget");
            if (!hub || tiles(hub).size() != 8)
                return;
            state = EditDuringAppointment + 6;
            tapLater(tiles(hub).at(0));
            return;
        }
        case EditDuringAppointment + 6: {
            QWidget* form = visibleWindow("AddAppointmentWid");
            if (!form)
                return;
            for (QLineEdit* line : form->findChildren<QLineEdit*>()) {
                if (!qobject_cast<QAbstractSpinBox*>(line->parent()))
                    QTest::keyClicks(line, QStringLiteral("Grace Hopper"));
            }
            state = EditDuringAppointment + 7;
            tapLater(buttonIn(form, QStringLiteral("Add Link")));
            return;
        }
        case EditDuringAppointment + 7: {
            if (!isA(modal, "SearchDialog") || !modal->isVisible())
                return;
            auto* list = modal->findChild<QListWidget*>();
            if (!list || list->count() == 0) {
                finish(QStringLiteral("symptom not offered"), 6);
                return;
            }
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
            state = EditDuringAppointment + 8;
            tapLater(buttonIn(modal, QStringLiteral("Add Link to selected item")));
            return;
        }
        case EditDuringAppointment + 8: {
            QWidget* form = visibleWindow("AddAppointmentWid");
            if (modal || !form)
                return;
            state = EditDuringAppointment + 9;
            tapLater(buttonIn(form, QStringLiteral("Add")));
            return;
        }
        case EditDuringAppointment + 9: {
            if (modal || visibleWindow("AddAppointmentWid"))
                return;
            if (QWidget* hub = visibleWindow("AddItemWidget"))
                hub->close();
            if (!editing) {
                finish(QStringLiteral("the edit window went"), 6);
                return;
            }
            auto* characteristics = editing->findChild<QLineEdit*>();
            characteristics->selectAll();
            QTest::keyClicks(characteristics, QStringLiteral("dull ache"));
            state = EditDuringAppointment + 10;
            tapLater(buttonIn(editing, QStringLiteral("SAVE")));
            return;
        }
        case EditDuringAppointment + 10:
            if (modal || editing)
                return;
            finish(QStringLiteral("saved"), 0);
            if (window)
                window->close();
            return;
        default:
            return;
        }
    }

    void readPanel()
    {
        QWidget* window = mainWindow();
        auto* area = window && !QApplication::activeModalWidget() ? window->findChild<QScrollArea*>() : nullptr;
        QWidget* shown = area ? area->widget() : nullptr;
        if (!shown)
            return;
        QStringList lines;
        for (int i = 0; shown->layout() && i < shown->layout()->count(); ++i) {
            QWidget* widget = shown->layout()->itemAt(i)->widget();
            if (auto* label = qobject_cast<QLabel*>(widget)) {
                lines.append(QStringLiteral("label: ") + label->text());
            } else if (isA(widget, "AppointmentButton")) {
                QStringList texts;
                for (QLabel* label : widget->findChildren<QLabel*>())
                    texts.append(label->text());
                lines.append(QStringLiteral("appointment: ") + texts.join(QStringLiteral(" | ")));
            }
        }
        if (script == QLatin1String("panel-open")) {
            hitLines = lines;
            state = Panel + 1;
            return;
        }
        finish(lines.join(QLatin1Char('\n')), 0);
        window->close();
    }

    // From the panel: the first appointment's view, its symptoms, then the
    // first of them, whose view is reported.
    void openFromPanel()
    {
        QWidget* modal = QApplication::activeModalWidget();
        switch (state) {
        case Panel + 1: {
            QWidget* window = mainWindow();
            auto* area = window ? window->findChild<QScrollArea*>() : nullptr;
            QWidget* shown = area ? area->widget() : nullptr;
            for (int i = 0; shown && shown->layout() && i < shown->layout()->count(); ++i) {
                auto* button = qobject_cast<QAbstractButton*>(shown->layout()->itemAt(i)->widget());
                if (isA(button, "AppointmentButton")) {
                    state = Panel + 2;
                    QTest::mouseClick(button, Qt::LeftButton);
                    return;
                }
            }
            finish(QStringLiteral("no appointment in the panel"), 6);
            return;
        }
        case Panel + 2: {
            QWidget* view = visibleWindow("DisplayAppointmentWid");
            QPushButton* symptoms = view ? buttonIn(view, QStringLiteral("Symptoms..")) : nullptr;
            if (!symptoms)
                return;
            state = Panel + 3;
            tapLater(symptoms);
            return;
        }
        case Panel + 3: {
            if (!isA(modal, "ShowItemsDialog") || !modal->isVisible())
                return;
            auto* list = modal->findChild<QListWidget*>();
            if (!list || list->count() == 0) {
                finish(QStringLiteral("no symptom listed"), 6);
                return;
            }
            hitLines.append(QStringLiteral("listed: ") + list->item(0)->text());
            viewClass = "DisplaySymptomWid";
            state = OpenReadView;
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
            return;
        }
        default:
            return;
        }
    }

    void chooseUser()
    {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!isA(dialog, "UserListDialog") || !dialog->isVisible())
            return;
        auto* list = dialog->findChild<QListWidget*>();
        const QList<QListWidgetItem*> items = list->findItems(user, Qt::MatchExactly);
        if (items.isEmpty()) {
            finish(QStringLiteral("user not listed"), 8);
            return;
        }
        afterLogin = drugName.isEmpty() && photoDetails.isEmpty() ? afterUser() : int(AddOpenHub);
        state = StartLogin;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.first()).center());
    }

    // The chosen user's password, then the notice; the road goes on after.
    void logInAtStart()
    {
        QWidget* dialog = QApplication::activeModalWidget();
        if (state == StartLogin) {
            if (!isA(dialog, "PassDialog") || !dialog->isVisible())
                return;
            QTest::keyClicks(dialog->findChild<QLineEdit*>(), password);
            state = StartLogin + 1;
            tapLater(dialog->findChild<QPushButton*>());
            return;
        }
        if (!isA(dialog, "PassDialogInfo") || !dialog->isVisible() || refused(dialog))
            return;
        state = afterLogin;
        tapLater(dialog->findChild<QPushButton*>());
    }

    // The coming appointments of the panel on show, "title | date" each, or
    // one line saying that the panel is not shown.
    QStringList panelAppointments() const
    {
        QStringList lines;
        QWidget* shown = shownWidget();
        if (!isA(shown, "AppointmentList"))
            return {QStringLiteral("panel: not shown")};
        for (QAbstractButton* button : shown->findChildren<QAbstractButton*>()) {
            QStringList texts;
            for (QLabel* label : button->findChildren<QLabel*>())
                texts.append(label->text());
            lines.append(QStringLiteral("panel: ") + texts.join(QStringLiteral(" | ")));
        }
        return lines;
    }

    // From one user to another through "Switch User", one step per state.
    void switchUser()
    {
        QWidget* modal = QApplication::activeModalWidget();
        QWidget* window = mainWindow();
        switch (state) {
        case SwitchUser: {
            if (!window || modal)
                return;
            report << panelAppointments();
            for (QAction* action : window->findChild<QMenuBar*>()->actions()) {
                if (action->text() == QLatin1String("Switch User")) {
                    state = SwitchUser + 1;
                    QTimer::singleShot(0, action, &QAction::trigger);
                    return;
                }
            }
            finish(QStringLiteral("no Switch User"), 7);
            return;
        }
        case SwitchUser + 1: {
            if (!isA(modal, "UserListDialog") || !modal->isVisible())
                return;
            auto* list = modal->findChild<QListWidget*>();
            const QList<QListWidgetItem*> items = list->findItems(otherUser, Qt::MatchExactly);
            if (items.isEmpty()) {
                finish(QStringLiteral("other user not listed"), 8);
                return;
            }
            state = SwitchUser + 2;
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.first()).center());
            return;
        }
        case SwitchUser + 2:
            if (isA(modal, "UserListDialog"))
                return;
            // No dialog right after the list: none was asked.
            if (!modal) {
                report << QStringLiteral("asked: nothing");
                state = SwitchUser + 4;
                return;
            }
            if (!modal->isVisible())
                return;
            report << QStringLiteral("asked: %1 | %2")
                          .arg(QString::fromLatin1(modal->metaObject()->className()), modal->windowTitle());
            if (isA(modal, "PassDialog")) {
                QTest::keyClicks(modal->findChild<QLineEdit*>(), otherPassword);
                state = SwitchUser + 3;
                tapLater(modal->findChild<QPushButton*>());
            }
            return;
        case SwitchUser + 3:
            if (!isA(modal, "PassDialogInfo") || !modal->isVisible())
                return;
            report << QStringLiteral("notice: ") + modal->findChild<QLabel*>()->text();
            state = SwitchUser + 4;
            tapLater(modal->findChild<QPushButton*>());
            return;
        case SwitchUser + 4:
            if (!window || modal)
                return;
            report << QStringLiteral("title: ") + window->windowTitle() << panelAppointments();
            // Then the search, its hits and the first hit's view.
            hitLines = report;
            searchFor(query);
            state = SwitchUser + 5;
            return;
        default:
            return;
        }
    }

    QWidget* mainWindow() const
    {
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget* window : windows) {
            if (isA(window, "MainWidget") && window->isVisible())
                return window;
        }
        return nullptr;
    }

    void typeSearch()
    {
        QWidget* window = mainWindow();
        if (!window || QApplication::activeModalWidget())
            return;
        QWidget* bar = searchBar(window);
        if (!bar)
            return;
        auto* line = bar->findChild<QLineEdit*>();
        QTest::keyClicks(line, query);
        QTest::keyClick(line, Qt::Key_Return);
        state = scenario == QLatin1String("link-and-filter") ? int(LinkFirstDrug) : 2;
    }

    void readHits()
    {
        QWidget* window = mainWindow();
        auto* area = window ? window->findChild<QScrollArea*>() : nullptr;
        QWidget* shown = area ? area->widget() : nullptr;
        if (!shown)
            return;
        QStringList lines{QStringLiteral("title: ") + window->windowTitle(),
                          QStringLiteral("application: %1 %2 %3")
                              .arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion(),
                                   QCoreApplication::organizationName()),
                          QStringLiteral("size: %1x%2").arg(window->width()).arg(window->height())};
        lines.append(shownLines(shown));
        if (!drugName.isEmpty() || !photoDetails.isEmpty()) {
            tapHit(shown, lines);
            return;
        }
        if (!shotPath.isEmpty())
            window->grab().save(shotPath);
        if (!newName.isEmpty()) {
            report = lines;
            state = 10;
            return;
        }
        finish(lines.join(QLatin1Char('\n')), 0);
        window->close();
    }

    // One line per hit of the scroll area, or the label shown instead.
    static QStringList shownLines(QWidget* shown)
    {
        QStringList lines;
        if (isA(shown, "ItemList")) {
            for (int i = 0; i < shown->layout()->count(); ++i) {
                QWidget* button = shown->layout()->itemAt(i)->widget();
                QStringList texts;
                for (QLabel* label : button->findChildren<QLabel*>()) {
                    if (!label->text().isEmpty())
                        texts.append(label->text());
                }
                lines.append(QStringLiteral("hit: ") + texts.join(QStringLiteral(" | ")));
            }
        } else if (auto* label = qobject_cast<QLabel*>(shown)) {
            lines.append(QStringLiteral("label: ") + label->text());
        }
        return lines;
    }

    QWidget* shownWidget() const
    {
        QWidget* window = mainWindow();
        auto* area = window ? window->findChild<QScrollArea*>() : nullptr;
        return area ? area->widget() : nullptr;
    }

    QWidget* firstHit() const
    {
        QWidget* shown = shownWidget();
        if (!isA(shown, "ItemList") || shown->layout()->count() == 0)
            return nullptr;
        return shown->layout()->itemAt(0)->widget();
    }

    // Chooses an entry of the hit's context menu. The action runs from a
    // timer of its own, since it opens modal dialogs that this driver's timer
    // must answer.
    static void chooseFromMenu(QWidget* hit, const QString& text)
    {
        for (QAction* action : hit->findChild<QMenu*>()->actions()) {
            if (action->text() == text)
                QTimer::singleShot(0, action, &QAction::trigger);
        }
    }

    static QAbstractButton* buttonOf(QWidget* dialog, const QString& text)
    {
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
            if (button->text().remove(QLatin1Char('&')) == text)
                return button;
        }
        return nullptr;
    }

    void searchFor(const QString& text)
    {
        auto* line = mainWindow()->findChild<QLineEdit*>();
        line->clear();
        QTest::keyClicks(line, text);
        QTest::keyClick(line, Qt::Key_Return);
    }

    // The edit and delete road, one step per tick; each step waits for the
    // window that the previous one opened.
    void editAndDelete()
    {
        QWidget* modal = QApplication::activeModalWidget();
        switch (state) {
        case 10:
            if (QWidget* hit = firstHit()) {
                chooseFromMenu(hit, QStringLiteral("Edit"));
                state = 11;
            }
            break;
        case 11:
            // Logged in with the start-up password, the gate asks nothing.
            if (!modal && editWindow()) {
                state = 13;
                break;
            }
            if (isA(modal, "PassDialog") && modal->isVisible()) {
                QTest::keyClicks(modal->findChild<QLineEdit*>(), password);
                buttonOf(modal, QStringLiteral("Log In"))->click();
                state = 12;
            }
            break;
        case 12:
            if (isA(modal, "PassDialogInfo") && modal->isVisible() && !refused(modal)) {
                buttonOf(modal, QStringLiteral("OK"))->click();
                state = 13;
            }
            break;
        case 13:
            if (QWidget* form = editWindow()) {
                editedShown = shownWidget();
                QLineEdit* name = form->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
                name->selectAll();
                QTest::keyClicks(name, newName);
                buttonOf(form, QStringLiteral("Save"))->click();
                state = 14;
            }
            break;
        case 14:
            // The closed form makes the main window search again.
            if (!editWindow() && shownWidget() && shownWidget() != editedShown) {
                report << QStringLiteral("after edit, %1:").arg(query) << shownLines(shownWidget());
                searchFor(newName.toLower());
                state = 15;
            }
            break;
        case 15:
            if (QWidget* hit = firstHit()) {
                report << QStringLiteral("%1:").arg(newName.toLower()) << shownLines(shownWidget());
                deletedHit = hit;
                chooseFromMenu(hit, QStringLiteral("Delete"));
                state = 16;
            }
            break;
        case 16:
            if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->isVisible()) {
                question = box->text();
                report << QStringLiteral("question: ") + question;
                box->button(QMessageBox::Yes)->click();
                state = 17;
            }
            break;
        case 17:
            if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->isVisible() && box->text() != question) {
                report << QStringLiteral("notice: ") + box->text();
                box->button(QMessageBox::Ok)->click();
                state = 18;
            }
            break;
        case 18:
            if (!modal) {
                report << QStringLiteral("hit hidden: %1").arg(deletedHit && deletedHit->isHidden() ? "yes" : "no");
                searchFor(newName.toLower());
                state = 19;
            }
            break;
        case 19:
            if (isA(shownWidget(), "QLabel") || firstHit()) {
                report << QStringLiteral("after delete, %1:").arg(newName.toLower()) << shownLines(shownWidget());
                QWidget* window = mainWindow();
                finish(report.join(QLatin1Char('\n')), 0);
                window->close();
            }
            break;
        default:
            break;
        }
    }

    // The edit window of the first hit for DOVID_DRIVER_QUERY, an
    // investigation, put in the screen's top right corner, over the Phone
    // keys' corner, as a window manager may place it; from there its camera
    // window opens. The test clicks the Launch key; once the picture is
    // taken the edit window is saved.
    void editOverKeys()
    {
        QWidget* modal = QApplication::activeModalWidget();
        QWidget* window = mainWindow();
        switch (state) {
        case EditOverKeys:
        case EditOverKeys + 1:
            editFirstHit(EditOverKeys);
            return;
        case EditOverKeys + 2: {
            // Logged in at the start: the gate asks nothing.
            editing = modal ? nullptr : visibleWindow("EditInvestigationWid");
            if (!editing || !editing->windowHandle() || !editing->windowHandle()->isExposed())
                return;
            const QRect screen = editing->screen()->availableGeometry();
            askedAt = QPoint(screen.right() - editing->frameGeometry().width() + 1, screen.top());
            editing->move(askedAt);
            editing->raise();
            editing->activateWindow();
            state = EditOverKeys + 3;
            return;
        }
        case EditOverKeys + 3: {
            if (!editing)
                return;
            const QRect screen = editing->screen()->availableGeometry();
            if (editing->frameGeometry().topRight() != screen.topRight()) {
                // The frame may become known only after the first move, on
                // a busy machine: then the place is asked for again with it.
                const QPoint corner(screen.right() - editing->frameGeometry().width() + 1, screen.top());
                if (corner != askedAt) {
                    askedAt = corner;
                    editing->move(askedAt);
                }
                return;
            }
            progress(QStringLiteral("edit window: %1").arg(editing->winId()));
            progress(QStringLiteral("edit: over the keys' corner"));
            state = EditOverKeys + 4;
            return;
        }
        case EditOverKeys + 4: {
            // Once the test has seen what lies over the corner.
            if (!goAhead("capture"))
                return;
            QPushButton* capture = editing ? buttonIn(editing, QStringLiteral("Capture Image")) : nullptr;
            if (!capture) {
                finish(QStringLiteral("no Capture Image button"), 7);
                return;
            }
            state = EditOverKeys + 5;
            QTest::mouseClick(capture, Qt::LeftButton);
            return;
        }
        case EditOverKeys + 5:
            if (!viewfinderRuns())
                return;
            progress(QStringLiteral("camera: running"));
            state = EditOverKeys + 6;
            return;
        case EditOverKeys + 6:
            for (QWidget* widget : QApplication::allWidgets()) {
                if (isA(widget, "StillCam"))
                    return;
            }
            progress(QStringLiteral("camera: closed"));
            state = EditOverKeys + 7;
            return;
        case EditOverKeys + 7: {
            // Again once the test has seen the corner without a camera window.
            if (!goAhead("save"))
                return;
            QPushButton* save = editing ? buttonIn(editing, QStringLiteral("SAVE")) : nullptr;
            if (!save) {
                finish(QStringLiteral("the edit window went with the camera window"), 7);
                return;
            }
            state = EditOverKeys + 8;
            QTest::mouseClick(save, Qt::LeftButton);
            return;
        }
        case EditOverKeys + 8:
            if (editing || modal)
                return;
            finish(QStringLiteral("saved"), 0);
            window->close();
            return;
        default:
            return;
        }
    }

    // Whether the test has written `word` as a line of the go-ahead file
    // (DOVID_DRIVER_GO).
    bool goAhead(const char* word) const
    {
        QFile file(qEnvironmentVariable("DOVID_DRIVER_GO"));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        return file.readAll().split('\n').contains(QByteArray(word));
    }

    QWidget* editWindow() const
    {
        QWidget* window = mainWindow();
        for (QWidget* child : window->findChildren<QWidget*>()) {
            const bool edit = QByteArray(child->metaObject()->className()).startsWith("Edit");
            if (child->isWindow() && child->isVisible() && edit)
                return child;
        }
        return nullptr;
    }

    QWidget* visibleWindow(const char* className) const
    {
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget* window : windows) {
            if (isA(window, className) && window->isVisible())
                return window;
        }
        return nullptr;
    }

    // The menu entry opens the password gate, whose dialogs run nested loops:
    // it is triggered from the event loop so that this step has returned.
    void openHub()
    {
        QWidget* window = mainWindow();
        if (!window || QApplication::activeModalWidget())
            return;
        auto* menu = window->findChild<QMenuBar*>();
        QAction* add = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text() == QLatin1String("Add Details"))
                add = action;
        }
        if (!add) {
            finish(QStringLiteral("no Add Details entry"), 7);
            return;
        }
        state = AddLogin;
        QTimer::singleShot(0, add, &QAction::trigger);
    }

    void logIn()
    {
        QWidget* dialog = QApplication::activeModalWidget();
        // Logged in with the start-up password, the gate asks nothing.
        if (!dialog && visibleWindow("AddItemWidget")) {
            state = AddTapTile;
            return;
        }
        if (!isA(dialog, "PassDialog") || !dialog->isVisible())
            return;
        state = AddNotice;
        QTest::keyClicks(dialog->findChild<QLineEdit*>(), password);
        QPushButton* login = dialog->findChild<QPushButton*>();
        QTimer::singleShot(0, login, [login] { QTest::mouseClick(login, Qt::LeftButton); });
    }

    void takeNotice()
    {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!isA(dialog, "PassDialogInfo") || !dialog->isVisible() || refused(dialog))
            return;
        state = AddTapTile;
        QPushButton* ok = dialog->findChild<QPushButton*>();
        QTimer::singleShot(0, ok, [ok] { QTest::mouseClick(ok, Qt::LeftButton); });
    }

    void tapDrugTile()
    {
        QWidget* hub = visibleWindow("AddItemWidget");
        if (!hub || QApplication::activeModalWidget())
            return;
        const QString kind = photoDetails.isEmpty() ? QStringLiteral("Drug") : QStringLiteral("Investigation");
        for (QPushButton* tile : hub->findChildren<QPushButton*>()) {
            for (QLabel* label : tile->findChildren<QLabel*>()) {
                if (label->text() == kind) {
                    state = photoDetails.isEmpty() ? int(AddFillForm) : int(PhotoFillForm);
                    QTest::mouseClick(tile, Qt::LeftButton);
                    return;
                }
            }
        }
        finish(QStringLiteral("no %1 tile").arg(kind), 7);
    }

    void fillDrugForm()
    {
        QWidget* form = visibleWindow("AddDrugWid");
        if (!form)
            return;
        QTest::keyClicks(form->findChild<QLineEdit*>(), drugName);
        form->findChild<QSpinBox*>()->setValue(drugDays);
        QPushButton* save = buttonIn(form, QStringLiteral("Save"));
        if (!save) {
            finish(QStringLiteral("no Save button"), 7);
            return;
        }
        state = AddWaitSaved;
        QTest::mouseClick(save, Qt::LeftButton);
    }

    void closeHub()
    {
        if (visibleWindow("AddDrugWid") || visibleWindow("AddInvestigationWid") || QApplication::activeModalWidget())
            return;
        if (QWidget* hub = visibleWindow("AddItemWidget"))
            hub->close();
        state = 1;
    }

    void progress(const QString& line)
    {
        if (progressPath.isEmpty())
            return;
        QFile file(progressPath);
        if (file.open(QIODevice::Append))
            file.write(line.toUtf8() + '\n');
    }

    void fillInvestigationForm()
    {
        QWidget* form = visibleWindow("AddInvestigationWid");
        if (!form)
            return;
        QTest::keyClicks(form->findChild<QTextEdit*>(), photoDetails);
        QPushButton* capture = buttonIn(form, QStringLiteral("Capture image/video"));
        if (!capture) {
            finish(QStringLiteral("no Capture image/video button"), 7);
            return;
        }
        state = PhotoAwaitViewfinder;
        QTest::mouseClick(capture, Qt::LeftButton);
    }

    // Whether a camera window is on show with its viewfinder running.
    bool viewfinderRuns() const
    {
        QWidget* camera = visibleWindow("StillCam");
        QObject* manager = nullptr;
        for (QObject* child : camera ? camera->children() : QObjectList()) {
            if (isA(child, "CameraManager"))
                manager = child;
        }
        return manager && manager->property("running").toBool();
    }

    void awaitViewfinder()
    {
        if (!viewfinderRuns())
            return;
        state = PhotoSave;
        progress(QStringLiteral("camera: running"));
    }

    // After the picture the camera window closes and goes; the form is still there.
    void saveAfterPicture()
    {
        for (QWidget* widget : QApplication::allWidgets()) {
            if (isA(widget, "StillCam"))
                return;
        }
        progress(QStringLiteral("camera: closed"));
        QWidget* form = visibleWindow("AddInvestigationWid");
        QPushButton* save = form ? buttonIn(form, QStringLiteral("SAVE")) : nullptr;
        if (!save) {
            finish(QStringLiteral("the investigation form went with the camera window"), 7);
            return;
        }
        state = AddWaitSaved;
        QTest::mouseClick(save, Qt::LeftButton);
    }

    // The report window: the size of the picture it shows, or its text.
    void readReport()
    {
        QWidget* report = visibleWindow("DisplayReportsDialog");
        auto* picture = report ? report->findChild<QLabel*>() : nullptr;
        if (!picture)
            return;
        QStringList lines = hitLines;
        const QPixmap shown = picture->pixmap();
        lines.append(shown.isNull() ? QStringLiteral("report: ") + picture->text()
                                    : QStringLiteral("report: picture %1x%2").arg(shown.width()).arg(shown.height()));
        finish(lines.join(QLatin1Char('\n')), 0);
        mainWindow()->close();
    }

    void tapHit(QWidget* shown, const QStringList& lines)
    {
        QPushButton* hit = nullptr;
        if (isA(shown, "ItemList") && shown->layout()->count() > 0)
            hit = qobject_cast<QPushButton*>(shown->layout()->itemAt(0)->widget());
        if (!hit) {
            finish(lines.join(QLatin1Char('\n')), 0);
            mainWindow()->close();
            return;
        }
        hitLines = lines;
        state = OpenReadView;
        QTest::mouseClick(hit, Qt::LeftButton);
    }

    // One line per row of the view's grid, as shown: caption | value, line
    // feeds in values written as "\n".
    void readView()
    {
        QWidget* view = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            const QByteArray name(window->metaObject()->className());
            if (window->isVisible() && (viewClass.isEmpty() ? name.startsWith("Display") : name == viewClass))
                view = window;
        }
        // The view's grid lies on the page that scrolls inside it.
        auto* page = view ? view->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
        auto* grid = page && page->widget() ? qobject_cast<QGridLayout*>(page->widget()->layout()) : nullptr;
        if (!grid)
            return;
        QStringList lines = hitLines;
        lines.append(QStringLiteral("view: ") + QString::fromLatin1(view->metaObject()->className()));
        for (int row = 0; row < grid->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < 2; ++column) {
                QLayoutItem* item = grid->itemAtPosition(row, column);
                QWidget* cell = item ? item->widget() : nullptr;
                QString text = QStringLiteral("-");
                if (auto* label = qobject_cast<QLabel*>(cell); label && label->isVisible())
                    text = label->text();
                else if (auto* button = qobject_cast<QPushButton*>(cell); button && button->isVisible())
                    text = button->text();
                cells.append(text.replace(QLatin1Char('\n'), QLatin1String("\\n")));
            }
            lines.append(QStringLiteral("row: ") + cells.join(QStringLiteral(" | ")));
        }
        if (!photoDetails.isEmpty()) {
            QPushButton* show = buttonIn(view, QStringLiteral("Show report.."));
            if (show) {
                hitLines = lines;
                state = PhotoReadReport;
                QTest::mouseClick(show, Qt::LeftButton);
                return;
            }
        }
        if (!shotPath.isEmpty())
            view->grab().save(shotPath);
        finish(lines.join(QLatin1Char('\n')), 0);
        mainWindow()->close();
    }

    // The hit list on show, once the main window is the active one again.
    QWidget* shownHits() const
    {
        QWidget* window = mainWindow();
        if (!window || QApplication::activeModalWidget())
            return nullptr;
        auto* area = window->findChild<QScrollArea*>();
        QWidget* shown = area ? area->widget() : nullptr;
        return isA(shown, "ItemList") ? shown : nullptr;
    }

    QWidget* modal(const char* className) const
    {
        QWidget* dialog = QApplication::activeModalWidget();
        return isA(dialog, className) && dialog->isVisible() ? dialog : nullptr;
    }

    // "Link disease..." from the context menu of the first hit of the drug.
    void linkFirstDrug()
    {
        QWidget* list = shownHits();
        if (!list)
            return;
        report.append(QStringLiteral("title: ") + mainWindow()->windowTitle());
        const QStringList found = labelledHits(list, QString());
        for (const QString& hit : found)
            report.append(QStringLiteral("found: ") + hit);
        for (int i = 0; i < found.size(); ++i) {
            if (!found.at(i).contains(QLatin1String("Aspirin")))
                continue;
            auto* menu = list->layout()->itemAt(i)->widget()->findChild<QMenu*>();
            for (QAction* action : menu ? menu->actions() : QList<QAction*>()) {
                if (action->text() == QLatin1String("Link disease...")) {
                    state = LinkFirstDrug + 1;
                    QTimer::singleShot(0, action, [action] { action->trigger(); });
                    return;
                }
            }
        }
        finish(QStringLiteral("no drug hit to link"), 7);
    }

    void pressNew()
    {
        QWidget* dialog = modal("LinkDiseaseDialog");
        QPushButton* button = dialog ? buttonIn(dialog, QStringLiteral("New...")) : nullptr;
        if (!button)
            return;
        state = LinkFirstDrug + 2;
        tapLater(button);
    }

    void typeDisease()
    {
        QWidget* dialog = modal("AddNewDisease");
        if (!dialog)
            return;
        auto* line = dialog->findChild<QLineEdit*>();
        QTest::keyClicks(line, disease);
        state = LinkFirstDrug + 3;
        tapLater(buttonIn(dialog, QStringLiteral("Add")));
    }

    void pressChoose()
    {
        QWidget* dialog = modal("LinkDiseaseDialog");
        auto* list = dialog ? dialog->findChild<QListWidget*>() : nullptr;
        if (!list || !list->currentItem() || list->currentItem()->text() != disease)
            return;
        state = LinkFirstDrug + 4;
        tapLater(buttonIn(dialog, QStringLiteral("Choose")));
    }

    void searchAgain()
    {
        QWidget* window = mainWindow();
        if (!window || QApplication::activeModalWidget())
            return;
        QWidget* bar = searchBar(window);
        QLineEdit* line = bar ? bar->findChild<QLineEdit*>() : nullptr;
        if (!line)
            return;
        QTest::keyClick(line, Qt::Key_Return);
        state = LinkFirstDrug + 5;
    }

    void readLinkedAndFilter()
    {
        QWidget* list = shownHits();
        if (!list)
            return;
        QWidget* bar = searchBar(mainWindow());
        QPushButton* filter = bar ? buttonIn(bar, QStringLiteral("filter...")) : nullptr;
        if (!filter)
            return;
        report.append(labelledHits(list, QStringLiteral("linked: ")));
        state = LinkFirstDrug + 6;
        tapLater(filter);
    }

    void tickSymptomsOnly()
    {
        QWidget* dialog = modal("FilterDialog");
        if (!dialog)
            return;
        for (QCheckBox* box : dialog->findChildren<QCheckBox*>()) {
            if (box->text() == QLatin1String("Symptom"))
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
        }
        state = LinkFirstDrug + 7;
        // The window's close control; the main window then searches again.
        dialog->close();
    }

    void readFiltered()
    {
        QWidget* list = shownHits();
        if (!list)
            return;
        report.append(labelledHits(list, QStringLiteral("filtered: ")));
        finish(report.join(QLatin1Char('\n')), 0);
        mainWindow()->close();
    }

    void finish(const QString& text, int status)
    {
        state = 3;
        timer.stop();
        QFile file(reportPath);
        if (file.open(QIODevice::WriteOnly))
            file.write(text.toUtf8() + '\n');
        file.close();
        if (status != 0)
            std::exit(status);
    }

    const QString user;
    const QString query;
    const QString reportPath;
    const QString shotPath;
    const QString newName;
    const QString password;
    const QString drugName;
    const int drugDays;
    // The states of the add-and-open road, after those of the search and of
    // the edit-and-delete road.
    enum { AddOpenHub = 30, AddLogin, AddNotice, AddTapTile, AddFillForm, AddWaitSaved, OpenReadView };
    QStringList hitLines;
    // The class of the view that readView() reports; any view when empty.
    QByteArray viewClass;
    const QString scenario;
    const QString disease;
    const QString script;
    // The states of the link-and-filter road.
    enum { LinkFirstDrug = 50 };
    const QString photoDetails;
    const QString progressPath;
    // The states of the investigation's picture, after those of the panel.
    enum { PhotoFillForm = 130, PhotoAwaitViewfinder, PhotoSave, PhotoReadReport };
    // The start-up password and notice, and the state that follows them.
    enum { StartLogin = 150 };
    int afterLogin = 1;
    // The states of the switch to another user; the last reads the hits.
    enum { SwitchUser = 110, SwitchReadHits = SwitchUser + 5 };
    const QString otherUser;
    const QString otherPassword;
    int state = 0;
    QStringList report;
    QPointer<QWidget> editedShown;
    QPointer<QWidget> deletedHit;
    // The edit window left open while an appointment is added.
    QPointer<QWidget> editing;
    // Where the edit window over the keys' corner was last asked to go.
    QPoint askedAt;
    QString question;
    QTimer timer;
    // The last state written to the progress file.
    int tracedState = -1;
    // The modal dialog on show, the state that met it and how many steps
    // have looked at it since.
    QPointer<QWidget> waitingOn;
    int waitingState = -1;
    int looksAtDialog = 0;
};

} // namespace

class DriverPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "driver.json")

public:
    QObject* create(const QString& name, const QString& spec) override
    {
        Q_UNUSED(spec);
        if (name.compare(QLatin1String("dovid-driver"), Qt::CaseInsensitive) != 0)
            return nullptr;
        return new Driver;
    }
};

#include "driverplugin.moc"
