// Storage measurements on a generated catalogue of 5,000 models (two brand
// tables, two model tables of 2,500 models each) written by our writer:
// - opening the four tables and reading every record's fields, against
//   reading the same .DB bytes raw (goal: at most 2x);
// - one 200 KB BLOB read warm (goal: under 0.2 ms);
// - resident memory after opening with 10 MB and with 1 GB of BLOBs (goal:
//   within 10 MB of each other), each measured in a fresh child process.

#include "ResidentMemory.h"
#include "db/paradox/ParadoxTable.h"
#include "db/paradox/ParadoxWriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using namespace korvane::db;

namespace {

constexpr int kModelsPerTable = 2500;
constexpr int kBrands = 40;
constexpr qsizetype kPinnedBlob = 200 * 1024; // the ISP of model 0 in dvc3_p

const QStringList kTables = {"dev.DB", "dev_pin.DB", "dvc3.db", "dvc3_p.db"};

// A pool of random bytes; BLOBs are slices of it, so making 1 GB costs no RNG.
const QByteArray& pool() {
    static const QByteArray bytes = [] {
        QByteArray b(512 * 1024, Qt::Uninitialized);
        std::mt19937 rng(7);
        for (char& c : b)
            c = static_cast<char>(rng());
        return b;
    }();
    return bytes;
}

QByteArray blob(std::mt19937& rng, qsizetype size) {
    const auto start = static_cast<qsizetype>(rng() % static_cast<unsigned>(pool().size() - size));
    return pool().mid(start, size);
}

// Writes the four tables into `dir` with pictures averaging `avgBlob` bytes.
void writeCatalogue(const QString& dir, qsizetype avgBlob) {
    std::mt19937 rng(42);
    const auto size = [&] {
        return avgBlob / 5 + static_cast<qsizetype>(rng() % (avgBlob * 8 / 5));
    };
    const std::vector<FieldDef> brand = {{"Num_D", FieldType::Long},
                                         {"Nom_D", FieldType::Alpha, 20},
                                         {"Pic", FieldType::Graphic, 10}};
    std::vector<FieldDef> brand3 = brand;
    brand3[2] = {"Logo", FieldType::Blob, 10};
    const std::vector<FieldDef> model = {
        {"Num_D", FieldType::Long},        {"Nom_D", FieldType::Alpha, 20},
        {"Model", FieldType::Alpha, 40},   {"Pic", FieldType::Graphic, 10},
        {"Type", FieldType::Alpha, 1},     {"ISP", FieldType::Blob, 10},
        {"Format", FieldType::Alpha, 4},   {"Chipset", FieldType::Alpha, 30},
        {"Fullname", FieldType::Alpha, 60}};
    for (const auto& [name, fields] :
         {std::pair{QString("dev.DB"), brand}, std::pair{QString("dvc3.db"), brand3}}) {
        ParadoxWriter w(dir + "/" + name, fields);
        for (qint64 i = 0; i < kBrands; ++i)
            w.append({i, QString("BRAND %1").arg(i), blob(rng, 4096)});
        w.finish();
    }
    for (const QString& name : {QString("dev_pin.DB"), QString("dvc3_p.db")}) {
        ParadoxWriter w(dir + "/" + name, model);
        for (qint64 i = 0; i < kModelsPerTable; ++i) {
            const QString brandName = QString("BRAND %1").arg(i % kBrands);
            const QString m = QString("SM-A%1").arg(100 + i);
            const qsizetype isp = (i == 0 && name == "dvc3_p.db") ? kPinnedBlob : size();
            w.append({i % kBrands, brandName, m, blob(rng, size()), QString("G"), blob(rng, isp),
                      QString("PNG"), QString("MT67%1 Helio").arg(i % 90),
                      brandName + " " + m + " (global)"});
        }
        w.finish();
    }
}

struct Catalogue {
    QTemporaryDir dir;
    qint64 blobBytes = 0;
    explicit Catalogue(qsizetype avgBlob) {
        writeCatalogue(dir.path(), avgBlob);
        for (const QString& t : kTables) // our writer names BLOB files <base>.MB
            blobBytes += QFile(dir.filePath(t.section('.', 0, 0) + ".MB")).size();
    }
};

Catalogue& catalogue(int variant) {
    static std::map<int, std::unique_ptr<Catalogue>> made;
    auto& c = made[variant];
    if (!c)
        c = std::make_unique<Catalogue>(variant == 0 ? qsizetype(1000) : qsizetype(100 * 1024));
    return *c;
}
const char* variantName(int variant) {
    return variant == 0 ? "10MB" : "1GB";
}

double seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Drops the .DB files from the page cache, for a first-start (cold) reading.
void evict(const QString& dir) {
    for (const QString& t : kTables) {
        QFile f(dir + "/" + t);
        f.open(QIODevice::ReadOnly);
        fdatasync(f.handle());
        posix_fadvise(f.handle(), 0, 0, POSIX_FADV_DONTNEED);
    }
}

qint64 openAndReadAll(const QString& dir, bool reuse) {
    qint64 checksum = 0;
    Record rec;
    for (const QString& t : kTables) {
        auto table = ParadoxTable::open(dir + "/" + t);
        for (qint64 i = 0; i < table->recordCount(); ++i) {
            if (reuse)
                table->readRecord(i, rec);
            else
                rec = table->record(i);
            checksum += static_cast<qint64>(rec[0].index() + rec[1].index());
        }
    }
    return checksum;
}

qint64 readRaw(const QString& dir) {
    qint64 bytes = 0;
    for (const QString& t : kTables) {
        QFile f(dir + "/" + t);
        f.open(QIODevice::ReadOnly);
        const QByteArray all = f.readAll();
        bytes += all.size() + static_cast<unsigned char>(all.at(all.size() / 2));
    }
    return bytes;
}

double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Open + read every record (decoding each field), timed against reading the
// same .DB bytes raw in the same iteration; `ratio` is the goal's figure.
// On a shared, loaded machine wall time mostly measures waiting for a CPU,
// so the ratio of thread CPU times (`cpu_ratio`) is reported beside it.
void BM_OpenReadVsRaw(benchmark::State& state) {
    const QString dir = catalogue(static_cast<int>(state.range(0))).dir.path();
    const bool reuse = state.range(1) != 0;
    const bool cold = state.range(2) != 0;
    double raw = 0, ours = 0, rawCpu = 0, oursCpu = 0;
    for (auto _ : state) {
        if (cold)
            evict(dir);
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = threadCpuSeconds();
        benchmark::DoNotOptimize(readRaw(dir));
        const auto t1a = std::chrono::steady_clock::now();
        const double c1a = threadCpuSeconds();
        if (cold)
            evict(dir);
        const auto t1 = std::chrono::steady_clock::now();
        const double c1 = threadCpuSeconds();
        benchmark::DoNotOptimize(openAndReadAll(dir, reuse));
        const auto t2 = std::chrono::steady_clock::now();
        const double c2 = threadCpuSeconds();
        raw += seconds(t1a - t0);
        ours += seconds(t2 - t1);
        rawCpu += c1a - c0;
        oursCpu += c2 - c1;
        state.SetIterationTime(seconds(t2 - t1));
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["raw_ms"] = benchmark::Counter(raw * 1e3 / n);
    state.counters["ratio"] = benchmark::Counter(ours / raw);
    state.counters["cpu_ms"] = benchmark::Counter(oursCpu * 1e3 / n);
    state.counters["raw_cpu_ms"] = benchmark::Counter(rawCpu * 1e3 / n);
    state.counters["cpu_ratio"] = benchmark::Counter(oursCpu / rawCpu);
    state.SetLabel(std::string(variantName(static_cast<int>(state.range(0)))) +
                   (reuse ? " readRecord" : " record()") + (cold ? " cold" : " warm"));
}
BENCHMARK(BM_OpenReadVsRaw)
    ->ArgsProduct({{0, 1}, {1, 0}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_ReadBlob200KWarm(benchmark::State& state) {
    auto table = ParadoxTable::open(catalogue(1).dir.filePath("dvc3_p.db"));
    const BlobRef ref = std::get<BlobRef>(table->record(0)[table->fieldIndex("ISP")]);
    if (ref.length != kPinnedBlob)
        state.SkipWithError("the 200 KB BLOB is not where it was written");
    benchmark::DoNotOptimize(table->readBlob(ref)); // warm the page cache and the open file
    for (auto _ : state)
        benchmark::DoNotOptimize(table->readBlob(ref));
    state.SetBytesProcessed(state.iterations() * kPinnedBlob);
}
BENCHMARK(BM_ReadBlob200KWarm)->Unit(benchmark::kMicrosecond);

struct Rss {
    qint64 beforeKb = -1, afterKb = -1;
};

// VmRSS of a fresh child before and after opening the four tables and
// reading every record, so both variants start from the same state.
Rss rssAroundOpen(const QString& dir) {
    int fds[2];
    Rss rss;
    if (pipe(fds) != 0)
        return rss;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        rss.beforeKb = korvane::test::residentKiB();
        std::vector<std::unique_ptr<ParadoxTable>> open;
        Record rec;
        for (const QString& t : kTables) {
            open.push_back(ParadoxTable::open(dir + "/" + t));
            for (qint64 i = 0; i < open.back()->recordCount(); ++i)
                open.back()->readRecord(i, rec);
        }
        rss.afterKb = korvane::test::residentKiB();
        (void)!write(fds[1], &rss, sizeof rss);
        _exit(0);
    }
    close(fds[1]);
    (void)!read(fds[0], &rss, sizeof rss);
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return rss;
}

void BM_ResidentMemoryAfterOpen(benchmark::State& state) {
    const qint64 small = catalogue(0).blobBytes, large = catalogue(1).blobBytes;
    Rss rssSmall, rssLarge;
    for (auto _ : state) {
        rssSmall = rssAroundOpen(catalogue(0).dir.path());
        rssLarge = rssAroundOpen(catalogue(1).dir.path());
    }
    const auto mb = [](qint64 kb) { return benchmark::Counter(double(kb) / 1024); };
    state.counters["blob_MB_small"] = benchmark::Counter(double(small) / (1 << 20));
    state.counters["blob_MB_large"] = benchmark::Counter(double(large) / (1 << 20));
    state.counters["rss_MB_small"] = mb(rssSmall.afterKb);
    state.counters["rss_MB_large"] = mb(rssLarge.afterKb);
    state.counters["open_MB_small"] = mb(rssSmall.afterKb - rssSmall.beforeKb);
    state.counters["open_MB_large"] = mb(rssLarge.afterKb - rssLarge.beforeKb);
    state.counters["rss_diff_MB"] = mb(rssLarge.afterKb - rssSmall.afterKb);
}
BENCHMARK(BM_ResidentMemoryAfterOpen)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
