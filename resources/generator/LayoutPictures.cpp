#include "LayoutPictures.h"

#include "CableDiagrams.h"

#include <QDir>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <functional>

namespace korvane::gen {

namespace {

const QColor kOrange(255, 128, 0); // the "TP" orange of the page titles
const QColor kGreen(14, 74, 40);

QFont font(double px, bool bold = false) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(std::max(1, static_cast<int>(px)));
    f.setBold(bold);
    return f;
}

QImage canvas(int w, int h, const QColor& fill = Qt::black) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

void begin(QPainter& p) {
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                     QPainter::SmoothPixmapTransform);
}

// A mainboard outline with its chips, in outline only: the background motif
// of the not-found, splash and about pictures.
void drawBoardSilhouette(QPainter& p, const QRectF& r, const QColor& line, double width) {
    p.save();
    QPainterPath board;
    board.addRoundedRect(r, r.height() * 0.05, r.height() * 0.05);
    QPainterPath cut;
    cut.addEllipse(QPointF(r.left() + r.width() * 0.09, r.top() + r.height() * 0.14),
                   r.height() * 0.07, r.height() * 0.07);
    board = board.subtracted(cut);
    p.setPen(QPen(line, width));
    p.setBrush(Qt::NoBrush);
    p.drawPath(board);
    const auto rect = [&](double x, double y, double w, double h) {
        return QRectF(r.left() + x * r.width(), r.top() + y * r.height(), w * r.width(),
                      h * r.height());
    };
    p.setPen(QPen(line, width * 0.8));
    p.drawRoundedRect(rect(0.36, 0.30, 0.17, 0.28), 4, 4); // SoC
    p.drawRoundedRect(rect(0.57, 0.32, 0.14, 0.18), 4, 4); // storage
    p.drawRoundedRect(rect(0.33, 0.64, 0.10, 0.16), 3, 3); // PMIC
    p.drawRoundedRect(rect(0.78, 0.10, 0.17, 0.45), 5, 5); // RF shield
    p.drawRoundedRect(rect(0.20, 0.04, 0.16, 0.06), 2, 2); // display connector
    p.drawRoundedRect(rect(0.04, 0.40, 0.04, 0.22), 2, 2); // battery connector
    p.drawRoundedRect(rect(0.62, 0.86, 0.12, 0.10), 6, 6); // USB port
    p.setPen(QPen(line, width * 0.5, Qt::DashLine));
    p.drawRoundedRect(rect(0.31, 0.24, 0.44, 0.40), 6, 6); // shield frame
    p.restore();
}

QImage notFound() {
    QImage image = canvas(712, 426, QColor(12, 12, 14));
    QPainter p(&image);
    begin(p);
    QRadialGradient glow(356, 213, 420);
    glow.setColorAt(0, QColor(30, 34, 38));
    glow.setColorAt(1, QColor(8, 8, 10));
    p.fillRect(image.rect(), glow);
    drawBoardSilhouette(p, QRectF(186, 40, 340, 210), QColor(58, 64, 70), 2.5);
    // A crossed circle over the board: nothing to show.
    p.setPen(QPen(QColor(170, 44, 44), 7, Qt::SolidLine, Qt::RoundCap));
    p.drawEllipse(QPointF(356, 145), 48, 48);
    p.drawLine(QPointF(322, 111), QPointF(390, 179));
    p.setPen(QColor(200, 200, 200));
    p.setFont(font(26, true));
    p.drawText(QRectF(0, 282, 712, 40), Qt::AlignCenter, QStringLiteral("Picture not available"));
    p.setPen(QColor(130, 130, 130));
    p.setFont(font(15));
    p.drawText(QRectF(0, 322, 712, 30), Qt::AlignCenter,
               QStringLiteral("Choose another model or switch between Testpoint and ISP"));
    return image;
}

QImage strip() {
    QImage image = canvas(753, 86);
    QPainter p(&image);
    begin(p);
    QLinearGradient g(0, 0, 0, 86);
    g.setColorAt(0, QColor(28, 28, 30));
    g.setColorAt(1, QColor(4, 4, 4));
    p.fillRect(image.rect(), g);
    const QColor bars[] = {QColor(220, 40, 40), kOrange, QColor(40, 190, 80), QColor(40, 120, 230)};
    const double w = 753.0 / 4;
    for (int i = 0; i < 4; ++i) {
        QLinearGradient bar(0, 0, 0, 5);
        bar.setColorAt(0, bars[i].lighter(130));
        bar.setColorAt(1, bars[i].darker(120));
        p.fillRect(QRectF(i * w + 1, 0, w - 2, 5), bar);
    }
    p.setPen(QColor(48, 48, 50));
    p.drawLine(QPointF(0, 85.5), QPointF(753, 85.5));
    return image;
}

QImage separator() {
    QImage image = canvas(16, 73);
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, 73);
    g.setColorAt(0, QColor(0, 0, 0));
    g.setColorAt(0.5, QColor(150, 150, 150));
    g.setColorAt(1, QColor(0, 0, 0));
    p.fillRect(QRectF(7, 6, 1, 61), g);
    g.setColorAt(0.5, QColor(60, 60, 60));
    p.fillRect(QRectF(8, 6, 1, 61), g);
    return image;
}

QImage title() {
    QImage image = canvas(753, 60);
    QPainter p(&image);
    begin(p);
    p.setPen(Qt::white);
    p.setFont(font(34, true));
    p.drawText(QRectF(18, 0, 400, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Korvane"));
    const int textWidth = p.fontMetrics().horizontalAdvance(QStringLiteral("Korvane"));
    p.setPen(kOrange);
    p.setFont(font(16, true));
    p.drawText(QRectF(30 + textWidth, 8, 300, 50), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("TP"));
    p.setPen(QColor(150, 150, 150));
    p.setFont(font(16));
    p.drawText(QRectF(58 + textWidth, 8, 400, 50), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Pinouts Collection"));
    p.setPen(QColor(120, 120, 120));
    p.setFont(font(13));
    p.drawText(QRectF(0, 0, 735, 60), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("Version history"));
    QLinearGradient line(0, 0, 753, 0);
    line.setColorAt(0, kOrange);
    line.setColorAt(1, QColor(0, 0, 0));
    p.fillRect(QRectF(18, 56, 717, 2), line);
    return image;
}

QImage menuIcon() {
    QImage image = canvas(20, 20);
    QPainter p(&image);
    begin(p);
    p.setPen(QPen(QColor(220, 220, 220), 2.4, Qt::SolidLine, Qt::RoundCap));
    for (double y : {5.0, 10.0, 15.0})
        p.drawLine(QPointF(3.5, y), QPointF(16.5, y));
    return image;
}

QImage searchIcon() {
    QImage image = canvas(28, 25);
    QPainter p(&image);
    begin(p);
    p.setPen(QPen(QColor(225, 225, 225), 2.6));
    p.setBrush(QColor(255, 255, 255, 30));
    p.drawEllipse(QPointF(11.5, 10.5), 6.8, 6.8);
    p.setPen(QPen(QColor(225, 225, 225), 3.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16.8, 15.8), QPointF(22.5, 21.5));
    return image;
}

// The chip mark used by the maker logo and the icon: a board-green square
// chip with pins and a red test-point ring.
void drawMark(QPainter& p, const QRectF& r) {
    p.save();
    const double u = r.width() / 16;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(205, 170, 80));
    for (int i = 0; i < 4; ++i) {
        const double o = r.top() + (3.5 + i * 3) * u;
        const double q = r.left() + (3.5 + i * 3) * u;
        p.drawRect(QRectF(r.left(), o, 2 * u, u));
        p.drawRect(QRectF(r.right() - 2 * u, o, 2 * u, u));
        p.drawRect(QRectF(q, r.top(), u, 2 * u));
        p.drawRect(QRectF(q, r.bottom() - 2 * u, u, 2 * u));
    }
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, kGreen.lighter(150));
    g.setColorAt(1, kGreen);
    p.setBrush(g);
    p.setPen(QPen(QColor(60, 150, 90), u * 0.4));
    p.drawRoundedRect(r.adjusted(2 * u, 2 * u, -2 * u, -2 * u), 1.5 * u, 1.5 * u);
    p.setBrush(QColor(25, 26, 28));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(r.adjusted(5 * u, 5 * u, -5 * u, -5 * u), u, u);
    p.setPen(QPen(QColor(255, 40, 40), 1.2 * u));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(r.left() + 12.2 * u, r.top() + 12.2 * u), 2.1 * u, 2.1 * u);
    p.setBrush(QColor(255, 222, 0));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(r.left() + 12.2 * u, r.top() + 12.2 * u), 0.9 * u, 0.9 * u);
    p.restore();
}

QImage maker() {
    QImage image = canvas(120, 60);
    QPainter p(&image);
    begin(p);
    drawMark(p, QRectF(4, 12, 36, 36));
    p.setPen(Qt::white);
    p.setFont(font(15, true));
    p.drawText(QRectF(44, 12, 76, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Korvane"));
    p.setPen(QColor(150, 150, 150));
    p.setFont(font(10.5));
    p.drawText(QRectF(44, 30, 76, 16), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("developers"));
    return image;
}

QImage radioCover() {
    QImage image = canvas(25, 31);
    QPainter p(&image);
    begin(p);
    p.setPen(QPen(QColor(70, 70, 70), 1.4));
    p.setBrush(QColor(24, 24, 24));
    p.drawEllipse(QPointF(12.5, 15.5), 6.5, 6.5);
    return image;
}

void drawProductName(QPainter& p, const QRectF& r, double px) {
    p.setPen(Qt::white);
    p.setFont(font(px, true));
    p.drawText(r, Qt::AlignCenter, QStringLiteral("Korvane"));
}

QImage splash() {
    QImage image = canvas(962, 532);
    QPainter p(&image);
    begin(p);
    drawBoardSilhouette(p, QRectF(140, 70, 682, 392), QColor(24, 46, 32), 3);
    drawProductName(p, QRectF(0, 160, 962, 110), 88);
    p.setPen(kOrange);
    p.setFont(font(22, true));
    p.drawText(QRectF(0, 270, 962, 36), Qt::AlignCenter, QStringLiteral("TP Pinouts Collection"));
    p.setPen(QColor(150, 150, 150));
    p.setFont(font(17));
    p.drawText(QRectF(0, 312, 962, 30), Qt::AlignCenter,
               QStringLiteral("Testpoint / EDL  \u00b7  eMMC / UFS ISP pinouts"));
    return image;
}

QImage about() {
    QImage image = canvas(957, 549);
    QPainter p(&image);
    begin(p);
    QRadialGradient glow(478, 230, 520);
    glow.setColorAt(0, QColor(22, 30, 26));
    glow.setColorAt(1, Qt::black);
    p.fillRect(image.rect(), glow);
    drawBoardSilhouette(p, QRectF(150, 60, 657, 380), QColor(30, 62, 42), 2.5);
    drawMark(p, QRectF(430, 64, 96, 96));
    drawProductName(p, QRectF(0, 166, 957, 96), 76);
    p.setPen(QColor(200, 200, 200));
    p.setFont(font(22));
    p.drawText(QRectF(0, 262, 957, 34), Qt::AlignCenter, QStringLiteral("Version 1.5.1"));
    p.setPen(kOrange);
    p.setFont(font(18, true));
    p.drawText(QRectF(0, 300, 957, 30), Qt::AlignCenter,
               QStringLiteral("Testpoint / EDL and eMMC / UFS ISP pinouts"));
    p.setPen(QColor(160, 160, 160));
    p.setFont(font(16));
    p.drawText(
        QRectF(0, 334, 957, 28), Qt::AlignCenter,
        QStringLiteral("Mediatek  \u00b7  Qualcomm Snapdragon  \u00b7  Samsung Exynos  \u00b7  "
                       "HiSilicon Kirin  \u00b7  Unisoc"));
    p.setPen(QColor(220, 220, 220));
    p.setFont(font(17, true));
    p.drawText(QRectF(0, 420, 957, 28), Qt::AlignCenter,
               QStringLiteral("Made by Korvane developers"));
    p.setPen(QColor(110, 110, 110));
    p.setFont(font(13));
    p.drawText(QRectF(0, 506, 957, 24), Qt::AlignCenter, QStringLiteral("Click to close"));
    return image;
}

QImage info() {
    QImage image = canvas(16, 16);
    QPainter p(&image);
    begin(p);
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(8, 8), 6.6, 6.6);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(7.1, 3.6, 1.8, 5.6), 0.8, 0.8);
    p.drawEllipse(QPointF(8, 11.4), 1.1, 1.1);
    return image;
}

QImage icon() {
    QImage image = canvas(256, 256, Qt::transparent);
    QPainter p(&image);
    begin(p);
    QLinearGradient bg(0, 0, 256, 256);
    bg.setColorAt(0, QColor(36, 40, 44));
    bg.setColorAt(1, QColor(8, 9, 10));
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 48, 48);
    drawMark(p, QRectF(32, 32, 192, 192));
    return image;
}

struct Picture {
    const char* name;
    std::function<QImage()> draw;
};

bool isOpaque(const QImage& image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(row[x]) != 255)
                return false;
    }
    return true;
}

const std::vector<Picture>& pictures() {
    static const std::vector<Picture> list = {
        {"notfound", notFound},
        {"strip", strip},
        {"sep", separator},
        {"title", title},
        {"menu", menuIcon},
        {"search", searchIcon},
        {"maker", maker},
        {"radiocover", radioCover},
        {"splash", splash},
        {"about", about},
        {"bootcable", bootCableDiagram},
        {"edlcable", edlCableDiagram},
        {"info", info},
        {"icon", icon},
    };
    return list;
}

} // namespace

QStringList layoutPictureNames() {
    QStringList names;
    for (const auto& picture : pictures())
        names << QString::fromLatin1(picture.name);
    return names;
}

QString writeLayoutPictures(const QString& outDir) {
    const QDir dir(outDir);
    if (!QDir().mkpath(outDir))
        return QStringLiteral("cannot create %1").arg(outDir);
    for (const auto& picture : pictures()) {
        const QImage image = picture.draw();
        // Opaque pictures go uncompressed: they load several times faster.
        const char* format = isOpaque(image) ? "PPM" : "PNG";
        const QString path = dir.filePath(QString::fromLatin1(picture.name) + QLatin1Char('.') +
                                          QString::fromLatin1(format).toLower());
        if (!image.save(path, format))
            return QStringLiteral("cannot write %1").arg(path);
    }
    return {};
}

} // namespace korvane::gen
