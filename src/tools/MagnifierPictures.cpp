#include "tools/MagnifierPictures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korvane::tools {

int lensFramePeriodMs(qreal refreshRate) {
    const qreal refreshMs = 1000 / (refreshRate >= 1 ? refreshRate : 60);
    // Divisors and multiples of the snapshot tick's 20 ms, so both ticks wake
    // the program together; the toolkit may fire a tick up to 5 % early.
    for (const int period : {1, 2, 4, 5, 10, 20, 40, 60, 80, 100}) {
        if (period * 0.95 >= refreshMs) {
            return period;
        }
    }
    return 1000;
}

QPoint captureOrigin(QPoint pointer, QSize screen) {
    int x = pointer.x() - kCaptureSize / 2;
    int y = pointer.y() - kCaptureSize / 2;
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

namespace {

// The average of the shaded byte and the earlier one, rounded down, stored at
// `out`; what it changed is noted for the caller's "did the disc change".
#if defined(__SSE2__)
inline void storeMean(unsigned char* out, __m128i shaded, __m128i earlier, __m128i& differs) {
    // The rounding-up average minus the odd bit is the average rounded down.
    const __m128i mean =
        _mm_sub_epi8(_mm_avg_epu8(shaded, earlier),
                     _mm_and_si128(_mm_xor_si128(shaded, earlier), _mm_set1_epi8(1)));
    const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
    differs = _mm_or_si128(differs, _mm_xor_si128(old, mean));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), mean);
}

inline unsigned anyDiffers(__m128i differs) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(differs, _mm_setzero_si128())) !=
                                 0xffff);
}
#endif

inline unsigned storeMean(unsigned char& out, unsigned shaded, unsigned earlier) {
    const auto mean = static_cast<unsigned char>((shaded + earlier) >> 1);
    const unsigned changed = out != mean;
    out = mean;
    return changed;
}

} // namespace

bool meanLensRow(unsigned char* __restrict out, const unsigned char* __restrict shaded,
                 const unsigned char* __restrict earlier, std::size_t n) {
    std::size_t i = 0;
    unsigned changed = 0;
#if defined(__SSE2__)
    __m128i differs = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        storeMean(out + i, _mm_loadu_si128(reinterpret_cast<const __m128i*>(shaded + i)),
                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(earlier + i)), differs);
    }
    changed = anyDiffers(differs);
#endif
    for (; i < n; ++i)
        changed |= storeMean(out[i], shaded[i], earlier[i]);
    return changed != 0;
}

namespace {

// The blend in one pass; with `keepShaded` it also leaves the shaded capture
// in `shaded`, for later after-glow steps.
template <bool keepShaded>
bool blendRow(unsigned char* __restrict out, unsigned char* __restrict shaded,
              const unsigned char* __restrict captured, const unsigned char* __restrict lum,
              const unsigned char* __restrict earlier, std::size_t n) {
    std::size_t i = 0;
    unsigned changed = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time with saturating byte arithmetic, exactly equal
    // to the byte rule: a rim above neutral adds (lum - 128) saturating at
    // 255, one below subtracts (128 - lum) saturating at 0.
    const __m128i neutral = _mm_set1_epi8(static_cast<char>(kLensNeutral));
    __m128i differs = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(captured + i));
        const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lum + i));
        const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(earlier + i));
        const __m128i t =
            _mm_subs_epu8(_mm_adds_epu8(c, _mm_subs_epu8(l, neutral)), _mm_subs_epu8(neutral, l));
        if constexpr (keepShaded) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(shaded + i), t);
        }
        storeMean(out + i, t, e, differs);
    }
    changed = anyDiffers(differs);
#endif
    for (; i < n; ++i) {
        const unsigned char t = shadeLensByte(captured[i], lum[i]);
        if constexpr (keepShaded) {
            shaded[i] = t;
        }
        changed |= storeMean(out[i], t, earlier[i]);
    }
    return changed != 0;
}

} // namespace

bool blendLensRow(unsigned char* out, const unsigned char* captured, const unsigned char* lum,
                  const unsigned char* earlier, std::size_t n) {
    return blendRow<false>(out, nullptr, captured, lum, earlier, n);
}

MagnifierPictures::MagnifierPictures()
    : lum_(makeLensShading().convertToFormat(QImage::Format_RGB32)), im_(lum_.copy()),
      wi_(lum_.copy()) {
    for (int i = 0; i < kLensSize; ++i) {
        source_[static_cast<std::size_t>(i)] = ((2 * i + 1) * kCaptureSize) / (2 * kLensSize);
    }
}

bool MagnifierPictures::compose(const QImage& capture) {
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
    int stretchedFrom = -1;
    bool changed = false;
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
        changed |= blendRow<true>(im_.scanLine(y), shadedRow(y),
                                  reinterpret_cast<const unsigned char*>(stretched_.data()),
                                  lum_.constScanLine(y), wi_.constScanLine(y), kRowBytes);
    }
    shadedValid_ = true;
    return changed;
}

bool MagnifierPictures::recompose() {
    if (!shadedValid_) {
        return false;
    }
    bool changed = false;
    for (int y = 0; y < kLensSize; ++y) {
        changed |= meanLensRow(im_.scanLine(y), shadedRow(y), wi_.constScanLine(y), kRowBytes);
    }
    return changed;
}

void MagnifierPictures::placeIm(std::shared_ptr<unsigned char> memory) {
    if (memory == nullptr) {
        im_ = im_.copy();
    } else if (memory.get() != im_.constBits()) {
        QImage placed(memory.get(), kLensSize, kLensSize, static_cast<qsizetype>(kRowBytes),
                      QImage::Format_RGB32);
        for (int y = 0; y < kLensSize; ++y) {
            std::memcpy(placed.scanLine(y), im_.constScanLine(y), kRowBytes);
        }
        im_ = placed;
    }
    imMemory_ = std::move(memory);
}

void MagnifierPictures::snapshot() {
    for (int y = 0; y < kLensSize; ++y) {
        std::memcpy(wi_.scanLine(y), im_.constScanLine(y), kLensSize * sizeof(quint32));
    }
}

} // namespace korvane::tools
