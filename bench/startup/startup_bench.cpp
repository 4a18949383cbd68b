// Start-up to Ready (the tabs revealed) with a 5,000-model catalogue holding
// about 1 GB of pictures, against a 20-model one; resident memory at Ready
// for both. Both catalogues are built by the catalogue tool from a generated
// manifest. Every start is a fresh process: a copy of this program placed
// beside the catalogue's `data` folder, so it finds it just as korvane does,
// and run in its child mode, which starts the program exactly as `main`
// does and reports when Ready is reached.

#include "Manifest.h"
#include "ResidentMemory.h"
#include "app/KorvaneApp.h"
#include "forms/MainWindow.h"
#include "ui/ErrorBoundary.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace korvane;

namespace {

// The parent stores its monotonic time in nanoseconds here just before starting the child;
// CLOCK_MONOTONIC is shared by all processes on the machine, so the child can subtract it from its
// own readings.
constexpr char kLaunchVar[] = "KORVANE_BENCH_LAUNCH_NS";

// Nanoseconds since an unspecified start, only used as differences; qint64 covers about 292 years
// of them.
qint64 monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Times the opening from openingTimer's tick: the filter sees the timer event
// before the timer emits, so before the staged opening starts.
class TickWatch : public QObject {
public:
    // Stays 0 until the first timer event, and later ticks do not move it, so it marks the start
    // of the opening.
    qint64 tickNs = 0;
    // Returning false lets the timer event through, so the filter observes the tick without
    // changing it.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Timer && tickNs == 0)
            tickNs = monotonicNs();
        return false;
    }
};

// Prints "ready <ms from launch> <ms of the opening> <resident KB> <GUI thread's CPU ms>", or
// "error <text>" when an error box appears instead, and ends.
int runChild(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvane"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/layout/icon.png")));
    ui::installErrorBoundary();
    // An absent or malformed variable reads as 0, which makes the launch figure meaningless.
    const qint64 launched = qgetenv(kLaunchVar).toLongLong();
    app::KorvaneApp korvane;
    // The parent sees this "error" line and reports it as the reason for skipping.
    if (!korvane.shouldRun()) {
        std::printf("error another copy runs\n");
        return 3;
    }
    TickWatch watch;
    // Installed before exec, so the first tick of openingTimer cannot be missed.
    korvane.mainWindow().openingTimer->installEventFilter(&watch);
    // Fields in order: launch to now, first tick to now, test::residentKiB, and this thread's CPU
    // time, all in milliseconds except the KiB figure; exit(0) makes exec return.
    QObject::connect(&korvane, &app::KorvaneApp::readyChanged, &app, [&] {
        const qint64 now = monotonicNs();
        timespec cpu{};
        // The lambda runs in the thread that owns app, the GUI thread, so this is its CPU time
        // alone.
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
        std::printf("ready %.3f %.3f %lld %.3f\n", double(now - launched) / 1e6,
                    double(now - watch.tickNs) / 1e6, static_cast<long long>(test::residentKiB()),
                    double(cpu.tv_sec) * 1e3 + double(cpu.tv_nsec) / 1e6);
        // stdout is a pipe here, so it is fully buffered; flushing writes the line before the
        // program tears down.
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    // Every 100 ms looks for a visible QMessageBox; when one shows, the child prints its text and
    // exits with 3 instead of waiting for Ready.
    QTimer errorWatch;
    QObject::connect(&errorWatch, &QTimer::timeout, &app, [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                std::printf("error %s\n", qPrintable(box->text()));
                std::fflush(stdout);
                QCoreApplication::exit(3);
            }
        }
    });
    errorWatch.start(100);
    return QApplication::exec();
}

// Each pixel gets 32 random bits with alpha forced to opaque, saved as JPEG quality 90; the same
// seed always gives the same bytes, so both installs hold identical pictures.
QByteArray noiseJpeg(int side, quint32 seed) {
    QImage image(side, side, QImage::Format_RGB32);
    QRandomGenerator rng(seed);
    for (int y = 0; y < side; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < side; ++x)
            line[x] = rng.generate() | 0xff000000u;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return bytes;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // Any open failure or short write ends the program through qFatal.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A program folder: a copy of this program and `data` with the catalogue.
struct Install {
    // The folder and everything built in it go away with the Install.
    QTemporaryDir dir;
    QString program;
    qint64 pictureBytes = 0;
    int models = 0;

    // runtime is made owner-only because XDG_RUNTIME_DIR must have mode 0700, and start points it
    // here.
    Install(int modelCount, int brandCount) : models(modelCount) {
        const QString root = dir.path();
        QDir().mkpath(root + QStringLiteral("/src"));
        QDir().mkpath(root + QStringLiteral("/config"));
        QDir().mkpath(root + QStringLiteral("/runtime"));
        QFile::setPermissions(root + QStringLiteral("/runtime"), QFileDevice::ReadOwner |
                                                                     QFileDevice::WriteOwner |
                                                                     QFileDevice::ExeOwner);
        // Noise does not compress, so these land near 100 KB each.
        QStringList pictures;
        // Four pictures, sides 314, 322, 330 and 338, reused by every model.
        for (int i = 0; i < 4; ++i) {
            const QString name = QStringLiteral("p%1.jpg").arg(i);
            writeFile(root + QStringLiteral("/src/") + name, noiseJpeg(314 + 8 * i, quint32(i)));
            pictures << name;
        }
        // One logo shared by every brand of both brand tables.
        QImage logo(120, 40, QImage::Format_RGB32);
        logo.fill(Qt::darkBlue);
        logo.save(root + QStringLiteral("/src/logo.png"));

        QJsonObject manifest;
        // Both brand tables list the same brands; dev names the picture column Pic and dvc3 names
        // it Logo, and b = 7 gives "BRAND 07".
        for (const char* table : {"dev", "dvc3"}) {
            QJsonArray brands;
            for (int b = 0; b < brandCount; ++b)
                brands.append(QJsonObject{
                    {QStringLiteral("Num_D"), b},
                    {QStringLiteral("Nom_D"), QStringLiteral("BRAND %1").arg(b, 2, 10, QChar('0'))},
                    {QLatin1String(qstrcmp(table, "dev") == 0 ? "Pic" : "Logo"),
                     QStringLiteral("logo.png")}});
            manifest[QLatin1String(table)] = brands;
        }
        // Each model table gets modelCount/2 rows, so 5000 makes 2500 a table; model 5 is
        // "MODEL-00005" of brand 5 % brandCount, with Pic p1.jpg and ISP p2.jpg.
        for (const char* table : {"dev_pin", "dvc3_p"}) {
            QJsonArray rows;
            for (int m = 0; m < modelCount / 2; ++m) {
                const int b = m % brandCount;
                const QString model = QStringLiteral("MODEL-%1").arg(m, 5, 10, QChar('0'));
                rows.append(QJsonObject{
                    {QStringLiteral("Num_D"), b},
                    {QStringLiteral("Nom_D"), QStringLiteral("BRAND %1").arg(b, 2, 10, QChar('0'))},
                    {QStringLiteral("Model"), model},
                    {QStringLiteral("Pic"), pictures[m % 4]},
                    {QStringLiteral("Type"), QStringLiteral("J")},
                    {QStringLiteral("ISP"), pictures[(m + 1) % 4]},
                    {QStringLiteral("Format"), QStringLiteral("JPG")},
                    {QStringLiteral("Chipset"), QStringLiteral("MT6765")},
                    {QStringLiteral("Fullname"), model + QStringLiteral(" (global)")}});
            }
            manifest[QLatin1String(table)] = rows;
        }
        const QString manifestPath = root + QStringLiteral("/src/manifest.json");
        writeFile(manifestPath, QJsonDocument(manifest).toJson(QJsonDocument::Compact));
        // The tool writes the catalogue into data beside src; the picture total it reports feeds
        // the large_pictures_gb counter.
        pictureBytes = cataloguetool::buildCatalogue(manifestPath, root + QStringLiteral("/data"))
                           .pictureBytes;

        // The copy is read and execute for its owner only, and runs in child mode through start.
        program = root + QStringLiteral("/startup_bench");
        QFile::copy(QCoreApplication::applicationFilePath(), program);
        QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }

    struct Start {
        double toReadyMs = 0;
        double openingMs = 0;
        double residentMb = 0;
        QString error;
    };

    // Settings and runtime files land inside the install, not in the user's own folders; the
    // launch time is stamped just before start, so toReadyMs includes process creation.
    Start start() const {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path() + QStringLiteral("/runtime"));
        env.insert(QString::fromLatin1(kLaunchVar), QString::number(monotonicNs()));
        p.setProcessEnvironment(env);
        p.start(program, {QStringLiteral("--child")});
        Start s;
        // After two minutes the child is killed and reaped so no process outlives the call.
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            s.error = QStringLiteral("no Ready within two minutes");
            return s;
        }
        // Keeps the first line starting with ready or error: "ready 812.4 95.1 153600 640.2" gives
        // words whose 1, 2 and 3 become 812.4 ms, 95.1 ms and 150.0 MB; the CPU figure is not used
        // here.
        const QStringList words = QString::fromLocal8Bit(p.readAllStandardOutput())
                                      .split(QLatin1Char('\n'))
                                      .filter(QRegularExpression(QStringLiteral("^(ready|error)")))
                                      .value(0)
                                      .split(QLatin1Char(' '));
        // No matching line gives an empty first word, so the error text falls back to stderr.
        if (words.value(0) != QLatin1String("ready") || words.size() < 4) {
            s.error =
                words.join(QLatin1Char(' ')) + QString::fromLocal8Bit(p.readAllStandardError());
            return s;
        }
        s.toReadyMs = words[1].toDouble();
        s.openingMs = words[2].toDouble();
        s.residentMb = words[3].toDouble() / 1024.0;
        return s;
    }
};

// Sorts a copy; for an even count it averages the two middle values, so {3,1,4,2} gives 2.5.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Each iteration starts both catalogues, in alternating order so that neither
// always runs second on a warmer machine. The figures are medians.
void BM_StartupToReady(benchmark::State& state) {
    // Both catalogues are built once, on the first call, and live until the program exits.
    static const Install small(20, 4);
    static const Install large(5000, 40);
    // An error in either of these starts skips the benchmark before any iteration is timed.
    for (const Install* i : {&small, &large}) { // first starts create the alias
        if (const auto s = i->start(); !s.error.isEmpty()) {
            state.SkipWithError(qPrintable(s.error));
            return;
        }
    }
    std::vector<double> smallMs, largeMs, smallOpen, largeOpen, smallMb, largeMb;
    // Toggled each iteration, so the large catalogue runs first in every other one.
    bool flip = false;
    for (auto _ : state) {
        Install::Start a, b;
        if (flip) {
            b = large.start();
            a = small.start();
        } else {
            a = small.start();
            b = large.start();
        }
        flip = !flip;
        // A failed start in either program ends the run, with both error texts joined.
        if (!a.error.isEmpty() || !b.error.isEmpty()) {
            state.SkipWithError(qPrintable(a.error + b.error));
            return;
        }
        smallMs.push_back(a.toReadyMs);
        largeMs.push_back(b.toReadyMs);
        smallOpen.push_back(a.openingMs);
        largeOpen.push_back(b.openingMs);
        smallMb.push_back(a.residentMb);
        largeMb.push_back(b.residentMb);
        // With manual time, the time column is the large catalogue's launch to Ready; the other
        // figures are counters.
        state.SetIterationTime(b.toReadyMs / 1e3);
    }
    state.counters["small_ms"] = median(smallMs);
    state.counters["large_ms"] = median(largeMs);
    // A ratio of the two medians, not a median of per-iteration ratios.
    state.counters["ratio"] = median(largeMs) / median(smallMs);
    state.counters["small_open_ms"] = median(smallOpen);
    state.counters["large_open_ms"] = median(largeOpen);
    state.counters["small_rss_mb"] = median(smallMb);
    state.counters["large_rss_mb"] = median(largeMb);
    state.counters["rss_diff_mb"] = median(largeMb) - median(smallMb);
    state.counters["large_pictures_gb"] = double(large.pictureBytes) / 1e9;
}
// Fixed at 15 iterations, so every median is over 15 starts of each catalogue.
BENCHMARK(BM_StartupToReady)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

} // namespace

// Child mode skips the benchmark framework entirely; the parent forces the offscreen platform
// before creating its QApplication.
int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // pictures for the manifest are drawn with Qt
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
