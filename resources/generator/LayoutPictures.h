#pragma once
// The pictures of the window layout: not-found board, strips, separators,
// icons, splash and about pictures, cable diagrams.

#include <QString>
#include <QStringList>

namespace korvane::gen {

// Names of the pictures, written as <name>.ppm, or <name>.png where a
// picture has transparent parts.
QStringList layoutPictureNames();

// Writes every layout picture into `outDir`. Returns an error text, empty on
// success.
QString writeLayoutPictures(const QString& outDir);

} // namespace korvane::gen
