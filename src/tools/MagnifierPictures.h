#pragma once

#include "tools/LensShading.h"

#include <QImage>
#include <QPoint>
#include <QSize>
#include <array>
#include <cstddef>

namespace korvane::tools {

// Side of the screen square that the disc shows enlarged about two times.
inline constexpr int kCaptureSize = kLensSize / 2;

// Top-left corner of the capture square for a pointer at `pointer` (in the
// primary screen's own coordinates): centred on the pointer, then pushed back
// wholly onto a screen of size `screen`.
QPoint captureOrigin(QPoint pointer, QSize screen);

// One byte of the lens blend: the capture shaded by the rim, clamped to a
// byte, then averaged (rounding down) with the disc's earlier look.
constexpr unsigned char blendLensByte(unsigned char captured, unsigned char lum,
                                      unsigned char earlier) {
    int t = captured + lum - kLensNeutral;
    t = t < 0 ? 0 : (t > 255 ? 255 : t);
    return static_cast<unsigned char>((t + earlier) >> 1);
}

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

    // wi := im.
    void snapshot();

    const QImage& working() const { return im_; }
    const QImage& lum() const { return lum_; }
    const QImage& lastShown() const { return wi_; }

private:
    QImage lum_;
    QImage im_;
    QImage wi_;
    // Source column (and row) of each picture column (row): every capture
    // pixel twice, the middle one three times so the pointer stays centred.
    std::array<int, kLensSize> source_{};
    std::array<quint32, kLensSize> stretched_{};
};

} // namespace korvane::tools
