#include "CableDiagrams.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace korvane::gen {

namespace {

constexpr int kW = 957;
constexpr int kH = 549;

const QColor kOrange(255, 128, 0);
const QColor kGold(222, 184, 84);

struct Wire {
    const char* name;
    QColor colour;
};
const Wire kVcc{"Vcc", QColor(230, 40, 40)};
const Wire kDminus{"D-", QColor(235, 235, 235)};
const Wire kDplus{"D+", QColor(40, 190, 80)};
const Wire kGnd{"Gnd", QColor(70, 70, 70)};

QFont font(double px, bool bold = false) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(static_cast<int>(px));
    f.setBold(bold);
    return f;
}

void frame(QPainter& p, const QString& title, const QString& caption) {
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    QLinearGradient bg(0, 0, 0, kH);
    bg.setColorAt(0, QColor(20, 22, 24));
    bg.setColorAt(1, QColor(4, 4, 5));
    p.fillRect(QRect(0, 0, kW, kH), bg);
    p.setPen(Qt::white);
    p.setFont(font(30, true));
    p.drawText(QRectF(32, 18, 900, 44), Qt::AlignLeft | Qt::AlignVCenter, title);
    p.fillRect(QRectF(34, 66, 220, 3), kOrange);
    p.setPen(QColor(200, 200, 200));
    p.setFont(font(17));
    p.drawText(QRectF(32, kH - 78, kW - 64, 60),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, caption);
}

// Face of a micro-USB (B) plug or socket: a trapezoid with five pins.
// Returns the pin tip positions, left to right.
std::vector<QPointF> microUsbFace(QPainter& p, QPointF centre, double scale,
                                  const QStringList& labels) {
    const double w = 150 * scale;
    const double h = 48 * scale;
    QPainterPath shell;
    shell.moveTo(centre + QPointF(-w / 2, -h / 2));
    shell.lineTo(centre + QPointF(w / 2, -h / 2));
    shell.lineTo(centre + QPointF(w / 2 - 14 * scale, h / 2));
    shell.lineTo(centre + QPointF(-w / 2 + 14 * scale, h / 2));
    shell.closeSubpath();
    QLinearGradient metal(centre + QPointF(0, -h / 2), centre + QPointF(0, h / 2));
    metal.setColorAt(0, QColor(225, 228, 232));
    metal.setColorAt(1, QColor(130, 134, 140));
    p.setPen(QPen(QColor(240, 240, 240), 2));
    p.setBrush(metal);
    p.drawPath(shell);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(22, 22, 24));
    p.drawRoundedRect(QRectF(centre.x() - w / 2 + 14 * scale, centre.y() - h / 2 + 8 * scale,
                             w - 28 * scale, h - 20 * scale),
                      4, 4);
    std::vector<QPointF> tips;
    p.setFont(font(15 * std::min(scale, 1.2), true));
    for (int i = 0; i < 5; ++i) {
        const double x = centre.x() - w / 2 + (28 + i * 23.5) * scale;
        p.setBrush(kGold);
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(x - 5 * scale, centre.y() - h / 2 + 10 * scale, 10 * scale, 12 * scale));
        tips.emplace_back(x, centre.y() - h / 2 + 16 * scale);
        if (!labels.isEmpty()) {
            p.setPen(Qt::white);
            p.drawText(QRectF(x - 40, centre.y() - h / 2 - 34, 80, 28), Qt::AlignCenter, labels[i]);
        }
    }
    return tips;
}

// The drawing that stands for a photograph of a micro-USB plug on its cable.
void plugPicture(QPainter& p, const QRectF& r) {
    p.save();
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(QColor(16, 17, 18));
    p.drawRoundedRect(r, 14, 14);
    const QPointF c = r.center();
    // cable
    QPainterPath cable(QPointF(r.left() + 2, c.y() + 60));
    cable.cubicTo(QPointF(r.left() + 60, c.y() + 58), QPointF(c.x() - 130, c.y()),
                  QPointF(c.x() - 70, c.y()));
    p.setPen(QPen(QColor(30, 30, 32), 26, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(cable);
    p.setPen(QPen(QColor(70, 70, 74), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(cable.translated(0, -7));
    // overmould
    QLinearGradient mould(0, c.y() - 34, 0, c.y() + 34);
    mould.setColorAt(0, QColor(74, 76, 80));
    mould.setColorAt(0.5, QColor(34, 35, 38));
    mould.setColorAt(1, QColor(18, 18, 20));
    p.setPen(QPen(QColor(90, 90, 95), 1.5));
    p.setBrush(mould);
    p.drawRoundedRect(QRectF(c.x() - 80, c.y() - 34, 130, 68), 16, 16);
    // metal shell
    QLinearGradient metal(0, c.y() - 16, 0, c.y() + 16);
    metal.setColorAt(0, QColor(240, 242, 245));
    metal.setColorAt(0.45, QColor(170, 174, 180));
    metal.setColorAt(1, QColor(110, 114, 120));
    p.setBrush(metal);
    p.setPen(QPen(QColor(250, 250, 250), 1));
    p.drawRoundedRect(QRectF(c.x() + 50, c.y() - 16, 70, 32), 4, 4);
    p.setPen(QColor(150, 150, 150));
    p.setFont(font(13));
    p.drawText(QRectF(r.left(), r.bottom() - 30, r.width(), 24), Qt::AlignCenter,
               QStringLiteral("micro-USB plug"));
    p.restore();
}

} // namespace

QImage bootCableDiagram() {
    QImage image(kW, kH, QImage::Format_RGB32);
    QPainter p(&image);
    frame(p, QStringLiteral("Boot cable (MTK, SPD)"),
          QStringLiteral("Modified data cable: a boot key for Mediatek and Spreadtrum Android "
                         "phones. Inside the micro-USB plug, join Gnd to the empty pin."));
    plugPicture(p, QRectF(40, 100, 340, 340));

    const QStringList labels = {QStringLiteral("Gnd"), QStringLiteral("Empty"),
                                QStringLiteral("D+"), QStringLiteral("D-"), QStringLiteral("Vcc")};
    const QPointF centre(660, 230);
    const auto tips = microUsbFace(p, centre, 2.6, labels);
    const QColor colours[] = {kGnd.colour, QColor(0, 0, 0, 0), kDplus.colour, kDminus.colour,
                              kVcc.colour};
    for (int i = 0; i < 5; ++i) {
        if (i == 1)
            continue; // the empty pin carries no wire of the cable
        p.setPen(QPen(colours[i], 9, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(tips[static_cast<size_t>(i)] + QPointF(0, 60),
                   tips[static_cast<size_t>(i)] + QPointF(0, 190));
    }
    // The jumper from Gnd to the empty pin.
    QPainterPath jumper(tips[0] + QPointF(0, 22));
    jumper.cubicTo(tips[0] + QPointF(0, 90), tips[1] + QPointF(0, 90), tips[1] + QPointF(0, 22));
    p.setPen(QPen(QColor(255, 210, 0), 5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(jumper);
    for (const auto& at : {tips[0] + QPointF(0, 22), tips[1] + QPointF(0, 22)}) {
        p.setBrush(QColor(255, 210, 0));
        p.drawEllipse(at, 6, 6);
    }
    p.setPen(QColor(255, 210, 0));
    p.setFont(font(18, true));
    p.drawText(QRectF(tips[0].x() - 80, tips[0].y() + 84, 200, 30), Qt::AlignCenter,
               QStringLiteral("short"));
    p.setPen(QColor(170, 170, 170));
    p.setFont(font(15));
    p.drawText(QRectF(centre.x() - 180, tips[0].y() + 200, 360, 26), Qt::AlignCenter,
               QStringLiteral("plug seen from the front"));
    return image;
}

QImage edlCableDiagram() {
    QImage image(kW, kH, QImage::Format_RGB32);
    QPainter p(&image);
    frame(p, QStringLiteral("EDL cable (QLM)"),
          QStringLiteral("EDL cable for Qualcomm phones: hold the switch between D+ and GND while "
                         "plugging the phone in, and it starts in EDL mode (9008)."));

    // micro-USB (B) on the left, pins 1..5 = Vcc, D-, D+, ID, Gnd.
    p.setPen(QColor(170, 170, 170));
    p.setFont(font(16, true));
    p.drawText(QRectF(40, 86, 280, 24), Qt::AlignCenter, QStringLiteral("micro-USB (B)  to phone"));
    const auto micro =
        microUsbFace(p, QPointF(180, 200), 1.9,
                     {QStringLiteral("Vcc"), QStringLiteral("D-"), QStringLiteral("D+"),
                      QStringLiteral("ID"), QStringLiteral("Gnd")});
    // USB (A) socket on the right, pins 1..4 = Vcc, D-, D+, Gnd.
    const QRectF socket(690, 150, 210, 70);
    p.drawText(QRectF(660, 96, 270, 24), Qt::AlignCenter, QStringLiteral("USB (A) socket  to PC"));
    QLinearGradient metal(socket.topLeft(), socket.bottomLeft());
    metal.setColorAt(0, QColor(225, 228, 232));
    metal.setColorAt(1, QColor(130, 134, 140));
    p.setPen(QPen(QColor(240, 240, 240), 2));
    p.setBrush(metal);
    p.drawRect(socket);
    p.setBrush(QColor(30, 60, 160));
    p.setPen(Qt::NoPen);
    p.drawRect(socket.adjusted(12, 12, -12, -34));
    std::vector<QPointF> usbA;
    const Wire order[] = {kVcc, kDminus, kDplus, kGnd};
    for (int i = 0; i < 4; ++i) {
        const double x = socket.left() + 40 + i * 43;
        p.setBrush(kGold);
        p.drawRect(QRectF(x - 9, socket.bottom() - 30, 18, 12));
        usbA.emplace_back(x, socket.bottom() - 18);
        p.setPen(Qt::white);
        p.setFont(font(14, true));
        p.drawText(QRectF(x - 30, socket.top() - 24, 60, 22), Qt::AlignCenter,
                   QString::fromLatin1(order[i].name));
        p.setPen(Qt::NoPen);
    }

    // Wires: down from each pin, across, up to the socket pin.
    const size_t microPin[] = {0, 1, 2, 4};
    const double levels[] = {300, 330, 360, 420};
    for (int i = 0; i < 4; ++i) {
        const QPointF a = micro[microPin[i]];
        const QPointF b = usbA[static_cast<size_t>(i)];
        QPainterPath wire(a);
        wire.lineTo(a.x(), levels[i]);
        wire.lineTo(b.x(), levels[i]);
        wire.lineTo(b.x(), b.y() + 30);
        p.setPen(QPen(QColor(0, 0, 0), 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(wire);
        p.setPen(QPen(order[i].colour == kGnd.colour ? QColor(110, 110, 110) : order[i].colour, 6,
                      Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(wire);
    }
    // The switch between D+ (level 360) and Gnd (level 420).
    const double sx = 470;
    p.setPen(QPen(QColor(240, 240, 240), 3));
    p.drawLine(QPointF(sx, 360), QPointF(sx, 376));
    p.drawLine(QPointF(sx, 404), QPointF(sx, 420));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(sx, 376), 4, 4);
    p.drawEllipse(QPointF(sx, 404), 4, 4);
    p.drawLine(QPointF(sx, 404), QPointF(sx + 20, 380)); // open contact
    p.setPen(QPen(kOrange, 2));
    p.setBrush(QColor(255, 128, 0, 40));
    p.drawRoundedRect(QRectF(sx - 30, 366, 76, 48), 8, 8);
    p.setPen(kOrange);
    p.setFont(font(20, true));
    p.drawText(QRectF(sx + 52, 372, 200, 34), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("EDL (9008)"));
    p.setPen(QColor(170, 170, 170));
    p.setFont(font(14));
    p.drawText(QRectF(sx - 200, 372, 160, 34), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("push switch"));
    return image;
}

} // namespace korvane::gen
