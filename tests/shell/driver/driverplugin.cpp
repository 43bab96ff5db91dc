// Loaded into the real program by Qt's generic-plugin mechanism
// (QT_QPA_GENERIC_PLUGINS=dovid-driver), this plays the user of the
// end-to-end test: it picks the user from the start-up list, types a search,
// and writes the window title and the shown hits to a report file. With
// DOVID_DRIVER_SCENARIO=link-and-filter it then links the first drug hit to
// a new disease (DOVID_DRIVER_DISEASE), searches again, and restricts the
// search to symptoms with the filter dialog, reporting the hits after each.

#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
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

// One line per hit of a hit list: its non-empty label texts.
QStringList hitLines(QWidget* list, const QString& prefix)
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
void tapLater(QPushButton* button)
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
          scenario(qEnvironmentVariable("DOVID_DRIVER_SCENARIO")), disease(qEnvironmentVariable("DOVID_DRIVER_DISEASE"))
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
        case 10:
            linkFirstDrug();
            break;
        case 11:
            pressNew();
            break;
        case 12:
            typeDisease();
            break;
        case 13:
            pressChoose();
            break;
        case 14:
            searchAgain();
            break;
        case 15:
            readLinkedAndFilter();
            break;
        case 16:
            tickSymptomsOnly();
            break;
        case 17:
            readFiltered();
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
        state = scenario == QLatin1String("link-and-filter") ? 10 : 2;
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
            lines.append(hitLines(shown, QStringLiteral("hit: ")));
        } else if (auto* label = qobject_cast<QLabel*>(shown)) {
            lines.append(QStringLiteral("label: ") + label->text());
        }
        if (!shotPath.isEmpty())
            window->grab().save(shotPath);
        finish(lines.join(QLatin1Char('\n')), 0);
        window->close();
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
        const QStringList found = hitLines(list, QString());
        for (const QString& hit : found)
            report.append(QStringLiteral("found: ") + hit);
        for (int i = 0; i < found.size(); ++i) {
            if (!found.at(i).contains(QLatin1String("Aspirin")))
                continue;
            auto* menu = list->layout()->itemAt(i)->widget()->findChild<QMenu*>();
            for (QAction* action : menu ? menu->actions() : QList<QAction*>()) {
                if (action->text() == QLatin1String("Link disease...")) {
                    state = 11;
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
        state = 12;
        tapLater(button);
    }

    void typeDisease()
    {
        QWidget* dialog = modal("AddNewDisease");
        if (!dialog)
            return;
        auto* line = dialog->findChild<QLineEdit*>();
        QTest::keyClicks(line, disease);
        state = 13;
        tapLater(buttonIn(dialog, QStringLiteral("Add")));
    }

    void pressChoose()
    {
        QWidget* dialog = modal("LinkDiseaseDialog");
        auto* list = dialog ? dialog->findChild<QListWidget*>() : nullptr;
        if (!list || !list->currentItem() || list->currentItem()->text() != disease)
            return;
        state = 14;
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
        state = 15;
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
        report.append(hitLines(list, QStringLiteral("linked: ")));
        state = 16;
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
        state = 17;
        // The window's close control; the main window then searches again.
        dialog->close();
    }

    void readFiltered()
    {
        QWidget* list = shownHits();
        if (!list)
            return;
        report.append(hitLines(list, QStringLiteral("filtered: ")));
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
    const QString scenario;
    const QString disease;
    QStringList report;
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
