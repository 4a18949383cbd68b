#pragma once

#include <QImage>

namespace korvane::tools {

// Side of the magnifier disc and of its pictures, in pixels.
inline constexpr int kLensSize = 207;
// Grey level that leaves a captured byte unchanged.
inline constexpr int kLensNeutral = 128;

// Shading of a bevelled glass rim lit from the upper left, as a grey level at
// offset (dx, dy) from the disc centre (y grows downwards).
int lensShadingAt(double dx, double dy);

// The 207 x 207 greyscale shading picture (Format_Grayscale8).
QImage makeLensShading();

} // namespace korvane::tools
