#include "KorvaneResources.h"

namespace korvane::resources {

QString layoutPicture(const QString& name) {
    const bool transparent = name == QLatin1String("icon");
    return QStringLiteral(":/layout/") + name +
           (transparent ? QStringLiteral(".png") : QStringLiteral(".ppm"));
}

QStringList layoutPictureNames() {
    return {QStringLiteral("notfound"), QStringLiteral("strip"),      QStringLiteral("sep"),
            QStringLiteral("title"),    QStringLiteral("menu"),       QStringLiteral("search"),
            QStringLiteral("maker"),    QStringLiteral("radiocover"), QStringLiteral("splash"),
            QStringLiteral("about"),    QStringLiteral("bootcable"),  QStringLiteral("edlcable"),
            QStringLiteral("info"),     QStringLiteral("icon")};
}

QString applicationIconSvg() {
    return QStringLiteral(":/icons/korvane.svg");
}

} // namespace korvane::resources
