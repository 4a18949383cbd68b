#pragma once
// The pictures every viewer is shown: photo-like 2000 x 1500 JPEG and PNG
// files (smooth shading and grain, so they decode like photographs) whose
// overall colour changes from one picture to the next, so that a few sampled
// pixels tell which picture is on screen.

#include "XWatch.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace sidebyside {

inline constexpr int kPictureWidth = 2000;
inline constexpr int kPictureHeight = 1500;
// How far a shown pixel may stray from its picture's colour: grain, shading,
// compression and scaling stay well inside it, and any two colours of the
// palette are more than twice as far apart.
inline constexpr int kColourTolerance = 48;

// The colour that picture `index` of `format` ("jpg" or "png") shows nearly
// everywhere. The two formats start at different colours, so a viewer
// showing the wrong set is seen.
Rgb pictureColour(const QString& format, int index, int count = 0);

// Writes `count` pictures p00.jpg ... and p00.png ... into `dir` unless they
// are there already; returns the file names of `format` ("jpg" or "png").
QStringList makePictures(const QString& dir, int count, const char* format);

// Sample points inside the largest area of `colour` on screen: its middle
// and four points around it, each checked to show the colour. Empty when no
// such area is found.
std::vector<Point> findPicture(XWatch& x, Rgb colour);

// `points` moved by (dx, dy): from window to screen coordinates and back.
std::vector<Point> shifted(const std::vector<Point>& points, int dx, int dy);

} // namespace sidebyside
