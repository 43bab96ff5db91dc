// Loaded into the real program by Qt's generic-plugin mechanism
// (QT_QPA_GENERIC_PLUGINS=dovid-driver), this plays the user of the
// end-to-end test: it picks the user from the start-up list, types a search,
// and writes the window title and the shown hits to a report file. Asked to
// add a drug first (DOVID_DRIVER_ADD_DRUG), it adds it through the add hub,
// searches it, taps the hit and reports the view that opens. Asked to
// photograph an investigation (DOVID_DRIVER_PHOTOGRAPH, its details), it adds
// one through the hub and opens the camera window; the test presses the
// camera key once the progress file (DOVID_DRIVER_PROGRESS) says that the
// viewfinder runs; the driver saves once the window has gone, searches, opens
// the hit's view and its report window, and reports the picture it shows.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGenericPlugin>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QGridLayout>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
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
          password(qEnvironmentVariable("DOVID_DRIVER_PASSWORD")), drugName(qEnvironmentVariable("DOVID_DRIVER_ADD_DRUG")),
          drugDays(qEnvironmentVariable("DOVID_DRIVER_ADD_DAYS").toInt()),
          photoDetails(qEnvironmentVariable("DOVID_DRIVER_PHOTOGRAPH")),
          progressPath(qEnvironmentVariable("DOVID_DRIVER_PROGRESS"))
    {
        clock.start();
        connect(&timer, &QTimer::timeout, this, &Driver::step);
        timer.start(50);
    }

private:
    void step()
    {
        // A picture takes a second of its own, and GStreamer may first scan its plugins.
        if (clock.elapsed() > (photoDetails.isEmpty() ? 30000 : 90000)) {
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
        state = drugName.isEmpty() && photoDetails.isEmpty() ? 1 : int(AddOpenHub);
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
        if (!drugName.isEmpty() || !photoDetails.isEmpty()) {
            tapHit(shown, lines);
            return;
        }
        if (!shotPath.isEmpty())
            window->grab().save(shotPath);
        finish(lines.join(QLatin1Char('\n')), 0);
        window->close();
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

    QPushButton* buttonWithText(QWidget* parent, const QString& text) const
    {
        for (QPushButton* button : parent->findChildren<QPushButton*>()) {
            if (button->text() == text)
                return button;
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
        if (!isA(dialog, "PassDialogInfo") || !dialog->isVisible())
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
        QPushButton* save = buttonWithText(form, QStringLiteral("Save"));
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
        QPushButton* capture = buttonWithText(form, QStringLiteral("Capture image/video"));
        if (!capture) {
            finish(QStringLiteral("no Capture image/video button"), 7);
            return;
        }
        state = PhotoAwaitViewfinder;
        QTest::mouseClick(capture, Qt::LeftButton);
    }

    void awaitViewfinder()
    {
        QWidget* camera = visibleWindow("StillCam");
        QObject* manager = nullptr;
        for (QObject* child : camera ? camera->children() : QObjectList()) {
            if (isA(child, "CameraManager"))
                manager = child;
        }
        if (!manager || !manager->property("running").toBool())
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
        QPushButton* save = form ? buttonWithText(form, QStringLiteral("SAVE")) : nullptr;
        if (!save) {
            finish(QStringLiteral("the investigation form went with the camera window"), 7);
            return;
        }
        state = AddWaitSaved;
        QTest::mouseClick(save, Qt::LeftButton);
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
            if (window->isVisible() && QByteArray(window->metaObject()->className()).startsWith("Display"))
                view = window;
        }
        auto* grid = view ? qobject_cast<QGridLayout*>(view->layout()) : nullptr;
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
            QPushButton* show = buttonWithText(view, QStringLiteral("Show report.."));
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
    const QString password;
    const QString drugName;
    const int drugDays;
    const QString photoDetails;
    const QString progressPath;
    // The states of the add-and-open road, after those of the search, and of
    // the investigation's picture.
    enum { AddOpenHub = 10, AddLogin, AddNotice, AddTapTile, AddFillForm, AddWaitSaved, OpenReadView };
    enum { PhotoFillForm = 20, PhotoAwaitViewfinder, PhotoSave, PhotoReadReport };
    QStringList hitLines;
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
