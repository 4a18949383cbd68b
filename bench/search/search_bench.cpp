// The model search from the OK of the input box to the model list filled,
// over a written 100,000-model table. Pictures are not decoded: the query's
// after-scroll loader is left out, so only the search itself is timed.
#include "CatalogueSchema.h"
#include "PageFixture.h"
#include "catalogue/CatalogueDatasets.h"
#include "db/paradox/ParadoxWriter.h"
#include "forms/HintWindow.h"
#include "forms/MainWindow.h"
#include "pages/ModelSearch.h"
#include "ui/LookupListBox.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace korvane;

namespace {

constexpr int kModels = 100000;
constexpr int kSharedEvery = 100; // every 100th model is named "COMMON"

QString modelName(int i) {
    return i % kSharedEvery == 0 ? QStringLiteral("COMMON")
                                 : QStringLiteral("M%1").arg(i, 6, 10, QLatin1Char('0'));
}

void writeModels(const QString& folder) {
    // The model table exactly as the catalogue tool writes it.
    const std::vector<db::FieldDef>& fields =
        cataloguetool::findSchema(QStringLiteral("dev_pin"))->fields;
    db::ParadoxWriter writer(folder + QStringLiteral("/dev_pin.db"), fields);
    const QByteArray picture(48, 'p');
    for (int i = 0; i < kModels; ++i) {
        const QString model = modelName(i);
        writer.append({qint64(i % 50 + 1), QStringLiteral("BRAND%1").arg(i % 50), model, picture,
                       QStringLiteral("P"), picture, QStringLiteral("PNG"),
                       QStringLiteral("MT6765"), QStringLiteral("BRAND ") + model});
    }
    writer.finish();
}

struct Bench {
    QTemporaryDir dir;
    test::PageFixture fixture{test::demoCatalogue()};
    QString answer;
    std::unique_ptr<pages::ModelSearch> search;

    Bench() {
        writeModels(dir.path());
        db::Query* q = fixture.datasets->mediatekModels;
        q->close();
        q->setTableProvider(nullptr); // the files, as the program reads them
        q->setDatabaseName(dir.path());
        q->setAfterScrollHandler({});
        search = std::make_unique<pages::ModelSearch>(
            fixture.form.get(), *fixture.mediatekPage, *fixture.qualcommPage,
            pages::SearchControls{}, [hint = fixture.hintWindow.get()] { return hint->hint(); },
            [this](QWidget*, const QString&, const QString&, const QString&) { return answer; });
        // The program reads the table at start-up, opening the brand query;
        // the first search after that builds the upper-cased column, once.
        QElapsedTimer clock;
        clock.start();
        q->setStatement(
            catalogue::brandModelsStatement(QStringLiteral("dev_pin"), QStringLiteral("BRAND1")));
        q->open();
        openMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        answer = QStringLiteral("m000001");
        clock.restart();
        search->onSearchButtonClicked(nullptr);
        firstSearchMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    }
    double openMs = 0;
    double firstSearchMs = 0;
};

Bench& bench() {
    static auto* b = new Bench;
    return *b;
}

// Arg: 0 one model found, 1 a name a thousand models share, 2 none found.
void BM_SearchMediatek(benchmark::State& state) {
    Bench& b = bench();
    b.fixture.activate();
    const char* answers[] = {"m054321", "common", "nothing"};
    const qint64 expected[] = {1, kModels / kSharedEvery, 0};
    b.answer = QString::fromLatin1(answers[state.range(0)]);
    ui::LookupListBox* list = b.fixture.mediatek.modelList;
    for (auto _ : state) {
        b.search->onSearchButtonClicked(nullptr);
        list->repaint();
        benchmark::DoNotOptimize(list->count());
    }
    if (list->count() != expected[state.range(0)] || !b.fixture.errors.isEmpty())
        state.SkipWithError("the search did not find what the table holds");
    state.counters["found"] = static_cast<double>(list->count());
    state.counters["startup_open_ms"] = b.openMs;
    state.counters["first_search_ms"] = b.firstSearchMs;
}

} // namespace

BENCHMARK(BM_SearchMediatek)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    test::app();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
