// Model click to picture on screen: a record move of the model dataset runs
// its loader, which decodes the stored picture into the shown viewer and
// repaints it. Each click is timed against the bare decode of the same bytes
// by QImageReader in the same run (interleaved), 200 of each; the counters
// give median and 95th percentile of both and their ratios.
//   QT_QPA_PLATFORM=offscreen bin/picture_bench

#include "PictureFixtures.h"
#include "ResidentMemory.h"
#include "app/Allocator.h"
#include "catalogue/PictureCache.h"
#include "catalogue/PictureDecoder.h"
#include "catalogue/PictureLoaders.h"
#include "db/dataset/TableSource.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImageReader>
#include <QPainter>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
#include <memory>
#include <numeric>

using namespace korvane;

namespace {

constexpr int kClicks = 200;
const QSize kPhoto(2000, 1500);

// Something like a board photo: shading, parts, traces and sensor noise, so
// that the coders work as hard as on the real thing.
QImage boardPhoto() {
    QImage image(kPhoto, QImage::Format_RGB32);
    QRandomGenerator rng(7);
    {
        QPainter p(&image);
        QLinearGradient shade(0, 0, kPhoto.width(), kPhoto.height());
        shade.setColorAt(0, QColor(20, 70, 40));
        shade.setColorAt(1, QColor(10, 40, 25));
        p.fillRect(image.rect(), shade);
        for (int i = 0; i < 1500; ++i) {
            const QColor c(rng.bounded(256), rng.bounded(256), rng.bounded(256));
            const QRect r(rng.bounded(kPhoto.width()), rng.bounded(kPhoto.height()),
                          4 + rng.bounded(120), 4 + rng.bounded(80));
            if (i % 3 == 0)
                p.setPen(QPen(c, 1 + rng.bounded(4)));
            else
                p.setPen(Qt::NoPen);
            p.setBrush(i % 3 == 0 ? QBrush(Qt::NoBrush) : QBrush(c));
            if (i % 5 == 0)
                p.drawEllipse(r);
            else
                p.drawRect(r);
        }
    }
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int n = int(rng.bounded(17)) - 8;
            const QRgb c = line[x];
            line[x] = qRgb(std::clamp(qRed(c) + n, 0, 255), std::clamp(qGreen(c) + n, 0, 255),
                           std::clamp(qBlue(c) + n, 0, 255));
        }
    }
    return image;
}

// A blinking board picture: the photo in 256 colours, then the marked points.
QByteArray boardGif(const QImage& photo) {
    const QImage indexed = photo.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    const QList<QRgb> table = indexed.colorTable();
    std::vector<QRgb> palette(table.begin(), table.end());
    std::vector<quint8> pixels;
    pixels.reserve(std::size_t(kPhoto.width()) * std::size_t(kPhoto.height()));
    for (int y = 0; y < indexed.height(); ++y) {
        const uchar* line = indexed.constScanLine(y);
        pixels.insert(pixels.end(), line, line + indexed.width());
    }
    test::GifFrame whole{QRect(QPoint(0, 0), kPhoto), 0, 50, -1, std::move(pixels)};
    test::GifFrame points{QRect(900, 700, 200, 100), 1, 50};
    return test::makeGif(kPhoto, palette, {whole, points});
}

struct Sample {
    QByteArray bytes;
    const char* code;
    QByteArray format;
};

const Sample& sample(int kind) {
    static const QImage photo = boardPhoto();
    static const Sample samples[] = {
        {test::encode(photo, "jpg"), "J", "jpeg"},
        {test::encode(photo, "png"), "P", "png"},
        {boardGif(photo), "G", "gif"},
        {test::encode(photo, "bmp"), "B", "bmp"},
    };
    return samples[kind];
}

// Model records holding the picture, so every click is a real move.
std::shared_ptr<db::MemoryTable> modelTable(const Sample& s, quint32 records = 2) {
    const std::vector<db::FieldDef> fields = {{QStringLiteral("Pic"), db::FieldType::Graphic, 10},
                                              {QStringLiteral("Type"), db::FieldType::Alpha, 1}};
    std::vector<db::Record> rows;
    QHash<quint32, QByteArray> blobs;
    for (quint32 key = 1; key <= records; ++key) {
        db::BlobRef ref;
        ref.offset = key;
        ref.length = quint32(s.bytes.size());
        ref.type = db::FieldType::Graphic;
        rows.push_back({ref, QString::fromLatin1(s.code)});
        blobs.insert(key, s.bytes);
    }
    return std::make_shared<db::MemoryTable>(QStringLiteral("mem/dev_pin.db"), fields,
                                             std::move(rows), std::move(blobs));
}

// CPU time of the whole process (Qt scales and draws on pool threads too);
// unlike wall time it does not count waiting on a busy machine.
qint64 processCpuNs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

struct Span {
    qint64 wall = 0;
    qint64 cpu = 0;
};

template <class F> Span timed(F&& f) {
    QElapsedTimer t;
    const qint64 cpu0 = processCpuNs();
    t.start();
    f();
    return {t.nsecsElapsed(), processCpuNs() - cpu0};
}

// The bare decode of all frames. With `kept`, the result replaces what it
// held, which stays alive during the decode as a viewer's picture does.
void bareDecode(const Sample& s, std::vector<QImage>* kept = nullptr) {
    std::vector<QImage> decoded;
    QByteArray copy = s.bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, s.format);
    reader.setAutoDetectImageFormat(false);
    int frames = 0;
    do {
        QImage image;
        if (!reader.read(&image))
            break;
        benchmark::DoNotOptimize(image.constBits());
        decoded.push_back(std::move(image));
        ++frames;
    } while (reader.supportsAnimation() && reader.canRead());
    if (frames == 0)
        qFatal("bare decode failed: %s", qPrintable(reader.errorString()));
    if (kept)
        *kept = std::move(decoded);
}

double percentile(std::vector<qint64> v, double q) {
    std::sort(v.begin(), v.end());
    const auto at = std::size_t(q * double(v.size() - 1) + 0.5);
    return double(v[at]) / 1e6;
}

void BM_ClickToScreen(benchmark::State& state) {
    const Sample& s = sample(int(state.range(0)));
    db::MemoryTableProvider provider;
    provider.add(QStringLiteral("dev_pin"), modelTable(s));
    db::Table mediatekModels;
    mediatekModels.setTableProvider(&provider);
    mediatekModels.setTableName(QStringLiteral("dev_pin"));
    ui::PictureViewer mediatekViewer;
    QRadioButton mediatekIspRadio;
    QTimer mediatekModelsIspTimer;
    // Every click a cache miss, with nothing decoded ahead: what a move to a
    // model far from the last one costs.
    catalogue::PictureLoaders::Loader row{catalogue::LoaderId::MediatekModels,
                                          &mediatekModels,
                                          &mediatekViewer,
                                          &mediatekIspRadio,
                                          &mediatekModelsIspTimer,
                                          false};
    catalogue::PictureLoaders loaders({row}, {}, {});
    loaders.wire();
    mediatekViewer.resize(712, 426);
    mediatekViewer.show();
    if (!QTest::qWaitForWindowExposed(&mediatekViewer))
        state.SkipWithError("viewer not exposed");
    mediatekModels.open();

    std::vector<qint64> clicks, decodes, clicksCpu, decodesCpu, keptCpu;
    std::vector<QImage> kept;
    for (auto _ : state) {
        for (int i = 0; i < kClicks; ++i) {
            const Span bare = timed([&] { bareDecode(s); });
            decodes.push_back(bare.wall);
            decodesCpu.push_back(bare.cpu);
            keptCpu.push_back(timed([&] { bareDecode(s, &kept); }).cpu);
            catalogue::PictureCache::instance().clear();
            const quint64 paints = mediatekViewer.paintCount();
            const Span click = timed([&] { mediatekModels.moveTo((i + 1) % 2); });
            if (mediatekViewer.paintCount() == paints)
                state.SkipWithError("the click did not paint");
            clicks.push_back(click.wall);
            clicksCpu.push_back(click.cpu);
            // What the event loop does between two clicks (the averaged copy).
            QCoreApplication::processEvents();
        }
        state.SetIterationTime(double(std::accumulate(clicks.begin(), clicks.end(), qint64(0))) /
                               1e9);
    }
    const double clickMedian = percentile(clicks, 0.5), clickP95 = percentile(clicks, 0.95);
    const double decodeMedian = percentile(decodes, 0.5), decodeP95 = percentile(decodes, 0.95);
    state.counters["click_med_ms"] = clickMedian;
    state.counters["click_p95_ms"] = clickP95;
    state.counters["decode_med_ms"] = decodeMedian;
    state.counters["decode_p95_ms"] = decodeP95;
    state.counters["ratio_med"] = clickMedian / decodeMedian;
    state.counters["ratio_p95"] = clickP95 / decodeP95;
    state.counters["click_cpu_med_ms"] = percentile(clicksCpu, 0.5);
    state.counters["decode_cpu_med_ms"] = percentile(decodesCpu, 0.5);
    state.counters["kept_cpu_med_ms"] = percentile(keptCpu, 0.5);
    state.counters["cpu_ratio_kept_med"] = percentile(clicksCpu, 0.5) / percentile(keptCpu, 0.5);
    state.counters["cpu_ratio_med"] = percentile(clicksCpu, 0.5) / percentile(decodesCpu, 0.5);
    state.counters["cpu_ratio_p95"] = percentile(clicksCpu, 0.95) / percentile(decodesCpu, 0.95);
    state.counters["KB"] = double(s.bytes.size()) / 1024.0;
    state.SetLabel(s.format.toStdString());
}
BENCHMARK(BM_ClickToScreen)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A model list with its viewer and after-scroll loader, as a page has them,
// browsed through the loader's decoding ahead.
struct BrowsedList {
    BrowsedList(const Sample& s, int count) {
        provider.add(QStringLiteral("dev_pin"), modelTable(s, count));
        models.setTableProvider(&provider);
        models.setTableName(QStringLiteral("dev_pin"));
        loaders = std::make_unique<catalogue::PictureLoaders>(
            std::vector<catalogue::PictureLoaders::Loader>{{catalogue::LoaderId::MediatekModels,
                                                            &models, &viewer, &ispSwitch, &ispTimer,
                                                            true}},
            std::vector<catalogue::PictureLoaders::IspTimer>{}, catalogue::SyncBlink{});
        loaders->wire();
        viewer.resize(712, 426);
        viewer.show();
        exposed = QTest::qWaitForWindowExposed(&viewer);
    }

    db::MemoryTableProvider provider;
    db::Table models;
    ui::PictureViewer viewer;
    QRadioButton ispSwitch;
    QTimer ispTimer;
    std::unique_ptr<catalogue::PictureLoaders> loaders; // unbinds first
    bool exposed = false;
};

// The next model at the pace of browsing: the user looks at each picture
// for a while (the worker decodes the neighbours meanwhile), then moves on.
// Timed from the move to the picture painted, against the bare decode.
void BM_NextModel(benchmark::State& state) {
    const Sample& s = sample(int(state.range(0)));
    constexpr int kModels = 60;
    BrowsedList list(s, kModels);
    db::Table& mediatekModels = list.models;
    ui::PictureViewer& mediatekViewer = list.viewer;
    if (!list.exposed)
        state.SkipWithError("viewer not exposed");
    catalogue::PictureCache& cache = catalogue::PictureCache::instance();
    cache.clear();
    // range(1) 0: the cache off, every move decodes as it did before it.
    cache.setBudget(state.range(1) ? catalogue::PictureCache::kDefaultBudgetBytes : 0);
    mediatekModels.open();

    std::vector<qint64> moves, decodes;
    int misses = 0;
    for (auto _ : state) {
        for (int i = 1; i < kModels; ++i) {
            // Looking at the picture: the event loop is free.
            QCoreApplication::processEvents();
            cache.waitForWorker();
            QCoreApplication::processEvents();
            decodes.push_back(timed([&] { bareDecode(s); }).wall);
            cache.resetCounts();
            const quint64 paints = mediatekViewer.paintCount();
            // Down to the end of the list, then back up.
            const int to = i < kModels / 2 ? i : kModels - 1 - i;
            moves.push_back(timed([&] { mediatekModels.moveTo(to); }).wall);
            if (mediatekViewer.paintCount() == paints)
                state.SkipWithError("the move did not paint");
            misses += cache.counts().decodesHere;
        }
        state.SetIterationTime(double(std::accumulate(moves.begin(), moves.end(), qint64(0))) /
                               1e9);
    }
    const double moveMedian = percentile(moves, 0.5), decodeMedian = percentile(decodes, 0.5);
    state.counters["next_med_ms"] = moveMedian;
    state.counters["next_p95_ms"] = percentile(moves, 0.95);
    state.counters["decode_med_ms"] = decodeMedian;
    state.counters["ratio_med"] = moveMedian / decodeMedian;
    state.counters["misses"] = misses;
    state.SetLabel(s.format.toStdString() + (state.range(1) ? "" : " cache off"));
    cache.setBudget(catalogue::PictureCache::kDefaultBudgetBytes);
}
BENCHMARK(BM_NextModel)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Resident memory while browsing: after the first picture, then after 20, 40
// and 60 moves at the pace of browsing (decoding ahead included). With
// range(1) the program's allocator settings are in force (they stay for
// the rest of the process, so those runs come last).
void BM_BrowseMemory(benchmark::State& state) {
    if (state.range(1))
        app::tuneAllocator();
    const Sample& s = sample(int(state.range(0)));
    constexpr int kModels = 61;
    BrowsedList list(s, kModels);
    db::Table& mediatekModels = list.models;
    if (!list.exposed)
        state.SkipWithError("viewer not exposed");
    catalogue::PictureCache& cache = catalogue::PictureCache::instance();
    cache.clear();
    auto settle = [&] {
        QCoreApplication::processEvents();
        cache.waitForWorker();
        QCoreApplication::processEvents();
    };
    for (auto _ : state) {
        mediatekModels.open();
        settle();
        const double first = double(test::residentKiB()) / 1024.0;
        state.counters["at_1_MB"] = first;
        for (int i = 1; i < kModels; ++i) {
            mediatekModels.moveTo(i);
            settle();
            if (i % 20 == 0)
                state.counters["growth_" + std::to_string(i) + "_MB"] =
                    double(test::residentKiB()) / 1024.0 - first;
        }
        state.counters["cache_MB"] = double(cache.bytesHeld()) / 1048576.0;
        mediatekModels.close();
    }
    cache.clear();
    state.SetLabel(s.format.toStdString() + (state.range(1) ? " tuned" : " glibc defaults"));
}
BENCHMARK(BM_BrowseMemory)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// One redraw of the shown viewer: empty, a picture first drawn (sampled),
// the averaged copy, and a freshly decoded picture each time.
void BM_Repaint(benchmark::State& state) {
    ui::PictureViewer viewer;
    viewer.resize(712, 426);
    viewer.show();
    if (!QTest::qWaitForWindowExposed(&viewer))
        state.SkipWithError("not exposed");
    if (state.range(0) > 0)
        viewer.setWallpaper(catalogue::decodePicture(sample(0).bytes, ui::PictureKind::Jpeg));
    if (state.range(0) > 1) {
        viewer.updateDisplay();
        QCoreApplication::processEvents(); // the averaged copy
    }
    const ui::Picture fresh = catalogue::decodePicture(sample(0).bytes, ui::PictureKind::Jpeg);
    for (auto _ : state) {
        if (state.range(0) == 3) {
            state.PauseTiming();
            ui::Picture copy = fresh;
            copy.frames.front().detach();
            viewer.setWallpaper(std::move(copy));
            state.ResumeTiming();
        }
        viewer.updateDisplay();
    }
}
BENCHMARK(BM_Repaint)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
