// Qt's PNG reader against libspng, both into the picture Korvane shows
// (Format_RGB32, or Format_ARGB32 with transparency), on photo-like
// 2000 x 1500 pictures with and without an alpha channel. Times are CPU time
// of the decoding thread, so a busy machine disturbs them less.

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <spng.h>

namespace {

// Builds a reproducible PNG: a warm base colour (150, 90, 60) plus a slow shade and per-channel
// grain from a fixed seed, so every run encodes the same bytes; with alpha, opacity rises by one
// every 8 columns, 0 to 249 across 2000 pixels.
QByteArray photoLikePng(bool alpha) {
    QImage image(2000, 1500, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QRandomGenerator rng(7);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The product of sine and cosine stays within -1..1, so after truncation the shade is
            // -12..12.
            const int shade = static_cast<int>(12.0 * std::sin(x * 0.011) * std::cos(y * 0.013));
            const quint32 grain = rng.generate();
            const auto channel = [&](int v, int shift) {
                // Four bits of the random word at bits 0, 8 and 16, minus 8, give grain of -8..7
                // per channel; the clamp keeps the sum within 0..255.
                return std::clamp(v + shade + static_cast<int>((grain >> shift) & 15) - 8, 0, 255);
            };
            line[x] = qRgba(channel(150, 0), channel(90, 8), channel(60, 16),
                            alpha ? (x / 8) & 255 : 255);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

// Each picture is encoded once, on first use, and shared by every run and both readers.
const QByteArray& picture(bool alpha) {
    static const QByteArray opaque = photoLikePng(false);
    static const QByteArray transparent = photoLikePng(true);
    return alpha ? transparent : opaque;
}

void BM_QtReader(benchmark::State& state) {
    // A copy, since QBuffer takes a non-const QByteArray; it is made outside the timed loop.
    QByteArray bytes = picture(state.range(0) != 0);
    for (auto _ : state) {
        // A new buffer and reader each iteration, so header parsing is timed along with decoding.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "png");
        QImage image;
        if (!reader.read(&image)) {
            state.SkipWithError("Qt cannot read the picture");
            return;
        }
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_QtReader)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// With checksums checked, as Qt's reader does.
void BM_Libspng(benchmark::State& state) {
    const QByteArray& bytes = picture(state.range(0) != 0);
    for (auto _ : state) {
        // The context is made and freed inside the loop, so its setup is timed just as Qt's reader
        // setup is.
        spng_ctx* ctx = spng_ctx_new(0);
        spng_set_png_buffer(ctx, bytes.constData(), static_cast<size_t>(bytes.size()));
        spng_ihdr ihdr{};
        spng_get_ihdr(ctx, &ihdr);
        // RGBA8888 has the byte order of SPNG_FMT_RGBA8, so libspng writes straight into the
        // image; at 2000 pixels a row is 8000 bytes.
        QImage image(static_cast<int>(ihdr.width), static_cast<int>(ihdr.height),
                     QImage::Format_RGBA8888);
        const int rc =
            spng_decode_image(ctx, image.bits(), static_cast<size_t>(image.sizeInBytes()),
                              SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
        // Freed before rc is checked, so the error path does not skip it.
        spng_ctx_free(ctx);
        if (rc != 0) {
            state.SkipWithError(spng_strerror(rc));
            return;
        }
        // The conversion to the format Korvane shows is part of the timing, matching Qt's output;
        // pictures without an alpha channel go to RGB32.
        image.convertTo(ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA ? QImage::Format_ARGB32
                                                                           : QImage::Format_RGB32);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_Libspng)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
