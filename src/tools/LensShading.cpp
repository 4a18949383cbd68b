#include "tools/LensShading.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace korvane::tools {

namespace {

// Rim profile: grey level against distance from the centre, measured along
// five rays. The light comes from the upper left, so the rays are indexed by
// the cosine of their angle to that direction: lit, half lit, side, half
// shadowed, shadowed.
constexpr std::array<double, 9> kRadius{70, 75, 80, 85, 90, 95, 100, 102, 103};
constexpr std::size_t kRays = 5;
constexpr std::array<double, kRays> kRayCos{-1.0, -0.70710678118654752, 0.0, 0.70710678118654752,
                                            1.0};
constexpr std::array<std::array<double, kRadius.size()>, kRays> kProfile{{
    {128, 127, 118, 98, 53, 23, 4, 4, 18},         // towards the lower right
    {128, 128, 126, 115, 87, 47, 19, 17, 18},      // straight right or down
    {128, 128, 128, 128, 128, 128, 143, 152, 160}, // across the light
    {128, 128, 129, 140, 168, 208, 239, 246, 248}, // straight left or up
    {128, 129, 137, 157, 200, 231, 251, 252, 238}, // towards the upper left
}};
// Beyond the outermost sample the rim keeps its last value up to the disc's
// edge; outside the disc the picture is neutral.
constexpr double kRimEnd = 104.0;

double profileAt(std::size_t ray, double r) {
    const auto& p = kProfile[ray];
    if (r <= kRadius.front()) {
        return p.front();
    }
    if (r >= kRadius.back()) {
        return p.back();
    }
    const auto hi = static_cast<std::size_t>(std::upper_bound(kRadius.begin(), kRadius.end(), r) -
                                             kRadius.begin());
    const std::size_t lo = hi - 1;
    const double f = (r - kRadius[lo]) / (kRadius[hi] - kRadius[lo]);
    return p[lo] + f * (p[hi] - p[lo]);
}

} // namespace

int lensShadingAt(double dx, double dy) {
    const double r = std::hypot(dx, dy);
    if (r <= kRadius.front() || r > kRimEnd) {
        return kLensNeutral;
    }
    // Cosine of the angle between this point's direction and the light's
    // direction (-1, -1) / sqrt 2; symmetric about the lit diagonal by
    // construction.
    const double c = std::clamp(-(dx + dy) / (std::sqrt(2.0) * r), -1.0, 1.0);
    const auto hi = std::min<std::size_t>(
        kRays - 1, static_cast<std::size_t>(std::upper_bound(kRayCos.begin(), kRayCos.end(), c) -
                                            kRayCos.begin()));
    const std::size_t lo = hi - 1;
    const double f = (c - kRayCos[lo]) / (kRayCos[hi] - kRayCos[lo]);
    const double v = profileAt(lo, r) + f * (profileAt(hi, r) - profileAt(lo, r));
    return std::clamp(static_cast<int>(std::lround(v)), 0, 255);
}

QImage makeLensShading() {
    QImage lum(kLensSize, kLensSize, QImage::Format_Grayscale8);
    const int centre = kLensSize / 2;
    for (int y = 0; y < kLensSize; ++y) {
        uchar* row = lum.scanLine(y);
        for (int x = 0; x < kLensSize; ++x) {
            row[x] = static_cast<uchar>(lensShadingAt(x - centre, y - centre));
        }
    }
    return lum;
}

} // namespace korvane::tools
