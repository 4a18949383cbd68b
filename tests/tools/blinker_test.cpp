// Point blinking: the two menu items, the blink timer and the viewers.

#include "PictureFixtures.h"
#include "catalogue/PictureDecoder.h"
#include "catalogue/ShowRecordPicture.h"
#include "tools/Blinker.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace korvane;
using catalogue::PictureKind;
using tools::Blinker;

namespace {

// This is the page the two marker callbacks report. None means neither page is current, which the
// tests treat as before start-up ends.
enum class Page { None, Mediatek, Qualcomm };

// Parts wires both checkable items, the timer and both viewers into one Blinker, with both items
// starting ticked. The current page is read through lambdas over page, so a test switches pages
// just by assigning it.
struct Parts {
    Parts() {
        test::app();
        viewerBlinkItem.setCheckable(true);
        viewerBlinkItem.setChecked(true);
        blinkItem.setCheckable(true);
        blinkItem.setChecked(true);
        // The later timer test expects this interval to be 100 ms.
        blinkTimer.setInterval(tools::kBlinkIntervalMs);
        blinker = std::make_unique<Blinker>(
            viewerBlinkItem, blinkItem, blinkTimer, mediatekViewer, qualcommViewer,
            tools::PageMarkers{[this] { return page == Page::Mediatek; },
                               [this] { return page == Page::Qualcomm; }});
        // As the main window binds them: Qt flips the tick, then the handler runs.
        QObject::connect(&viewerBlinkItem, &QAction::triggered,
                         [this] { blinker->onViewerBlinkItemClicked(); });
        QObject::connect(&blinkItem, &QAction::triggered,
                         [this] { blinker->onBlinkItemClicked(); });
    }
    // load shows one sample picture in the given viewer through ShowRecordPicture: a GIF for
    // "gif", a JPEG for anything else. syncBlinkTimer is passed as the callback, so each load lets
    // the blinker start or leave the timer.
    void load(ui::PictureViewer& viewer, const char* kind) {
        const PictureKind k = QByteArray(kind) == "gif" ? PictureKind::Gif : PictureKind::Jpeg;
        test::FakeSource source(
            {test::pinRow(test::sample(kind),
                          k == PictureKind::Gif ? QStringLiteral("G") : QStringLiteral("J"))});
        catalogue::ShowRecordPicture(source, catalogue::PictureFields::testPoint(),
                                     catalogue::PictureCodes::typeCodes(), viewer,
                                     [this] { blinker->syncBlinkTimer(); });
    }

    // This member is declared first, so the QApplication exists before the actions, timer and
    // viewers below are built.
    QApplication& application = test::app();
    QAction viewerBlinkItem{QStringLiteral("&Blink Point(s)")};
    QAction blinkItem{QStringLiteral("&Blink TP/EDL Point(s)")};
    QTimer blinkTimer;
    ui::PictureViewer mediatekViewer, qualcommViewer;
    Page page = Page::None;
    // Declared last, the blinker is destroyed first, before the parts it was built from.
    std::unique_ptr<Blinker> blinker;
};

// Each step applies one event and then checks both ticks and the timer.
TEST(Blinker, SwitchStateTable) {
    enum Event { LoadGif, LoadJpeg, ViewerItem, OptionsItem };
    const struct {
        Event event;
        bool ticks;
        bool timer;
    } steps[] = {
        {LoadJpeg, true, false},    // a still picture leaves the timer alone
        {LoadGif, true, true},      // a GIF starts it while the switch is on
        {LoadJpeg, true, true},     // and a still picture does not stop it
        {OptionsItem, false, true}, // options item: ticks only
        {LoadJpeg, false, true},    {LoadGif, false, false},    // the next GIF stops it
        {OptionsItem, true, false}, {ViewerItem, false, false}, // both ticks follow the viewer item
        {ViewerItem, true, true},                               // which also runs the timer
        {ViewerItem, false, false}, {OptionsItem, true, false}, // nothing blinks until the next GIF
        {LoadGif, true, true},
    };
    // A single Parts serves every step, so each row starts from the state the row before it left.
    Parts p;
    int n = 0;
    for (const auto& s : steps) {
        switch (s.event) {
        case LoadGif:
            // All loads go to the Mediatek viewer while page stays None. The table therefore shows
            // a GIF starting the timer whatever the page.
            p.load(p.mediatekViewer, "gif");
            break;
        case LoadJpeg:
            p.load(p.mediatekViewer, "jpg");
            break;
        case ViewerItem:
            // trigger flips the checkable item and emits triggered, so the connected handler runs
            // as it would after a click.
            p.viewerBlinkItem.trigger();
            break;
        case OptionsItem:
            p.blinkItem.trigger();
            break;
        }
        // Both items are expected to show the same tick after every step, whichever of them was
        // triggered.
        EXPECT_EQ(p.viewerBlinkItem.isChecked(), s.ticks) << "step " << n;
        EXPECT_EQ(p.blinkItem.isChecked(), s.ticks) << "step " << n;
        EXPECT_EQ(p.blinkTimer.isActive(), s.timer) << "step " << n;
        ++n;
    }
}

// The tick is called directly, without the timer, and playing and playLoop are checked together on
// both viewers.
TEST(Blinker, TicksActOnTheCurrentPageViewerOnly) {
    Parts p;
    const struct {
        Page page;
        bool switchOn;
        bool mtpicPlaying;
        bool qpicPlaying;
    } ticks[] = {
        {Page::None, true, false, false},     // before start-up ends nothing changes
        {Page::Mediatek, true, true, false},  // flip
        {Page::Mediatek, true, false, false}, // flip back
        {Page::Mediatek, true, true, false},
        {Page::Qualcomm, true, true, true}, // the other page keeps its last state
        {Page::Qualcomm, true, true, false},
        {Page::Qualcomm, false, true, false}, // switched off: not playing
        {Page::Mediatek, false, false, false},
        {Page::Mediatek, false, false, false}, // and stays so
    };
    int n = 0;
    for (const auto& t : ticks) {
        p.page = t.page;
        // setChecked does not emit triggered, so only the tick sees the switch. The switch
        // handlers are not run here.
        p.viewerBlinkItem.setChecked(t.switchOn);
        p.blinker->onBlinkTick();
        EXPECT_EQ(p.mediatekViewer.playing(), t.mtpicPlaying) << "tick " << n;
        EXPECT_EQ(p.mediatekViewer.playLoop(), t.mtpicPlaying) << "tick " << n;
        EXPECT_EQ(p.qualcommViewer.playing(), t.qpicPlaying) << "tick " << n;
        EXPECT_EQ(p.qualcommViewer.playLoop(), t.qpicPlaying) << "tick " << n;
        ++n;
    }
}

// The caption follows the page, and the item is visible only when the current page's viewer shows
// a GIF. With no page, the original caption stays and the item is visible.
TEST(Blinker, ViewerMenuNamesTheItemAfterThePageAndOffersItForGifOnly) {
    const struct {
        Page page;
        const char* mtpicKind;
        const char* qpicKind;
        const char* caption;
        bool visible;
    } cases[] = {
        {Page::Mediatek, "gif", "jpg", "Blink Testpoint", true},
        {Page::Mediatek, "jpg", "gif", "Blink Testpoint", false},
        {Page::Qualcomm, "gif", "jpg", "Blink EDL Point(s)", false},
        {Page::Qualcomm, "jpg", "gif", "Blink EDL Point(s)", true},
        {Page::None, "gif", "gif", "&Blink Point(s)", true},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh Parts, so the pictures loaded in one case do not carry into the
        // next.
        Parts p;
        p.load(p.mediatekViewer, c.mtpicKind);
        p.load(p.qualcommViewer, c.qpicKind);
        p.page = c.page;
        p.blinker->onViewerMenuAboutToShow();
        EXPECT_EQ(p.viewerBlinkItem.text().toStdString(), c.caption);
        EXPECT_EQ(p.viewerBlinkItem.isVisible(), c.visible) << c.caption;
    }
}

TEST(Blinker, TheTimerRunsTheTickEveryHundredMilliseconds) {
    Parts p;
    // connectTimer ties the timer's timeout to the tick, so here the real event loop drives the
    // blinking.
    p.blinker->connectTimer();
    p.page = Page::Qualcomm;
    p.load(p.qualcommViewer, "gif");
    ASSERT_TRUE(p.blinkTimer.isActive());
    EXPECT_EQ(p.blinkTimer.interval(), 100);
    // qWaitFor keeps the event loop running, so timer ticks flip playing on and then off within a
    // second each.
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.qualcommViewer.playing(); }, 1000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !p.qualcommViewer.playing(); }, 1000));
    // A running timer is not restarted by another GIF.
    QTest::qWait(60);
    // A restart would reset the remaining time to the full 100 ms. Waiting 60 ms first makes the
    // remaining time clearly smaller than that.
    const int left = p.blinkTimer.remainingTime();
    p.load(p.qualcommViewer, "gif");
    EXPECT_LE(p.blinkTimer.remainingTime(), left);
}

} // namespace
