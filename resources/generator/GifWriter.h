#pragma once
// Writing GIF files with giflib; Qt reads GIF but cannot write it.

#include <QImage>
#include <QString>
#include <vector>

namespace korvane::gen {

// Writes `frames` (all the same size) as one GIF with a shared palette of up
// to 256 colours. Several frames loop forever, `delayCs` hundredths of a
// second each. A single frame is written as GIF87a unless `transparent` asks
// for the fully transparent pixels to be kept, which needs GIF89a.
// Returns an error text, empty on success.
// A palette picture of up to 256 colours chosen by median cut, for 8-bit
// bitmaps.
QImage toIndexed8(const QImage& image);

QString writeGif(const QString& path, const std::vector<QImage>& frames, int delayCs = 50,
                 bool transparent = false);

} // namespace korvane::gen
