/*
 * Checks, under an X server, that ScreenReader reports the pointer where QCursor put it and reads
 * the same pixels from a screen rectangle as Qt's own grab.
 */
#include "MagnifierFixtures.h"
#include "tools/MagnifierPictures.h"
#include "tools/ScreenCapture.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace korvane::tools;
using korvane::tools::test::MagnifierXvfb;
using korvane::tools::test::Quadrants;

TEST_F(MagnifierXvfb, DirectScreenReaderAgreesWithQt) {
    Quadrants board;
    board.setGeometry(30, 40, 300, 200);
    board.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&board));
    QTest::qWait(50);
    ScreenReader reader;
    QCursor::setPos(123, 77);
    EXPECT_EQ(reader.pointerPos(), QPoint(123, 77));
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect rect(120, 90, kCaptureSize, kCaptureSize);
    const QImage direct = reader.grab(screen, rect).copy();
    const QImage viaQt = grabScreenRect(screen, rect).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(direct.size(), rect.size());
    EXPECT_EQ(direct.convertToFormat(QImage::Format_RGB32), viaQt);
    // Screen point (120, 90) is window point (90, 50), inside the board's top-left quadrant, which
    // is painted (200, 0, 0).
    EXPECT_EQ(QColor(direct.pixel(0, 0)), QColor(200, 0, 0));
}

} // namespace
