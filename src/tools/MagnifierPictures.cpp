#include "tools/MagnifierPictures.h"

#include <algorithm>
#include <cstring>

namespace korvane::tools {

QPoint captureOrigin(QPoint pointer, QSize screen) {
    int x = pointer.x() - kLensSize / 4;
    int y = pointer.y() - kLensSize / 4;
    x = std::max(x, 0);
    y = std::max(y, 0);
    if (x + kCaptureSize > screen.width()) {
        x = screen.width() - kCaptureSize;
    }
    if (y + kCaptureSize > screen.height()) {
        y = screen.height() - kCaptureSize;
    }
    return {x, y};
}

void blendLensRow(unsigned char* __restrict out, const unsigned char* __restrict captured,
                  const unsigned char* __restrict lum, const unsigned char* __restrict earlier,
                  std::size_t n) {
    // Plain byte loop: compilers turn it into 16-lane SIMD.
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = blendLensByte(captured[i], lum[i], earlier[i]);
    }
}

MagnifierPictures::MagnifierPictures()
    : lum_(makeLensShading().convertToFormat(QImage::Format_RGB32)), im_(lum_.copy()),
      wi_(lum_.copy()) {
    for (int i = 0; i < kLensSize; ++i) {
        source_[static_cast<std::size_t>(i)] = ((2 * i + 1) * kCaptureSize) / (2 * kLensSize);
    }
}

void MagnifierPictures::compose(const QImage& capture) {
    QImage converted;
    const QImage* src = &capture;
    const bool direct =
        capture.width() == kCaptureSize && capture.height() == kCaptureSize &&
        (capture.format() == QImage::Format_RGB32 || capture.format() == QImage::Format_ARGB32 ||
         capture.format() == QImage::Format_ARGB32_Premultiplied);
    if (!direct) {
        converted =
            capture.convertToFormat(QImage::Format_RGB32)
                .scaled(kCaptureSize, kCaptureSize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        src = &converted;
    }
    constexpr std::size_t rowBytes = kLensSize * sizeof(quint32);
    int stretchedFrom = -1;
    for (int y = 0; y < kLensSize; ++y) {
        const int sy = source_[static_cast<std::size_t>(y)];
        if (sy != stretchedFrom) {
            // The alpha byte is forced opaque so every picture keeps 0xff there
            // and the byte blend leaves it unchanged.
            const auto* line = reinterpret_cast<const quint32*>(src->constScanLine(sy));
            for (std::size_t x = 0; x < kLensSize; ++x) {
                stretched_[x] = line[source_[x]] | 0xff000000U;
            }
            stretchedFrom = sy;
        }
        blendLensRow(im_.scanLine(y), reinterpret_cast<const unsigned char*>(stretched_.data()),
                     lum_.constScanLine(y), wi_.constScanLine(y), rowBytes);
    }
}

void MagnifierPictures::snapshot() {
    for (int y = 0; y < kLensSize; ++y) {
        std::memcpy(wi_.scanLine(y), im_.constScanLine(y), kLensSize * sizeof(quint32));
    }
}

} // namespace korvane::tools
