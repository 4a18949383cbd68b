/*
 * Tests the magnifier's picture path: the grey shading image that forms the lens rim, the byte
 * rule that lays a capture under that shading and averages it with the last shown picture, the row
 * kernel that applies the rule in bulk, the frame period, and where on the screen the capture
 * square sits. MagnifierPictures holds three pictures: compose stretches a capture to lens size
 * and blends it into working, snapshot copies working into lastShown, and recompose repeats a
 * compose from the last capture. The after-glow comes from each blend averaging with lastShown, so
 * compose and snapshot are called in turn.
 */
#include "tools/LensShading.h"
#include "tools/MagnifierPictures.h"

#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

using namespace korvane::tools;

// Grey level of the shading picture between pixels, bilinearly.
double sampleLum(const QImage& lum, double x, double y) {
    // Bilinear weights come from the fractional part. For example, x = 175.5 gives x0 = 175 and fx
    // = 0.5, so the two neighbouring columns count equally.
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const double fx = x - x0;
    const double fy = y - y0;
    // The shading picture is Grayscale8, one byte per pixel, so a column index is a byte offset
    // into the scan line.
    const auto at = [&lum](int px, int py) {
        return static_cast<double>(lum.constScanLine(py)[px]);
    };
    // The far neighbour is held to the last pixel, so a ray sampled at distance 103 from the
    // centre lands on the last column and does not read past the row.
    const int x1 = std::min(x0 + 1, kLensSize - 1);
    const int y1 = std::min(y0 + 1, kLensSize - 1);
    return (1 - fy) * ((1 - fx) * at(x0, y0) + fx * at(x1, y0)) +
           fy * ((1 - fx) * at(x0, y1) + fx * at(x1, y1));
}

// Five rays from the centre, sampled at 70 to 103 pixels out, within 4 grey levels. The rim is lit
// towards the upper left, dark towards the lower right, and stays near the neutral 128 along the
// cross diagonal. Rays listed with two directions must agree in both.
TEST(LensShading, MatchesTheRimSamplesAlongEveryRay) {
    constexpr std::array<int, 9> distance{70, 75, 80, 85, 90, 95, 100, 102, 103};
    struct Ray {
        const char* name;
        std::vector<std::pair<double, double>> directions;
        std::array<int, 9> values;
    };
    const double d = std::sqrt(0.5);
    const std::vector<Ray> rays{
        {"upper left", {{-d, -d}}, {128, 129, 137, 157, 200, 231, 251, 252, 238}},
        {"left, up", {{-1, 0}, {0, -1}}, {128, 128, 129, 140, 168, 208, 239, 246, 248}},
        {"upper right, lower left",
         {{d, -d}, {-d, d}},
         {128, 128, 128, 128, 128, 128, 143, 152, 160}},
        {"right, down", {{1, 0}, {0, 1}}, {128, 128, 126, 115, 87, 47, 19, 17, 18}},
        {"lower right", {{d, d}}, {128, 127, 118, 98, 53, 23, 4, 4, 18}},
    };
    const QImage lum = makeLensShading();
    ASSERT_EQ(lum.size(), QSize(kLensSize, kLensSize));
    ASSERT_EQ(lum.format(), QImage::Format_Grayscale8);
    // Integer division, so the centre is a whole pixel and distance 0 lands exactly on it.
    const double c = kLensSize / 2;
    for (const Ray& ray : rays) {
        for (const auto& [dx, dy] : ray.directions) {
            for (std::size_t i = 0; i < distance.size(); ++i) {
                const double got = sampleLum(lum, c + dx * distance[i], c + dy * distance[i]);
                EXPECT_NEAR(got, ray.values[i], 4.0)
                    << ray.name << " (" << dx << ", " << dy << ") at " << distance[i];
            }
        }
    }
}

// The corners, the centre and a point 43 pixels left of it are all neutral. Mirroring across the
// main diagonal, swapping x and y, leaves every pixel unchanged.
TEST(LensShading, NeutralOutsideTheRimAndSymmetricAboutTheLitDiagonal) {
    const QImage lum = makeLensShading();
    const auto at = [&lum](int x, int y) { return lum.constScanLine(y)[x]; };
    for (const auto& [x, y] :
         {std::pair{0, 0}, {206, 0}, {0, 206}, {206, 206}, {103, 103}, {60, 103}}) {
        EXPECT_EQ(at(x, y), kLensNeutral) << x << "," << y;
    }
    for (int y = 0; y < kLensSize; ++y) {
        // Only pixels below the diagonal (x < y) are visited, so each mirrored pair is compared
        // once.
        for (int x = 0; x < y; ++x) {
            ASSERT_EQ(at(x, y), at(y, x)) << x << "," << y;
        }
    }
}

// The rule traced by these cases is t = clamp(captured + lum - 128, 0, 255), then the floor of (t
// + earlier) / 2. For example, 250 + 4 - 128 = 126, and (126 + 126) / 2 = 126. Likewise 0 + 255 -
// 128 = 127, and (127 + 0) / 2 = 63.
TEST(LensBlend, ByteCases) {
    struct Case {
        int captured, lum, earlier, expected;
        const char* what;
    };
    const std::array<Case, 7> cases{{
        {250, 252, 255, 255, "250 under 252 clamps to t=255"},
        {250, 252, 0, 127, "t=255 averaged with 0 rounds down"},
        {250, 4, 126, 126, "250 under 4 gives t=126"},
        {250, 128, 250, 250, "neutral rim leaves 250"},
        {250, 128, 251, 250, "501/2 rounds down"},
        {3, 0, 1, 0, "below zero clamps to t=0"},
        {0, 255, 0, 63, "t=127"},
    }};
    for (const Case& c : cases) {
        EXPECT_EQ(blendLensByte(static_cast<unsigned char>(c.captured),
                                static_cast<unsigned char>(c.lum),
                                static_cast<unsigned char>(c.earlier)),
                  c.expected)
            << c.what;
    }
}

TEST(LensBlend, RowKernelEqualsTheByteRuleForEveryCaptureAndRimValue) {
    // The first 65536 entries cover every pair of capture and rim values. The extra 13 make sure
    // the length is not a whole number of vector lanes, so the scalar tail runs too.
    constexpr std::size_t n = 256 * 256 + 13; // odd tail past any vector width
    std::vector<unsigned char> captured(n), lum(n), earlier(n), out(n);
    for (std::size_t i = 0; i < n; ++i) {
        captured[i] = static_cast<unsigned char>(i & 255);
        // The capture value cycles through the low byte of the index and the rim value through the
        // next byte, so each rim value meets all 256 capture values.
        lum[i] = static_cast<unsigned char>((i >> 8) & 255);
        // The earlier values are spread with small multipliers, so they are not tied to either
        // input.
        earlier[i] = static_cast<unsigned char>((i * 7 + (i >> 8) * 13) & 255);
    }
    // The return value reports whether any output byte changed. Here out starts all zero, so the
    // first pass changes it.
    EXPECT_TRUE(blendLensRow(out.data(), captured.data(), lum.data(), earlier.data(), n));
    for (std::size_t i = 0; i < n; ++i) {
        const int t = std::clamp(captured[i] + lum[i] - 128, 0, 255);
        ASSERT_EQ(out[i], (t + earlier[i]) / 2) << i;
    }
    // Same inputs over the same output: nothing changes, and it says so,
    // unless one byte differs, in the vector body or in the tail.
    EXPECT_FALSE(blendLensRow(out.data(), captured.data(), lum.data(), earlier.data(), n));
    // One byte is corrupted at a time: one early in the vector body, one near the end and the very
    // last one in the tail. Each call rewrites the corrupted byte and says so, which also restores
    // out before the next position is tried.
    for (const std::size_t at : {std::size_t{5}, n - 20, n - 1}) {
        out[at] ^= 1;
        EXPECT_TRUE(blendLensRow(out.data(), captured.data(), lum.data(), earlier.data(), n)) << at;
    }
}

// Pairs of refresh rate in Hz and expected period in ms. The period is a divisor or multiple of 20
// that is long enough for one refresh. At 50 Hz, 20 ms gives 20 × 0.95 × 50 = 950, which is under
// 1000, so the period is 40.
TEST(LensCadence, OneFramePerScreenRefreshAtMost) {
    const std::pair<qreal, int> cases[] = {
        {60, 20},  {59.95, 20}, {75, 20}, {50, 40}, {30, 40},
        {120, 10}, {144, 10},   {240, 5}, {0, 20},  {-1, 20}, // none reported: 60 Hz
    };
    for (const auto& [rate, period] : cases) {
        EXPECT_EQ(lensFramePeriodMs(rate), period) << rate;
        // Never two frames in one refresh, a tick 5 % early included.
        EXPECT_GE(period * 0.95 * (rate >= 1 ? rate : 60), 1000) << rate;
        // In step with the 20 ms snapshot tick.
        EXPECT_TRUE(20 % period == 0 || period % 20 == 0) << rate;
    }
}

// The expected origins put the pointer 51 pixels inside a 103-pixel square, clamped to the screen.
// For example, 500 - 51 = 449. Also 1919 - 51 = 1868 is pushed back to 1920 - 103 = 1817. On
// 800×600, 1000 - 51 is held to 600 - 103 = 497.
TEST(CaptureOrigin, StaysOnThePrimaryScreen) {
    const QSize fullHd(1920, 1080);
    struct Case {
        QPoint pointer;
        QSize screen;
        QPoint expected;
        const char* what;
    };
    const std::array<Case, 8> cases{{
        {{500, 400}, fullHd, {449, 349}, "centred on the pointer"},
        {{0, 0}, fullHd, {0, 0}, "top-left corner"},
        {{1919, 1079}, fullHd, {1817, 977}, "bottom-right corner"},
        {{1868, 1028}, fullHd, {1817, 977}, "exactly at the edge: unchanged"},
        {{1869, 1029}, fullHd, {1817, 977}, "one past the edge: pushed back"},
        {{-300, -5}, fullHd, {0, 0}, "left of and above the screen"},
        {{2500, 1500}, fullHd, {1817, 977}, "right of and below the screen"},
        {{50, 1000}, QSize(800, 600), {0, 497}, "another screen size"},
    }};
    for (const Case& c : cases) {
        EXPECT_EQ(captureOrigin(c.pointer, c.screen), c.expected) << c.what;
    }
}

// Every capture pixel differs by column and row: red is twice x, green twice y, blue (x + y) mod
// 256. A wrong source pixel in the stretch therefore shows up.
QImage patternCapture() {
    QImage capture(kCaptureSize, kCaptureSize, QImage::Format_RGB32);
    for (int y = 0; y < kCaptureSize; ++y) {
        auto* row = reinterpret_cast<QRgb*>(capture.scanLine(y));
        for (int x = 0; x < kCaptureSize; ++x) {
            row[x] = qRgb(x * 2, y * 2, (x + y) & 255);
        }
    }
    return capture;
}

TEST(MagnifierPictures, StretchesByRepetitionAndBlendsEveryChannel) {
    MagnifierPictures pictures;
    // wi starts as the shading picture.
    EXPECT_EQ(pictures.lastShown(), pictures.lum());
    const QImage lum = pictures.lum();
    // The copy keeps this reference picture apart from the one compose and snapshot go on to
    // change.
    const QImage lastShown = pictures.lastShown().copy();
    const QImage capture = patternCapture();
    pictures.compose(capture);

    // Source pixel of each picture column: every one twice, the middle one
    // (under the pointer) three times, so the pointer stays at the centre.
    std::array<int, kLensSize> source{};
    for (int i = 0; i < kLensSize; ++i) {
        // Columns 0 to 101 map to source pixels 0 to 50, two each. Columns 102 to 104 all map to
        // 51. Columns 105 to 206 map through (i - 1) / 2 to 52 to 102. This gives 207 columns from
        // 103 source pixels, with the pointer's pixel at the centre.
        source[static_cast<std::size_t>(i)] = i < 102 ? i / 2 : (i <= 104 ? 51 : (i - 1) / 2);
    }
    for (int y = 0; y < kLensSize; ++y) {
        for (int x = 0; x < kLensSize; ++x) {
            const QRgb in = capture.pixel(source[static_cast<std::size_t>(x)],
                                          source[static_cast<std::size_t>(y)]);
            const QRgb l = lum.pixel(x, y);
            const QRgb w = lastShown.pixel(x, y);
            // Red, green and blue are each blended on their own with the same byte rule.
            const auto channel = [](QRgb c, QRgb r, QRgb e, int (*part)(QRgb)) {
                return blendLensByte(static_cast<unsigned char>(part(c)),
                                     static_cast<unsigned char>(part(r)),
                                     static_cast<unsigned char>(part(e)));
            };
            const QRgb expected =
                qRgb(channel(in, l, w, qRed), channel(in, l, w, qGreen), channel(in, l, w, qBlue));
            ASSERT_EQ(pictures.working().pixel(x, y), expected) << x << "," << y;
        }
    }
    EXPECT_EQ(pictures.working().format(), QImage::Format_RGB32);
    pictures.snapshot();
    EXPECT_EQ(pictures.lastShown(), pictures.working());
}

TEST(MagnifierPictures, RepeatedCaptureOfAStillScreenSettles) {
    MagnifierPictures pictures;
    QImage capture(kCaptureSize, kCaptureSize, QImage::Format_RGB32);
    capture.fill(qRgb(90, 90, 90));
    int changing = 0;
    for (int i = 0; i < 20; ++i) {
        // compose reports whether working changed. Counting the true results measures how long the
        // after-glow keeps moving.
        changing += pictures.compose(capture) ? 1 : 0;
        pictures.snapshot();
    }
    // The after-glow settles within a few ticks; then nothing needs painting.
    EXPECT_GT(changing, 2);
    // Starting from the shading picture, each step halves the gap to the steady value, so the
    // changes die out after a handful of steps.
    EXPECT_LT(changing, 12);
    EXPECT_FALSE(pictures.compose(capture));
    // Centre: neutral rim, so the after-glow converges on the capture itself.
    EXPECT_NEAR(qRed(pictures.working().pixel(103, 103)), 90, 1);
    // Lit rim: brighter than the capture.
    EXPECT_GT(qRed(pictures.working().pixel(103 - 64, 103 - 64)), 150);
}

// An after-glow step of an unchanged capture skips the stretch and shading
// but must leave exactly what a full compose of that capture leaves.
TEST(MagnifierPictures, RecomposeEqualsComposingTheSameCaptureAgain) {
    MagnifierPictures full;
    MagnifierPictures reused;
    // With no earlier capture there is nothing to recompose, so the call returns false.
    EXPECT_FALSE(reused.recompose()); // nothing captured yet
    const QImage capture = patternCapture();
    for (int step = 0; step < 6; ++step) {
        const bool fullChanged = full.compose(capture);
        // Both objects compose at step 0. After that, reused only recomposes, and its result and
        // picture must match full's at every step.
        const bool reusedChanged = step == 0 ? reused.compose(capture) : reused.recompose();
        ASSERT_EQ(reusedChanged, fullChanged) << step;
        ASSERT_EQ(reused.working(), full.working()) << step;
        full.snapshot();
        reused.snapshot();
    }
    // A new capture is shaded afresh.
    QImage other(kCaptureSize, kCaptureSize, QImage::Format_RGB32);
    other.fill(qRgb(10, 250, 60));
    full.compose(other);
    reused.compose(other);
    full.snapshot();
    reused.snapshot();
    // After the new capture, recompose must work from that capture, not the pattern used before.
    EXPECT_EQ(reused.recompose(), full.compose(other));
    EXPECT_EQ(reused.working(), full.working());
}

TEST(MagnifierPictures, OddCapturesAreConverted) {
    MagnifierPictures pictures;
    QImage small(20, 20, QImage::Format_RGB888);
    small.fill(QColor(200, 10, 10));
    // A 20×20 RGB888 capture is still accepted, and the result is still lens-sized.
    pictures.compose(small);
    EXPECT_EQ(pictures.working().size(), QSize(kLensSize, kLensSize));
    // At the centre the rim is neutral, so t is 200. The earlier picture is the shading's 128, so
    // the result is (200 + 128) / 2 = 164.
    EXPECT_EQ(qRed(pictures.working().pixel(103, 103)), (200 + 128) / 2);
}

} // namespace
