// Korvane against qimgv and feh, measured from outside on one X server: each
// program is started on the same generated pictures, driven with fake key
// presses and clicks, and timed by watching a few of its pixels until the
// expected picture is on screen. Prints medians over the sessions and the
// ratios Korvane/qimgv and Korvane/feh. Run through run.sh (Xvfb + openbox).

#include "Bench.h"

#include <QCoreApplication>
#include <algorithm>
#include <vector>

int main(int argc, char** argv) {
    using namespace sidebyside;
    QCoreApplication app(argc, argv); // image writers are plug-ins
    Options o;
    int magnifierRuns = 0;
    double magnifierSeconds = 10;
    std::vector<int> magnifierSteps{20, 100};
    bool programsGiven = false;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString& k = args[i];
        const QString& v = args[i + 1];
        if (k == QLatin1String("--korvane"))
            o.korvane = v;
        else if (k == QLatin1String("--catalogue-tool"))
            o.catalogueTool = v;
        else if (k == QLatin1String("--work"))
            o.work = v;
        else if (k == QLatin1String("--sessions"))
            o.sessions = std::max(1, v.toInt());
        else if (k == QLatin1String("--pictures"))
            o.pictures = std::clamp(v.toInt(), 2, 99);
        else if (k == QLatin1String("--pace-ms"))
            o.paceMs = v.toDouble();
        else if (k == QLatin1String("--magnifier-runs"))
            magnifierRuns = v.toInt();
        else if (k == QLatin1String("--magnifier-seconds"))
            magnifierSeconds = v.toDouble();
        else if (k == QLatin1String("--magnifier-steps")) {
            magnifierSteps.clear();
            for (const QString& ms : v.split(QLatin1Char(',')))
                magnifierSteps.push_back(std::max(1, ms.toInt()));
        } else if (k == QLatin1String("--programs")) {
            o.programs = v.split(QLatin1Char(','));
            programsGiven = true;
        } else
            die(QStringLiteral("unknown option %1").arg(k));
    }
    if (o.korvane.isEmpty() || o.catalogueTool.isEmpty() || o.work.isEmpty())
        die(QStringLiteral(
            "usage: sidebyside --korvane PATH --catalogue-tool PATH --work DIR "
            "[--sessions N] [--pictures N] [--pace-ms MS] "
            "[--programs korvane,qimgv,feh] | "
            "[--magnifier-runs N [--magnifier-seconds S] [--magnifier-steps MS,MS] [--programs "
            "korvane,kmag]]"));
    if (magnifierRuns > 0) {
        // KMag beside Korvane unless the programs named leave it out.
        const bool kmag = !programsGiven || o.programs.contains(QStringLiteral("kmag"));
        o.programs = QStringList{QStringLiteral("korvane")};
        if (kmag)
            o.programs << QStringLiteral("kmag");
    }
    Bench bench(o);
    bench.prepare();
    if (magnifierRuns > 0) {
        bench.warmUp();
        bench.magnifierCpu(magnifierRuns, magnifierSeconds, magnifierSteps);
        return 0;
    }
    bench.warmUp();
    bench.run();
    bench.print();
    return 0;
}
