/*
 * Checks the frames that Ticker::step returns for a text and width: the sequence and its cycle,
 * widths beyond the text, the program's default text, and a width change mid-run.
 */
#include "tools/Ticker.h"

#include <QStringList>
#include <gtest/gtest.h>

using korvane::tools::Ticker;

TEST(Ticker, FollowsTheWorkedExampleAndCycles) {
    Ticker t(QStringLiteral("ABCDE"), 3);
    // The opening frame appears twice at the start and three times after the sequence wraps.
    const QStringList expected = {"ABC", "ABC", "BCD", "CDA", "DAB", "ABC", "ABC", "ABC", "BCD"};
    QStringList got;
    for (int i = 0; i < expected.size(); ++i)
        got << t.step();
    EXPECT_EQ(got, expected);
}

TEST(Ticker, WiderThanTextClipsTheHead) {
    Ticker t(QStringLiteral("ABC"), 5);
    // Position 0 reads from the first character too, so the tail repeats it.
    const QStringList expected = {"ABCAB", "ABABC", "BABC", "ABC", "ABCAB"};
    for (const QString& frame : expected)
        EXPECT_EQ(t.step(), frame);
}

TEST(Ticker, ProgramTextFirstTwoFramesAreItsFirstHundredCharacters) {
    const QString text = korvane::tools::defaultTickerText();
    ASSERT_EQ(text.size(), 152);
    ASSERT_TRUE(text.endsWith("  "));
    Ticker t(text, 100);
    EXPECT_EQ(t.step(), text.left(100));
    EXPECT_EQ(t.step(), text.left(100));
    EXPECT_EQ(t.step(), text.mid(1, 100));
}

TEST(Ticker, WidthChangeAppliesFromTheNextStepWithoutReset) {
    Ticker t(QStringLiteral("ABCDEFGH"), 3);
    t.step();
    t.step();
    t.step(); // P=3
    t.setWidth(4);
    // The position survives setWidth; only the frame length changes, starting with the next step.
    EXPECT_EQ(t.position(), 3);
    EXPECT_EQ(t.step(), "CDEF");
}
