#include "MagnifierFixtures.h"
#include "forms/MagnifierWindow.h"
#include "tools/LensShading.h"
#include "tools/MagnifierPictures.h"
#include "tools/ScreenCapture.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

#if defined(KORVANE_TEST_HAVE_XTEST)
#include <xcb/xcb.h>
#include <xcb/xtest.h>
#endif

namespace {

using namespace korvane::tools;
using korvane::forms::MagnifierController;
using korvane::forms::MagnifierWindow;
using korvane::tools::test::app;
using korvane::tools::test::MagnifierXvfb;
using korvane::tools::test::Quadrants;

class MagnifierWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        main_.setGeometry(100, 50, 300, 200);
        magnifier_ = std::make_unique<MagnifierWindow>(&main_);
    }
    void TearDown() override { magnifier_.reset(); }

    QApplication& app_ = app(); // before any widget
    QWidget main_;
    std::unique_ptr<MagnifierWindow> magnifier_;
};

TEST_F(MagnifierWindowTest, CreatedHiddenBesideTheMainWindow) {
    const MagnifierWindow& f = *magnifier_;
    EXPECT_EQ(f.objectName(), "Formloup");
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.size(), QSize(433, 275));
    EXPECT_EQ(f.pos(), QPoint(main_.frameGeometry().left() + main_.frameGeometry().width() + 20,
                              main_.frameGeometry().top()));
    EXPECT_TRUE(f.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(f.testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_TRUE(f.testAttribute(Qt::WA_NoSystemBackground));
    ASSERT_NE(f.windowHandle(), nullptr);
    EXPECT_EQ(f.windowHandle()->mask(), QRegion(0, 0, 207, 207, QRegion::Ellipse));
    EXPECT_EQ(f.captureTimer->objectName(), "Timer1");
    // A new frame at most once per refresh of the screen.
    EXPECT_EQ(f.captureTimer->interval(),
              lensFramePeriodMs(QGuiApplication::primaryScreen()->refreshRate()));
    EXPECT_EQ(f.snapshotTimer->objectName(), "Timer2");
    EXPECT_EQ(f.snapshotTimer->interval(), 20);
    EXPECT_FALSE(f.captureTimer->isActive());
    EXPECT_FALSE(f.snapshotTimer->isActive());
    EXPECT_FALSE(f.snapshotting);
}

TEST_F(MagnifierWindowTest, CloseStopsBothTicksAndOnlyHides) {
    magnifier_->openMagnifier();
    EXPECT_TRUE(magnifier_->isVisible());
    EXPECT_TRUE(magnifier_->captureTimer->isActive());
    EXPECT_TRUE(magnifier_->snapshotTimer->isActive());
    magnifier_->close();
    EXPECT_FALSE(magnifier_->isVisible());
    EXPECT_FALSE(magnifier_->captureTimer->isActive());
    EXPECT_FALSE(magnifier_->snapshotTimer->isActive());
    magnifier_->openMagnifier();
    EXPECT_TRUE(magnifier_->captureTimer->isActive());
}

void sendMouse(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(local), QPointF(w->mapToGlobal(local)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

TEST_F(MagnifierWindowTest, DraggedByAPressAnywhereWithoutAWindowManager) {
    magnifier_->openMagnifier();
    magnifier_->close(); // ticks off; a hidden window moves the same way
    magnifier_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(magnifier_.get()));
    const QPoint start = magnifier_->pos();
    sendMouse(magnifier_.get(), QEvent::MouseButtonPress, {150, 60}, Qt::LeftButton,
              Qt::LeftButton);
    // Global position 30 right and 40 down of the press.
    QMouseEvent move(QEvent::MouseMove, QPointF(150, 60),
                     QPointF(magnifier_->mapToGlobal(QPoint(150, 60)) + QPoint(30, 40)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(magnifier_.get(), &move);
    EXPECT_EQ(magnifier_->pos(), start + QPoint(30, 40));
    sendMouse(magnifier_.get(), QEvent::MouseButtonRelease, {150, 60}, Qt::LeftButton,
              Qt::NoButton);
    // Moving without a press leaves it where it is.
    const QPoint dropped = magnifier_->pos();
    QMouseEvent hover(QEvent::MouseMove, QPointF(10, 10),
                      QPointF(magnifier_->mapToGlobal(QPoint(10, 10)) + QPoint(50, 50)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(magnifier_.get(), &hover);
    EXPECT_EQ(magnifier_->pos(), dropped);
}

class MagnifierControllerTest : public MagnifierWindowTest {
protected:
    void SetUp() override {
        MagnifierWindowTest::SetUp();
        controller_ =
            std::make_unique<MagnifierController>(&magnifier1_, &magnifier2_, magnifier_.get());
    }
    void TearDown() override {
        controller_.reset();
        MagnifierWindowTest::TearDown();
    }
    std::pair<bool, bool> ticks() const {
        return {magnifier1_.isChecked(), magnifier2_.isChecked()};
    }
    bool open() const {
        return magnifier_->isVisible() && magnifier_->ticking() &&
               magnifier_->captureTimer->isActive() && magnifier_->snapshotTimer->isActive();
    }

    QAction magnifier1_{QStringLiteral("&Enable Magnifier")};
    QAction magnifier2_{QStringLiteral("&Enable Magnifier")};
    std::unique_ptr<MagnifierController> controller_;
};

TEST_F(MagnifierControllerTest, EitherItemTogglesBothTicksWithoutOpeningOrClosing) {
    EXPECT_EQ(ticks(), std::pair(false, false));
    magnifier1_.trigger();
    EXPECT_EQ(ticks(), std::pair(true, true));
    magnifier2_.trigger();
    EXPECT_EQ(ticks(), std::pair(false, false));
    magnifier2_.trigger();
    EXPECT_EQ(ticks(), std::pair(true, true));
    controller_->onMagnifierItemClicked(); // called directly: inverts magnifierItem
    EXPECT_EQ(ticks(), std::pair(false, false));
    EXPECT_FALSE(magnifier_->isVisible());
}

TEST_F(MagnifierControllerTest, ViewerClicksOpenAndClose) {
    controller_->onViewerClicked(); // unticked and closed: nothing
    EXPECT_FALSE(magnifier_->isVisible());
    magnifier2_.trigger();
    controller_->onViewerClicked();
    EXPECT_TRUE(open());
    controller_->onViewerClicked();
    EXPECT_FALSE(magnifier_->isVisible());
    EXPECT_FALSE(magnifier_->captureTimer->isActive());
    EXPECT_FALSE(magnifier_->snapshotTimer->isActive());
    controller_->onViewerClicked();
    EXPECT_TRUE(open());
    // Unticking leaves it open; the next click closes it, the one after
    // does not reopen it.
    magnifier1_.trigger();
    EXPECT_TRUE(open());
    controller_->onViewerClicked();
    EXPECT_FALSE(magnifier_->isVisible());
    controller_->onViewerClicked();
    EXPECT_FALSE(magnifier_->isVisible());
}

// The quadrant board on show at the screen's top left, and a closed lens
// placed at (700, 300) beside a stand-in main window.
struct LensBesideQuadrants {
    explicit LensBesideQuadrants(int boardSize) {
        board.setGeometry(0, 0, boardSize, boardSize);
        board.show();
        exposed = QTest::qWaitForWindowExposed(&board);
        main.setGeometry(500, 0, 100, 100);
        magnifier.move(700, 300);
    }

    Quadrants board;
    QWidget main;
    MagnifierWindow magnifier{&main};
    bool exposed = false;
};

TEST_F(MagnifierXvfb, ScreenUnderThePointerIsMagnifiedAndShaded) {
    LensBesideQuadrants lens(400);
    ASSERT_TRUE(lens.exposed);
    MagnifierWindow& magnifier = lens.magnifier;
    magnifier.openMagnifier();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&magnifier));
    magnifier.captureTimer->stop();
    magnifier.snapshotTimer->stop();
    QCursor::setPos(200, 200); // where the four quadrants meet
    QTest::qWait(50);
    // wi still holds the shading picture: the first output mixes with it.
    magnifier.onCaptureTick();
    const QImage& working = magnifier.pictures().working();
    const QImage& lum = magnifier.pictures().lum();
    // Capture origin (149, 149): pointer at capture pixel 51, under disc
    // pixels 102..104; the quadrant edge lies between disc pixels 101 and 102.
    const auto expectAt = [&](int x, int y, QColor c) {
        const int l = qRed(lum.pixel(x, y));
        const QColor got(working.pixel(x, y));
        EXPECT_EQ(got.red(),
                  blendLensByte(static_cast<unsigned char>(c.red()), static_cast<unsigned char>(l),
                                static_cast<unsigned char>(l)))
            << x << "," << y;
        EXPECT_EQ(got.green(),
                  blendLensByte(static_cast<unsigned char>(c.green()),
                                static_cast<unsigned char>(l), static_cast<unsigned char>(l)))
            << x << "," << y;
        EXPECT_EQ(got.blue(),
                  blendLensByte(static_cast<unsigned char>(c.blue()), static_cast<unsigned char>(l),
                                static_cast<unsigned char>(l)))
            << x << "," << y;
    };
    expectAt(101, 101, QColor(200, 0, 0));
    expectAt(103, 101, QColor(0, 200, 0));
    expectAt(101, 103, QColor(0, 0, 200));
    expectAt(103, 103, QColor(200, 200, 200));
    expectAt(40, 40, QColor(200, 0, 0));       // on the lit rim
    expectAt(170, 170, QColor(200, 200, 200)); // on the shadowed rim

    // The disc on the screen shows im.
    QTest::qWait(50);
    const QImage shown = magnifier.screen()->grabWindow(0, 700, 300, 207, 207).toImage();
    EXPECT_EQ(shown.pixel(103, 103), working.pixel(103, 103));
    EXPECT_EQ(shown.pixel(40, 60), working.pixel(40, 60));
    // The snapshot tick takes what the disc shows.
    magnifier.onSnapshotTick();
    EXPECT_FALSE(magnifier.snapshotting);
    EXPECT_EQ(magnifier.pictures().lastShown(), working);
    magnifier.close();
}

// A window of one colour that can be changed.
class Plain : public QWidget {
public:
    QColor colour{200, 0, 0};
    Plain() : QWidget(nullptr, Qt::FramelessWindowHint) {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour); }
};

// An open lens over a red board, its pointer at (100, 100).
struct OpenLensOverBoard {
    OpenLensOverBoard() {
        board.setGeometry(0, 0, 400, 400);
        board.show();
        main.setGeometry(500, 0, 100, 100);
        magnifier.move(700, 300);
        QCursor::setPos(100, 100);
        exposed = QTest::qWaitForWindowExposed(&board);
        magnifier.openMagnifier();
        exposed = exposed && QTest::qWaitForWindowExposed(&magnifier);
    }
    // The colour under the lens's centre.
    QColor centre() const { return QColor(magnifier.pictures().working().pixel(103, 103)); }
    // Shows a green window and warps the pointer over it, as a program would.
    bool warpOver(Plain& other) {
        other.colour = QColor(0, 200, 0);
        other.setGeometry(400, 400, 300, 300);
        other.show();
        if (!QTest::qWaitForWindowExposed(&other))
            return false;
        QTest::qWait(50);
        QCursor::setPos(550, 550);
        return true;
    }

    Plain board;
    QWidget main;
    MagnifierWindow magnifier{&main};
    bool exposed = false;
};

// The open magnifier skips its work while nothing changes; what changes
// under the lens (drawing, or a pointer warped by a program) is still shown.
TEST_F(MagnifierXvfb, OpenLensFollowsChangesAfterSettling) {
    OpenLensOverBoard lens;
    ASSERT_TRUE(lens.exposed);
    Plain& board = lens.board;
    MagnifierWindow& magnifier = lens.magnifier;
    magnifier.captureTimer->stop();
    magnifier.snapshotTimer->stop();
    const auto run = [&](int ticks) {
        for (int i = 0; i < ticks; ++i) {
            magnifier.onCaptureTick();
            if (i % 2 == 1) {
                magnifier.onSnapshotTick();
            }
            QTest::qWait(2); // lets the server's notes arrive
        }
    };
    const auto centre = [&] { return lens.centre(); };
    // Settles on the shaded capture: the neutral centre shows the board.
    run(40);
    EXPECT_EQ(centre(), QColor(199, 0, 0));
    EXPECT_EQ(magnifier.pictures().lastShown(), magnifier.pictures().working());

    board.colour = QColor(0, 0, 200);
    board.update();
    QTest::qWait(50);
    run(40);
    EXPECT_EQ(centre(), QColor(0, 0, 199));

    // A warp moves no device; the lens still finds the pointer.
    Plain other;
    ASSERT_TRUE(lens.warpOver(other));
    run(40);
    EXPECT_EQ(centre(), QColor(0, 199, 0));

    // The shared-memory grab reads what Qt reads.
    ScreenReader reader;
    reader.watchScreen(true);
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect rect(350, 350, kCaptureSize, kCaptureSize);
    EXPECT_EQ(reader.grab(screen, rect).copy(),
              grabScreenRect(screen, rect).convertToFormat(QImage::Format_RGB32));
    reader.watchScreen(false);
    magnifier.close();
}

// Left to its own ticks, a settled lens stops them and waits for the server;
// drawing under it and a pointer warped by a program still reach the disc.
TEST_F(MagnifierXvfb, SettledLensWaitsForChanges) {
    OpenLensOverBoard lens;
    ASSERT_TRUE(lens.exposed);
    Plain& board = lens.board;
    MagnifierWindow& magnifier = lens.magnifier;
    const auto centre = [&] { return lens.centre(); };
    const auto shown = [&] {
        return QColor(
            magnifier.screen()->grabWindow(0, 700, 300, 207, 207).toImage().pixel(103, 103));
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return !magnifier.captureTimer->isActive(); }, 3000));
    EXPECT_FALSE(magnifier.snapshotTimer->isActive());
    EXPECT_TRUE(magnifier.ticking());
    EXPECT_EQ(centre(), QColor(199, 0, 0));
    EXPECT_EQ(shown(), QColor(199, 0, 0));
    EXPECT_EQ(magnifier.pictures().lastShown(), magnifier.pictures().working());

    board.colour = QColor(0, 0, 200);
    board.update();
    EXPECT_TRUE(QTest::qWaitFor([&] { return centre() == QColor(0, 0, 199); }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !magnifier.captureTimer->isActive(); }, 3000));
    EXPECT_EQ(shown(), QColor(0, 0, 199));

    Plain other;
    ASSERT_TRUE(lens.warpOver(other));
    EXPECT_TRUE(QTest::qWaitFor([&] { return centre() == QColor(0, 199, 0); }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !magnifier.captureTimer->isActive(); }, 3000));
    EXPECT_EQ(shown(), QColor(0, 199, 0));

    magnifier.close();
    EXPECT_FALSE(magnifier.ticking());
    magnifier.openMagnifier();
    EXPECT_TRUE(magnifier.captureTimer->isActive());
    magnifier.close();
}

#if defined(KORVANE_TEST_HAVE_XTEST)
// Moves the pointer as a device would (a warp moves none).
void moveDevice(QPoint to) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root,
                        static_cast<int16_t>(to.x()), static_cast<int16_t>(to.y()), 0);
    xcb_flush(c);
}

// Over our own windows the lens takes the pointer's position from the motion
// itself; it must land where the pointer is, step after step, as elsewhere.
TEST_F(MagnifierXvfb, LensFollowsDeviceMotionOverOurOwnWindows) {
    LensBesideQuadrants lens(400);
    ASSERT_TRUE(lens.exposed);
    MagnifierWindow& magnifier = lens.magnifier;
    moveDevice({100, 100});
    magnifier.openMagnifier();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&magnifier));
    const auto centre = [&] { return QColor(magnifier.pictures().working().pixel(103, 103)); };
    const auto shown = [&] {
        return QColor(
            magnifier.screen()->grabWindow(0, 700, 300, 207, 207).toImage().pixel(103, 103));
    };
    struct Step {
        QPoint to;
        QColor seen;
    };
    const std::array<Step, 5> steps{{
        {{300, 100}, QColor(0, 199, 0)},
        {{100, 300}, QColor(0, 0, 199)},
        {{300, 300}, QColor(199, 199, 199)},
        {{120, 90}, QColor(199, 0, 0)},
        {{205, 250}, QColor(199, 199, 199)}, // just past the middle
    }};
    for (const Step& step : steps) {
        moveDevice(step.to);
        EXPECT_TRUE(QTest::qWaitFor([&] { return centre() == step.seen; }, 3000)) << step.to.x();
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == step.seen; }, 3000)) << step.to.x();
    }
    // The first look after a motion already lands exactly (a later look at
    // the server would mend a wrong position, so ticks are driven by hand):
    // one tick at the quadrants' corner mixes each quadrant's colour into its
    // own quarter of the disc.
    magnifier.close();
    magnifier.openMagnifier();
    magnifier.captureTimer->stop();
    magnifier.snapshotTimer->stop();
    moveDevice({300, 300});
    for (int i = 0; i < 40; ++i) {
        magnifier.onCaptureTick();
        if (i % 2 == 1) {
            magnifier.onSnapshotTick();
        }
        QTest::qWait(2);
    }
    EXPECT_EQ(centre(), QColor(199, 199, 199));
    moveDevice({200, 200});
    QTest::qWait(100); // lets the motion reach the lens's connection
    const QImage before = magnifier.pictures().lastShown().copy();
    magnifier.onCaptureTick();
    const std::array<std::pair<QPoint, QColor>, 4> quarters{{
        {{101, 101}, QColor(200, 0, 0)},
        {{102, 101}, QColor(0, 200, 0)},
        {{101, 102}, QColor(0, 0, 200)},
        {{102, 102}, QColor(200, 200, 200)},
    }};
    for (const auto& [at, captured] : quarters) {
        const QColor earlier(before.pixel(at));
        // The rim is neutral here: the capture averaged with the earlier look.
        const QColor expected((captured.red() + earlier.red()) / 2,
                              (captured.green() + earlier.green()) / 2,
                              (captured.blue() + earlier.blue()) / 2);
        EXPECT_EQ(QColor(magnifier.pictures().working().pixel(at)), expected)
            << at.x() << "," << at.y();
    }
    magnifier.close();
}
#endif

TEST_F(MagnifierXvfb, PointerInTheCornerCapturesTheCornerSquare) {
    LensBesideQuadrants lens(206); // 103-pixel quadrants from (0, 0)
    ASSERT_TRUE(lens.exposed);
    MagnifierWindow& magnifier = lens.magnifier;
    QCursor::setPos(0, 0);
    QTest::qWait(50);
    magnifier.onCaptureTick();
    // The whole capture is the red quadrant.
    const QImage& working = magnifier.pictures().working();
    EXPECT_EQ(qRed(working.pixel(103, 103)), (200 + 128) / 2);
    EXPECT_EQ(qGreen(working.pixel(103, 103)), 128 / 2);
    EXPECT_EQ(qRed(working.pixel(150, 103)), (200 + 128) / 2);
    EXPECT_EQ(qRed(working.pixel(103, 150)), (200 + 128) / 2);
}

} // namespace
