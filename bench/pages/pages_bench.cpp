// A switch back to TP re-selects the remembered model. With the model 200
// rows down it should cost about what it costs at the first row: only the
// record left current has its picture decoded.
#include "PageFixture.h"
#include "ui/LookupComboBox.h"
#include "ui/LookupListBox.h"
#include "ui/RadioButton.h"

#include <benchmark/benchmark.h>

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
    if (!f.DBLookupComboBox1->text().isEmpty())
        return f;
    f.chooseMediatekBrand("BULK");
    return f;
}

void switchToTp(benchmark::State& state, pages::Reselect how) {
    test::PageFixture& f = fixture(how);
    f.activate();
    const auto row = static_cast<qint64>(state.range(0));
    f.clickModelRow(f.DBLookupListBox1, row);
    for (auto _ : state)
        f.mediatek->rtpClick(f.rtp);
    if (f.DBLookupListBox1->currentRow() != row || !f.errors.isEmpty())
        state.SkipWithError("the remembered model was not re-selected");
    state.counters["row"] = static_cast<double>(row + 1);
}

void BM_SwitchToTp(benchmark::State& state) {
    switchToTp(state, pages::Reselect::TargetOnly);
}
void BM_SwitchToTpWalkingEveryRecord(benchmark::State& state) {
    switchToTp(state, pages::Reselect::EveryRecord);
}

} // namespace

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
