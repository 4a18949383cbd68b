// Zooming into the picture on show and panning it, driven by real wheel,
// mouse and key events on the assembled main window.
#include "PageFixture.h"
#include "XServer.h"
#include "forms/MagnifierWindow.h"
#include "forms/MainWindow.h"
#include "forms/PictureActions.h"
#include "forms/ShellController.h"
#include "tools/ScreenCapture.h"
#include "ui/ClickPanel.h"
#include "ui/LookupListBox.h"
#include "ui/PictureViewer.h"
#include "ui/RadioButton.h"

#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <functional>
#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::PageFixture;

namespace {

test::CatalogueSpec checkerCatalogue() {
    test::CatalogueSpec recipe = test::demoCatalogue();
    recipe.pictureSize = QSize(400, 300);
    recipe.checkerPictures = true;
    return recipe;
}

// The page fixture with what the program adds around the pages: the shell
// (the window's wheel), the picture actions and the magnifier.
class ZoomTest : public ::testing::Test {
protected:
    void SetUp() override {
        shell = new forms::ShellController(*f.form);
        shell->connect();
        actions = new forms::PictureActions(*f.form);
        actions->connect();
        magnifierWindow = std::make_unique<forms::MagnifierWindow>(f.form.get());
        magnifier =
            new forms::MagnifierController(f.form->magnifierItem, f.form->viewerMagnifierItem,
                                           magnifierWindow.get(), f.form.get());
        QObject::connect(viewer(), &ui::PictureViewer::clicked, magnifier,
                         &forms::MagnifierController::onViewerClicked);
        QTest::mouseClick(f.form->mediatekTab, Qt::LeftButton);
        f.chooseMediatekBrand("HUAWEI");
        f.clickModel(f.mediatek.modelList, "ASCEND Y560");
        f.settle();
        // The keys are the main window's: it is the active one. (Offscreen,
        // the brand box's closed list stays the active window.)
        QApplication::setActiveWindow(f.form.get());
        ASSERT_EQ(QApplication::activeWindow(), f.form.get());
        ASSERT_TRUE(viewer()->hasWallpaper());
        ASSERT_EQ(viewer()->zoom(), 1.0);
    }
    void TearDown() override {
        magnifierWindow->hide();
        delete shell; // its filter is application-wide
    }

    ui::PictureViewer* viewer() const { return f.mediatek.viewer; }

    // One wheel turn over `at` (viewer coordinates), sent to whatever control
    // of the window lies there, as the platform sends it.
    void wheel(QPoint at, int angle, Qt::KeyboardModifiers modifiers) {
        QWidget* window = f.form.get();
        const QPoint global = viewer()->mapToGlobal(at);
        QWidget* target = window->childAt(window->mapFromGlobal(global));
        ASSERT_NE(target, nullptr);
        QWheelEvent event(target->mapFromGlobal(global), global, QPoint(), QPoint(0, angle),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(target, &event);
    }
    // The picture point under `at`.
    QPointF pictureAt(QPointF at) const {
        const QRectF part = viewer()->visiblePart();
        return {part.x() + at.x() * part.width() / viewer()->width(),
                part.y() + at.y() * part.height() / viewer()->height()};
    }
    void drag(QPoint from, QPoint to) {
        QTest::mousePress(viewer(), Qt::LeftButton, {}, from);
        const int steps = 5;
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(viewer(), from + (to - from) * i / steps);
        QTest::mouseRelease(viewer(), Qt::LeftButton, {}, to);
    }
    // A key as the platform delivers it to the main window.
    void key(Qt::Key k) { QTest::keyClick(f.form->windowHandle(), k, Qt::ControlModifier); }

    PageFixture f{checkerCatalogue()};
    forms::ShellController* shell = nullptr;
    forms::PictureActions* actions = nullptr;
    std::unique_ptr<forms::MagnifierWindow> magnifierWindow;
    forms::MagnifierController* magnifier = nullptr;
};

TEST_F(ZoomTest, CtrlWheelZoomsAboutThePointerAndStopsAtPageSizeAndEightfold) {
    // The viewer is what the window has under the pointer.
    const QPoint at(viewer()->width() / 4, viewer()->height() / 3);
    ASSERT_EQ(f.form->childAt(f.form->mapFromGlobal(viewer()->mapToGlobal(at))), viewer());
    const QPointF under = pictureAt(at);
    wheel(at, 120, Qt::ControlModifier);
    EXPECT_GT(viewer()->zoom(), 1.0);
    EXPECT_NEAR(pictureAt(at).x(), under.x(), 1e-6);
    EXPECT_NEAR(pictureAt(at).y(), under.y(), 1e-6);

    for (int i = 0; i < 40; ++i)
        wheel(at, 120, Qt::ControlModifier);
    EXPECT_NEAR(viewer()->magnification(), ui::PictureViewer::kMaxMagnification, 1e-9);

    for (int i = 0; i < 60; ++i)
        wheel(at, -120, Qt::ControlModifier);
    EXPECT_EQ(viewer()->zoom(), 1.0);
    EXPECT_EQ(viewer()->visiblePart(), QRectF(0, 0, 400, 300));
}

TEST_F(ZoomTest, WheelWithoutCtrlDoesNotZoomAndStillMovesTheModelOverTheList) {
    wheel(viewer()->rect().center(), -120, Qt::NoModifier);
    EXPECT_EQ(viewer()->zoom(), 1.0);
    // Over the model list the wheel acts as the Down key on the focused list.
    f.mediatek.modelList->setFocus();
    const QPoint overList = f.mediatek.modelList->mapToGlobal(QPoint(10, 10));
    QWidget* target = f.form->childAt(f.form->mapFromGlobal(overList));
    QWheelEvent event(target->mapFromGlobal(overList), overList, QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &event);
    f.settle();
    EXPECT_EQ(f.mediatek.modelList->listSource()->dataset()->asString("Model"),
              QStringLiteral("BARE"));
    EXPECT_EQ(viewer()->zoom(), 1.0);
}

TEST_F(ZoomTest, KeysZoomInOutAndBackToPageSize) {
    key(Qt::Key_Plus);
    const double once = viewer()->zoom();
    EXPECT_GT(once, 1.0);
    key(Qt::Key_Equal); // the plus key without Shift
    EXPECT_GT(viewer()->zoom(), once);
    key(Qt::Key_Minus);
    EXPECT_NEAR(viewer()->zoom(), once, 1e-9);
    key(Qt::Key_Plus);
    key(Qt::Key_0);
    EXPECT_EQ(viewer()->zoom(), 1.0);
    // From the keys the zoom goes about the centre.
    key(Qt::Key_Plus);
    const QPointF centre = QRectF(viewer()->rect()).center();
    EXPECT_NEAR(pictureAt(centre).x(), 200.0, 1e-6);
    EXPECT_NEAR(pictureAt(centre).y(), 150.0, 1e-6);
}

TEST_F(ZoomTest, ZoomedDragPansWithoutTogglingTheMagnifierAndAClickStillDoes) {
    f.form->viewerMagnifierItem->trigger(); // "&Enable Magnifier"
    ASSERT_TRUE(f.form->magnifierItem->isChecked());
    for (int i = 0; i < 8; ++i)
        wheel(viewer()->rect().center(), 120, Qt::ControlModifier);
    const QRectF before = viewer()->visiblePart();
    const QPoint from = viewer()->rect().center();
    const QPoint to = from + QPoint(-60, -40);
    drag(from, to);
    EXPECT_FALSE(magnifierWindow->isVisible());
    // The picture follows the pointer: what was under `from` is under `to`.
    const QRectF after = viewer()->visiblePart();
    EXPECT_NEAR(after.x() - before.x(), 60.0 * before.width() / viewer()->width(), 1e-6);
    EXPECT_NEAR(after.y() - before.y(), 40.0 * before.height() / viewer()->height(), 1e-6);
    EXPECT_EQ(after.size(), before.size());

    // A drag far beyond the edge stops at the picture's edge.
    drag(from, from + QPoint(5000, 5000));
    EXPECT_EQ(viewer()->visiblePart().topLeft(), QPointF(0, 0));
    EXPECT_FALSE(magnifierWindow->isVisible());

    QTest::mouseClick(viewer(), Qt::LeftButton, {}, from);
    EXPECT_TRUE(magnifierWindow->isVisible());
    QTest::mouseClick(viewer(), Qt::LeftButton, {}, from);
    EXPECT_FALSE(magnifierWindow->isVisible());
}

TEST_F(ZoomTest, AtPageSizeADragIsStillAClick) {
    f.form->viewerMagnifierItem->trigger();
    const QPoint from = viewer()->rect().center();
    drag(from, from + QPoint(-60, -40));
    EXPECT_TRUE(magnifierWindow->isVisible());
    EXPECT_EQ(viewer()->zoom(), 1.0);
}

TEST_F(ZoomTest, EveryPictureChangeShowsThePageSizeAgain) {
    const struct {
        const char* change;
        std::function<void(PageFixture&)> act;
    } rows[] = {
        {"new model", [](PageFixture& p) { p.clickModel(p.mediatek.modelList, "P9"); }},
        {"same brand again", [](PageFixture& p) { p.chooseMediatekBrand("HUAWEI"); }},
        {"new brand", [](PageFixture& p) { p.chooseMediatekBrand("LENOVO"); }},
        {"ISP", [](PageFixture& p) { QTest::mouseClick(p.mediatek.ispRadio, Qt::LeftButton); }},
        {"page",
         [](PageFixture& p) {
             QTest::mouseClick(p.form->qualcommTab, Qt::LeftButton);
             QTest::mouseClick(p.form->mediatekTab, Qt::LeftButton);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.change);
        f.chooseMediatekBrand("HUAWEI");
        f.clickModel(f.mediatek.modelList, "ASCEND Y560");
        f.settle();
        ASSERT_TRUE(viewer()->hasWallpaper());
        for (int i = 0; i < 5; ++i)
            wheel(QPoint(30, 30), 120, Qt::ControlModifier);
        ASSERT_GT(viewer()->zoom(), 1.0);
        row.act(f);
        f.settle();
        EXPECT_EQ(viewer()->zoom(), 1.0);
        EXPECT_EQ(viewer()->visiblePart(), QRectF(0, 0, 400, 300));
        EXPECT_TRUE(f.errors.isEmpty()) << f.errors.join(u'\n').toStdString();
    }
    // The TP/ISP switch back to TP too.
    QTest::mouseClick(f.mediatek.ispRadio, Qt::LeftButton);
    f.settle();
    for (int i = 0; i < 5; ++i)
        wheel(QPoint(30, 30), 120, Qt::ControlModifier);
    ASSERT_GT(viewer()->zoom(), 1.0);
    QTest::mouseClick(f.mediatek.tpRadio, Qt::LeftButton);
    f.settle();
    EXPECT_EQ(viewer()->zoom(), 1.0);
}

// Lengths of the runs of equal pixels along row `y` of `image`, and whether
// every pixel is pure black or pure white.
std::vector<int> runs(const QImage& image, int y, bool* pure) {
    std::vector<int> lengths;
    *pure = true;
    QRgb last = 0;
    for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y) & 0xFFFFFF;
        *pure = *pure && (p == 0 || p == 0xFFFFFF);
        if (x == 0 || p != last)
            lengths.push_back(0);
        ++lengths.back();
        last = p;
    }
    return lengths;
}

TEST_F(ZoomTest, OnePixelChecksAreResolvedWhenZoomedIn) {
    // At page size 400 pixels share 712: the checks cannot all be told apart.
    bool pure = false;
    const QImage page = viewer()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int y = page.height() / 2;
    const std::vector<int> pageRuns = runs(page, y, &pure);
    EXPECT_FALSE(pure && pageRuns.size() >= 400u);

    for (int i = 0; i < 40; ++i)
        wheel(viewer()->rect().center(), 120, Qt::ControlModifier);
    ASSERT_GE(viewer()->magnification(), ui::PictureViewer::kSharpMagnification);
    const QImage zoomed = viewer()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const double perPixel = viewer()->width() / viewer()->visiblePart().width();
    const std::vector<int> zoomedRuns = runs(zoomed, y, &pure);
    EXPECT_TRUE(pure) << "nearest pixels from 4x up: no blending";
    ASSERT_GE(zoomedRuns.size(), 3u);
    // Every whole check is as wide as one picture pixel on screen.
    for (std::size_t i = 1; i + 1 < zoomedRuns.size(); ++i)
        EXPECT_NEAR(zoomedRuns[i], perPixel, 1.0) << "run " << i;
    // Alternating along the row, as the checks do.
    EXPECT_NE(zoomed.pixel(zoomedRuns[0], y), zoomed.pixel(zoomedRuns[0] + zoomedRuns[1], y));
}

// The viewer alone: filtered below 4x once the view rests, square pixels
// from 4x up, and an animation that goes on while zoomed.
TEST(PictureViewerZoom, FilteredBelowFourfoldSquarePixelsFromFourfold) {
    test::app();
    ui::PictureViewer viewer;
    viewer.resize(400, 300);
    viewer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    QImage checks(400, 300, QImage::Format_RGB32);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            checks.setPixel(x, y, ((x + y) & 1) ? 0xFFFFFFFF : 0xFF000000);
    viewer.setWallpaper({ui::PictureKind::Png, {checks}, {}});
    const auto greys = [&viewer] {
        const QImage shown = viewer.grab().toImage().convertToFormat(QImage::Format_RGB32);
        int n = 0;
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb p = shown.pixel(x, shown.height() / 2) & 0xFFFFFF;
            n += p != 0 && p != 0xFFFFFF;
        }
        return n;
    };
    const QPointF centre = QRectF(viewer.rect()).center();
    viewer.zoomBy(2.5, centre);
    ASSERT_NEAR(viewer.magnification(), 2.5, 1e-9);
    QTest::qWait(200); // the view rests: it is filtered
    EXPECT_GT(greys(), 100);
    viewer.zoomBy(2.0, centre);
    ASSERT_NEAR(viewer.magnification(), 5.0, 1e-9);
    QTest::qWait(200);
    EXPECT_EQ(greys(), 0);
    // No further than 8x, no smaller than the page.
    viewer.zoomBy(100.0, centre);
    EXPECT_NEAR(viewer.magnification(), ui::PictureViewer::kMaxMagnification, 1e-9);
    viewer.zoomBy(0.001, centre);
    EXPECT_EQ(viewer.zoom(), 1.0);

    // A palette picture (a GIF frame) keeps its colours when filtered zoomed.
    QImage palette(400, 300, QImage::Format_Indexed8);
    palette.setColorTable({qRgb(200, 40, 10), qRgb(10, 40, 200)});
    palette.fill(1);
    viewer.setWallpaper({ui::PictureKind::Gif, {palette}, {}});
    viewer.zoomBy(2.5, centre);
    QTest::qWait(200);
    EXPECT_EQ(QColor(viewer.grab().toImage().pixel(200, 150)), QColor(10, 40, 200));
}

TEST(PictureViewerZoom, AnAnimationKeepsBlinkingWhileZoomed) {
    test::app();
    ui::PictureViewer viewer;
    viewer.resize(200, 150);
    viewer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    qint64 now = 0;
    viewer.setClock([&now] { return now; });
    QImage on(100, 75, QImage::Format_RGB32), off(100, 75, QImage::Format_RGB32);
    on.fill(Qt::red);
    off.fill(Qt::darkGreen);
    viewer.setWallpaper({ui::PictureKind::Gif, {on, off}, {100, 100}});
    viewer.zoomBy(3.0, QPointF(50, 50));
    ASSERT_TRUE(viewer.zoomed());
    const auto centrePixel = [&viewer] { return QColor(viewer.grab().toImage().pixel(100, 75)); };
    EXPECT_EQ(centrePixel(), QColor(Qt::red));
    now = 150; // the blink tick redraws with the next frame
    viewer.setPlaying(!viewer.playing());
    EXPECT_EQ(centrePixel(), QColor(Qt::darkGreen));
    EXPECT_TRUE(viewer.zoomed());
    now = 250;
    viewer.setPlaying(!viewer.playing());
    EXPECT_EQ(centrePixel(), QColor(Qt::red));
}

// On a real X server, with the wheel turned through the server's own input
// (xdotool), the checks are told apart on the screen itself.
TEST(ZoomXvfb, OnePixelChecksAreResolvedOnTheScreen) {
    PageFixture f{checkerCatalogue()};
    KORVANE_NEED_X_SERVER();
    auto* actions = new forms::PictureActions(*f.form);
    actions->connect();
    f.form->move(0, 0);
    f.form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.form.get()));
    QTest::mouseClick(f.form->mediatekTab, Qt::LeftButton);
    f.chooseMediatekBrand("HUAWEI");
    f.clickModel(f.mediatek.modelList, "ASCEND Y560");
    f.settle();
    ui::PictureViewer* viewer = f.mediatek.viewer;
    ASSERT_TRUE(viewer->hasWallpaper());

    const QRect onScreen(viewer->mapToGlobal(QPoint(0, 0)), viewer->size());
    const QPoint centre = onScreen.center();
    const auto xdotool = [](const QStringList& args) {
        ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), args), 0)
            << "xdotool " << args.join(u' ').toStdString();
    };
    xdotool({"mousemove", QString::number(centre.x()), QString::number(centre.y())});
    xdotool({"keydown", "ctrl"});
    for (int i = 0; i < 30; ++i)
        xdotool({"click", "4"}); // the wheel turned away from the user
    xdotool({"keyup", "ctrl"});
    // Until the last notch has arrived and been drawn.
    (void)QTest::qWaitFor(
        [&] { return viewer->magnification() >= ui::PictureViewer::kMaxMagnification - 1e-9; },
        5000);
    ASSERT_NEAR(viewer->magnification(), ui::PictureViewer::kMaxMagnification, 1e-9);
    QTest::qWait(300);

    const QImage screen = tools::grabScreenRect(QGuiApplication::primaryScreen(), onScreen)
                              .convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(screen.size(), onScreen.size());
    bool pure = false;
    const int y = screen.height() / 2;
    const std::vector<int> screenRuns = runs(screen, y, &pure);
    EXPECT_TRUE(pure) << "only the checks' black and white on the screen";
    const double perPixel = viewer->width() / viewer->visiblePart().width();
    ASSERT_GE(screenRuns.size(), 10u);
    for (std::size_t i = 1; i + 1 < screenRuns.size(); ++i)
        EXPECT_NEAR(screenRuns[i], perPixel, 1.0) << "run " << i;
    // The same along a column.
    std::vector<int> down;
    QRgb last = 0;
    for (int row = 0; row < screen.height(); ++row) {
        const QRgb p = screen.pixel(screen.width() / 2, row);
        if (row == 0 || p != last)
            down.push_back(0);
        ++down.back();
        last = p;
    }
    const double perPixelDown = viewer->height() / viewer->visiblePart().height();
    ASSERT_GE(down.size(), 10u);
    for (std::size_t i = 1; i + 1 < down.size(); ++i)
        EXPECT_NEAR(down[i], perPixelDown, 1.0) << "run " << i;
    if (HasFailure())
        screen.save(QStringLiteral("/tmp/korvane_zoom_screen.png"));
}

} // namespace
