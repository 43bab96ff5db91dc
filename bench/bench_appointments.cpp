// Appointments with a long history: the start-up's reading of
// "appoint_list" and picking the paths of the coming 31 days, and one save
// of the add form, with 10,000 and 100,000 pairs in the map, most of them
// outside the 31 days.
//
//   bench_appointments --benchmark_filter=Upcoming

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <memory>

#include "records/appointmentmap.h"
#include "records/config.h"
#include "search-engine/engine.h"
#include "ui/Appointment/add/addappointmentwid.h"

namespace
{

constexpr int indexedItems = 10000;

// A data root with one user whose "appoint_list" holds `pairs` pairs over
// ten years around today (so about one in a hundred lies in the 31 days),
// and whose index holds `indexedItems` entries.
class History
{
public:
    explicit History(int pairs)
    {
        root = dir.path() + "/root/";
        folder = root + "user";
        QDir().mkpath(folder);
        Config users(root);
        QString name = "user";
        users.addUser(name);

        QMultiMap<QDate, QString> map;
        const QDate today = QDate::currentDate();
        for (int i = 0; i < pairs; ++i)
            map.insert(today.addDays(i % 3650 - 1825), folder + "/app" + QString::number(i + 1) + ".xml");
        QFile file(folder + "/appoint_list");
        file.open(QIODevice::WriteOnly);
        file.write(AppointmentMap::toBytes(map));
        file.close();

        Engine engine(folder + "/");
        for (int i = 0; i < indexedItems; ++i)
            engine.addItem("doctor" + QString::number(i),
                           IndexItem(today.addDays(i % 365), folder + "/app" + QString::number(i + 1) + ".xml", 0, {}));
        engine.save();
    }

    QTemporaryDir dir;
    QString root;
    QString folder;
};

void BM_UpcomingAppointments(benchmark::State& state)
{
    History history(int(state.range(0)));
    const QString path = history.folder + "/appoint_list";
    qsizetype listed = 0;
    for (auto _ : state) {
        QMultiMap<QDate, QString> map;
        AppointmentMap::read(path, &map);
        const QStringList paths = AppointmentMap::upcoming(map, QDate::currentDate(), 31);
        listed = paths.size();
        benchmark::DoNotOptimize(listed);
    }
    state.counters["pairs"] = double(state.range(0));
    state.counters["listed"] = double(listed);
}
BENCHMARK(BM_UpcomingAppointments)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The whole save of a new appointment without links: a new path from
// "config.xml", the appointment file, the index and "appoint_list".
void BM_AppointmentSave(benchmark::State& state)
{
    History history(int(state.range(0)));
    for (auto _ : state) {
        auto form = std::make_unique<AddAppointmentWid>(history.folder);
        form->findChild<QLineEdit*>()->setText("Grace Hopper");
        form->performSave();
        benchmark::DoNotOptimize(form.get());
    }
    state.counters["pairs"] = double(state.range(0));
}
BENCHMARK(BM_AppointmentSave)->Arg(10000)->Arg(100000)->Iterations(50)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
