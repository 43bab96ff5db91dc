// Loaded into the real program by Qt's generic-plugin mechanism
// (QT_QPA_GENERIC_PLUGINS=dovid-driver), this plays the user of the
// end-to-end test: it picks the user from the start-up list, types a search,
// and writes the window title and the shown hits to a report file.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGenericPlugin>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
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
          reportPath(qEnvironmentVariable("DOVID_DRIVER_REPORT")), shotPath(qEnvironmentVariable("DOVID_DRIVER_SHOT"))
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
        state = 1;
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
