/*
 * Makes the test pictures and finds where a picture shows on screen. pictureColour fixes each
 * picture's main colour, photoLike paints a picture around that colour, and makePictures saves the
 * files named in browsing order. findPicture and shifted give the screen points that are later
 * sampled for those colours.
 */
#include "Pictures.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>

namespace sidebyside {

Rgb pictureColour(const QString& format, int index, int count) {
    // The last of `count` has a colour of its own, so that a program still
    // showing an earlier one is never taken to show it.
    if (count > 0 && index == count - 1)
        return {235, 235, 235};
    // PNG starts three palette entries later: jpg 0 is {200, 50, 50} and png 0 is {200, 200, 50}.
    // Index 7 gives jpg {50, 200, 50}, and png 10 % 6 = 4 gives {200, 50, 200}. Neighbouring
    // indices always get different entries.
    index += format == QLatin1String("png") ? 3 : 0;
    // Any two differ by 150 or more in some channel.
    static const Rgb palette[] = {{200, 50, 50},  {50, 200, 50},  {50, 50, 200},
                                  {200, 200, 50}, {200, 50, 200}, {50, 200, 200}};
    return palette[index % 6];
}

namespace {

QImage photoLike(const QString& format, int index, int count) {
    QImage image(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    const Rgb base = pictureColour(format, index, count);
    // Seeded from the index alone, so a picture's grain is the same in every run and in both
    // formats.
    QRandomGenerator rng(static_cast<quint32>(index) + 7);
    const double phase = index * 0.7;
    for (int y = 0; y < kPictureHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kPictureWidth; ++x) {
            // Soft shading of +-12 and grain of +-8: like a surface on a photo.
            const int shade =
                static_cast<int>(12.0 * std::sin(x * 0.011 + phase) * std::cos(y * 0.013 - phase));
            const quint32 grain = rng.generate();
            auto channel = [&](int v, int shift) {
                // Each channel takes 4 bits of the one random word (bits 0, 8 and 16), giving
                // grain from -8 to +7. For example, base 200 with shade 5 and nibble 3 gives 200 +
                // 5 + 3 - 8 = 200.
                return std::clamp(v + shade + static_cast<int>((grain >> shift) & 15) - 8, 0, 255);
            };
            line[x] = qRgb(channel(base.r, 0), channel(base.g, 8), channel(base.b, 16));
        }
    }
    return image;
}

} // namespace

QStringList makePictures(const QString& dir, int count, const char* format) {
    QDir().mkpath(dir);
    QStringList names;
    for (int i = 0; i < count; ++i) {
        // Two-digit index, with "-last" on the final file: count 20 gives p00.jpg to p18.jpg and
        // then p19-last.jpg, so sorting by name keeps browsing order.
        const QString name = QStringLiteral("p%1%2.%3")
                                 .arg(i, 2, 10, QChar('0'))
                                 .arg(i == count - 1 ? QLatin1String("-last") : QLatin1String())
                                 .arg(format);
        const QString path = dir + QLatin1Char('/') + name;
        // Files already present are kept and reused. JPEG is saved at quality 90, other formats at
        // Qt's default.
        if (!QFileInfo::exists(path) &&
            !photoLike(QLatin1String(format), i, count)
                 .save(path, format, qstrcmp(format, "jpg") == 0 ? 90 : -1))
            qFatal("cannot write %s", qPrintable(path));
        names << name;
    }
    return names;
}

std::vector<Point> findPicture(XWatch& x, Rgb colour) {
    const std::vector<Rgb> screen = x.grabRoot();
    std::vector<int> xs, ys;
    // Only every other pixel in both directions is checked, a quarter of the screen.
    for (int y = 0; y < x.screenHeight(); y += 2)
        for (int i = 0; i < x.screenWidth(); i += 2)
            if (near(screen[size_t(y * x.screenWidth() + i)], colour, kColourTolerance)) {
                xs.push_back(i);
                ys.push_back(y);
            }
    // Fewer than 1000 sampled matches, which is roughly 4000 screen pixels, counts as no picture.
    if (xs.size() < 1000)
        return {};
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    const auto at = [](const std::vector<int>& v, double q) {
        return v[size_t(q * (v.size() - 1))];
    };
    // The 10th and 90th percentiles of x and y, taken separately, trim stray matching pixels
    // elsewhere. With 5000 matches, x0 is xs[size_t(0.1 * 4999)] = xs[499].
    const int x0 = at(xs, 0.1), x1 = at(xs, 0.9), y0 = at(ys, 0.1), y1 = at(ys, 0.9);
    std::vector<Point> points;
    for (const auto& [fx, fy] : std::vector<std::pair<double, double>>{
             {0.5, 0.5}, {0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}}) {
        const Point p{x0 + int(fx * (x1 - x0)), y0 + int(fy * (y1 - y0))};
        if (near(screen[size_t(p.y * x.screenWidth() + p.x)], colour, kColourTolerance))
            points.push_back(p);
    }
    // At least three of the five points must show the colour, otherwise no points are returned.
    return points.size() >= 3 ? points : std::vector<Point>{};
}

std::vector<Point> shifted(const std::vector<Point>& points, int dx, int dy) {
    std::vector<Point> out;
    for (const Point& p : points)
        out.push_back({p.x + dx, p.y + dy});
    return out;
}

} // namespace sidebyside
