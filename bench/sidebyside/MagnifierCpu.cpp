/*
 * Measures the CPU share Korvane spends on its magnifier, and KMag's share over the same picture,
 * and prints them side by side. magnifierCpu runs magnifierCpuOf once for each environment
 * variant, and runs kmagCpu when kmag is among the programs. All of them append one percentage per
 * run to a single map, keyed by variant, pointer state and closed or open. Each percentage comes
 * from cpuOver, which moves the pointer or lets it rest while the Child's CPU time is read before
 * and after. The table then prints the median of each key.
 */
#include "Bench.h"
#include "Pictures.h"

#include <algorithm>
#include <cstdio>

namespace sidebyside {

void Bench::magnifierCpu(int runs, double seconds, const std::vector<int>& steps) {
    struct Variant {
        const char* name;
        QByteArrayList env;
    };
    const Variant variants[] = {{"reading the screen", {}},
                                {"drawing its own windows", {"KORVANE_OWN_PIXELS=1"}}};
    std::map<QString, std::vector<double>> pct;
    for (const Variant& v : variants)
        magnifierCpuOf(v.name, v.env, runs, seconds, steps, pct);
    if (o_.programs.contains(QStringLiteral("kmag")))
        kmagCpu(runs, seconds, steps, pct);
    std::printf("\nCPU time in the real window, %% of one core over %.0f s, medians of %d "
                "runs:\n\n| magnifier | pointer | closed | open | added by opening it |\n"
                "|---|---|---|---|---|\n",
                seconds, runs);
    for (const Variant& v : variants) {
        for (const QString& state : magnifierStates(steps)) {
            const QString key = QLatin1String(v.name) + QStringLiteral(", ") + state;
            const double closed = median(pct[key + QStringLiteral(", closed")]);
            const double open = median(pct[key + QStringLiteral(", open")]);
            // The last column is open minus closed: 4.10 % open and 1.30 % closed print 2.80 %.
            std::printf("| Korvane, %s | %s | %.2f %% | %.2f %% | %.2f %% |\n", v.name,
                        qPrintable(state), closed, open, open - closed);
        }
    }
    for (int step : steps) {
        const QString key = QStringLiteral("kmag, moving every %1 ms").arg(step);
        if (pct.count(key) != 0)
            std::printf("| KMag (follow mouse, default refresh) | moving every %d ms | | "
                        "%.2f %% (its whole process) | %.2f %% |\n",
                        step, median(pct[key]), median(pct[key]));
    }
    std::printf("\nEach run:\n");
    // std::map orders the raw runs by key, not in the order they were measured.
    for (const auto& [key, values] : pct) {
        std::printf("  %s:", qPrintable(key));
        for (double v : values)
            std::printf(" %.2f", v);
        std::printf("\n");
    }
}

// The states follow steps, with resting last: steps {16, 50} give "moving every 16 ms", "moving
// every 50 ms", "resting". These are the same strings measureAll builds its keys from.
QStringList Bench::magnifierStates(const std::vector<int>& steps) {
    QStringList states;
    for (int step : steps)
        states << QStringLiteral("moving every %1 ms").arg(step);
    states << QStringLiteral("resting");
    return states;
}

void Bench::magnifierCpuOf(const char* name, const QByteArrayList& env, int runs, double seconds,
                           const std::vector<int>& steps,
                           std::map<QString, std::vector<double>>& pct) {
    std::fprintf(stderr, "Korvane %s\n", name);
    auto c = startKorvane(env);
    const auto w = waitWindow(*c);
    if (!w)
        die(QStringLiteral("Korvane shows no window"));
    // A loaded machine opens slower than any fixed wait.
    if (!waitReady(*c, *w))
        die(QStringLiteral("Korvane never became ready"));
    sleepMs(500);
    // The position is read again after the pause, and the stored picture points are shifted by it
    // into screen coordinates.
    const Rect now = windowNow(*c, *w);
    pickBrand(now, 0);
    const std::vector<Point> picture = shifted(korvanePicture_, now.x, now.y);
    // Brand 0 shows JPEG picture 0, so this colour confirms the picture is up before the pointer
    // is used on it.
    if (!x_.waitFor(picture, pictureColour(QStringLiteral("jpg"), 0), kColourTolerance, 10000))
        die(QStringLiteral("Korvane's picture never showed"));
    sleepMs(1000);
    const Point centre = picture.front();
    x_.click(centre); // focus, and the magnifier stays closed: the item is not ticked yet
    sleepMs(500);
    // "&Enable Magnifier" in the viewer's context menu.
    x_.click(centre, 3);
    sleepMs(1000);
    // 0x65 is the keysym for e, the accelerator of the menu item.
    x_.key(0x65); // e
    sleepMs(1000);
    // The disc opens beside the main window; a run where it did not is worthless.
    const Rect disc{std::min(now.x + now.w + 40, x_.screenWidth() - 40), now.y + 40, 30, 30};
    // Grabbed while the magnifier is enabled but not yet opened, as the reference that each run's
    // open look is compared with.
    const std::vector<Rgb> closedLook = x_.grabRect(disc);
    const QString prefix = QLatin1String(name) + QStringLiteral(", ");
    // Measures every moving rate and then resting, all with the magnifier in one state. Each phase
    // starts with the pointer back on centre and a 500 ms pause, so every phase begins from the
    // same place.
    const auto measureAll = [&](const char* look) {
        for (int step : steps) {
            x_.movePointer(centre);
            sleepMs(500);
            pct[prefix + QStringLiteral("moving every %1 ms, ").arg(step) + QLatin1String(look)]
                .push_back(cpuOver(*c, seconds, centre, step));
        }
        x_.movePointer(centre);
        sleepMs(500);
        pct[prefix + QStringLiteral("resting, ") + QLatin1String(look)].push_back(
            cpuOver(*c, seconds, centre, 0));
    };
    // Each run measures both states in turn: closed, a click to open, open, then a click to close.
    // This leaves the next run starting where this one began.
    for (int r = 0; r < runs; ++r) {
        std::fprintf(stderr, "run %d of %d\n", r + 1, runs);
        measureAll("closed");
        x_.click(centre); // opens it
        sleepMs(500);
        const std::vector<Rgb> openLook = x_.grabRect(disc);
        bool same = true;
        // With tolerance 0, any changed pixel counts as opened. A run where no pixel changed is
        // only reported on stderr and its values are still recorded.
        for (size_t i = 0; i < openLook.size() && i < closedLook.size(); ++i)
            same = same && near(openLook[i], closedLook[i], 0);
        if (same)
            std::fprintf(stderr, "  the magnifier did not open in run %d\n", r + 1);
        measureAll("open");
        x_.click(centre); // closes it
        sleepMs(500);
    }
}

double Bench::cpuOver(const Child& c, double seconds, Point centre, int stepMs) {
    const double cpu0 = c.cpuSeconds();
    const double t0 = nowMs();
    int step = 0;
    // The loop runs by wall clock, and the last sleep can go past `seconds`, so the share is
    // divided by the time that actually elapsed.
    while (nowMs() - t0 < seconds * 1000) {
        if (stepMs > 0)
            x_.movePointer({centre.x - 80 + 40 * (step++ % 5), centre.y});
        // While resting, the loop still sleeps in 20 ms naps so it notices when the interval ends.
        sleepMs(stepMs > 0 ? stepMs : 20);
    }
    // Per cent of one core: 0.30 s of CPU over 10 s elapsed gives 3.0, and values above 100 mean
    // more than one core was busy.
    return 100.0 * (c.cpuSeconds() - cpu0) / ((nowMs() - t0) / 1000);
}

void Bench::kmagCpu(int runs, double seconds, const std::vector<int>& steps,
                    std::map<QString, std::vector<double>>& pct) {
    std::fprintf(stderr, "KMag\n");
    // Korvane is started only to put the same picture under the pointer; its own CPU time is not
    // measured here.
    auto k = startKorvane({});
    const auto w = waitWindow(*k);
    if (!w || !waitReady(*k, *w))
        die(QStringLiteral("Korvane never became ready"));
    sleepMs(500);
    const Rect now = windowNow(*k, *w);
    pickBrand(now, 0);
    const std::vector<Point> picture = shifted(korvanePicture_, now.x, now.y);
    if (!x_.waitFor(picture, pictureColour(QStringLiteral("jpg"), 0), kColourTolerance, 10000))
        die(QStringLiteral("Korvane's picture never showed"));
    const Point centre = picture.front();
    Child kmag(QStringList{QStringLiteral("kmag")}, configHome(QStringLiteral("kmag")),
               o_.work + QStringLiteral("/kmag.log"));
    if (!waitWindow(kmag))
        die(QStringLiteral("KMag shows no window"));
    sleepMs(2000);
    for (int r = 0; r < runs; ++r) {
        std::fprintf(stderr, "run %d of %d\n", r + 1, runs);
        // Only moving rates are measured for KMag, with no resting phase and no closed or open
        // state.
        for (int step : steps) {
            x_.movePointer(centre);
            sleepMs(500);
            pct[QStringLiteral("kmag, moving every %1 ms").arg(step)].push_back(
                cpuOver(kmag, seconds, centre, step));
        }
    }
}

} // namespace sidebyside
