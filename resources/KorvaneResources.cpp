#include "KorvaneResources.h"

namespace korvane::resources {

QString layoutPicture(const QString& name) {
    return QStringLiteral(":/layout/") + name + QStringLiteral(".png");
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
