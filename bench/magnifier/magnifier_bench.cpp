#include "forms/MagnifierWindow.h"
#include "forms/MainWindow.h"
#include "tools/MagnifierPictures.h"
#include "tools/OwnPixels.h"
#include "tools/ScreenCapture.h"
#include "ui/ChipsetPageWidgets.h"
#include "ui/PictureViewer.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <memory>
#include <sys/resource.h>
#include <vector>

namespace {

using namespace korvane::tools;
using korvane::forms::MagnifierWindow;

QImage noiseCapture(int seed) {
    QImage capture(kCaptureSize, kCaptureSize, QImage::Format_RGB32);
    unsigned state = static_cast<unsigned>(seed) * 2654435761U + 1;
    for (int y = 0; y < kCaptureSize; ++y) {
        auto* row = reinterpret_cast<QRgb*>(capture.scanLine(y));
        for (int x = 0; x < kCaptureSize; ++x) {
            state = state * 1664525U + 1013904223U;
            row[x] = 0xff000000U | (state >> 8);
        }
    }
    return capture;
}

// The per-byte blend over one whole picture (207 rows of 828 bytes).
void BM_BlendPicture(benchmark::State& state) {
    constexpr std::size_t rowBytes = kLensSize * 4;
    std::vector<unsigned char> working(rowBytes * kLensSize, 90), lum(working.size(), 200),
        lastShown(working.size(), 30), out(working.size());
    for (auto _ : state) {
        for (std::size_t y = 0; y < kLensSize; ++y) {
            blendLensRow(out.data() + y * rowBytes, working.data() + y * rowBytes,
                         lum.data() + y * rowBytes, lastShown.data() + y * rowBytes, rowBytes);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * working.size()));
}
BENCHMARK(BM_BlendPicture);

// Stretch by repetition and blend, from a 103 x 103 capture.
void BM_Compose(benchmark::State& state) {
    MagnifierPictures pictures;
    const QImage a = noiseCapture(1);
    const QImage b = noiseCapture(2);
    bool flip = false;
    for (auto _ : state) {
        pictures.compose(flip ? a : b);
        flip = !flip;
        benchmark::DoNotOptimize(pictures.working().constBits());
    }
}
BENCHMARK(BM_Compose);

// An after-glow step of an unchanged capture: snapshot, then blend again.
void BM_AfterGlowStep(benchmark::State& state) {
    MagnifierPictures pictures;
    pictures.compose(noiseCapture(1));
    for (auto _ : state) {
        pictures.snapshot();
        pictures.recompose();
        benchmark::DoNotOptimize(pictures.working().constBits());
    }
}
BENCHMARK(BM_AfterGlowStep);

// Reading 103 x 103 pixels of the screen through Qt.
void BM_GrabScreenRect(benchmark::State& state) {
    QScreen* screen = QGuiApplication::primaryScreen();
    for (auto _ : state) {
        QImage shot = grabScreenRect(screen, QRect(100, 100, kCaptureSize, kCaptureSize));
        benchmark::DoNotOptimize(shot.constBits());
    }
}
BENCHMARK(BM_GrabScreenRect);

// A picture to magnify, and the disc open beside it.
struct Scene {
    QWidget board;
    QWidget main;
    std::unique_ptr<MagnifierWindow> magnifier;

    Scene() {
        QPalette p = board.palette();
        p.setBrush(QPalette::Window, QBrush(noiseCapture(3).scaled(400, 400)));
        board.setPalette(p);
        board.setAutoFillBackground(true);
        board.setGeometry(0, 0, 400, 400);
        board.show();
        main.setGeometry(450, 0, 200, 200);
        magnifier = std::make_unique<MagnifierWindow>(&main);
        magnifier->openMagnifier();
        QCursor::setPos(200, 200);
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 200) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
    }
};

// One capture tick with its repaint (what a 10 ms tick costs this process).
void BM_CaptureTick(benchmark::State& state) {
    Scene scene;
    scene.magnifier->captureTimer->stop();
    scene.magnifier->snapshotTimer->stop();
    for (auto _ : state) {
        scene.magnifier->onCaptureTick();
        scene.magnifier->repaint(0, 0, kLensSize, kLensSize);
    }
    scene.magnifier->close();
}
BENCHMARK(BM_CaptureTick);

// The main window at its default size showing a 2000 x 1500 noise picture,
// where the screen cannot be read: what Korvane draws of itself.
struct OwnScene {
    korvane::forms::MainWindow main;

    OwnScene() {
        korvane::ui::Picture picture;
        picture.kind = korvane::ui::PictureKind::Jpeg;
        picture.frames.push_back(noiseCapture(5).scaled(2000, 1500));
        main.mediatek.viewer->setWallpaper(std::move(picture));
        main.mediatek.viewer->show();
        main.mediatek.viewer->raise();
        main.show();
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 300) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
    }
};

// The square around the pointer drawn from the main window over the picture:
// the own-pixels counterpart of BM_GrabScreenRect.
void BM_OwnPixelsSquare(benchmark::State& state) {
    OwnScene scene;
    OwnPixelsReader reader;
    QWidget* viewer = scene.main.mediatek.viewer;
    const QPoint centre = viewer->mapTo(&scene.main, viewer->rect().center());
    int step = 0;
    for (auto _ : state) {
        QMouseEvent move(QEvent::MouseMove, QPointF(centre + QPoint(step++ % 5 * 8, 0)), QPointF(),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(scene.main.windowHandle(), &move);
        QImage square = reader.grab(kCaptureSize);
        benchmark::DoNotOptimize(square.constBits());
    }
}
BENCHMARK(BM_OwnPixelsSquare);

// "Save as Bitmap" where the screen cannot be read: the main window's client
// area at its default size, drawn (the 500 ms wait and the dialog excluded).
void BM_SaveShotOwnPixels(benchmark::State& state) {
    OwnScene scene;
    for (auto _ : state) {
        QImage shot = renderClientArea(&scene.main);
        benchmark::DoNotOptimize(shot.constBits());
    }
    state.counters["width"] = scene.main.width();
    state.counters["height"] = scene.main.height();
}
BENCHMARK(BM_SaveShotOwnPixels)->Unit(benchmark::kMillisecond);

double cpuSeconds();

// The own-pixels lens over the main window's picture for one second per
// iteration while pointer motion arrives every `range(1)` ms (moves sent to
// the window in this process, as the platform would); range(0) 1: the lens
// open, 0: closed. Counter: this process's CPU time in per cent of one core.
// Run it on the platform to measure, e.g. under Weston with
// QT_QPA_PLATFORM=wayland, or under Xvfb with KORVANE_OWN_PIXELS=1.
void BM_OwnPixelsLensMoving(benchmark::State& state) {
    setOwnPixels(true);
    OwnScene scene;
    MagnifierWindow magnifier(&scene.main);
    if (state.range(0) == 1) {
        magnifier.openMagnifier();
    }
    QWidget* viewer = scene.main.mediatek.viewer;
    const QPoint centre = viewer->mapTo(&scene.main, viewer->rect().center());
    int step = 0;
    QTimer mover;
    mover.setTimerType(Qt::PreciseTimer);
    mover.setInterval(static_cast<int>(state.range(1)));
    QObject::connect(&mover, &QTimer::timeout, [&] {
        QMouseEvent move(QEvent::MouseMove, QPointF(centre + QPoint(-80 + 40 * (step++ % 5), 0)),
                         QPointF(), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(scene.main.windowHandle(), &move);
    });
    mover.start();
    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        const double before = cpuSeconds();
        QElapsedTimer clock;
        clock.start();
        QTimer::singleShot(1000, [] { QCoreApplication::exit(); });
        QCoreApplication::exec();
        wall += static_cast<double>(clock.nsecsElapsed()) / 1e9;
        cpu += cpuSeconds() - before;
    }
    magnifier.close();
    state.counters["cpu_pct_of_core"] = 100.0 * cpu / wall;
}
BENCHMARK(BM_OwnPixelsLensMoving)
    ->Args({0, 20})
    ->Args({1, 20})
    ->Args({0, 100})
    ->Args({1, 100})
    ->Iterations(10)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

struct PaintCounter : QObject {
    int count = 0;
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        count += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto sec = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return sec(usage.ru_utime) + sec(usage.ru_stime);
}

// The magnifier open with its own timers for one second per iteration; the
// counter is this process's CPU time per second of magnifying, in per cent
// of one core. Argument 1: the picture belongs to another process
// (ImageMagick's display) and xdotool keeps the pointer moving over it like
// a hand would, so the disc never settles and every tick repaints.
void BM_MagnifyOneSecond(benchmark::State& state) {
    Scene scene;
    QProcess viewer;
    QProcess mover;
    QTemporaryDir dir;
    if (state.range(0) == 1) {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("display")).isEmpty()) {
            state.SkipWithError("xdotool or display not found");
            return;
        }
        scene.board.hide();
        const QString picture = dir.filePath(QStringLiteral("board.png"));
        noiseCapture(4).scaled(400, 400).save(picture);
        viewer.start(QStringLiteral("display"),
                     {QStringLiteral("-geometry"), QStringLiteral("+0+0"), picture});
        viewer.waitForStarted();
        QThread::msleep(1000);
        mover.start(QStringLiteral("sh"),
                    {QStringLiteral("-c"),
                     QStringLiteral("while :; do for x in 120 160 200 240 280; do "
                                    "xdotool mousemove $x 200 sleep 0.02; done; done")});
        mover.waitForStarted();
    }
    double cpu = 0;
    double wall = 0;
    int ticks = 0;
    QObject::connect(scene.magnifier->captureTimer, &QTimer::timeout, [&ticks] { ++ticks; });
    PaintCounter paints;
    scene.magnifier->installEventFilter(&paints);
    for (auto _ : state) {
        const double before = cpuSeconds();
        QElapsedTimer clock;
        clock.start();
        QTimer::singleShot(1000, [] { QCoreApplication::exit(); });
        QCoreApplication::exec();
        wall += static_cast<double>(clock.nsecsElapsed()) / 1e9;
        cpu += cpuSeconds() - before;
    }
    scene.magnifier->close();
    for (QProcess* p : {&mover, &viewer}) {
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished();
        }
    }
    state.counters["cpu_pct_of_core"] = 100.0 * cpu / wall;
    state.counters["ticks_per_s"] = ticks / wall;
    state.counters["paints_per_s"] = paints.count / wall;
}
BENCHMARK(BM_MagnifyOneSecond)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
