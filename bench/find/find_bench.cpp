// Finding a model as it is typed, over 100,000 models on the two pages: each
// keystroke in the find box from the key press to the result list repainted,
// measured on the typing thread; the matching alone; building the index.
#include "PageFixture.h"
#include "catalogue/ModelIndex.h"
#include "forms/FindBox.h"
#include "forms/FindController.h"
#include "forms/MainWindow.h"
#include "pages/FindModel.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>

using namespace korvane;

namespace {

// CPU time of this thread, in ms: what a keystroke costs the typing thread
// whatever else the machine runs.
double threadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

constexpr int kModels = 100000;

// Names shaped as real catalogues name boards: brand prefixes, model codes
// with hyphens, full names, a few dozen chipsets.
const char* const kBrands[] = {"SAMSUNG", "XIAOMI",  "HUAWEI", "OPPO",     "VIVO",  "REALME",
                               "TECNO",   "INFINIX", "LENOVO", "MOTOROLA", "NOKIA", "ASUS"};
const char* const kPrefixes[] = {"SM", "M", "ANE", "CPH", "V",  "RMX",
                                 "KE", "X", "TB",  "XT",  "TA", "ZB"};
const char* const kChipsets[] = {
    "MT6765",         "MT6762",         "MT6768",      "MT6785",     "MT6580",    "Snapdragon 665",
    "Snapdragon 450", "Snapdragon 888", "Exynos 9611", "Exynos 850", "Kirin 710", "Unisoc SC9863A"};

std::shared_ptr<db::MemoryTable> modelTable(const QString& name, int first, int count) {
    using db::FieldType;
    const std::vector<db::FieldDef> fields = {
        {"Num_D", FieldType::Long, 4},     {"Nom_D", FieldType::Alpha, 30},
        {"Model", FieldType::Alpha, 40},   {"Type", FieldType::Alpha, 1},
        {"Format", FieldType::Alpha, 4},   {"Chipset", FieldType::Alpha, 40},
        {"Fullname", FieldType::Alpha, 60}};
    std::vector<db::Record> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (int i = first; i < first + count; ++i) {
        const QString brand = QString::fromLatin1(kBrands[i % std::size(kBrands)]);
        const QString model = QStringLiteral("%1-%2%3")
                                  .arg(QString::fromLatin1(kPrefixes[i % std::size(kBrands)]))
                                  .arg(QChar(u'A' + i % 26))
                                  .arg(i % 1000, 3, 10, QLatin1Char('0'))
                                  .append(QChar(u'A' + i / 1000 % 26));
        rows.push_back({qint64(i + 1), brand, model, QStringLiteral("P"),
                        i % 3 == 0 ? db::Value(QStringLiteral("PNG")) : db::Value(),
                        QString::fromLatin1(kChipsets[i % std::size(kChipsets)]),
                        brand + QStringLiteral(" GALAXY NOTE ") + QString::number(i % 997)});
    }
    return std::make_shared<db::MemoryTable>(name, fields, std::move(rows));
}

std::shared_ptr<db::MemoryTable> brandTable(const QString& name) {
    using db::FieldType;
    std::vector<db::Record> rows;
    for (std::size_t i = 0; i < std::size(kBrands); ++i)
        rows.push_back({qint64(i + 1), QString::fromLatin1(kBrands[i])});
    return std::make_shared<db::MemoryTable>(
        name,
        std::vector<db::FieldDef>{{"Num_D", FieldType::Long, 4}, {"Nom_D", FieldType::Alpha, 30}},
        std::move(rows));
}

struct Bench {
    test::PageFixture fixture{test::demoCatalogue()};
    std::unique_ptr<forms::FindController> find;
    // CPU time of the whole index, as the first Ctrl+F builds it; of
    // reading the tables; of the keys without the alias lines.
    double buildMs = 0;
    double readMs = 0;
    double keysMs = 0;

    Bench() {
        // The big catalogue replaces the demo tables for the index; the
        // window's open datasets keep the demo ones.
        fixture.tables.add("dev", brandTable("dev"));
        fixture.tables.add("dvc3", brandTable("dvc3"));
        fixture.tables.add("dev_pin", modelTable("dev_pin", 0, kModels / 2));
        fixture.tables.add("dvc3_p", modelTable("dvc3_p", kModels / 2, kModels / 2));
        find = std::make_unique<forms::FindController>(*fixture.form, *fixture.mediatekPage,
                                                       *fixture.qualcommPage);
        find->catalogueOpened();
        double start = threadMs();
        find->box()->index();
        buildMs = threadMs() - start;
        start = threadMs();
        const auto read = catalogue::readFindableModels(*fixture.datasets);
        readMs = threadMs() - start;
        start = threadMs();
        const catalogue::ModelIndex keysOnly(read);
        keysMs = threadMs() - start;
        fixture.form->activateWindow();
        if (!QTest::qWaitForWindowActive(fixture.form.get()))
            qWarning("the window did not become active");
        find->openBox();
    }
};

Bench& bench() {
    static auto* b = new Bench;
    return *b;
}

// Typing "sm-a505f" key by key and erasing it again; each iteration is one
// keystroke, timed from the key press to the result list painted.
void BM_FindKeystroke(benchmark::State& state) {
    Bench& b = bench();
    forms::FindBox* box = b.find->box();
    QLineEdit* field = box->queryField();
    QWidget* list = box->resultList()->viewport();
    field->clear();
    const QString typed = QStringLiteral("sm-a505f");
    std::vector<double> times;
    std::vector<double> cpu;
    qsizetype at = 0;
    bool erasing = false;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const double cpuStart = threadMs();
        if (!erasing)
            QTest::keyClick(field, typed[at].toLatin1());
        else
            QTest::keyClick(field, Qt::Key_Backspace);
        list->repaint();
        cpu.push_back(threadMs() - cpuStart);
        const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1e3);
        times.push_back(ms);
        at += erasing ? -1 : 1;
        if (at == typed.size())
            erasing = true;
        else if (at == 0)
            erasing = false;
    }
    std::sort(times.begin(), times.end());
    std::sort(cpu.begin(), cpu.end());
    state.counters["cpu_median_ms"] = cpu[cpu.size() / 2];
    state.counters["cpu_max_ms"] = cpu.back();
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p95_ms"] = times[times.size() * 95 / 100];
    state.counters["max_ms"] = times.back();
    state.counters["models"] = static_cast<double>(box->index()->size());
    state.counters["index_build_ms"] = b.buildMs;
    state.counters["index_read_ms"] = b.readMs;
    state.counters["index_keys_ms"] = b.keysMs;
}

// The matching alone for queries of 1, 4 and 8 characters.
void BM_FindMatching(benchmark::State& state) {
    const auto index = bench().find->box()->index();
    const QString query = QStringLiteral("sm-a505f").left(static_cast<qsizetype>(state.range(0)));
    std::size_t total = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(index->find(query, forms::FindBox::kShownResults, &total));
    state.counters["matches"] = static_cast<double>(total);
}

} // namespace

BENCHMARK(BM_FindKeystroke)->UseManualTime()->Iterations(160)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindMatching)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    test::app();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
