/*
 * Runs the browsing and held-key sessions and prints their medians. For each session, run goes
 * through both formats and every program. Each program gets a browsing session (korvaneSession or
 * peerSession, which hand over to browse) and then heldSession. Each of these starts a fresh
 * program that ends when its Child goes out of scope. Every timing and memory value goes into r_
 * under "program/measure/format"; each picture not seen in time adds to missed_ instead.
 */
#include "Bench.h"
#include "Pictures.h"

#include <cstdio>

namespace sidebyside {
namespace {

// A held key's repeat interval.
constexpr double kHeldKeyGapMs = 40;

} // namespace

void Bench::run() {
    for (int s = 0; s < o_.sessions; ++s) {
        std::fprintf(stderr, "session %d of %d\n", s + 1, o_.sessions);
        for (const QString& f : {QStringLiteral("jpg"), QStringLiteral("png")})
            for (const QString& p : o_.programs) {
                // Korvane opens to its tabs and needs a brand picked, while the peers open the
                // picture given on their command line.
                p == QLatin1String("korvane") ? korvaneSession(f) : peerSession(p, f);
                heldSession(p, f);
            }
    }
}

void Bench::print() const {
    const QStringList peers = {QStringLiteral("qimgv"), QStringLiteral("feh")};
    std::printf("\nSide by side, medians of %d sessions of %d pictures (%.1f s each), "
                "Korvane against qimgv and feh:\n\n",
                o_.sessions, o_.pictures, o_.paceMs / 1000);
    std::printf("| measure | Korvane | qimgv | feh | Korvane/qimgv | Korvane/feh |\n");
    std::printf("|---|---|---|---|---|---|\n");
    const auto row = [&](const char* title, const QString& measure, const QString& f,
                         const char* unit, const QString& korvaneMeasure = {}) {
        // Korvane's launch time is stored as "ready", so korvaneMeasure lets the launch rows read
        // a different key for Korvane than for the peers.
        const QString k = QStringLiteral("korvane/%1/%2")
                              .arg(korvaneMeasure.isEmpty() ? measure : korvaneMeasure, f);
        const double kv = r_.get(k);
        std::printf("| %s | %s |", title, cell(kv, r_.count(k), unit).constData());
        for (const QString& p : peers) {
            const QString key = QStringLiteral("%1/%2/%3").arg(p, measure, f);
            std::printf(" %s |", cell(r_.get(key), r_.count(key), unit).constData());
        }
        for (const QString& p : peers) {
            const double pv = r_.get(QStringLiteral("%1/%2/%3").arg(p, measure, f));
            // A ratio is printed only when both medians are above zero, because Results::get gives
            // 0 for a missing key. For example, 120 ms against 80 ms prints 1.50x.
            std::printf(kv > 0 && pv > 0 ? " %.2fx |" : " |", kv / pv);
        }
        std::printf("\n");
    };
    row("next model / next image, JPEG: key → new picture on screen", "next", "jpg", "ms");
    row("the same, PNG", "next", "png", "ms");
    row("launch → ready (Korvane: tabs shown; peers: first picture), JPEG", "launch", "jpg", "ms",
        QStringLiteral("ready"));
    row("the same, PNG", "launch", "png", "ms", QStringLiteral("ready"));
    row("Korvane: brand picked → first model's picture, JPEG", "brand", "jpg", "ms");
    row("the same, PNG", "brand", "png", "ms");
    row("key held: the last of 19 keys 40 ms apart → the 20th picture on screen, JPEG", "held",
        "jpg", "ms");
    row("the same, PNG", "held", "png", "ms");
    row("resident memory after the pictures, JPEG", "rss", "jpg", "MB");
    row("the same, PNG", "rss", "png", "MB");
    std::printf("\nMissed (no expected picture within the time limit): %d\n", missed_);
}

QByteArray Bench::cell(double v, int n, const char* unit) {
    // An empty cell when there are no values. Otherwise values below 100 get one decimal and
    // larger ones none: 45.27 prints "45.3 ms" and 312.6 prints "313 MB".
    if (n == 0)
        return "";
    return QStringLiteral("%1 %2").arg(v, 0, 'f', v < 100 ? 1 : 0).arg(unit).toUtf8();
}

void Bench::browse(const QString& program, const QString& format, const Child& c,
                   const std::vector<Point>& points, uint32_t key, double lastKey) {
    // Starts at 1 because picture 0 is already showing when browse is called.
    for (int i = 1; i < o_.pictures; ++i) {
        // Each key is timed from the previous key, not from when its picture appeared, so a slow
        // viewer does not stretch the pace.
        sleepMs(lastKey + o_.paceMs - nowMs());
        x_.key(key);
        lastKey = nowMs();
        const auto seen =
            x_.waitFor(points, pictureColour(format, i, o_.pictures), kColourTolerance, 5000);
        if (!seen) {
            ++missed_;
            std::fprintf(stderr, "  %s %s: picture %d not seen\n", qPrintable(program),
                         qPrintable(format), i);
            // The first miss ends the session, and its resident memory is then not recorded.
            return;
        }
        r_.add(QStringLiteral("%1/next/%2").arg(program, format), *seen - lastKey);
    }
    sleepMs(300);
    r_.add(QStringLiteral("%1/rss/%2").arg(program, format), c.residentMb());
}

void Bench::korvaneSession(const QString& format) {
    auto c = startKorvane();
    const auto w = waitWindow(*c);
    if (!w)
        die(QStringLiteral("Korvane shows no window"));
    const std::optional<double> ready = waitReady(*c, *w);
    if (!ready) {
        ++missed_;
        return;
    }
    // Korvane's launch time runs from the spawn until its tabs show.
    r_.add(QStringLiteral("korvane/ready/") + format, *ready - c->started);
    sleepMs(500);
    const Rect now = windowNow(*c, *w);
    const std::vector<Point> picture = shifted(korvanePicture_, now.x, now.y);
    // Row 0 is picked for JPEG and row 1 for PNG, and picture 0 of that format is awaited next.
    const double picked = pickBrand(now, format == QLatin1String("jpg") ? 0 : 1);
    const auto seen = x_.waitFor(picture, pictureColour(format, 0), kColourTolerance, 5000);
    if (!seen) {
        ++missed_;
        std::fprintf(stderr, "  korvane %s: brand picture not seen\n", qPrintable(format));
        return;
    }
    r_.add(QStringLiteral("korvane/brand/") + format, *seen - picked);
    // lastKey is the pick time, so the first Down key follows the brand pick by one pace.
    browse(QStringLiteral("korvane"), format, *c, picture, kDown, picked);
}

void Bench::peerSession(const QString& program, const QString& format) {
    auto c = std::make_unique<Child>(peerCommand(program, format), configHome(program),
                                     o_.work + QLatin1Char('/') + program + ".log");
    // The stored points are used as they are, without the window shift applied to Korvane's
    // points.
    const std::vector<Point>& points = peerPicture_[program];
    const auto seen = x_.waitFor(points, pictureColour(format, 0), kColourTolerance, 20000);
    if (!seen) {
        ++missed_;
        std::fprintf(stderr, "  %s %s: first picture not seen\n", qPrintable(program),
                     qPrintable(format));
        return;
    }
    r_.add(QStringLiteral("%1/launch/%2").arg(program, format), *seen - c->started);
    sleepMs(500);
    // Setting lastKey one pace in the past lets the first key go at once after the 500 ms rest.
    browse(program, format, *c, points, kRight, nowMs() - o_.paceMs);
}

void Bench::heldSession(const QString& program, const QString& format) {
    std::unique_ptr<Child> c;
    std::vector<Point> points;
    uint32_t key = kRight;
    // Korvane needs its window, readiness and a brand pick before pictures show, and it browses
    // with Down. The peers open the picture directly and browse with Right.
    if (program == QLatin1String("korvane")) {
        c = startKorvane();
        const auto w = waitWindow(*c);
        if (!w || !waitReady(*c, *w)) {
            ++missed_;
            return;
        }
        sleepMs(500);
        const Rect now = windowNow(*c, *w);
        points = shifted(korvanePicture_, now.x, now.y);
        pickBrand(now, format == QLatin1String("jpg") ? 0 : 1);
        key = kDown;
    } else {
        c = std::make_unique<Child>(peerCommand(program, format), configHome(program),
                                    o_.work + QLatin1Char('/') + program + ".log");
        points = peerPicture_[program];
    }
    if (!x_.waitFor(points, pictureColour(format, 0), kColourTolerance, 20000)) {
        ++missed_;
        return;
    }
    // A second at rest, so the held keys start from an idle viewer.
    sleepMs(1000);
    double lastKey = nowMs();
    // 19 keys for 20 pictures, 40 ms apart. Only the last picture, with its own colour, is
    // awaited, so the pictures in between need not appear.
    for (int i = 1; i < o_.pictures; ++i) {
        sleepMs(lastKey + kHeldKeyGapMs - nowMs());
        x_.key(key);
        lastKey = nowMs();
    }
    const auto seen = x_.waitFor(points, pictureColour(format, o_.pictures - 1, o_.pictures),
                                 kColourTolerance, 5000);
    if (!seen) {
        ++missed_;
        std::fprintf(stderr, "  %s %s: the held key's last picture not seen\n", qPrintable(program),
                     qPrintable(format));
        return;
    }
    // Measured from the last key sent until the last picture is on screen.
    r_.add(QStringLiteral("%1/held/%2").arg(program, format), *seen - lastKey);
}

} // namespace sidebyside
