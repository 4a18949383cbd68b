// Model click to picture on screen: a record move of the model dataset runs
// its loader, which decodes the stored picture into the shown viewer and
// repaints it. Each click is timed against the bare decode of the same bytes
// by QImageReader in the same run (interleaved), 200 of each; the counters
// give median and 95th percentile of both and their ratios.
//   QT_QPA_PLATFORM=offscreen bin/picture_bench

#include "PictureFixtures.h"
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

class OneTable : public db::TableProvider {
public:
    explicit OneTable(std::shared_ptr<db::MemoryTable> table) : m_table(std::move(table)) {}
    std::shared_ptr<const db::TableSource> table(const QString&, const QString&) override {
        return m_table;
    }

private:
    std::shared_ptr<db::MemoryTable> m_table;
};

// Two model records holding the picture, so every click is a real move.
std::shared_ptr<db::MemoryTable> modelTable(const Sample& s) {
    const std::vector<db::FieldDef> fields = {{QStringLiteral("Pic"), db::FieldType::Graphic, 10},
                                              {QStringLiteral("Type"), db::FieldType::Alpha, 1}};
    std::vector<db::Record> rows;
    QHash<quint32, QByteArray> blobs;
    for (quint32 key = 1; key <= 2; ++key) {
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

qint64 bareDecode(const Sample& s) {
    QElapsedTimer t;
    t.start();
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
        ++frames;
    } while (reader.supportsAnimation() && reader.canRead());
    if (frames == 0)
        qFatal("bare decode failed: %s", qPrintable(reader.errorString()));
    return t.nsecsElapsed();
}

double percentile(std::vector<qint64> v, double q) {
    std::sort(v.begin(), v.end());
    const auto at = std::size_t(q * double(v.size() - 1) + 0.5);
    return double(v[at]) / 1e6;
}

void BM_ClickToScreen(benchmark::State& state) {
    const Sample& s = sample(int(state.range(0)));
    OneTable provider(modelTable(s));
    db::Table Query1;
    Query1.setTableProvider(&provider);
    Query1.setTableName(QStringLiteral("dev_pin"));
    ui::PictureViewer mtpic;
    QRadioButton risp;
    QTimer tm2;
    catalogue::PictureLoaders::Components c;
    c.Query1 = &Query1;
    c.mtpic = &mtpic;
    c.risp = &risp;
    c.tm2 = &tm2;
    catalogue::PictureLoaders loaders(c, {});
    loaders.wire();
    mtpic.resize(712, 426);
    mtpic.show();
    if (!QTest::qWaitForWindowExposed(&mtpic))
        state.SkipWithError("viewer not exposed");
    Query1.open();

    std::vector<qint64> clicks, decodes;
    for (auto _ : state) {
        for (int i = 0; i < kClicks; ++i) {
            decodes.push_back(bareDecode(s));
            const quint64 paints = mtpic.paintCount();
            QElapsedTimer t;
            t.start();
            Query1.moveTo((i + 1) % 2);
            const qint64 ns = t.nsecsElapsed();
            if (mtpic.paintCount() == paints)
                state.SkipWithError("the click did not paint");
            clicks.push_back(ns);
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

namespace {
// Pieces of a click, to see where the time goes.
const QImage& decodedPhoto() {
    static const QImage image =
        catalogue::decodePicture(sample(0).bytes, ui::PictureKind::Jpeg).frames.front();
    return image;
}
void BM_ScaleSmooth(benchmark::State& state) {
    decodedPhoto();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            decodedPhoto().scaled(712, 426, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}
BENCHMARK(BM_ScaleSmooth)->Unit(benchmark::kMillisecond);
void BM_DrawBilinear(benchmark::State& state) {
    QImage target(712, 426, QImage::Format_RGB32);
    decodedPhoto();
    for (auto _ : state) {
        QPainter p(&target);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(target.rect()), decodedPhoto());
    }
}
BENCHMARK(BM_DrawBilinear)->Unit(benchmark::kMillisecond);
void BM_DecodeJpeg(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(bareDecode(sample(0)));
}
BENCHMARK(BM_DecodeJpeg)->Unit(benchmark::kMillisecond);
} // namespace

namespace {
void BM_ClickPieces(benchmark::State& state) {
    const Sample& s = sample(int(state.range(0)));
    ui::PictureViewer viewer;
    viewer.resize(712, 426);
    viewer.show();
    if (!QTest::qWaitForWindowExposed(&viewer))
        state.SkipWithError("not exposed");
    std::vector<qint64> copy, decode, show, bare;
    for (auto _ : state) {
        for (int i = 0; i < 60; ++i) {
            bare.push_back(bareDecode(s));
            QElapsedTimer t;
            t.start();
            QByteArray bytes = s.bytes;
            bytes.detach();
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            copy.push_back(t.nsecsElapsed());
            t.restart();
            ui::Picture picture = catalogue::decodePicture(
                buffer, ui::PictureKind(0) == ui::PictureKind::Bitmap && s.format == "bmp"
                            ? ui::PictureKind::Bitmap
                        : s.format == "jpeg" ? ui::PictureKind::Jpeg
                        : s.format == "png"  ? ui::PictureKind::Png
                                             : ui::PictureKind::Gif);
            decode.push_back(t.nsecsElapsed());
            t.restart();
            viewer.setWallpaper(std::move(picture));
            viewer.updateDisplay();
            show.push_back(t.nsecsElapsed());
        }
    }
    state.counters["copy"] = percentile(copy, 0.5);
    state.counters["decode"] = percentile(decode, 0.5);
    state.counters["show"] = percentile(show, 0.5);
    state.counters["bare"] = percentile(bare, 0.5);
}
BENCHMARK(BM_ClickPieces)->Arg(0)->Arg(3)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace

namespace {
void BM_DecodeVariants(benchmark::State& state) {
    const Sample& s = sample(0);
    const int variant = int(state.range(0));
    for (auto _ : state) {
        QByteArray copy = s.bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, s.format);
        reader.setAutoDetectImageFormat(false);
        if (variant >= 1)
            reader.setDecideFormatFromContent(false);
        if (variant >= 2)
            reader.setAllocationLimit(256);
        if (variant >= 3)
            benchmark::DoNotOptimize(reader.size());
        QImage image;
        reader.read(&image);
        if (variant >= 4)
            benchmark::DoNotOptimize(reader.nextImageDelay());
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_DecodeVariants)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
} // namespace
