#include "Board.h"

#include "Rng.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <vector>

namespace korvane::gen {

namespace {

// Everything is drawn on a 1000 x 750 canvas and scaled to the picture.
constexpr double kW = 1000.0;
constexpr double kH = 750.0;

const QColor kMask(14, 74, 40);
const QColor kCopper(201, 163, 74);
const QColor kSilk(226, 232, 226);

QFont font(double px, bool bold = false, const QString& family = QStringLiteral("DejaVu Sans")) {
    QFont f(family);
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(px))));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

void drawBackground(QPainter& p, bool transparent) {
    if (transparent)
        return;
    p.fillRect(QRectF(0, 0, kW, kH), QColor(20, 22, 25));
}

QPainterPath boardOutline(const QRectF& r) {
    QPainterPath board;
    board.addRoundedRect(r, 26, 26);
    QPainterPath cut;
    cut.addEllipse(QPointF(r.left() + 78, r.top() + 70), 40, 40); // camera opening
    cut.addRoundedRect(QRectF(r.center().x() - 70, r.bottom() - 26, 140, 40), 10, 10);
    return board.subtracted(cut);
}

// Flat fills: the pictures are also stored as 256-colour GIFs and bitmaps,
// where gradients band.
void drawBoardBase(QPainter& p, const QPainterPath& outline) {
    p.setPen(QPen(kCopper.darker(130), 3));
    p.setBrush(kMask);
    p.drawPath(outline);
    p.setPen(QPen(QColor(40, 120, 70), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline.translated(0, 0)); // bright mask edge
}

void drawTraces(QPainter& p, Rng& rng, const QRectF& area) {
    p.save();
    for (int i = 0; i < 46; ++i) {
        QPointF a(rng.real(area.left(), area.right()), rng.real(area.top(), area.bottom()));
        QPainterPath path(a);
        for (int seg = 0; seg < 3; ++seg) {
            const double len = rng.real(30, 140);
            const int dir = rng.integer(0, 8);
            const double ang = dir * M_PI / 4;
            a += QPointF(std::cos(ang) * len, std::sin(ang) * len);
            a.setX(std::clamp(a.x(), area.left(), area.right()));
            a.setY(std::clamp(a.y(), area.top(), area.bottom()));
            path.lineTo(a);
        }
        p.setPen(QPen(QColor(46, 128, 74, 150), rng.real(1.5, 3.5), Qt::SolidLine, Qt::RoundCap,
                      Qt::RoundJoin));
        p.drawPath(path);
    }
    p.restore();
}

void drawVia(QPainter& p, QPointF at, double r) {
    p.setPen(Qt::NoPen);
    p.setBrush(kCopper);
    p.drawEllipse(at, r, r);
    p.setBrush(QColor(20, 24, 20));
    p.drawEllipse(at, r * 0.45, r * 0.45);
}

void drawPassives(QPainter& p, Rng& rng, const QRectF& area, int count) {
    for (int i = 0; i < count; ++i) {
        const QPointF c(rng.real(area.left(), area.right()), rng.real(area.top(), area.bottom()));
        const bool vertical = rng.next() & 1;
        const double l = rng.real(9, 16);
        const double w = l * 0.5;
        const QRectF body = vertical ? QRectF(c.x() - w / 2, c.y() - l / 2, w, l)
                                     : QRectF(c.x() - l / 2, c.y() - w / 2, l, w);
        const int kind = rng.integer(0, 3);
        const QColor bodyColour = kind == 0   ? QColor(176, 150, 108) // capacitor
                                  : kind == 1 ? QColor(30, 30, 32)    // resistor
                                              : QColor(120, 96, 70);
        p.setPen(Qt::NoPen);
        p.setBrush(bodyColour);
        p.drawRect(body);
        p.setBrush(QColor(200, 204, 208));
        const double e = l * 0.22;
        if (vertical) {
            p.drawRect(QRectF(body.left(), body.top(), body.width(), e));
            p.drawRect(QRectF(body.left(), body.bottom() - e, body.width(), e));
        } else {
            p.drawRect(QRectF(body.left(), body.top(), e, body.height()));
            p.drawRect(QRectF(body.right() - e, body.top(), e, body.height()));
        }
    }
}

void drawChip(QPainter& p, const QRectF& r, const QStringList& lines, bool bga = true) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawRoundedRect(r.translated(4, 5), 6, 6); // shadow
    p.setBrush(QColor(36, 37, 41));
    p.setPen(QPen(QColor(90, 92, 98), 1.5));
    p.drawRoundedRect(r, 5, 5);
    if (!bga) { // leaded package: pins on the sides
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(196, 198, 200));
        for (double y = r.top() + 8; y < r.bottom() - 6; y += 9) {
            p.drawRect(QRectF(r.left() - 6, y, 6, 4));
            p.drawRect(QRectF(r.right(), y, 6, 4));
        }
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 150, 150));
    p.drawEllipse(QPointF(r.left() + 9, r.top() + 9), 3, 3); // pin 1
    p.setPen(QColor(168, 170, 172));
    const double px = std::min(r.height() / (lines.size() + 2.2), r.width() / 7.5);
    double y = r.center().y() - (lines.size() * px * 1.25) / 2;
    for (int i = 0; i < lines.size(); ++i) {
        p.setFont(font(i == 0 ? px * 1.05 : px * 0.82, i == 0));
        p.drawText(QRectF(r.left(), y, r.width(), px * 1.25), Qt::AlignCenter, lines[i]);
        y += px * 1.25;
    }
    p.restore();
}

void drawShield(QPainter& p, const QRectF& r, bool closed, const QString& label) {
    p.save();
    const QColor g(184, 188, 192);
    if (closed) {
        p.setPen(QPen(QColor(230, 232, 235), 2));
        p.setBrush(g);
        p.drawRoundedRect(r, 6, 6);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(110, 114, 118));
        for (double y = r.top() + 14; y < r.bottom() - 8; y += 16)
            for (double x = r.left() + 14; x < r.right() - 8; x += 16)
                p.drawEllipse(QPointF(x, y), 2.2, 2.2);
        p.setPen(QColor(80, 84, 88));
        p.setFont(font(15, true));
        p.drawText(r.adjusted(6, 4, -6, -4), Qt::AlignRight | Qt::AlignBottom, label);
    } else {
        QPainterPath frame;
        frame.addRoundedRect(r, 6, 6);
        QPainterPath inner;
        inner.addRect(r.adjusted(9, 9, -9, -9));
        p.setPen(QPen(QColor(230, 232, 235), 1.5));
        p.setBrush(g);
        p.drawPath(frame.subtracted(inner));
    }
    p.restore();
}

void drawConnector(QPainter& p, const QRectF& r, int pins, const QString& name) {
    p.save();
    p.setPen(QPen(QColor(60, 50, 36), 1.5));
    p.setBrush(QColor(226, 210, 170));
    p.drawRoundedRect(r, 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(kCopper);
    const bool horizontal = r.width() >= r.height();
    for (int i = 0; i < pins; ++i) {
        const double t = (i + 0.5) / pins;
        if (horizontal)
            p.drawRect(QRectF(r.left() + t * r.width() - 1.5, r.top() + 3, 3, r.height() - 6));
        else
            p.drawRect(QRectF(r.left() + 3, r.top() + t * r.height() - 1.5, r.width() - 6, 3));
    }
    p.setPen(kSilk);
    p.setFont(font(11));
    p.drawText(QRectF(r.left(), r.bottom() + 2, 80, 14), Qt::AlignLeft | Qt::AlignTop, name);
    p.restore();
}

void drawUsbPort(QPainter& p, QPointF bottomCentre) {
    const QRectF body(bottomCentre.x() - 48, bottomCentre.y() - 44, 96, 44);
    QLinearGradient g(body.topLeft(), body.bottomLeft());
    g.setColorAt(0, QColor(214, 218, 222));
    g.setColorAt(1, QColor(140, 146, 150));
    p.setPen(QPen(QColor(235, 237, 240), 1.5));
    p.setBrush(g);
    p.drawRoundedRect(body, 8, 8);
    p.setBrush(QColor(30, 32, 34));
    p.drawRoundedRect(body.adjusted(14, 22, -14, -8), 5, 5);
    p.setPen(kSilk);
    p.setFont(font(11));
    p.drawText(QRectF(body.left(), body.top() - 16, body.width(), 14), Qt::AlignCenter,
               "J1901 USB");
}

void drawSilkscreen(QPainter& p, Rng& rng, const QRectF& area) {
    static const char* const refs[] = {"C1203", "R401",  "U2101", "L1702", "C505", "FB3",
                                       "R2231", "C3321", "U401",  "D1",    "C90",  "J2"};
    p.setPen(kSilk);
    p.setFont(font(10));
    for (const char* ref : refs)
        p.drawText(QPointF(rng.real(area.left(), area.right() - 40),
                           rng.real(area.top() + 10, area.bottom())),
                   QString::fromLatin1(ref));
}

struct Layout {
    QRectF board, soc, storage, pmic, rf, frame;
};

Layout boardLayout(Rng& rng) {
    Layout l;
    l.board = QRectF(60, 96, 880, 590);
    const double sx = rng.real(330, 400);
    const double sy = rng.real(250, 300);
    l.soc = QRectF(sx, sy, 150, 150);
    l.storage = QRectF(sx + 190, sy + rng.real(-10, 40), 130, 100);
    l.pmic = QRectF(sx - rng.real(10, 60), sy + 200, 90, 90);
    l.frame = QRectF(sx - 40, sy - 40, 380, 200).united(l.storage.adjusted(-20, -20, 20, 20));
    l.rf = QRectF(rng.real(720, 760), 150, 160, rng.real(230, 300));
    return l;
}

struct Spot {
    QPointF at;
    QPointF label; // offset of the label from the point
};

// Where the marked points sit: around the shield frame of the SoC and the
// storage chip, where real test points are found, labels pointing away.
std::vector<Spot> pointPositions(const Layout& l, int count) {
    const std::vector<Spot> spots = {
        {{l.frame.center().x() + 40, l.frame.bottom() + 32}, {95, 85}},
        {{l.soc.left() - 62, l.soc.top() + 70}, {-80, -90}},
        {{l.frame.center().x() + 120, l.frame.top() - 26}, {90, -45}},
        {{l.pmic.right() + 40, l.pmic.center().y()}, {100, 40}},
    };
    return {spots.begin(), spots.begin() + std::min<size_t>(count, spots.size())};
}

void drawMarking(QPainter& p, QPointF at, const QString& label, QPointF labelAt,
                 const QColor& ring) {
    p.save();
    p.setPen(QPen(QColor(255, 230, 0), 2.2));
    const QRectF box(labelAt.x() - 34, labelAt.y() - 15, 68, 30);
    QPointF toward = box.center();
    p.drawLine(at, toward);
    p.setPen(QPen(ring, 4));
    p.setBrush(QColor(ring.red(), ring.green(), ring.blue(), 70));
    p.drawEllipse(at, 17, 17);
    p.setPen(QPen(QColor(40, 30, 0), 1.5));
    p.setBrush(QColor(255, 222, 0));
    p.drawRoundedRect(box, 6, 6);
    p.setPen(Qt::black);
    p.setFont(font(label.size() > 3 ? 15 : 17, true));
    p.drawText(box, Qt::AlignCenter, label);
    p.restore();
}

void drawTitle(QPainter& p, const QString& title, const QString& caption, bool plate) {
    if (plate) { // over a transparent surround the text needs its own ground
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 190));
        p.setFont(font(30, true));
        const double w = p.fontMetrics().horizontalAdvance(title) + 40;
        p.drawRoundedRect(QRectF(14, 10, std::max(w, 260.0), 76), 10, 10);
    }
    p.setPen(Qt::white);
    p.setFont(font(30, true));
    p.drawText(QRectF(28, 14, 900, 42), Qt::AlignLeft | Qt::AlignVCenter, title);
    p.setPen(QColor(255, 140, 0));
    p.setFont(font(18, true));
    p.drawText(QRectF(30, 54, 900, 28), Qt::AlignLeft | Qt::AlignVCenter, caption);
}

void drawBoardWithParts(QPainter& p, const BoardSpec& recipe, Rng& rng, const Layout& l) {
    const QPainterPath outline = boardOutline(l.board);
    drawBoardBase(p, outline);
    p.save();
    p.setClipPath(outline);
    drawTraces(p, rng, l.board.adjusted(20, 20, -20, -20));
    for (int i = 0; i < 70; ++i)
        drawVia(p,
                QPointF(rng.real(l.board.left() + 20, l.board.right() - 20),
                        rng.real(l.board.top() + 20, l.board.bottom() - 20)),
                rng.real(3, 5));
    drawPassives(p, rng, l.board.adjusted(30, 30, -30, -30), 150);
    p.restore();
    for (const QPointF& hole :
         {l.board.topLeft() + QPointF(26, 150), l.board.topRight() + QPointF(-28, 28),
          l.board.bottomLeft() + QPointF(30, -30), l.board.bottomRight() + QPointF(-30, -30)}) {
        p.setPen(Qt::NoPen);
        p.setBrush(kCopper);
        p.drawEllipse(hole, 15, 15);
        p.setBrush(QColor(12, 12, 14));
        p.drawEllipse(hole, 8, 8);
    }
    drawSilkscreen(p, rng, l.board.adjusted(40, 40, -200, -40));
    drawShield(p, l.frame, false, {});
    drawShield(p, l.rf, true, QStringLiteral("RF"));
    drawChip(
        p, l.soc,
        {recipe.soc.section(' ', 0, 0), recipe.soc.section(' ', 1), QStringLiteral("2219-AE")});
    drawChip(p, l.storage,
             {recipe.ufs ? QStringLiteral("UFS") : QStringLiteral("eMMC"), recipe.storage});
    drawChip(p, l.pmic, {QStringLiteral("PMIC"), recipe.pmic}, false);
    drawConnector(p, QRectF(l.board.left() + 170, l.board.top() + 30, 150, 30), 24, "J2301 LCD");
    drawConnector(p, QRectF(l.board.left() + 40, l.board.top() + 260, 34, 130), 10, "J1501 BAT");
    drawConnector(p, QRectF(l.board.right() - 260, l.board.bottom() - 90, 110, 26), 16,
                  "J3101 CAM");
    drawUsbPort(p, QPointF(l.board.center().x() - 190, l.board.bottom()));
    p.setPen(kSilk);
    p.setFont(font(13, true));
    p.drawText(QPointF(l.board.right() - 360, l.board.bottom() - 18),
               recipe.title.section(' ', 1).toUpper() + QStringLiteral("  MAIN BOARD  V1.") +
                   QString::number(recipe.seed % 5));
}

QPainter::RenderHints kHints = QPainter::Antialiasing | QPainter::TextAntialiasing;

} // namespace

QImage drawTestPoints(const BoardSpec& recipe, int width, int height, bool lit) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(recipe.transparentSurround ? Qt::transparent : Qt::black);
    QPainter p(&image);
    p.setRenderHints(kHints);
    p.scale(width / kW, height / kH);
    drawBackground(p, recipe.transparentSurround);

    Rng rng(recipe.seed);
    const Layout l = boardLayout(rng);
    drawBoardWithParts(p, recipe, rng, l);

    const auto spots = pointPositions(l, static_cast<int>(recipe.points.size()));
    for (size_t i = 0; i < spots.size(); ++i) {
        p.setPen(QPen(QColor(120, 90, 30), 1));
        p.setBrush(QColor(232, 196, 96));
        p.drawEllipse(spots[i].at, 6.5, 6.5); // bare test pad
    }
    if (lit) {
        for (size_t i = 0; i < spots.size(); ++i) {
            const QString& label = recipe.points[static_cast<qsizetype>(i)];
            drawMarking(p, spots[i].at, label, spots[i].at + spots[i].label,
                        label == QLatin1String("GND") ? QColor(255, 255, 255)
                                                      : QColor(255, 32, 32));
        }
    }
    const bool edl = recipe.points.contains(QStringLiteral("EDL"));
    drawTitle(p, recipe.title,
              edl ? QStringLiteral("EDL point (9008)") : QStringLiteral("Test point"),
              recipe.transparentSurround);
    p.setFont(font(15));
    const QString point = recipe.points.value(0, QStringLiteral("TP"));
    const QString how =
        edl ? QStringLiteral("Short EDL to GND, then plug in the USB cable")
            : QStringLiteral("Short %1 to GND while plugging in the USB cable").arg(point);
    const QRectF hint(28, kH - 52, kW - 56, 40);
    if (recipe.transparentSurround) {
        const double w = p.fontMetrics().horizontalAdvance(how) + 28;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 190));
        p.drawRoundedRect(QRectF(hint.right() - w + 14, hint.top() + 4, w, 32), 8, 8);
    }
    p.setPen(QColor(200, 200, 200));
    p.drawText(hint, Qt::AlignRight | Qt::AlignVCenter, how);
    return image;
}

QImage drawIspPinout(const BoardSpec& recipe, int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHints(kHints);
    p.scale(width / kW, height / kH);
    drawBackground(p, false);

    Rng rng(recipe.seed * 7 + 3);
    const QRectF board(40, 96, 700, 610);
    QPainterPath outline;
    outline.addRoundedRect(board, 18, 18);
    drawBoardBase(p, outline);
    p.save();
    p.setClipPath(outline);
    drawTraces(p, rng, board);
    for (int i = 0; i < 40; ++i)
        drawVia(
            p,
            QPointF(rng.real(board.left(), board.right()), rng.real(board.top(), board.bottom())),
            rng.real(4, 7));
    drawPassives(p, rng, board, 60);
    p.restore();
    // The storage chip, seen close up, with its ball grid ghosted through.
    const QRectF chip(250, 250, 280, 220);
    drawChip(p, chip,
             {recipe.ufs ? QStringLiteral("UFS") : QStringLiteral("eMMC"), recipe.storage,
              QStringLiteral("153 FBGA")});
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 22));
    for (int row = 0; row < 9; ++row)
        for (int col = 0; col < 12; ++col)
            p.drawEllipse(QPointF(chip.left() + 24 + col * 21, chip.top() + 24 + row * 21.5), 4, 4);

    struct Signal {
        const char* name;
        QColor colour;
        QPointF pad;
        QPointF label;
    };
    // eMMC is read over CMD, CLK and DAT0; UFS over its two serial lanes.
    const char* const emmc[] = {"CMD", "CLK", "DAT0", "VCC", "VCCQ", "GND"};
    const char* const ufs[] = {"DIN+", "DIN-", "DOUT+", "VCC", "VCCQ2", "GND"};
    const char* const* names = recipe.ufs ? ufs : emmc;
    const Signal signal[] = {
        {names[0], QColor(40, 220, 90), {chip.left() - 40, chip.top() + 40}, {100, 160}},
        {names[1], QColor(255, 220, 0), {chip.left() - 44, chip.top() + 120}, {100, 300}},
        {names[2], QColor(70, 150, 255), {chip.left() + 60, chip.bottom() + 44}, {140, 640}},
        {names[3], QColor(255, 50, 50), {chip.right() + 40, chip.top() + 50}, {660, 160}},
        {names[4], QColor(255, 140, 0), {chip.right() + 46, chip.bottom() - 40}, {660, 420}},
        {names[5], QColor(235, 235, 235), {chip.right() - 30, chip.bottom() + 50}, {660, 640}},
    };
    for (const auto& s : signal) {
        p.setPen(QPen(s.colour, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath wire(s.pad);
        wire.lineTo(QPointF(s.pad.x(), s.label.y()));
        wire.lineTo(s.label);
        p.setBrush(Qt::NoBrush);
        p.drawPath(wire);
        p.setPen(QPen(QColor(90, 70, 20), 1));
        p.setBrush(QColor(232, 196, 96));
        p.drawEllipse(s.pad, 7, 7);
        p.setPen(QPen(s.colour, 3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(s.pad, 15, 15);
        const QRectF box(s.label.x() - 42, s.label.y() - 17, 84, 34);
        p.setPen(QPen(Qt::black, 1.5));
        p.setBrush(s.colour);
        p.drawRoundedRect(box, 7, 7);
        p.setPen(Qt::black);
        p.setFont(font(18, true));
        p.drawText(box, Qt::AlignCenter, QString::fromLatin1(s.name));
    }
    drawTitle(p, recipe.title,
              QStringLiteral("%1 ISP pinout")
                  .arg(recipe.ufs ? QStringLiteral("UFS") : QStringLiteral("eMMC")),
              false);
    // Legend.
    const QRectF legend(770, 110, 210, 290);
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(QColor(20, 22, 24, 230));
    p.drawRoundedRect(legend, 8, 8);
    p.setPen(Qt::white);
    p.setFont(font(17, true));
    p.drawText(QRectF(legend.left(), legend.top() + 8, legend.width(), 26), Qt::AlignCenter,
               QStringLiteral("ISP wiring"));
    double y = legend.top() + 50;
    for (const auto& s : signal) {
        p.setPen(Qt::NoPen);
        p.setBrush(s.colour);
        p.drawRoundedRect(QRectF(legend.left() + 18, y - 8, 30, 16), 4, 4);
        p.setPen(QColor(220, 220, 220));
        p.setFont(font(16));
        p.drawText(QPointF(legend.left() + 60, y + 6), QString::fromLatin1(s.name));
        y += 38;
    }
    p.setPen(QColor(200, 200, 200));
    p.setFont(font(14));
    p.drawText(
        QRectF(760, 420, 230, 120), Qt::AlignLeft | Qt::TextWordWrap,
        recipe.ufs
            ? QStringLiteral("VCC 2.5-3.3 V\nVCCQ2 1.8 V\nTwisted pairs,\nshortest wires.")
            : QStringLiteral("VCC 2.8-3.3 V\nVCCQ 1.8 V\nKeep wires short,\nCLK wire shortest."));
    return image;
}

} // namespace korvane::gen
