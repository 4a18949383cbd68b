// A switch back to TP re-selects the remembered model. With the model 200
// rows down it should cost about what it costs at the first row: only the
// record left current has its picture decoded.
#include "PageFixture.h"
#include "catalogue/PictureCache.h"
#include "catalogue/PictureDecoder.h"
#include "db/dataset/BlobStream.h"
#include "forms/MainWindow.h"
#include "ui/DbImage.h"
#include "ui/LookupComboBox.h"
#include "ui/LookupListBox.h"
#include "ui/RadioButton.h"

#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>

using namespace korvane;

namespace {

constexpr int kModels = 250;
const QSize kPictureSize{712, 426}; // the viewer's size: a full-size board picture

test::PageFixture& fixture(pages::Reselect how) {
    static auto* target = new test::PageFixture(test::bulkCatalogue(kModels, kPictureSize),
                                                pages::Reselect::TargetOnly);
    static auto* walk = new test::PageFixture(test::bulkCatalogue(kModels, kPictureSize),
                                              pages::Reselect::EveryRecord);
    test::PageFixture& f = how == pages::Reselect::TargetOnly ? *target : *walk;
    if (!f.mediatek.brandBox->text().isEmpty())
        return f;
    f.chooseMediatekBrand("BULK");
    return f;
}

void switchToTp(benchmark::State& state, pages::Reselect how) {
    test::PageFixture& f = fixture(how);
    f.activate();
    const auto row = static_cast<qint64>(state.range(0));
    f.clickModelRow(f.mediatek.modelList, row);
    for (auto _ : state)
        f.mediatekPage->onTpChosen(f.mediatek.tpRadio);
    if (f.mediatek.modelList->currentRow() != row || !f.errors.isEmpty())
        state.SkipWithError("the remembered model was not re-selected");
    state.counters["row"] = static_cast<double>(row + 1);
}

void BM_SwitchToTp(benchmark::State& state) {
    switchToTp(state, pages::Reselect::TargetOnly);
}
void BM_SwitchToTpWalkingEveryRecord(benchmark::State& state) {
    switchToTp(state, pages::Reselect::EveryRecord);
}

// Two brands of photo-sized pictures, picked in turn.
test::CatalogueSpec twoBrands() {
    test::CatalogueSpec s = test::bulkCatalogue(0, {2000, 1500});
    s.mediatekBrands = {"AAA", "BBB"};
    for (int i = 0; i < 6; ++i) {
        const QString name = QStringLiteral("M%1").arg(i);
        for (const char* brand : {"AAA", "BBB"})
            s.mediatekModels.push_back({brand,
                                        name,
                                        QColor::fromRgb(i, 100, brand[0]),
                                        {},
                                        "MT6765",
                                        QString::fromLatin1(brand) + " " + name});
    }
    return s;
}

qint64 bareDecodeNs(db::Dataset& ds, const QString& field) {
    const QByteArray bytes = ds.createBlobStream(field)->bytes();
    QElapsedTimer t;
    t.start();
    benchmark::DoNotOptimize(catalogue::decodePicture(bytes, ui::PictureKind::Png));
    return t.nsecsElapsed();
}

qint64 threadCpuNs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Brand picked to its first model's picture and its logo on screen, against
// the bare decode of those two pictures.
void BM_BrandPick(benchmark::State& state) {
    static auto* f = new test::PageFixture(twoBrands());
    f->activate();
    f->form->show();
    // Arg 0: the cache off, every decode made as it was before the cache.
    catalogue::PictureCache& cache = catalogue::PictureCache::instance();
    cache.setBudget(state.range(0) ? catalogue::PictureCache::kDefaultBudgetBytes : 0);
    std::vector<double> picks, bare, pickCpu, bareCpu;
    int n = 0;
    cache.resetCounts();
    for (auto _ : state) {
        const char* brand = n++ % 2 ? "BBB" : "AAA";
        state.PauseTiming();
        QCoreApplication::processEvents();
        catalogue::PictureCache::instance().waitForWorker();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        const qint64 cpu0 = threadCpuNs();
        f->chooseMediatekBrand(brand);
        // On screen: the logo is decoded when it is first drawn.
        f->form->repaint();
        benchmark::DoNotOptimize(f->mediatek.logo->image().constBits());
        picks.push_back(double(t.nsecsElapsed()));
        pickCpu.push_back(double(threadCpuNs() - cpu0));
        state.PauseTiming();
        // The worker's decoding ahead would slow the bare decode down.
        catalogue::PictureCache::instance().waitForWorker();
        const qint64 bareCpu0 = threadCpuNs();
        bare.push_back(double(bareDecodeNs(*f->datasets->mediatekModels, "Pic") +
                              bareDecodeNs(*f->datasets->mediatekBrands, "Pic")));
        bareCpu.push_back(double(threadCpuNs() - bareCpu0));
        state.ResumeTiming();
    }
    if (!f->errors.isEmpty())
        state.SkipWithError("errors");
    for (auto* v : {&picks, &bare, &pickCpu, &bareCpu})
        std::sort(v->begin(), v->end());
    // The GUI thread's own time: steadier than the clock on a busy machine.
    state.counters["cpu_ratio_med"] = pickCpu[pickCpu.size() / 2] / bareCpu[bareCpu.size() / 2];
    state.counters["pick_med_ms"] = picks[picks.size() / 2] / 1e6;
    state.counters["bare_med_ms"] = bare[bare.size() / 2] / 1e6;
    state.counters["ratio_med"] = picks[picks.size() / 2] / bare[bare.size() / 2];
    const auto& counts = cache.counts();
    state.counters["decodes_here_per_pick"] = double(counts.decodesHere) / double(n);
    state.counters["hits_per_pick"] = double(counts.hits) / double(n);
    state.counters["waits_per_pick"] = double(counts.waits) / double(n);
    cache.setBudget(catalogue::PictureCache::kDefaultBudgetBytes);
}

} // namespace

BENCHMARK(BM_BrandPick)->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);
// Rows 1 and 200 of the list (0-based 0 and 199).
BENCHMARK(BM_SwitchToTp)->Arg(0)->Arg(199)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwitchToTpWalkingEveryRecord)
    ->Arg(0)
    ->Arg(199)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    test::app();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
