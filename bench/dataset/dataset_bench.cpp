// The dataset layer over a written 100,000-model table: the first read of the
// file, then the queries the pages run against the shared, cached table.
#include "db/dataset/AliasConfig.h"
#include "db/dataset/Dataset.h"
#include "db/dataset/TableSource.h"
#include "db/paradox/ParadoxWriter.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>

using namespace korvane;

namespace {

constexpr int kModels = 100000;
constexpr int kBrands = 50;

struct Catalogue {
    QTemporaryDir dir;
    QString folder;

    Catalogue() {
        folder = dir.path();
        const std::vector<db::FieldDef> fields = {
            {QStringLiteral("Num_D"), db::FieldType::Long, 4},
            {QStringLiteral("Nom_D"), db::FieldType::Alpha, 30},
            {QStringLiteral("Model"), db::FieldType::Alpha, 40},
            {QStringLiteral("Pic"), db::FieldType::Graphic, 10},
            {QStringLiteral("Type"), db::FieldType::Alpha, 1},
            {QStringLiteral("ISP"), db::FieldType::Graphic, 10},
            {QStringLiteral("Format"), db::FieldType::Alpha, 4}};
        db::ParadoxWriter writer(folder + QStringLiteral("/dev_pin.db"), fields);
        const QByteArray picture(48, 'p');
        for (int i = 0; i < kModels; ++i) {
            // Models in no particular stored order; every 7th has no ISP picture.
            const int scrambled = static_cast<int>((static_cast<qint64>(i) * 7919) % kModels);
            writer.append({qint64(i), QStringLiteral("BRAND%1").arg(i % kBrands),
                           QStringLiteral("Model %1").arg(scrambled), picture, QStringLiteral("P"),
                           i % 7 ? db::Value(picture) : db::Value(),
                           i % 7 ? db::Value(QStringLiteral("PNG")) : db::Value()});
        }
        writer.finish();
    }
};

Catalogue& catalogue() {
    static Catalogue c;
    return c;
}

db::Query& query(const db::Statement& statement, const QString& filter = {}) {
    static db::Query q;
    q.close();
    q.setDatabaseName(catalogue().folder);
    q.setStatement(statement);
    q.setFilter(filter);
    q.setFiltered(!filter.isEmpty());
    return q;
}

// Heap bytes in use (glibc).
double heapInUse() {
    return static_cast<double>(mallinfo2().uordblks);
}

// Also reports the memory the held rows take (BLOB bytes stay in the file).
void BM_FirstReadOfTableFile(benchmark::State& state) {
    const QString folder = catalogue().folder;
    double held = 0;
    for (auto _ : state) {
        db::fileTableProvider().clear();
        const double before = heapInUse();
        auto table = db::fileTableProvider().table(folder, QStringLiteral("DEV_PIN"));
        held = heapInUse() - before;
        benchmark::DoNotOptimize(table->rowCount());
    }
    state.counters["held_MB"] = held / (1024.0 * 1024.0);
}
BENCHMARK(BM_FirstReadOfTableFile)->Unit(benchmark::kMillisecond);

// UPPER(Model) = text over the whole table: the model search's query.
void BM_ModelSearchQuery(benchmark::State& state) {
    db::Query& q =
        query({QStringLiteral("dev_pin"),
               db::Condition{QStringLiteral("Model"), true, QStringLiteral("MODEL 4242")},
               QStringLiteral("model")},
              QStringLiteral("type<>null"));
    q.open(); // warm: file read and the upper-case column built once
    for (auto _ : state) {
        q.close();
        q.open();
        benchmark::DoNotOptimize(q.recordCount());
    }
}
BENCHMARK(BM_ModelSearchQuery)->Unit(benchmark::kMillisecond);

// A brand's 2,000 models ordered by Model, then the TP/ISP filter switch.
void BM_BrandQueryAndFilterSwitch(benchmark::State& state) {
    db::Query& q = query({QStringLiteral("dev_pin"),
                          db::Condition{QStringLiteral("Nom_D"), false, QStringLiteral("BRAND7")},
                          QStringLiteral("model")},
                         QStringLiteral("type<>null"));
    q.open();
    for (auto _ : state) {
        q.close();
        q.open();
        q.setFilter(QStringLiteral("Format<>null"));
        benchmark::DoNotOptimize(q.recordCount());
    }
}
BENCHMARK(BM_BrandQueryAndFilterSwitch)->Unit(benchmark::kMillisecond);

// The whole table in "Num_D;Nom_D" order, as the start-up opens it.
void BM_TableInIndexOrder(benchmark::State& state) {
    db::Table t;
    t.setDatabaseName(catalogue().folder);
    t.setTableName(QStringLiteral("dev_pin.DB"));
    t.setIndexFieldNames(QStringLiteral("Num_D;Nom_D"));
    t.open();
    for (auto _ : state) {
        t.close();
        t.open();
        benchmark::DoNotOptimize(t.recordCount());
    }
}
BENCHMARK(BM_TableInIndexOrder)->Unit(benchmark::kMillisecond);

// The whole table ordered by Model (text keys case-folded once per column).
void BM_WholeTableByModel(benchmark::State& state) {
    db::Query& q = query({QStringLiteral("dev_pin"), std::nullopt, QStringLiteral("Model")});
    q.open();
    for (auto _ : state) {
        q.close();
        q.open();
        benchmark::DoNotOptimize(q.recordCount());
    }
}
BENCHMARK(BM_WholeTableByModel)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
