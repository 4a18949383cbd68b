// A catalogue replaced on disk, 5,000 models with pictures of about 100 KB
// each (built by the catalogue tool): what looking at the files costs before
// each click, what reading and checking a new version as a set costs (the
// four tables, every BLOB found in its BLOB file, every open dataset opened
// on them), and what reopening the datasets on it costs. The pages' own
// steps that put them back come on top; they are a brand pick and a model
// click, measured by the pages benchmark.

#include "Manifest.h"
#include "catalogue/CatalogueDatasets.h"
#include "catalogue/CatalogueWatch.h"
#include "db/dataset/TableSnapshot.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace korvane;

namespace {

QByteArray noiseJpeg(int side, quint32 seed) {
    QImage image(side, side, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, random.generate());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return bytes;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

// The catalogue in `<dir>/data`, `models` models over both pages.
struct Catalogue {
    QTemporaryDir dir;
    QString data;

    explicit Catalogue(int models, int brands = 40) {
        const QString src = dir.path() + QStringLiteral("/src");
        data = dir.path() + QStringLiteral("/data");
        QDir().mkpath(src);
        QStringList pictures;
        for (int i = 0; i < 4; ++i) {
            pictures << QStringLiteral("p%1.jpg").arg(i);
            writeFile(src + "/" + pictures.back(), noiseJpeg(314 + 8 * i, quint32(i)));
        }
        QImage logo(120, 40, QImage::Format_RGB32);
        logo.fill(Qt::darkBlue);
        logo.save(src + QStringLiteral("/logo.png"));
        QJsonObject manifest;
        const auto brand = [](int b) {
            return QStringLiteral("BRAND %1").arg(b, 2, 10, QChar('0'));
        };
        for (const char* table : {"dev", "dvc3"}) {
            QJsonArray rows;
            for (int b = 0; b < brands; ++b)
                rows.append(QJsonObject{{"Num_D", b},
                                        {"Nom_D", brand(b)},
                                        {qstrcmp(table, "dev") == 0 ? "Pic" : "Logo", "logo.png"}});
            manifest[QLatin1String(table)] = rows;
        }
        for (const char* table : {"dev_pin", "dvc3_p"}) {
            QJsonArray rows;
            for (int m = 0; m < models / 2; ++m) {
                const QString model = QStringLiteral("MODEL-%1").arg(m, 5, 10, QChar('0'));
                rows.append(QJsonObject{{"Num_D", m % brands},
                                        {"Nom_D", brand(m % brands)},
                                        {"Model", model},
                                        {"Pic", pictures[m % 4]},
                                        {"Type", "J"},
                                        {"ISP", pictures[(m + 1) % 4]},
                                        {"Format", "JPG"},
                                        {"Chipset", "MT6765"},
                                        {"Fullname", model}});
            }
            manifest[QLatin1String(table)] = rows;
        }
        writeFile(src + QStringLiteral("/manifest.json"),
                  QJsonDocument(manifest).toJson(QJsonDocument::Compact));
        cataloguetool::buildCatalogue(src + QStringLiteral("/manifest.json"), data);
    }
};

Catalogue& builtCatalogue() {
    static Catalogue c(5000);
    return c;
}

std::shared_ptr<db::TableSnapshot> readSet(const QString& folder) {
    auto tables = std::make_shared<db::TableSnapshot>();
    tables->readAll(folder, catalogue::CatalogueWatch::tableNames());
    return tables;
}

// The program's datasets as they stand once a brand is chosen on each page,
// reading `folder`.
std::unique_ptr<catalogue::CatalogueDatasets> openDatasets(const QString& folder) {
    auto d = std::make_unique<catalogue::CatalogueDatasets>();
    d->mediatekModels->setStatement(
        catalogue::brandModelsStatement(QStringLiteral("dev_pin"), QStringLiteral("BRAND 07")));
    for (db::Dataset* ds : d->all()) {
        ds->setDatabaseName(folder);
        ds->open();
    }
    return d;
}

void BM_LookBeforeAClick(benchmark::State& state) {
    const auto tables = readSet(builtCatalogue().data);
    for (auto _ : state)
        benchmark::DoNotOptimize(tables->changedOnDisk());
    state.SetLabel("8 files looked at");
}
BENCHMARK(BM_LookBeforeAClick)->Unit(benchmark::kMicrosecond);

void BM_ReadAndCheckANewVersion(benchmark::State& state) {
    const auto datasets = openDatasets(builtCatalogue().data);
    for (auto _ : state) {
        const auto tables = readSet(builtCatalogue().data);
        tables->checkBlobPlaces();
        catalogue::openAsSet(*datasets, *tables);
    }
}
BENCHMARK(BM_ReadAndCheckANewVersion)->Unit(benchmark::kMillisecond);

void BM_ReopenTheDatasets(benchmark::State& state) {
    const auto datasets = openDatasets(builtCatalogue().data);
    catalogue::CatalogueWatch watch(*datasets, std::make_shared<db::TableSnapshot>(),
                                    builtCatalogue().data);
    for (auto _ : state) {
        state.PauseTiming();
        const auto tables = readSet(builtCatalogue().data);
        state.ResumeTiming();
        watch.reopen([&] {
            for (db::Dataset* ds : datasets->all())
                ds->setTableProvider(tables.get());
        });
    }
}
BENCHMARK(BM_ReopenTheDatasets)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    builtCatalogue();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
