// Loaded into the real program by Qt's generic-plugin mechanism
// (QT_QPA_GENERIC_PLUGINS=dovid-driver), this plays the user of the
// end-to-end test: it picks the user from the start-up list, types a search,
// and writes the window title and the shown hits to a report file.
// With DOVID_DRIVER_SCENARIO=investigation it first adds an investigation
// through the add hub, its report photographed in the camera window; the
// test presses the camera key when the progress file says the viewfinder runs.

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGenericPlugin>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTextEdit>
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
          scenario(qEnvironmentVariable("DOVID_DRIVER_SCENARIO")),
          password(qEnvironmentVariable("DOVID_DRIVER_PASSWORD")),
          progressPath(qEnvironmentVariable("DOVID_DRIVER_PROGRESS"))
    {
        clock.start();
        connect(&timer, &QTimer::timeout, this, &Driver::step);
        timer.start(50);
    }

private:
    void step()
    {
        if (clock.elapsed() > (scenario.isEmpty() ? 30000 : 90000)) {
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
        case 10:
            openAddDetails();
            break;
        case 11:
            logIn();
            break;
        case 12:
            answerLoginNotice();
            break;
        case 13:
            openInvestigationForm();
            break;
        case 14:
            fillFormAndCapture();
            break;
        case 15:
            awaitViewfinder();
            break;
        case 16:
            saveAfterPicture();
            break;
        case 17:
            closeHub();
            break;
        default:
            break;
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
        state = scenario == QLatin1String("investigation") ? 10 : 1;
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

    QWidget* visibleWindowOf(const char* className) const
    {
        for (QWidget* window : QApplication::allWidgets()) {
            if (isA(window, className) && window->isWindow() && window->isVisible())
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

    void progress(const QString& line)
    {
        QFile file(progressPath);
        if (file.open(QIODevice::Append))
            file.write(line.toUtf8() + '\n');
    }

    void openAddDetails()
    {
        QWidget* window = mainWindow();
        if (!window || QApplication::activeModalWidget())
            return;
        for (QAction* action : window->findChildren<QAction*>()) {
            if (action->text() == QLatin1String("Add Details")) {
                state = 11;
                // The password prompt runs its own loop: not inside this step.
                QTimer::singleShot(0, action, &QAction::trigger);
                return;
            }
        }
    }

    void logIn()
    {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!isA(dialog, "PassDialog") || !dialog->isVisible())
            return;
        QTest::keyClicks(dialog->findChild<QLineEdit*>(), password);
        state = 12;
        QTest::mouseClick(buttonOf(dialog, QStringLiteral("Log In")), Qt::LeftButton);
    }

    void answerLoginNotice()
    {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!isA(dialog, "PassDialogInfo") || !dialog->isVisible())
            return;
        state = 13;
        QTest::mouseClick(buttonOf(dialog, QStringLiteral("OK")), Qt::LeftButton);
    }

    void openInvestigationForm()
    {
        QWidget* hub = visibleWindowOf("AddItemWidget");
        auto* grid = hub ? qobject_cast<QGridLayout*>(hub->layout()) : nullptr;
        QLayoutItem* tile = grid ? grid->itemAtPosition(1, 2) : nullptr;
        if (!tile || QApplication::activeModalWidget())
            return;
        state = 14;
        QTest::mouseClick(tile->widget(), Qt::LeftButton);
    }

    void fillFormAndCapture()
    {
        QWidget* form = visibleWindowOf("AddInvestigationWid");
        if (!form)
            return;
        QTest::keyClicks(form->findChild<QTextEdit*>(), query + QStringLiteral(" chest"));
        state = 15;
        QTest::mouseClick(buttonOf(form, QStringLiteral("Capture image/video")), Qt::LeftButton);
    }

    void awaitViewfinder()
    {
        QWidget* camera = visibleWindowOf("StillCam");
        QObject* manager = nullptr;
        for (QObject* child : camera ? camera->children() : QObjectList()) {
            if (isA(child, "CameraManager"))
                manager = child;
        }
        if (!manager || !manager->property("running").toBool())
            return;
        state = 16;
        progress(QStringLiteral("camera: running"));
    }

    void saveAfterPicture()
    {
        for (QWidget* widget : QApplication::allWidgets()) {
            if (isA(widget, "StillCam"))
                return;
        }
        progress(QStringLiteral("camera: closed"));
        QWidget* form = visibleWindowOf("AddInvestigationWid");
        if (!form) {
            finish(QStringLiteral("the investigation form went with the camera window"), 7);
            return;
        }
        state = 17;
        QTest::mouseClick(buttonOf(form, QStringLiteral("SAVE")), Qt::LeftButton);
    }

    void closeHub()
    {
        if (visibleWindowOf("AddInvestigationWid"))
            return;
        if (QWidget* hub = visibleWindowOf("AddItemWidget"))
            hub->close();
        state = 1;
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
    const QString scenario;
    const QString password;
    const QString progressPath;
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
