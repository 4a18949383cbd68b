#pragma once
// Pictures compiled into the program: the window layout's pictures, drawn at
// build time (resources/generator), and the application icon.

#include <QString>
#include <QStringList>

namespace korvane::resources {

// ":/layout/<name>.ppm" for one of layoutPictureNames(); the icon, the one
// with transparent parts, is ":/layout/icon.png".
QString layoutPicture(const QString& name);

// notfound, strip, sep, title, menu, search, maker, radiocover, splash,
// about, bootcable, edlcable, info, icon.
QStringList layoutPictureNames();

// The scalable application icon (":/icons/korvane.svg").
QString applicationIconSvg();

} // namespace korvane::resources
