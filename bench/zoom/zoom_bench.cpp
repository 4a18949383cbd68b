// One zoom step (a Ctrl+wheel notch) and one pan step (a drag's mouse move)
// of the page viewer, each with the redraw it causes, on a 4000 x 3000
// picture in a viewer of the page's design size, against today's stretched
// draw of the same picture (a new picture's first draw at page size). The
// three are timed interleaved, 200 of each; the counters give their medians
// and the ratios of the steps to the page-size draw. The argument is the
// magnification the steps start from, in tenths (device pixels per picture
// pixel on the wider-scaled axis): 5 still reduces the picture, 20 enlarges
// it filtered, 60 draws its pixels as squares. Below 4x a view that rests
// for 80 ms is filtered once; `rest_filter_med_ms` is that work (20 times).
//   QT_QPA_PLATFORM=offscreen bin/zoom_bench

#include "ui/PictureViewer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <thread>
#include <vector>

using namespace korvane;

namespace {

constexpr int kSteps = 200;
const QSize kPicture(4000, 3000);
const QSize kViewer(712, 426);

// Detail everywhere, as a board photograph has.
QImage boardLike() {
    QImage image(kPicture, QImage::Format_RGB32);
    QRandomGenerator rng(11);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb((x * 7 + y) & 0xFF, (y * 3) & 0xFF, int(rng.bounded(256)));
    }
    return image;
}

double median(std::vector<qint64> v) {
    std::sort(v.begin(), v.end());
    return double(v[v.size() / 2]) / 1e6;
}

void wheel(ui::PictureViewer& viewer, QPointF at, int angle) {
    QWheelEvent event(at, viewer.mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&viewer, &event);
}

void mouse(ui::PictureViewer& viewer, QEvent::Type type, QPointF at) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, viewer.mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&viewer, &event);
}

void BM_ZoomAndPanStep(benchmark::State& state) {
    const double startMagnification = double(state.range(0)) / 10.0;
    ui::PictureViewer viewer;
    viewer.resize(kViewer);
    viewer.show();
    if (!QTest::qWaitForWindowExposed(&viewer)) {
        state.SkipWithError("not exposed");
        return;
    }
    const QImage picture = boardLike();
    const auto fresh = [&picture] {
        QImage copy = picture;
        copy.detach(); // a picture the viewer has not drawn before
        return ui::Picture{ui::PictureKind::Jpeg, {copy}, {}};
    };
    const QPointF centre = QRectF(viewer.rect()).center();

    std::vector<qint64> pageDraws, zoomSteps, panSteps;
    QElapsedTimer clock;
    for (auto _ : state) {
        for (int i = 0; i < kSteps; ++i) {
            // Today's draw: a new picture stretched over the page.
            viewer.setWallpaper(fresh());
            clock.start();
            viewer.updateDisplay();
            pageDraws.push_back(clock.nsecsElapsed());

            viewer.zoomBy(startMagnification / viewer.magnification(), centre);
            viewer.updateDisplay();
            // One notch in or out, about a point off the centre, and its redraw.
            const QPointF at = centre + QPointF(90, -40);
            clock.start();
            wheel(viewer, at, i % 2 ? -120 : 120);
            viewer.updateDisplay();
            zoomSteps.push_back(clock.nsecsElapsed());

            // One mouse move of a drag, and its redraw.
            mouse(viewer, QEvent::MouseButtonPress, centre);
            mouse(viewer, QEvent::MouseMove, centre + QPointF(12, 8)); // past the drag distance
            viewer.updateDisplay();
            clock.start();
            mouse(viewer, QEvent::MouseMove, centre + QPointF(i % 2 ? 4 : 20, 8));
            viewer.updateDisplay();
            panSteps.push_back(clock.nsecsElapsed());
            mouse(viewer, QEvent::MouseButtonRelease, centre + QPointF(20, 8));
        }
    }
    // The filtered view once the steps rest.
    std::vector<qint64> restFilters;
    for (int i = 0; i < 20; ++i) {
        wheel(viewer, centre, i % 2 ? -120 : 120);
        viewer.updateDisplay();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        clock.start();
        QCoreApplication::processEvents();
        restFilters.push_back(clock.nsecsElapsed());
    }
    const double page = median(pageDraws);
    state.counters["rest_filter_med_ms"] = median(restFilters);
    state.counters["magnification"] = viewer.magnification();
    state.counters["page_draw_med_ms"] = page;
    state.counters["zoom_step_med_ms"] = median(zoomSteps);
    state.counters["pan_step_med_ms"] = median(panSteps);
    state.counters["zoom_ratio_med"] = median(zoomSteps) / page;
    state.counters["pan_ratio_med"] = median(panSteps) / page;
}
BENCHMARK(BM_ZoomAndPanStep)
    ->Arg(5)
    ->Arg(20)
    ->Arg(60)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
