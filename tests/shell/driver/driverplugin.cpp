// Loaded into the real program by Qt's generic-plugin mechanism
// (QT_QPA_GENERIC_PLUGINS=dovid-driver), this plays the user of the
// end-to-end test: it picks the user from the start-up list, types a search,
// and writes the window title and the shown hits to a report file.
//
// DOVID_DRIVER_SCRIPT picks another session after the user is chosen:
// "add-appointment" adds a symptom and an appointment for tomorrow linking
// it through "Add Details" (password DOVID_DRIVER_PASSWORD); "panel" reports
// the start-up panel of coming appointments.

#include <QAction>
#include <QApplication>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QGenericPlugin>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTextEdit>
#include <QTest>
#include <QTimer>

namespace {

bool isA(const QObject* object, const char* className)
{
    return object && qstrcmp(object->metaObject()->className(), className) == 0;
}

// Steps through the session on a timer, since the start-up dialogs run
// inside the main window's constructor, before the program's own loop.
class Driver : public QObject {
public:
    Driver()
        : user(qEnvironmentVariable("DOVID_DRIVER_USER")), query(qEnvironmentVariable("DOVID_DRIVER_QUERY")),
          reportPath(qEnvironmentVariable("DOVID_DRIVER_REPORT")), shotPath(qEnvironmentVariable("DOVID_DRIVER_SHOT")),
          script(qEnvironmentVariable("DOVID_DRIVER_SCRIPT")), password(qEnvironmentVariable("DOVID_DRIVER_PASSWORD"))
    {
        clock.start();
        connect(&timer, &QTimer::timeout, this, &Driver::step);
        timer.start(50);
    }

private:
    void step()
    {
        if (clock.elapsed() > 30000) {
            finish(QStringLiteral("timeout in state %1").arg(state), 9);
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
        default:
            if (state >= AddAppointment && state < Panel)
                addAppointment();
            else if (state == Panel)
                readPanel();
            break;
        }
    }

    // The first state of each script after the user is chosen.
    enum { AddAppointment = 10, Panel = 30 };

    int afterUser() const
    {
        if (script == QLatin1String("add-appointment"))
            return AddAppointment;
        if (script == QLatin1String("panel"))
            return Panel;
        return 1;
    }

    // Taps that may open a modal dialog run from the event loop, so that the
    // dialog's own loop does not run inside this step.
    static void tapLater(QAbstractButton* button)
    {
        QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
    }

    static QWidget* shownWindow(const char* className)
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (isA(window, className) && window->isVisible())
                return window;
        }
        return nullptr;
    }

    static QPushButton* buttonOf(QWidget* window, const QString& text)
    {
        for (QPushButton* button : window->findChildren<QPushButton*>()) {
            if (button->text() == text)
                return button;
        }
        return nullptr;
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
            if (!isA(modal, "PassDialog") || !modal->isVisible())
                return;
            modal->findChild<QLineEdit*>()->setText(password);
            state = AddAppointment + 2;
            tapLater(modal->findChild<QPushButton*>());
            return;
        case AddAppointment + 2:
            if (!isA(modal, "PassDialogInfo") || !modal->isVisible())
                return;
            state = AddAppointment + 3;
            tapLater(modal->findChild<QPushButton*>());
            return;
        case AddAppointment + 3: {
            QWidget* hub = modal ? nullptr : shownWindow("AddItemWidget");
            if (!hub || tiles(hub).size() != 8)
                return;
            state = AddAppointment + 4;
            tapLater(tiles(hub).at(1));
            return;
        }
        case AddAppointment + 4: {
            QWidget* form = shownWindow("AddSymptomWid");
            if (!form)
                return;
            QTest::keyClicks(form->findChild<QLineEdit*>(), QStringLiteral("throbbing"));
            QTest::keyClicks(form->findChild<QTextEdit*>(), QStringLiteral("Headache"));
            state = AddAppointment + 5;
            tapLater(buttonOf(form, QStringLiteral("SAVE")));
            return;
        }
        case AddAppointment + 5: {
            QWidget* hub = shownWindow("AddItemWidget");
            if (modal || !hub || shownWindow("AddSymptomWid"))
                return;
            state = AddAppointment + 6;
            tapLater(tiles(hub).at(0));
            return;
        }
        case AddAppointment + 6: {
            QWidget* form = shownWindow("AddAppointmentWid");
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
            tapLater(buttonOf(form, QStringLiteral("Add Link")));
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
            tapLater(buttonOf(modal, QStringLiteral("Add Link to selected item")));
            return;
        }
        case AddAppointment + 8: {
            QWidget* form = shownWindow("AddAppointmentWid");
            if (modal || !form)
                return;
            state = AddAppointment + 9;
            tapLater(buttonOf(form, QStringLiteral("Add")));
            return;
        }
        case AddAppointment + 9: {
            if (modal || shownWindow("AddAppointmentWid"))
                return;
            finish(QStringLiteral("saved"), 0);
            if (QWidget* hub = shownWindow("AddItemWidget"))
                hub->close();
            if (window)
                window->close();
            return;
        }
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
        finish(lines.join(QLatin1Char('\n')), 0);
        window->close();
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
        state = afterUser();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.first()).center());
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
        QWidget* bar = nullptr;
        for (QWidget* child : window->findChildren<QWidget*>()) {
            if (isA(child, "SearchWidget"))
                bar = child;
        }
        if (!bar)
            return;
        auto* line = bar->findChild<QLineEdit*>();
        QTest::keyClicks(line, query);
        QTest::keyClick(line, Qt::Key_Return);
        state = 2;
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
        if (!shotPath.isEmpty())
            window->grab().save(shotPath);
        finish(lines.join(QLatin1Char('\n')), 0);
        window->close();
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
    const QString script;
    const QString password;
    int state = 0;
    QTimer timer;
    QElapsedTimer clock;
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
