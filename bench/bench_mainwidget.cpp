// The main window's paint after a search, with 100,000 entries in the user's
// index: a paint that finds the index file unchanged must not read it, while
// one after another window's save reads it again.
//
//   bench_mainwidget --benchmark_filter=Paint

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>

#include <memory>

#include "mainwidget.h"
#include "passman.h"
#include "records/config.h"
#include "search-engine/engine.h"
#include "search-engine/widgets/searchwidget.h"

namespace {

constexpr int indexedItems = 100000;

// A home with one user whose index holds `indexedItems` entries, and the
// main window started on it with one search run.
class Session {
public:
    Session()
    {
        qputenv("HOME", home.path().toLocal8Bit());
        root = home.path() + "/root/";
        QDir().mkpath(root + "user");
        QFile config(QDir::homePath() + "/.dedozur-config");
        config.open(QIODevice::WriteOnly);
        config.write(root.toUtf8());
        config.close();
        Config users(root);
        QString name = "user";
        users.addUser(name);
        QDir().mkpath(home.path() + "/.config");
        PassMan passwords(PassMan::defaultPath());
        passwords.load();
        passwords.addUser(name, "pw");
        passwords.save();

        Engine engine(root + "user/");
        for (int i = 0; i < indexedItems; ++i) {
            const QString path = root + "user/dru" + QString::number(i) + ".xml";
            engine.addItem("drug" + QString::number(i), IndexItem(QDate(2026, 1, 1).addDays(i % 365), path, 3, {}));
        }
        engine.addItem("needle", IndexItem(QDate(2026, 1, 1), root + "user/dru0.xml", 3, {}));
        engine.save();
        // Two names for the same bytes, so that a "save" can be played by
        // swapping which one the index file is.
        index = root + "user/index";
        QFile::copy(index, index + ".a");
        QFile::copy(index, index + ".b");

        // The user, the password and the notice that follows it.
        QTimer chooser;
        QObject::connect(&chooser, &QTimer::timeout, [] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (auto* list = dialog ? dialog->findChild<QListWidget*>() : nullptr) {
                if (list->count() > 0)
                    emit list->itemClicked(list->item(0));
            } else if (auto* password = dialog ? dialog->findChild<QLineEdit*>() : nullptr) {
                password->setText("pw");
                QMetaObject::invokeMethod(dialog, "button_clicked");
            } else if (auto* notice = qobject_cast<QDialog*>(dialog)) {
                notice->accept();
            }
        });
        chooser.start(5);
        window = std::make_unique<MainWidget>();
        chooser.stop();

        window->findChild<SearchWidget*>()->findChild<QLineEdit*>()->setText("needle");
        window->performSearch();
        paint();
    }

    void paint()
    {
        QPaintEvent event(QRect(0, 0, 10, 10));
        QCoreApplication::sendEvent(window.get(), &event);
    }

    // Replaces the index file the way a save does: same bytes, a new file.
    void replaceIndex()
    {
        swapped = !swapped;
        ::unlink(QFile::encodeName(index).constData());
        ::link(QFile::encodeName(index + (swapped ? ".b" : ".a")).constData(), QFile::encodeName(index).constData());
    }

private:
    QTemporaryDir home;
    QString root;
    QString index;
    bool swapped = false;
    std::unique_ptr<MainWidget> window;
};

// Made on first use and gone before the application object.
std::unique_ptr<Session> current;

Session& session()
{
    if (!current)
        current = std::make_unique<Session>();
    return *current;
}

void BM_PaintUnchangedIndex(benchmark::State& state)
{
    Session& s = session();
    for (auto _ : state)
        s.paint();
    state.counters["items"] = indexedItems;
}
BENCHMARK(BM_PaintUnchangedIndex)->Iterations(1000)->Unit(benchmark::kMicrosecond);

void BM_PaintChangedIndex(benchmark::State& state)
{
    Session& s = session();
    for (auto _ : state) {
        state.PauseTiming();
        s.replaceIndex();
        state.ResumeTiming();
        s.paint();
    }
    state.counters["items"] = indexedItems;
}
BENCHMARK(BM_PaintChangedIndex)->Iterations(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    current.reset();
    return 0;
}
