// Speed of the keyword index against what a user would otherwise reach for:
// SQLite in memory (a table of key and entry columns with an index on key)
// for the searches, and the floors of moving the index file's bytes for
// loading and saving it: reading the file into fresh memory, copying it into
// memory already touched, and writing the same bytes to a new file with
// fsync (and the rename that puts it in place). Each index holds 1,000,
// 10,000 or 100,000 items with five keywords each; the closing table gives
// every pair of times and the ratio ours / peer, and the memory and the
// allocations that a load leaves behind.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "search-engine/engine.h"

// Every allocation of the process passes here, so that a load's allocations
// can be counted; glibc's own functions do the work.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
}

namespace
{
std::atomic<long long> allocations{0};
}

extern "C" void* malloc(size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

extern "C" void* calloc(size_t count, size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* pointer, size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(pointer, size);
}

namespace
{

constexpr int kKeywordsPerItem = 5;
constexpr int kQueries = 64;

// Words of health records first, then made-up medical-sounding ones, so the
// vocabulary grows with the index as a real one does.
QStringList vocabulary(int size, QRandomGenerator& random)
{
    static const char* const common[] = {
        "pain",       "fever",     "cough",       "headache",    "chest",      "back",     "throat",    "sore",
        "nausea",     "dizziness", "fatigue",     "rash",        "swelling",   "asthma",   "diabetes",  "allergy",
        "penicillin", "ibuprofen", "paracetamol", "amoxicillin", "insulin",    "aspirin",  "blood",     "pressure",
        "test",       "x-ray",     "scan",        "mri",         "ultrasound", "biopsy",   "knee",      "hip",
        "appendix",   "tonsils",   "cataract",    "fracture",    "sprain",     "migraine", "flu",       "cold",
        "tetanus",    "measles",   "hepatitis",   "rabies",      "polio",      "pollen",   "dust",      "peanuts",
        "shellfish",  "latex",     "mother",      "father",      "heart",      "stroke",   "cancer",    "smith",
        "jones",      "dr",        "mrs.",        "ward",        "morning",    "evening",  "daily",     "twice",
        "10mg",       "20mg",      "500mg",       "left",        "right",      "lower",    "upper",     "acute",
        "chronic",    "mild",      "severe",      "night",       "sweats",     "vomiting", "diarrhoea", "fever,",
        "cough,",     "pain,",     "eczema",      "anaemia",     "thyroid",    "kidney",   "liver",     "lung"};
    static const char* const syllables[] = {"car", "dio", "pul", "mo",  "nar", "gas", "tro", "hep", "a",   "ti",
                                            "tis", "neu", "ral", "gia", "my",  "al",  "os",  "teo", "der", "ma",
                                            "col", "on",  "pan", "cre", "as",  "ren", "vas", "cu",  "lar", "pho",
                                            "bia", "sis", "ec",  "to",  "my",  "lo",  "ph",  "ag",  "ite", "ure"};
    QStringList words;
    QSet<QString> seen;
    for (const char* word : common) {
        if (words.size() == size)
            break;
        if (!seen.contains(QLatin1String(word))) {
            words << QLatin1String(word);
            seen << QLatin1String(word);
        }
    }
    const int syllableCount = int(sizeof syllables / sizeof *syllables);
    while (words.size() < size) {
        QString word;
        const int parts = 2 + random.bounded(3);
        for (int i = 0; i < parts; ++i)
            word += QLatin1String(syllables[random.bounded(syllableCount)]);
        if (!seen.contains(word)) {
            seen << word;
            words << word;
        }
    }
    return words;
}

struct Pair {
    QString key;
    IndexItem entry;
};

// One synthetic index, in the engine, in its file and in SQLite.
struct Data {
    int items = 0;
    QTemporaryDir dir;
    QString folder;
    std::vector<Pair> pairs;
    QStringList exactQueries;
    QString partialQuery;
    IndexItem keysEntry;
    int distinctKeys = 0;
    int partialKeys = 0;
    // Mean hits of one exact query, and whether SQLite and the engine gave
    // the same number of entries for every query timed.
    double exactHits = 0;
    bool agree = false;
    sqlite3* db = nullptr;

    ~Data() { sqlite3_close(db); }
};

void build(Data& data, int items)
{
    QRandomGenerator random(quint32(items) * 2654435761u);
    data.items = items;
    data.folder = data.dir.path() + QStringLiteral("/alice/");
    const QString itemFolder = QStringLiteral("/home/user/root/alice");

    // Vocabulary of about 20 * sqrt(pairs) words, chosen by a Zipf law: a few
    // words are everywhere, most are rare.
    const int pairCount = items * kKeywordsPerItem;
    const QStringList words = vocabulary(int(20 * std::sqrt(double(pairCount))), random);
    std::vector<double> cumulative(size_t(words.size()));
    double total = 0;
    for (int rank = 0; rank < words.size(); ++rank)
        cumulative[size_t(rank)] = total += 1.0 / (rank + 1);
    auto pick = [&]() {
        const double x = random.generateDouble() * total;
        return words[int(std::lower_bound(cumulative.begin(), cumulative.end(), x) - cumulative.begin())];
    };

    static const char* const prefixes[] = {"/app", "/sym", "/all", "/dru", "/inv", "/sur", "/fam", "/vac"};
    static const char* const diseases[] = {"asthma", "diabetes", "hypertension", "migraine"};
    int counters[8] = {};
    const QDate first(2000, 1, 1);
    for (int i = 0; i < items; ++i) {
        const quint8 type = quint8(random.bounded(8));
        const QString location =
            itemFolder + QLatin1String(prefixes[type]) + QString::number(++counters[type]) + QStringLiteral(".xml");
        const QString disease = random.bounded(10) == 0 ? QString::fromLatin1(diseases[random.bounded(4)]) : QString();
        const IndexItem entry(first.addDays(random.bounded(9500)), location, type, disease);
        for (int k = 0; k < kKeywordsPerItem; ++k)
            data.pairs.push_back({pick(), entry});
    }

    Engine engine(data.folder);
    for (const Pair& pair : data.pairs)
        engine.addItem(pair.key, pair.entry);
    QDir().mkpath(data.folder);
    engine.save();

    // Queries drawn from the stored pairs, so common words are asked for as
    // often as they occur.
    for (int q = 0; q < kQueries; ++q)
        data.exactQueries << data.pairs[size_t(random.bounded(int(data.pairs.size())))].key;
    data.keysEntry = data.pairs[data.pairs.size() / 2].entry;

    // The partial query: the two- or three-letter piece of a word that comes
    // closest to matching 1% of the distinct keys.
    QSet<QString> keySet;
    for (const Pair& pair : data.pairs)
        keySet << pair.key;
    // Sorted, so that every run picks the same query.
    QStringList keys(keySet.begin(), keySet.end());
    keys.sort();
    data.distinctKeys = int(keys.size());
    double best = 1e9;
    for (int c = 0; c < 300; ++c) {
        const QString word = keys[random.bounded(int(keys.size()))];
        const int length = 2 + random.bounded(2);
        if (word.size() <= length)
            continue;
        const QString piece = word.mid(random.bounded(int(word.size()) - length + 1), length);
        int matching = 0;
        for (const QString& key : keys)
            matching += key.contains(piece, Qt::CaseInsensitive) && key != piece;
        const double distance = std::abs(double(matching) / keys.size() - 0.01);
        if (distance < best) {
            best = distance;
            data.partialQuery = piece;
            data.partialKeys = matching;
        }
    }

    sqlite3_open(":memory:", &data.db);
    sqlite3_exec(data.db,
                 "CREATE TABLE pairs(key TEXT, day INTEGER, location TEXT, type INTEGER, disease TEXT);"
                 "BEGIN;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(data.db, "INSERT INTO pairs VALUES(?, ?, ?, ?, ?)", -1, &insert, nullptr);
    for (const Pair& pair : data.pairs) {
        const QByteArray key = pair.key.toUtf8();
        const QByteArray location = pair.entry.location().toUtf8();
        const QByteArray disease = pair.entry.disease().toUtf8();
        sqlite3_bind_text(insert, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 2, pair.entry.date().toJulianDay());
        sqlite3_bind_text(insert, 3, location.constData(), int(location.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 4, pair.entry.type());
        sqlite3_bind_text(insert, 5, disease.constData(), int(disease.size()), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(data.db, "COMMIT; CREATE INDEX pairs_key ON pairs(key);", nullptr, nullptr, nullptr);
}

QList<IndexItem> collect(sqlite3_stmt* statement, bool rowsOnly, qint64* rows);
void bindText(sqlite3_stmt* statement, int index, const QString& text);

// The same entries, in any order: SQLite gives a key's rows oldest first.
bool sameEntries(const QList<IndexItem>& a, const QList<IndexItem>& b)
{
    auto texts = [](const QList<IndexItem>& items) {
        QStringList list;
        for (const IndexItem& item : items)
            list << QStringLiteral("%1|%2|%3|%4")
                        .arg(item.location())
                        .arg(item.date().toJulianDay())
                        .arg(item.type())
                        .arg(item.disease());
        list.sort();
        return list;
    };
    return a.size() == b.size() && texts(a) == texts(b);
}

// Both sides must answer every timed query alike, or their times say
// nothing.
void check(Data& d)
{
    Engine engine(d.folder);
    engine.load();
    sqlite3_stmt* exact = nullptr;
    sqlite3_prepare_v2(d.db, "SELECT day, location, type, disease FROM pairs WHERE key = ?", -1, &exact, nullptr);
    sqlite3_stmt* partial = nullptr;
    sqlite3_prepare_v2(d.db, "SELECT day, location, type, disease FROM pairs WHERE key LIKE ? AND key <> ?", -1,
                       &partial, nullptr);
    d.agree = true;
    qint64 total = 0;
    for (const QString& query : d.exactQueries) {
        qint64 rows = 0;
        bindText(exact, 1, query);
        const QList<IndexItem> ours = engine.exactSearch(query);
        d.agree = d.agree && sameEntries(ours, collect(exact, false, &rows));
        total += ours.size();
    }
    d.exactHits = double(total) / kQueries;
    for (const QString& query : {d.partialQuery, QString(QLatin1String(""))}) {
        qint64 rows = 0;
        bindText(partial, 1, QLatin1Char('%') + query + QLatin1Char('%'));
        bindText(partial, 2, query);
        d.agree = d.agree && sameEntries(engine.partialSearch(query), collect(partial, false, &rows));
    }
    sqlite3_finalize(exact);
    sqlite3_finalize(partial);
    if (!d.agree)
        std::fprintf(stderr, "SQLite and the index disagree at %d items\n", d.items);
}

Data& data(int items)
{
    static std::map<int, std::unique_ptr<Data>> cache;
    std::unique_ptr<Data>& slot = cache[items];
    if (!slot) {
        slot = std::make_unique<Data>();
        build(*slot, items);
        check(*slot);
    }
    return *slot;
}

QString column(sqlite3_stmt* statement, int index)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, index)),
                             sqlite3_column_bytes(statement, index));
}

// Steps through a SQLite answer and, unless `rowsOnly`, turns it into the
// entries the engine hands out, as a caller would need them.
QList<IndexItem> collect(sqlite3_stmt* statement, bool rowsOnly, qint64* rows)
{
    QList<IndexItem> result;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        ++*rows;
        if (rowsOnly)
            continue;
        const qint64 day = sqlite3_column_int64(statement, 0);
        result.append(IndexItem(QDate::fromJulianDay(day), column(statement, 1),
                                quint8(sqlite3_column_int(statement, 2)), column(statement, 3)));
    }
    sqlite3_reset(statement);
    return result;
}

void bindText(sqlite3_stmt* statement, int index, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    sqlite3_bind_text(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

void engineLoad(benchmark::State& state)
{
    Data& d = data(int(state.range(0)));
    for (auto _ : state) {
        auto engine = std::make_unique<Engine>(d.folder);
        engine->load();
        // Freeing the index is not part of loading it.
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["pairs"] = double(d.pairs.size());
}

void fileRead(benchmark::State& state)
{
    Data& d = data(int(state.range(0)));
    qint64 size = 0;
    for (auto _ : state) {
        QFile file(d.folder + QStringLiteral("index"));
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.counters["bytes"] = double(size);
}

// Bytes in use on the heap, mapped chunks included.
double heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks) + double(info.hblkhd);
}

// What a load leaves behind, in memory and in allocations, measured once
// outside the timed loops.
void engineLoadMemory(benchmark::State& state)
{
    Data& d = data(int(state.range(0)));
    const double fileSize = double(QFileInfo(d.folder + QStringLiteral("index")).size());
    double memory = 0;
    double made = 0;
    for (auto _ : state) {
        const double before = heapInUse();
        const long long count = allocations.load();
        auto engine = std::make_unique<Engine>(d.folder);
        engine->load();
        made = double(allocations.load() - count);
        memory = heapInUse() - before;
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["memory_per_file_byte"] = memory / fileSize;
    state.counters["allocations_per_pair"] = made / double(d.pairs.size());
}

QByteArray indexBytes(const Data& d)
{
    QFile file(d.folder + QStringLiteral("index"));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// The copy of the file into memory that is already there and touched: what
// is left of a load once allocation and page faults are taken away.
void fileReadTouched(benchmark::State& state)
{
    Data& d = data(int(state.range(0)));
    const QByteArray path = QFile::encodeName(d.folder + QStringLiteral("index"));
    std::vector<char> buffer(size_t(indexBytes(d).size()) + 1);
    std::memset(buffer.data(), 1, buffer.size());
    for (auto _ : state) {
        const int fd = ::open(path.constData(), O_RDONLY);
        size_t got = 0;
        ssize_t r = 0;
        while ((r = ::read(fd, buffer.data() + got, buffer.size() - got)) > 0)
            got += size_t(r);
        ::close(fd);
        benchmark::DoNotOptimize(buffer.data());
    }
}

// Writes `bytes` as a new file beside `target`, syncs it and renames it onto
// `target`: the least that a save which leaves the old file whole must do.
void writeWithSync(const QByteArray& target, const QByteArray& bytes)
{
    const QByteArray temporary = target + ".new";
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t w = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (w <= 0)
            break;
        done += w;
    }
    ::fsync(fd);
    ::close(fd);
    ::rename(temporary.constData(), target.constData());
}

void fileWriteSync(benchmark::State& state)
{
    Data& d = data(int(state.range(0)));
    const QByteArray bytes = indexBytes(d);
    QTemporaryDir out;
    const QByteArray target = QFile::encodeName(out.path() + QStringLiteral("/index"));
    for (auto _ : state)
        writeWithSync(target, bytes);
}

// One add as the forms make it: load the index, file an item under five
// keywords, save.
void engineAdd(benchmark::State& state)
{
    Data& d = data(int(state.range(0)));
    QTemporaryDir out;
    const QString folder = out.path() + QStringLiteral("/");
    QFile::copy(d.folder + QStringLiteral("index"), folder + QStringLiteral("index"));
    int n = 0;
    for (auto _ : state) {
        Engine engine(folder);
        engine.load();
        const IndexItem entry(QDate(2011, 1, 3), QStringLiteral("/home/user/root/alice/sym%1.xml").arg(900000 + n++), 1,
                              QString());
        for (int k = 0; k < kKeywordsPerItem; ++k)
            engine.addItem(d.exactQueries[(n + k) % kQueries], entry);
        engine.save();
        // Back to the same file for the next round; not part of the add.
        state.PauseTiming();
        QFile::remove(folder + QStringLiteral("index"));
        QFile::copy(d.folder + QStringLiteral("index"), folder + QStringLiteral("index"));
        state.ResumeTiming();
    }
}

// The floor of an add: the file read into fresh memory and written back.
void fileReadWrite(benchmark::State& state)
{
    Data& d = data(int(state.range(0)));
    QTemporaryDir out;
    const QByteArray target = QFile::encodeName(out.path() + QStringLiteral("/index"));
    for (auto _ : state) {
        QFile file(d.folder + QStringLiteral("index"));
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        writeWithSync(target, bytes);
    }
}

void engineSave(benchmark::State& state)
{
    Data& d = data(int(state.range(0)));
    QTemporaryDir out;
    Engine engine(out.path() + QStringLiteral("/"));
    for (const Pair& pair : d.pairs)
        engine.addItem(pair.key, pair.entry);
    for (auto _ : state)
        engine.save();
}

// The same save of an engine loaded from the file, as every save of the
// program follows a load: its pairs then lie in memory in file order rather
// than scattered by half a million separate additions.
void engineSaveLoaded(benchmark::State& state)
{
    Data& d = data(int(state.range(0)));
    QTemporaryDir out;
    const QString folder = out.path() + QStringLiteral("/");
    QFile::copy(d.folder + QStringLiteral("index"), folder + QStringLiteral("index"));
    Engine engine(folder);
    engine.load();
    for (auto _ : state)
        engine.save();
}

// Exact and partial searches are timed per query; the index is loaded from
// its file first, as every caller does.
std::unique_ptr<Engine> loaded(Data& d)
{
    auto engine = std::make_unique<Engine>(d.folder);
    engine->load();
    return engine;
}

void engineExact(benchmark::State& state)
{
    Data& d = data(int(state.range(0)));
    const auto engine = loaded(d);
    int q = 0;
    qint64 hits = 0;
    for (auto _ : state) {
        const QList<IndexItem> found = engine->exactSearch(d.exactQueries[q++ % kQueries]);
        hits += found.size();
        benchmark::DoNotOptimize(found.constData());
    }
    state.counters["hits"] = d.exactHits;
    benchmark::DoNotOptimize(hits);
}

void sqliteExact(benchmark::State& state, bool rowsOnly)
{
    Data& d = data(int(state.range(0)));
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(d.db, "SELECT day, location, type, disease FROM pairs WHERE key = ?", -1, &statement, nullptr);
    int q = 0;
    qint64 hits = 0;
    for (auto _ : state) {
        bindText(statement, 1, d.exactQueries[q++ % kQueries]);
        const QList<IndexItem> found = collect(statement, rowsOnly, &hits);
        benchmark::DoNotOptimize(found.constData());
    }
    sqlite3_finalize(statement);
    state.counters["hits"] = d.exactHits;
    if (!d.agree)
        state.SkipWithError("SQLite and the index disagree");
}

void enginePartial(benchmark::State& state, bool emptyQuery)
{
    Data& d = data(int(state.range(0)));
    const auto engine = loaded(d);
    const QString query = emptyQuery ? QString(QLatin1String("")) : d.partialQuery;
    qint64 hits = 0;
    for (auto _ : state) {
        const QList<IndexItem> found = engine->partialSearch(query);
        hits += found.size();
        benchmark::DoNotOptimize(found.constData());
    }
    state.counters["hits"] = benchmark::Counter(double(hits), benchmark::Counter::kAvgIterations);
    if (!emptyQuery)
        state.SetLabel(QStringLiteral("\"%1\": %2 of %3 keys")
                           .arg(d.partialQuery)
                           .arg(d.partialKeys)
                           .arg(d.distinctKeys)
                           .toStdString());
}

void sqlitePartial(benchmark::State& state, bool emptyQuery, bool rowsOnly)
{
    Data& d = data(int(state.range(0)));
    const QString query = emptyQuery ? QString(QLatin1String("")) : d.partialQuery;
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(d.db, "SELECT day, location, type, disease FROM pairs WHERE key LIKE ? AND key <> ?", -1,
                       &statement, nullptr);
    qint64 hits = 0;
    for (auto _ : state) {
        bindText(statement, 1, QLatin1Char('%') + query + QLatin1Char('%'));
        bindText(statement, 2, query);
        const QList<IndexItem> found = collect(statement, rowsOnly, &hits);
        benchmark::DoNotOptimize(found.constData());
    }
    sqlite3_finalize(statement);
    state.counters["hits"] = benchmark::Counter(double(hits), benchmark::Counter::kAvgIterations);
    if (!d.agree)
        state.SkipWithError("SQLite and the index disagree");
}

void engineKeys(benchmark::State& state)
{
    Data& d = data(int(state.range(0)));
    const auto engine = loaded(d);
    for (auto _ : state) {
        const QList<QString> keys = engine->keys(d.keysEntry);
        benchmark::DoNotOptimize(keys.constData());
    }
}

// Collects every benchmark's time per iteration, in microseconds, for the
// table. With --benchmark_repetitions the fastest repetition is taken, the
// figure least disturbed by other work on the machine.
class TableReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> times;
    std::map<std::string, std::map<std::string, double>> counters;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "mean") {
                for (const auto& counter : run.counters)
                    counters[name][counter.first] = counter.second.value;
            }
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min") {
                times[name] = run.GetAdjustedRealTime();
                minimum.insert(name);
            } else if (run.run_type == Run::RT_Iteration && !minimum.count(name)) {
                times[name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

private:
    std::set<std::string> minimum;
};

void printTable(const TableReporter& reporter)
{
    struct Row {
        const char* operation;
        const char* ours;
        const char* peer;
    };
    static const Row rows[] = {
        {"load / read into fresh memory", "load", "file_read"},
        {"load / copy into touched memory", "load", "file_read_touched"},
        {"save (built by additions) / write with fsync", "save", "file_write_fsync"},
        {"save (after a load) / write with fsync", "save_loaded", "file_write_fsync"},
        {"add (load, 5 keys, save) / read + write", "add", "file_read_write"},
        {"exact search / SQLite key = ?", "exact", "sqlite_exact"},
        {"exact search / SQLite, rows only", "exact", "sqlite_exact_rows"},
        {"partial search ~1% / SQLite LIKE", "partial", "sqlite_partial"},
        {"partial search ~1% / SQLite, rows only", "partial", "sqlite_partial_rows"},
        {"partial search \"\" / SQLite LIKE", "partial_empty", "sqlite_partial_empty"},
        {"partial search \"\" / SQLite, rows only", "partial_empty", "sqlite_partial_empty_rows"},
        {"keys of one entry", "keys", nullptr},
    };
    const auto counter = [&](int items, const char* name) {
        const auto found = reporter.counters.find("load_memory/" + std::to_string(items));
        if (found == reporter.counters.end())
            return -1.0;
        const auto value = found->second.find(name);
        return value == found->second.end() ? -1.0 : value->second;
    };
    std::printf("\n%-46s %8s %14s %14s %8s\n", "operation", "items", "ours (us)", "peer (us)", "ratio");
    for (const Row& row : rows) {
        for (int items : {1000, 10000, 100000}) {
            const std::string suffix = "/" + std::to_string(items);
            const auto ours = reporter.times.find(std::string(row.ours) + suffix);
            if (ours == reporter.times.end())
                continue;
            if (!row.peer) {
                std::printf("%-46s %8d %14.1f %14s %8s\n", row.operation, items, ours->second, "-", "-");
                continue;
            }
            const auto peer = reporter.times.find(std::string(row.peer) + suffix);
            if (peer == reporter.times.end())
                continue;
            std::printf("%-46s %8d %14.1f %14.1f %8.3f\n", row.operation, items, ours->second, peer->second,
                        ours->second / peer->second);
        }
    }
    for (int items : {1000, 10000, 100000}) {
        const double memory = counter(items, "memory_per_file_byte");
        if (memory >= 0)
            std::printf("%-46s %8d %14s %14s %8.3f\n", "memory after load / file size", items, "-", "-", memory);
    }
    for (int items : {1000, 10000, 100000}) {
        const double made = counter(items, "allocations_per_pair");
        if (made >= 0)
            std::printf("%-46s %8d %14s %14s %8.3f\n", "allocations of a load per pair", items, "-", "-", made);
    }
}

void sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
    b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

} // namespace

BENCHMARK(fileRead)->Name("file_read")->Apply(sizes);
BENCHMARK(engineLoad)->Name("load")->Apply(sizes);
BENCHMARK(fileReadTouched)->Name("file_read_touched")->Apply(sizes);
BENCHMARK(engineLoadMemory)->Name("load_memory")->Apply(sizes);
BENCHMARK(fileWriteSync)->Name("file_write_fsync")->Apply(sizes);
BENCHMARK(engineSave)->Name("save")->Apply(sizes);
BENCHMARK(engineSaveLoaded)->Name("save_loaded")->Apply(sizes);
BENCHMARK(fileReadWrite)->Name("file_read_write")->Apply(sizes);
BENCHMARK(engineAdd)->Name("add")->Apply(sizes);
BENCHMARK(engineExact)->Name("exact")->Apply(sizes);
BENCHMARK_CAPTURE(sqliteExact, full, false)->Name("sqlite_exact")->Apply(sizes);
BENCHMARK_CAPTURE(sqliteExact, rows, true)->Name("sqlite_exact_rows")->Apply(sizes);
BENCHMARK_CAPTURE(enginePartial, q, false)->Name("partial")->Apply(sizes);
BENCHMARK_CAPTURE(sqlitePartial, q, false, false)->Name("sqlite_partial")->Apply(sizes);
BENCHMARK_CAPTURE(sqlitePartial, q_rows, false, true)->Name("sqlite_partial_rows")->Apply(sizes);
BENCHMARK_CAPTURE(enginePartial, empty, true)->Name("partial_empty")->Apply(sizes);
BENCHMARK_CAPTURE(sqlitePartial, empty, true, false)->Name("sqlite_partial_empty")->Apply(sizes);
BENCHMARK_CAPTURE(sqlitePartial, empty_rows, true, true)->Name("sqlite_partial_empty_rows")->Apply(sizes);
BENCHMARK(engineKeys)->Name("keys")->Apply(sizes);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printTable(reporter);
    benchmark::Shutdown();
    return 0;
}
