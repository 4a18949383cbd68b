// The after-scroll loaders and the deferred ISP timers, over fake datasets.

#include "PictureFixtures.h"
#include "catalogue/PictureDecoder.h"
#include "catalogue/PictureLoaders.h"
#include "ui/RadioButton.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

using namespace korvane;
using catalogue::PictureKind;
using test::FakeSource;
using test::pinRow;
using test::sample;
using Loaders = catalogue::BasicPictureLoaders<FakeSource>;

namespace {

// Pictures told apart by size: record n of a dataset shows a picture n+1
// pixels wide, its ISP picture 100+n+1 pixels wide.
FakeSource::Row record(int n, const char* ispFormat = "PNG") {
    // Record n shows a BMP n+1 pixels wide under code "B" and an ISP PNG 101+n pixels wide. Record
    // 4 thus shows 5, and its ISP picture 105.
    return pinRow(sample("bmp", {n + 1, 3}), QStringLiteral("B"), sample("png", {101 + n, 3}),
                  QString::fromLatin1(ispFormat));
}

// Zero stands for "no wallpaper", which no record here can produce, since every picture is at
// least 1 pixel wide.
int shownWidth(const ui::PictureViewer& v) {
    return v.hasWallpaper() ? v.wallpaper().frames.front().width() : 0;
}

// The main window's components, built for the tests.
struct Window {
    // Twelve datasets of twelve identical records each, and seven idle timers, all looked up by
    // the names the window uses.
    Window() {
        test::app();
        for (const char* name : {"Table2", "Query1", "Qcon", "Qopp", "Qmthua", "Table6", "Query3",
                                 "Qhua", "Qmi", "Qlg", "Qse", "Qviv"}) {
            std::vector<FakeSource::Row> rows;
            for (int n = 0; n < 12; ++n)
                rows.push_back(record(n));
            datasets[name] = std::make_unique<FakeSource>(rows);
        }
        for (const char* name : {"tm1", "tm2", "tm3", "tm4", "tm5", "tmtbl6", "tmq3"})
            timers[name] = std::make_unique<QTimer>();
        // Alone, without their Testpoint partners, the switches must untick freely.
        mediatekIspRadio.setAutoExclusive(false);
        qualcommIspRadio.setAutoExclusive(false);
        // Both viewers are given a size so decoded pictures have an area to paint into.
        mediatekViewer.resize(40, 30);
        qualcommViewer.resize(40, 30);
        // Lookups use at(), so a misspelt name throws instead of adding an empty entry.
        auto d = [this](const char* n) { return datasets.at(n).get(); };
        auto t = [this](const char* n) { return timers.at(n).get(); };
        ui::ChipsetPageWidgets mediatek, qualcomm;
        mediatek.viewer = &mediatekViewer, mediatek.ispRadio = &mediatekIspRadio;
        qualcomm.viewer = &qualcommViewer, qualcomm.ispRadio = &qualcommIspRadio;
        // Filled by position, so the order must follow Loaders::Components: the twelve datasets,
        // the two chipset pages, then the seven timers.
        c = {d("Table2"), d("Query1"), d("Qcon"), d("Qopp"), d("Qmthua"), d("Table6"), d("Query3"),
             d("Qhua"),   d("Qmi"),    d("Qlg"),  d("Qse"),  d("Qviv"),   mediatek,    qualcomm,
             t("tm1"),    t("tm2"),    t("tm3"),  t("tm4"),  t("tm5"),    t("tmtbl6"), t("tmq3")};
        // Each blink sync request only increments `syncs`, so tests count them.
        loaders = std::make_unique<Loaders>(c, [this] { ++syncs; });
        // Every wired handler runs through this wrapper. A thrown std::exception is stored in
        // `errors` instead of reaching the code that moved the dataset.
        loaders->wire([this](const std::function<void()>& body) {
            try {
                body();
            } catch (const std::exception& e) {
                errors.push_back(e.what());
            }
        });
    }

    bool anyTimerActive() const {
        for (const auto& [name, timer] : timers)
            if (timer->isActive())
                return true;
        return false;
    }
    // Waits up to 2 seconds for every timer to stop, which is how tests know each armed tick has
    // fired.
    void waitForTicks() {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !anyTimerActive(); }, 2000));
    }

    // Declared first so the application exists before the viewer and switch widgets are built.
    QApplication& application = test::app();
    std::map<std::string, std::unique_ptr<FakeSource>> datasets;
    std::map<std::string, std::unique_ptr<QTimer>> timers;
    ui::PictureViewer mediatekViewer, qualcommViewer;
    ui::RadioButton mediatekIspRadio, qualcommIspRadio;
    Loaders::Components c;
    std::unique_ptr<Loaders> loaders;
    int syncs = 0;
    std::vector<std::string> errors;
};

// The loader whose ISP timer the test window names `timer`.
catalogue::LoaderId loaderWithTimer(const QByteArray& timer) {
    using catalogue::LoaderId;
    // The five loaders without an ISP timer have no entry, so at() throws for them.
    static const std::map<QByteArray, LoaderId> ids{
        {"tm1", LoaderId::MediatekPictureTable}, {"tm2", LoaderId::MediatekModels},
        {"tm3", LoaderId::CondorModels},         {"tm4", LoaderId::OppoModels},
        {"tm5", LoaderId::MediatekHuaweiModels}, {"tmtbl6", LoaderId::QualcommPictureTable},
        {"tmq3", LoaderId::QualcommModels}};
    return ids.at(timer);
}

// Each row gets a fresh window, so no state from an earlier loader carries over.
TEST(PictureLoaders, EachLoaderFeedsItsViewerOrArmsItsTimer) {
    const struct {
        catalogue::LoaderId loader;
        const char* dataset;
        const char* viewer;
        const char* ispSwitch; // "" for none
        const char* timer;
    } table[] = {
        {catalogue::LoaderId::MediatekPictureTable, "Table2", "mtpic", "risp", "tm1"},
        {catalogue::LoaderId::MediatekModels, "Query1", "mtpic", "risp", "tm2"},
        {catalogue::LoaderId::CondorModels, "Qcon", "mtpic", "risp", "tm3"},
        {catalogue::LoaderId::OppoModels, "Qopp", "mtpic", "risp", "tm4"},
        {catalogue::LoaderId::MediatekHuaweiModels, "Qmthua", "mtpic", "risp", "tm5"},
        {catalogue::LoaderId::QualcommPictureTable, "Table6", "qpic", "rqisp", "tmtbl6"},
        {catalogue::LoaderId::QualcommModels, "Query3", "qpic", "rqisp", "tmq3"},
        {catalogue::LoaderId::QualcommHuaweiModels, "Qhua", "qpic", "", ""},
        {catalogue::LoaderId::XiaomiModels, "Qmi", "qpic", "", ""},
        {catalogue::LoaderId::LgModels, "Qlg", "qpic", "", ""},
        {catalogue::LoaderId::SonyModels, "Qse", "qpic", "", ""},
        {catalogue::LoaderId::VivoModels, "Qviv", "qpic", "", ""},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.dataset);
        Window w;
        ASSERT_NE(w.loaders->loader(row.loader), nullptr);
        ui::PictureViewer& viewer =
            QByteArray(row.viewer) == "mtpic" ? w.mediatekViewer : w.qualcommViewer;
        ui::PictureViewer& other =
            &viewer == &w.mediatekViewer ? w.qualcommViewer : w.mediatekViewer;
        FakeSource& dataset = *w.datasets.at(row.dataset);

        // Switch off: the test-point picture of the new record, at once.
        dataset.moveTo(4);
        EXPECT_EQ(shownWidth(viewer), 5);
        EXPECT_FALSE(other.hasWallpaper());
        EXPECT_FALSE(w.anyTimerActive());

        // Both switches on: the row's timer is armed, or (no switch) the
        // test-point picture is shown all the same.
        w.mediatekIspRadio.setChecked(true);
        w.qualcommIspRadio.setChecked(true);
        dataset.moveTo(6);
        if (*row.timer) {
            EXPECT_EQ(shownWidth(viewer), 5);
            for (const auto& [name, timer] : w.timers)
                EXPECT_EQ(timer->isActive(), name == row.timer) << name;
            w.waitForTicks();
            EXPECT_EQ(shownWidth(viewer), 107);
        } else {
            EXPECT_EQ(shownWidth(viewer), 7);
            EXPECT_FALSE(w.anyTimerActive());
        }
        EXPECT_FALSE(other.hasWallpaper());

        // A direct call behaves like the event.
        dataset.rows()[8] = record(20);
        w.mediatekIspRadio.setChecked(false);
        w.qualcommIspRadio.setChecked(false);
        dataset.moveTo(8);
        const int eventWidth = shownWidth(viewer);
        w.mediatekViewer.setWallpaper({});
        w.qualcommViewer.setWallpaper({});
        // Both wallpapers are cleared first, so the width matches only if the direct call decodes
        // again.
        EXPECT_TRUE(w.loaders->run(row.loader));
        EXPECT_EQ(shownWidth(viewer), eventWidth);
    }
}

// A row 2 ISP picture coded "JPEG" appears only through the Query3 tick, 33 pixels wide. Every
// other tick leaves its viewer empty and records no error, so a code a table rejects is silently
// skipped.
TEST(PictureLoaders, OnlyTheQuery3TickAcceptsJpeg) {
    const struct {
        const char* dataset;
        const char* timer;
        bool shown;
    } table[] = {{"Table2", "tm1", false}, {"Query1", "tm2", false}, {"Qcon", "tm3", false},
                 {"Qopp", "tm4", false},   {"Qmthua", "tm5", false}, {"Table6", "tmtbl6", false},
                 {"Query3", "tmq3", true}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.dataset);
        Window w;
        w.datasets.at(row.dataset)->rows()[2] =
            pinRow({}, {}, sample("jpg", {33, 3}), QStringLiteral("JPEG"));
        w.mediatekIspRadio.setChecked(true);
        w.qualcommIspRadio.setChecked(true);
        w.datasets.at(row.dataset)->moveTo(2);
        EXPECT_TRUE(w.timers.at(row.timer)->isActive());
        w.waitForTicks();
        const auto& viewer = w.loaders->ispTimer(loaderWithTimer(row.timer))->viewer;
        EXPECT_EQ(shownWidth(*viewer), row.shown ? 33 : 0);
        EXPECT_TRUE(w.errors.empty());
    }
}

// Ten moves before the tick keep one timer armed and change nothing on screen. The tick then opens
// the ISP stream once, for record 10, giving 101 + 10 = 111. After 50 ms more nothing has opened
// it again.
TEST(PictureLoaders, MovesBeforeATickLeadToOneDecodeOfTheRecordCurrentAtTheTick) {
    Window w;
    FakeSource& query1 = *w.datasets.at("Query1");
    query1.moveTo(0);
    ASSERT_EQ(shownWidth(w.mediatekViewer), 1);
    w.mediatekIspRadio.setChecked(true);
    QTimer& mediatekModelsIspTimer = *w.timers.at("tm2");
    for (int n = 1; n <= 10; ++n) {
        query1.moveTo(n);
        EXPECT_TRUE(mediatekModelsIspTimer.isActive());
        EXPECT_EQ(shownWidth(w.mediatekViewer), 1); // nothing changes before the tick
    }
    w.waitForTicks();
    EXPECT_EQ(query1.opened(QStringLiteral("ISP")), 1);
    EXPECT_EQ(shownWidth(w.mediatekViewer), 111); // the tenth record
    // Let more time pass: no second tick.
    QTest::qWait(50);
    EXPECT_EQ(query1.opened(QStringLiteral("ISP")), 1);
}

// After 120 of 200 ms about 80 remain. A second move must leave the remaining time no larger, so
// the wait is not restarted.
TEST(PictureLoaders, ArmingAnArmedTimerDoesNotRestartItsWait) {
    Window w;
    FakeSource& query3 = *w.datasets.at("Query3");
    w.qualcommIspRadio.setChecked(true);
    QTimer& qualcommModelsIspTimer = *w.timers.at("tmq3");
    qualcommModelsIspTimer.setInterval(200);
    query3.moveTo(1);
    QTest::qWait(120);
    const int left = qualcommModelsIspTimer.remainingTime();
    query3.moveTo(2);
    EXPECT_LE(qualcommModelsIspTimer.remainingTime(), left);
}

// The tick still shows record 3's ISP picture, 104, although the switch was turned off before it.
// The next move with the switch off shows record 5's test-point picture, 6.
TEST(PictureLoaders, SwitchTurnedBackBeforeTheTickStillShowsTheIspPicture) {
    Window w;
    FakeSource& qcon = *w.datasets.at("Qcon");
    w.mediatekIspRadio.setChecked(true);
    qcon.moveTo(3);
    w.mediatekIspRadio.setChecked(false);
    w.waitForTicks();
    EXPECT_EQ(shownWidth(w.mediatekViewer), 104);
    qcon.moveTo(5);
    EXPECT_EQ(shownWidth(w.mediatekViewer), 6);
}

// Each tick shows one record's ISP picture, 102 and then 103, and the ISP field is opened once per
// tick.
TEST(PictureLoaders, AMoveAfterATickArmsAgain) {
    Window w;
    FakeSource& table6 = *w.datasets.at("Table6");
    w.qualcommIspRadio.setChecked(true);
    table6.moveTo(1);
    w.waitForTicks();
    EXPECT_EQ(shownWidth(w.qualcommViewer), 102);
    table6.moveTo(2);
    EXPECT_TRUE(w.timers.at("tmtbl6")->isActive());
    w.waitForTicks();
    EXPECT_EQ(shownWidth(w.qualcommViewer), 103);
    EXPECT_EQ(table6.opened(QStringLiteral("ISP")), 2);
}

// Record 1 has a test-point picture but a null ISP picture. The viewer stays visible at the move
// and is hidden at the tick, still holding record 0's 1-pixel picture.
TEST(PictureLoaders, NullIspHidesAtTheTickNotAtTheMove) {
    Window w;
    FakeSource& query1 = *w.datasets.at("Query1");
    query1.moveTo(0);
    query1.rows()[1] = pinRow(sample("bmp", {9, 3}), QStringLiteral("B"));
    w.mediatekIspRadio.setChecked(true);
    w.mediatekViewer.show();
    query1.moveTo(1);
    EXPECT_TRUE(w.mediatekViewer.isVisible());
    w.waitForTicks();
    EXPECT_FALSE(w.mediatekViewer.isVisible());
    EXPECT_EQ(shownWidth(w.mediatekViewer), 1);
}

// A damaged ISP picture gives exactly one error, and the timer does not fire again within 40 ms.
// The old picture stays, and the next record's ISP picture, 103, still shows after its tick.
TEST(PictureLoaders, DamagedIspIsReportedOnceAndTheTimerStaysIdle) {
    Window w;
    FakeSource& query1 = *w.datasets.at("Query1");
    query1.moveTo(0);
    query1.rows()[1] = pinRow({}, {}, QByteArray("not a png"), QStringLiteral("PNG"));
    w.mediatekIspRadio.setChecked(true);
    query1.moveTo(1);
    w.waitForTicks();
    QTest::qWait(40);
    EXPECT_EQ(w.errors.size(), 1u);
    EXPECT_FALSE(w.timers.at("tm2")->isActive());
    EXPECT_EQ(shownWidth(w.mediatekViewer), 1);
    query1.moveTo(2);
    w.waitForTicks();
    EXPECT_EQ(shownWidth(w.mediatekViewer), 103);
}

// The error is the record's: shown, and the code that moved goes on.
TEST(PictureLoaders, ADecodingErrorIsShownWithoutStoppingTheMoverAndTheNextMoveStillShows) {
    // Record 1 stores PNG bytes under the bitmap code, so decoding fails. The move still completes
    // and the old 1-pixel picture stays. A direct run fails the same way, record 2 then shows 3
    // pixels, and no stream is left open.
    Window w;
    FakeSource& qlg = *w.datasets.at("Qlg");
    qlg.rows()[1] = pinRow(sample("png"), QStringLiteral("B"));
    w.qualcommIspRadio.setChecked(true); // no switch of its own: decodes Pic regardless
    qlg.moveTo(0);
    EXPECT_EQ(shownWidth(w.qualcommViewer), 1);
    EXPECT_NO_THROW(qlg.moveTo(1));
    ASSERT_EQ(w.errors.size(), 1u);
    EXPECT_EQ(qlg.current(), 1); // the move stands
    EXPECT_EQ(shownWidth(w.qualcommViewer), 1);
    EXPECT_TRUE(w.loaders->run(catalogue::LoaderId::LgModels)); // a direct call too
    EXPECT_EQ(w.errors.size(), 2u);
    qlg.moveTo(2);
    EXPECT_EQ(shownWidth(w.qualcommViewer), 3);
    EXPECT_EQ(FakeSource::liveStreams(), 0);
}

// Record 1 holds GIFs in both pairs. The move syncs once for its test-point picture. Moving to the
// same record again with the switch on arms the timer, and the tick's ISP GIF syncs a second time.
TEST(PictureLoaders, GifPicturesSyncBlinking) {
    Window w;
    FakeSource& query1 = *w.datasets.at("Query1");
    query1.rows()[1] =
        pinRow(sample("gif"), QStringLiteral("G"), sample("gif"), QStringLiteral("GIF"));
    query1.moveTo(0);
    EXPECT_EQ(w.syncs, 0);
    query1.moveTo(1);
    EXPECT_EQ(w.syncs, 1);
    w.mediatekIspRadio.setChecked(true);
    query1.moveTo(1);
    w.waitForTicks();
    EXPECT_EQ(w.syncs, 2);
}

} // namespace
