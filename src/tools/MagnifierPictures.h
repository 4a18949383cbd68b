#pragma once

#include "tools/LensShading.h"

#include <QImage>
#include <QPoint>
#include <QSize>
#include <array>
#include <cstddef>
#include <memory>
#include <vector>

namespace korvane::tools {

// How many times the disc enlarges the screen under the pointer.
inline constexpr int kEnlargement = 2;
// Side of the screen square that the disc shows enlarged.
inline constexpr int kCaptureSize = kLensSize / kEnlargement;

// The capture tick's interval for a screen refreshing `refreshRate` times a
// second (60 where the platform reports none): a new frame at most once per
// refresh, since faster frames are never seen, and in step with the 20 ms
// snapshot tick (20 ms at 60 Hz).
int lensFramePeriodMs(qreal refreshRate);

// Top-left corner of the capture square for a pointer at `pointer` (in the
// primary screen's own coordinates): centred on the pointer, then pushed back
// wholly onto a screen of size `screen`.
QPoint captureOrigin(QPoint pointer, QSize screen);

// The first half of the lens blend: capture shaded by the rim.
constexpr unsigned char shadeLensByte(unsigned char captured, unsigned char lum) {
    const int t = captured + lum - kLensNeutral;
    return static_cast<unsigned char>(t < 0 ? 0 : (t > 255 ? 255 : t));
}

// One byte of the lens blend: the capture shaded by the rim, clamped to a
// byte, then averaged (rounding down) with the disc's earlier look.
constexpr unsigned char blendLensByte(unsigned char captured, unsigned char lum,
                                      unsigned char earlier) {
    return static_cast<unsigned char>((shadeLensByte(captured, lum) + earlier) >> 1);
}

// The second half of blendLensByte: shaded bytes averaged (rounding down) with the earlier
// look into `out`. Returns whether any byte of `out` changed.
bool meanLensRow(unsigned char* out, const unsigned char* shaded, const unsigned char* earlier,
                 std::size_t n);

// blendLensByte over `n` bytes; `out` may not alias the inputs. Returns
// whether any byte of `out` changed.
bool blendLensRow(unsigned char* out, const unsigned char* captured, const unsigned char* lum,
                  const unsigned char* earlier, std::size_t n);

// The disc's three pictures, made once and reused by every tick:
//  lum - the rim shading,
//  im  - the working picture: capture, stretched and blended,
//  wi  - what the disc showed a moment ago.
// All are Format_RGB32 so each can be painted without conversion; the blend
// works byte by byte, so each colour channel is blended on its own.
class MagnifierPictures {
public:
    MagnifierPictures();

    // Stretches a kCaptureSize square capture into `im` by pixel repetition
    // and blends it with `lum` and `wi`, in one pass. A capture of another
    // size or format is converted first (slow path). Returns whether `im`
    // changed: a still screen settles after a few ticks and needs no repaint.
    bool compose(const QImage& capture);

    // compose() of the last capture again, without stretching or shading
    // it: only the after-glow with `wi` is redone. False before any compose.
    bool recompose();

    // wi := im.
    void snapshot();

    // Moves `im` into `memory` (kLensSize rows of kLensSize 32-bit pixels,
    // no padding), which it then shares; null moves it back into memory of
    // its own.
    void placeIm(std::shared_ptr<unsigned char> memory);

    const QImage& working() const { return im_; }
    const QImage& lum() const { return lum_; }
    const QImage& lastShown() const { return wi_; }

private:
    QImage lum_;
    QImage im_;
    std::shared_ptr<unsigned char> imMemory_; // where im_ lives, if not its own
    QImage wi_;
    // Source column (and row) of each picture column (row): every capture
    // pixel twice, the middle one three times so the pointer stays centred.
    std::array<int, kLensSize> source_{};
    std::array<quint32, kLensSize> stretched_{};
    // The last capture, stretched and shaded: all an after-glow step needs.
    static constexpr std::size_t kRowBytes = kLensSize * sizeof(quint32);
    std::vector<unsigned char> shaded_ = std::vector<unsigned char>(kRowBytes * kLensSize);
    bool shadedValid_ = false;
    unsigned char* shadedRow(int y) {
        return shaded_.data() + kRowBytes * static_cast<std::size_t>(y);
    }
};

} // namespace korvane::tools
