// The magnifier where the screen cannot be read: it enlarges our own windows
// under the pointer, keeps its last look outside them and stops its ticks
// while nothing changes. Offscreen, with own pixels switched on.

#include "MagnifierFixtures.h"
#include "forms/MagnifierWindow.h"
#include "tools/OwnPixels.h"

#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

using korvane::forms::MagnifierWindow;
using korvane::tools::setOwnPixels;
using korvane::tools::test::app;

// A window of one colour that counts its paints.
class Plain : public QWidget {
public:
    QColor colour{200, 0, 0};
    int paints = 0;
    Plain() : QWidget(nullptr, Qt::FramelessWindowHint) {}

protected:
    void paintEvent(QPaintEvent*) override {
        ++paints;
        QPainter(this).fillRect(rect(), colour);
    }
};

class OwnPixelsMagnifierTest : public ::testing::Test {
protected:
    void SetUp() override {
        setOwnPixels(true);
        board_.setGeometry(0, 0, 400, 300);
        board_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&board_));
        magnifier_ = std::make_unique<MagnifierWindow>(&board_);
        magnifier_->openMagnifier();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(magnifier_.get()));
    }
    void TearDown() override {
        magnifier_.reset();
        setOwnPixels(false);
    }
    void pointTo(QPoint at) {
        // Qt drops a move to where the pointer already is: come from beside.
        QTest::mouseMove(board_.windowHandle(), at + QPoint(0, 1));
        QTest::mouseMove(board_.windowHandle(), at);
        QCoreApplication::processEvents();
    }
    QColor centre() const { return QColor(magnifier_->pictures().working().pixel(103, 103)); }
    // The after-glow rounds down, so a colour settles one below itself.
    static QColor settled(QColor c) {
        const auto down = [](int v) { return v > 0 ? v - 1 : 0; };
        return {down(c.red()), down(c.green()), down(c.blue())};
    }
    bool waitForCentre(QColor c) {
        return QTest::qWaitFor([&] { return centre() == settled(c); }, 3000);
    }
    // Left to its own ticks, the lens has stopped them.
    bool waitForRest() {
        return QTest::qWaitFor([&] { return !magnifier_->captureTimer->isActive(); }, 3000);
    }

    QApplication& app_ = app(); // before any widget
    Plain board_;
    std::unique_ptr<MagnifierWindow> magnifier_;
};

TEST_F(OwnPixelsMagnifierTest, ShowsOurWindowUnderThePointerEnlargedAndRestsWhenStill) {
    pointTo({100, 100});
    ASSERT_TRUE(waitForCentre(board_.colour));
    ASSERT_TRUE(waitForRest());
    EXPECT_TRUE(magnifier_->ticking());
    EXPECT_FALSE(magnifier_->snapshotTimer->isActive());
    // At rest nothing is drawn: neither the board nor the disc.
    const int paints = board_.paints;
    const QImage disc = magnifier_->pictures().working();
    QTest::qWait(200);
    EXPECT_EQ(board_.paints, paints);
    EXPECT_EQ(magnifier_->pictures().working(), disc);

    // A change under the lens wakes it.
    board_.colour = QColor(0, 0, 200);
    board_.update();
    EXPECT_TRUE(waitForCentre(board_.colour));
    EXPECT_TRUE(waitForRest());
}

TEST_F(OwnPixelsMagnifierTest, PointerMovesToAnotherColour) {
    Plain other;
    other.colour = QColor(0, 200, 0);
    other.setGeometry(500, 0, 200, 200);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    pointTo({100, 100});
    ASSERT_TRUE(waitForCentre(board_.colour));
    ASSERT_TRUE(waitForRest());
    QTest::mouseMove(other.windowHandle(), QPoint(100, 100));
    EXPECT_TRUE(waitForCentre(other.colour));
}

TEST_F(OwnPixelsMagnifierTest, OutsideOurWindowsTheLastLookStays) {
    pointTo({100, 100});
    ASSERT_TRUE(waitForCentre(board_.colour));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(board_.windowHandle(), &leave);
    ASSERT_TRUE(waitForRest());
    const QImage disc = magnifier_->pictures().working();
    // What is drawn in our windows meanwhile is not under the pointer.
    board_.colour = QColor(0, 0, 200);
    board_.update();
    QTest::qWait(200);
    EXPECT_EQ(magnifier_->pictures().working(), disc);
    EXPECT_FALSE(magnifier_->captureTimer->isActive());
    // Back over the board, the lens follows again.
    pointTo({120, 100});
    EXPECT_TRUE(waitForCentre(board_.colour));
}

TEST_F(OwnPixelsMagnifierTest, OpenedOutsideOurWindowsWaitsWithoutDrawing) {
    magnifier_->close();
    QEvent leave(QEvent::Leave);
    pointTo({100, 100});
    QCoreApplication::sendEvent(board_.windowHandle(), &leave);
    const int paints = board_.paints;
    magnifier_->openMagnifier();
    EXPECT_TRUE(waitForRest());
    EXPECT_EQ(board_.paints, paints);
    pointTo({100, 100});
    EXPECT_TRUE(waitForCentre(board_.colour));
}

} // namespace
