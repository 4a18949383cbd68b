// Our own windows drawn instead of the screen: the pointer followed over
// them, the square around it, the change marks that wake the magnifier, and
// what "Save as Bitmap" saves. Offscreen, with own pixels switched on, plays
// a session whose screen cannot be read.

#include "MagnifierFixtures.h"
#include "tools/MagnifierPictures.h"
#include "tools/OwnPixels.h"
#include "tools/SavePicture.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

using namespace korvane::tools;
using korvane::tools::test::app;
using korvane::tools::test::Quadrants;

class OwnPixelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        setOwnPixels(true);
        board_.setGeometry(100, 50, 300, 200);
        board_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&board_));
    }
    void TearDown() override { setOwnPixels(false); }
    void pointTo(QPoint at) {
        // Qt drops a move to where the pointer already is: come from beside.
        QTest::mouseMove(board_.windowHandle(), at + QPoint(0, 1));
        QTest::mouseMove(board_.windowHandle(), at);
        QCoreApplication::processEvents();
    }

    QApplication& app_ = app(); // before any widget
    Quadrants board_;
    OwnPixelsReader reader_;
};

TEST_F(OwnPixelsTest, SquareAroundThePointerPushedIntoItsWindow) {
    struct Case {
        QPoint pointer;
        QPoint origin; // of the square in the window
    };
    const Case cases[] = {
        {{100, 100}, {49, 49}},  // centred
        {{10, 10}, {0, 0}},      // top-left corner
        {{299, 199}, {197, 97}}, // bottom-right corner
        {{150, 100}, {99, 49}},  // where the quadrants meet
        {{290, 20}, {197, 0}},   // top-right
    };
    const QImage whole = board_.grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (const Case& c : cases) {
        pointTo(c.pointer);
        ASSERT_EQ(reader_.pointerWindow(), &board_);
        EXPECT_EQ(reader_.pointerPos(), c.pointer);
        EXPECT_TRUE(reader_.mayHaveChanged());
        const QImage square = reader_.grab(kCaptureSize);
        EXPECT_FALSE(reader_.mayHaveChanged());
        ASSERT_EQ(square.size(), QSize(kCaptureSize, kCaptureSize));
        EXPECT_EQ(square, whole.copy(QRect(c.origin, square.size())))
            << c.pointer.x() << "," << c.pointer.y();
    }
}

TEST_F(OwnPixelsTest, OutsideOurWindowsNoSquare) {
    pointTo({100, 100});
    reader_.grab(kCaptureSize);
    QSignalSpy changed(&reader_, &OwnPixelsReader::changed);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(board_.windowHandle(), &leave);
    EXPECT_EQ(reader_.pointerWindow(), nullptr);
    EXPECT_TRUE(reader_.mayHaveChanged());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(reader_.grab(kCaptureSize).isNull());
    // A hidden window is left too.
    pointTo({100, 100});
    board_.hide();
    EXPECT_TRUE(reader_.grab(kCaptureSize).isNull());
    EXPECT_EQ(reader_.pointerWindow(), nullptr);
}

TEST_F(OwnPixelsTest, DrawingUnderTheSquareIsAChangeDrawingElsewhereIsNot) {
    pointTo({40, 40}); // square (0, 0) to (102, 102)
    reader_.grab(kCaptureSize);
    QSignalSpy changed(&reader_, &OwnPixelsReader::changed);
    board_.repaint(200, 150, 50, 40);
    EXPECT_FALSE(reader_.mayHaveChanged());
    EXPECT_EQ(changed.count(), 0);
    board_.repaint(90, 90, 20, 20);
    EXPECT_TRUE(reader_.mayHaveChanged());
    EXPECT_EQ(changed.count(), 1);
    // Its own drawing of the square is no change.
    reader_.grab(kCaptureSize);
    EXPECT_FALSE(reader_.mayHaveChanged());
    // The same position again is no move.
    QMouseEvent same(QEvent::MouseMove, QPointF(40, 40), QPointF(140, 90), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(board_.windowHandle(), &same);
    EXPECT_FALSE(reader_.mayHaveChanged());
    pointTo({41, 40});
    EXPECT_TRUE(reader_.mayHaveChanged());
}

TEST_F(OwnPixelsTest, AreaOutsideTheWindowComesOutBlack) {
    const QImage area = renderOwnArea(&board_, QRect(-10, -10, 30, 30));
    ASSERT_EQ(area.size(), QSize(30, 30));
    EXPECT_EQ(area.pixel(5, 5), qRgb(0, 0, 0));
    EXPECT_EQ(area.pixel(15, 15), qRgb(200, 0, 0));
}

TEST_F(OwnPixelsTest, SaveTakesTheClientAreaAsDrawn) {
    const QImage shot = captureForSave(&board_);
    ASSERT_EQ(shot.size(), board_.size());
    EXPECT_EQ(shot, board_.grab().toImage().convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(shot.pixel(10, 10), qRgb(200, 0, 0));
    EXPECT_EQ(shot.pixel(290, 190), qRgb(200, 200, 200));
    EXPECT_TRUE(captureForSave(nullptr).isNull());
}

} // namespace
