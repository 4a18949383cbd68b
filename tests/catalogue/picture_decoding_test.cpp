// Code tables, decoding, ShowRecordPicture and what the viewer shows.

#include "PictureFixtures.h"
#include "catalogue/PictureDecoder.h"
#include "catalogue/ShowRecordPicture.h"

#include <QApplication>
#include <QPalette>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

using namespace korvane;
using catalogue::PictureCodes;
using catalogue::PictureError;
using catalogue::PictureFields;
using catalogue::PictureKind;
using test::FakeSource;
using test::pinRow;
using test::sample;

namespace {

// Grabs the whole widget into a fresh image on each call, so the pixel read reflects a full
// repaint and not an earlier cached grab.
QRgb pixel(QWidget& w, QPoint at) {
    return w.grab().toImage().pixel(at);
}

// One code string and what each of the three code tables should map it to; nullopt means that
// table rejects the code.
struct CodeCase {
    const char* code;
    std::optional<PictureKind> type;       // Type column
    std::optional<PictureKind> format;     // Format column
    std::optional<PictureKind> formatJpeg; // Format column with the second JPEG code
};

// Matching is whole, exact and case-sensitive. Single letters belong only to the type table and
// three-letter names only to the format tables. "JPEG" is accepted only by the table that adds the
// second JPEG code. Lower case, mixed case, surrounding spaces, prefixes such as "BM" or "JPE",
// and longer strings such as "PNGX" all match nothing.
TEST(PictureCodes, WholeExactCodesInOrder) {
    const auto B = PictureKind::Bitmap, G = PictureKind::Gif, J = PictureKind::Jpeg,
               P = PictureKind::Png;
    const std::nullopt_t no = std::nullopt;
    const CodeCase cases[] = {
        {"B", B, no, no},     {"G", G, no, no},     {"J", J, no, no},   {"P", P, no, no},
        {"BMP", no, B, B},    {"GIF", no, G, G},    {"JPG", no, J, J},  {"PNG", no, P, P},
        {"JPEG", no, no, J},  {"j", no, no, no},    {"g", no, no, no},  {"jpg", no, no, no},
        {"png", no, no, no},  {"Jpeg", no, no, no}, {"", no, no, no},   {" J", no, no, no},
        {"J ", no, no, no},   {"JPG ", no, no, no}, {"BM", no, no, no}, {"JPE", no, no, no},
        {"PNGX", no, no, no},
    };
    for (const CodeCase& c : cases) {
        const QString code = QString::fromLatin1(c.code);
        EXPECT_EQ(PictureCodes::typeCodes().match(code), c.type) << c.code;
        EXPECT_EQ(PictureCodes::formatCodes().match(code), c.format) << c.code;
        EXPECT_EQ(PictureCodes::formatCodesWithJpeg().match(code), c.formatJpeg) << c.code;
    }
}

// A viewer filling a 200 x 120 window that is shown and exposed before any case runs, so grabs and
// paint counts come from real painting.
class ShowRecordPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::app();
        window.resize(200, 120);
        viewer = new ui::PictureViewer(&window);
        viewer->setGeometry(0, 0, 200, 120);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        reset();
    }

    // A known picture on show before each case.
    void reset() {
        // Every case starts from the same decoded PNG on show. Its first frame is kept in `before`
        // so cases that must change nothing can compare pixels.
        viewer->setWallpaper(catalogue::decodePicture(sample("png"), PictureKind::Png));
        viewer->show();
        before = viewer->wallpaper().frames.front();
        syncCalls = 0;
    }

    // Runs ShowRecordPicture on one record with the given field pair and codes.
    void show(const FakeSource::Row& row, const PictureFields& fields, const PictureCodes& codes) {
        FakeSource source({row});
        // The sync callback records how often it ran, and whether the viewer was visible and
        // already held a GIF at that moment. Later checks use this to test the order of steps.
        ShowRecordPicture(source, fields, codes, *viewer, [this] {
            ++syncCalls;
            visibleAtSync = viewer->isVisible();
            gifAtSync = viewer->wallpaperIsGif();
        });
        // Counted after the call returns, so a case sees how many streams the picture field opened
        // during exactly one ShowRecordPicture.
        streamsOpened = source.opened(fields.picture);
    }

    // Declared before the widgets so the application exists before `window` is constructed,
    // because members are initialised in declaration order.
    QApplication& application = test::app();
    QWidget window;
    ui::PictureViewer* viewer = nullptr;
    QImage before;
    int syncCalls = 0;
    int streamsOpened = 0;
    bool visibleAtSync = true;
    bool gifAtSync = false;
};

// Each case picks its fields and code table from `field`. "Pic" uses the test-point pair with the
// type codes. "ISP" uses the ISP pair with the format codes, or the table that also takes "JPEG"
// when `jpegCode` is set. An empty `shown` means the picture must be left as it was.
struct PairCase {
    const char* field; // "Pic" or "ISP"
    const char* code;
    const char* bytes; // stored kind
    bool jpegCode;     // the caller accepts "JPEG"
    std::optional<PictureKind> shown;
};

TEST_F(ShowRecordPictureTest, CodeAloneChoosesTheDecoder) {
    const auto B = PictureKind::Bitmap, G = PictureKind::Gif, J = PictureKind::Jpeg,
               P = PictureKind::Png;
    const std::nullopt_t kept = std::nullopt;
    const PairCase cases[] = {
        {"Pic", "B", "bmp", false, B},       {"Pic", "G", "gif", false, G},
        {"Pic", "J", "jpg", false, J},       {"Pic", "P", "png", false, P},
        {"Pic", "j", "jpg", false, kept},    {"Pic", "g", "gif", false, kept},
        {"Pic", "JPG", "jpg", false, kept},  {"Pic", "", "jpg", false, kept},
        {"ISP", "BMP", "bmp", false, B},     {"ISP", "GIF", "gif", false, G},
        {"ISP", "JPG", "jpg", false, J},     {"ISP", "PNG", "png", false, P},
        {"ISP", "B", "bmp", false, kept},    {"ISP", "jpg", "jpg", false, kept},
        {"ISP", "png", "png", false, kept},  {"ISP", "P", "png", false, kept},
        {"ISP", "JPEG", "jpg", false, kept}, {"ISP", "JPEG", "jpg", true, J},
    };
    for (const PairCase& c : cases) {
        // Labels each failure with its case, for example: ISP "JPEG" with JPEG.
        SCOPED_TRACE(std::string(c.field) + " \"" + c.code + (c.jpegCode ? "\" with JPEG" : "\""));
        reset();
        // Hidden first, so visibility afterwards shows whether a picture was put on show.
        viewer->hide();
        const bool testPoint = QByteArray(c.field) == "Pic";
        const PictureFields& fields = testPoint ? PictureFields::testPoint() : PictureFields::isp();
        const PictureCodes& codes = testPoint    ? PictureCodes::typeCodes()
                                    : c.jpegCode ? PictureCodes::formatCodesWithJpeg()
                                                 : PictureCodes::formatCodes();
        const QVariant bytes = sample(c.bytes);
        const QVariant code = QString::fromLatin1(c.code);
        // The ISP row leaves the first pair null and puts its bytes and code in the second pair.
        show(testPoint ? pinRow(bytes, code) : pinRow({}, {}, bytes, code), fields, codes);

        // The stream is opened once even when the code is rejected, and it is always closed again.
        EXPECT_EQ(streamsOpened, 1);
        EXPECT_EQ(FakeSource::liveStreams(), 0);
        if (c.shown) {
            EXPECT_TRUE(viewer->isVisible());
            EXPECT_EQ(viewer->wallpaper().kind, *c.shown);
            // Only a GIF asks for the blink sync; the other kinds never call it.
            EXPECT_EQ(syncCalls, *c.shown == PictureKind::Gif ? 1 : 0);
        } else {
            EXPECT_FALSE(viewer->isVisible());
            // A rejected code neither decodes nor touches the wallpaper; the earlier PNG is still
            // there.
            EXPECT_EQ(viewer->wallpaper().frames.front(), before);
            EXPECT_EQ(syncCalls, 0);
        }
    }
}

// A null picture hides the viewer without opening a stream. It keeps the old wallpaper so its GIF
// state stays visible to the rest of the window.
TEST_F(ShowRecordPictureTest, NullPictureHidesAndKeepsThePicture) {
    viewer->setWallpaper(catalogue::decodePicture(sample("gif"), PictureKind::Gif));
    // Covers both a null picture with a valid code and a default-constructed row with no values at
    // all.
    for (const auto& row : {pinRow({}, QStringLiteral("J")), FakeSource::Row()}) {
        viewer->show();
        show(row, PictureFields::testPoint(), PictureCodes::typeCodes());
        EXPECT_FALSE(viewer->isVisible());
        EXPECT_TRUE(viewer->wallpaperIsGif()); // the blink menu still sees it
        EXPECT_EQ(streamsOpened, 0);
        EXPECT_EQ(syncCalls, 0);
    }
    // No current record counts as null.
    viewer->show();
    // A source with no rows has no current record.
    FakeSource empty;
    // An empty sync function is passed; nothing here should call it.
    ShowRecordPicture(empty, PictureFields::testPoint(), PictureCodes::typeCodes(), *viewer, {});
    EXPECT_FALSE(viewer->isVisible());
}

TEST_F(ShowRecordPictureTest, DamagedBytesFailOnceAndChangeNothing) {
    // Cut to 20 bytes, so the data starts like a PNG but ends before the header is complete.
    QByteArray truncatedPng = sample("png");
    truncatedPng.truncate(20);
    const struct {
        const char* code;
        QByteArray bytes;
    } cases[] = {
        {"B", sample("png")}, // another format than the code names
        {"J", QByteArray("\xFF\xD8 not really", 12)},
        {"P", truncatedPng},
        {"G", QByteArray("GIF89a")},
        {"P", QByteArray()},
    };
    // Each damaged case runs once with the viewer visible and once hidden, to show a failure never
    // changes visibility either way.
    for (bool visible : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.code);
            viewer->setVisible(visible);
            // Taken before the call so the check below can prove nothing was repainted.
            const quint64 paints = viewer->paintCount();
            int errors = 0;
            try {
                show(pinRow(c.bytes, QString::fromLatin1(c.code)), PictureFields::testPoint(),
                     PictureCodes::typeCodes());
            } catch (const PictureError& e) {
                ++errors;
                EXPECT_FALSE(e.message().isEmpty());
            }
            // Each damaged record throws exactly one PictureError out of ShowRecordPicture, with a
            // non-empty message.
            EXPECT_EQ(errors, 1);
            EXPECT_EQ(viewer->isVisible(), visible);
            EXPECT_EQ(viewer->wallpaper().frames.front(), before);
            EXPECT_EQ(viewer->paintCount(), paints);
            EXPECT_EQ(syncCalls, 0);
            // No stream stays open, even though the call left by an exception.
            EXPECT_EQ(FakeSource::liveStreams(), 0);
        }
    }
}

// The sync runs once, while the viewer is still hidden but already holds the GIF. The viewer is
// shown only after that. The sample GIF decodes to two frames.
TEST_F(ShowRecordPictureTest, GifSyncsBlinkingBeforeTheViewerIsShown) {
    viewer->hide();
    show(pinRow(sample("gif"), QStringLiteral("G")), PictureFields::testPoint(),
         PictureCodes::typeCodes());
    EXPECT_EQ(syncCalls, 1);
    EXPECT_FALSE(visibleAtSync);
    EXPECT_TRUE(gifAtSync);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->wallpaper().frames.size(), 2u);
}

TEST_F(ShowRecordPictureTest, NewPictureIsOnScreenWhenTheCallReturns) {
    for (const char* kind : {"bmp", "gif", "jpg", "png"}) {
        // The kind's first letter in upper case is its type code, for example "jpg" to "J" to
        // Jpeg.
        const PictureKind k =
            *PictureCodes::typeCodes().match(QString(QChar::fromLatin1(kind[0])).toUpper());
        const quint64 paints = viewer->paintCount();
        show(pinRow(sample(kind), QString(QChar::fromLatin1(kind[0])).toUpper()),
             PictureFields::testPoint(), PictureCodes::typeCodes());
        EXPECT_EQ(viewer->wallpaper().kind, k) << kind;
        // The paint count must already have grown when the call returns. An update that is only
        // queued would leave it unchanged.
        EXPECT_GT(viewer->paintCount(), paints) << kind; // painted, not merely scheduled
    }
    // The same record twice decodes twice.
    FakeSource source({pinRow(sample("png"), QStringLiteral("P"))});
    // Showing the same record twice opens the picture field twice, so ShowRecordPicture keeps no
    // copy between calls.
    for (int i = 0; i < 2; ++i)
        ShowRecordPicture(source, PictureFields::testPoint(), PictureCodes::typeCodes(), *viewer,
                          {});
    EXPECT_EQ(source.opened(QStringLiteral("Pic")), 2);
}

// A 40 x 2 picture is stretched over the whole widget without keeping its shape. At 100 x 300 the
// red checks fall at x = 1, 25 and 38, and the blue checks at x = 98, 75 and 62. All of them stay
// clear of the seam at x = 50.
TEST(PictureViewer, StretchesOverTheWholeAreaAndFollowsResizes) {
    test::app();
    ui::PictureViewer viewer;
    // Left half red, right half blue, far wider than the viewer's shape.
    QImage image(40, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    // Columns 20 to 39 turn blue; columns 0 to 19 stay red.
    for (int y = 0; y < 2; ++y)
        for (int x = 20; x < 40; ++x)
            image.setPixel(x, y, qRgb(0, 0, 255));
    viewer.setWallpaper(catalogue::decodePicture(test::encode(image, "bmp"), PictureKind::Bitmap));
    for (QSize size : {QSize(100, 300), QSize(300, 60)}) {
        viewer.resize(size);
        const QImage shot = viewer.grab().toImage();
        const int w = size.width(), h = size.height();
        for (QPoint p : {QPoint(1, 1), QPoint(w / 4, h - 2), QPoint(w / 2 - w / 8, h / 2)})
            EXPECT_EQ(shot.pixel(p), qRgb(255, 0, 0)) << w << "x" << h;
        for (QPoint p : {QPoint(w - 2, 1), QPoint(3 * w / 4, h - 2), QPoint(w / 2 + w / 8, h / 2)})
            EXPECT_EQ(shot.pixel(p), qRgb(0, 0, 255)) << w << "x" << h;
    }
}

// The left five columns are opaque green and the rest are transparent. Stretched over 100 pixels,
// x = 20 lands in the green half and x = 80 in the transparent half. There the set background
// shows, whether black or the palette's button colour.
TEST(PictureViewer, BackgroundShowsThroughTransparentParts) {
    test::app();
    QImage image(10, 10, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 5; ++x)
            image.setPixel(x, y, qRgb(0, 255, 0));
    const QByteArray png = test::encode(image, "png");
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    for (const QColor& background : {QColor(Qt::black), buttonFace}) {
        ui::PictureViewer viewer;
        viewer.resize(100, 100);
        viewer.setBackground(background);
        viewer.setWallpaper(catalogue::decodePicture(png, PictureKind::Png));
        EXPECT_EQ(pixel(viewer, {20, 50}), qRgb(0, 255, 0));
        EXPECT_EQ(pixel(viewer, {80, 50}), background.rgb());
    }
}

// The injected clock replaces real time, so each step sets `now` and reads the frame at once. The
// GIF delays are in hundredths, 10 and 30 giving 100 and 300 ms. The zero delay is shown for 100
// ms, so one loop lasts 500 ms. At 1150 the position in the loop is 1150 mod 500 = 150, which
// lands in the blue frame.
TEST(PictureViewer, AnimationFramesAdvanceWithTimeAndLoop) {
    test::app();
    qint64 now = 1000;
    ui::PictureViewer viewer;
    viewer.resize(20, 20);
    // `now` is captured by reference, so later assignments move the viewer's time without waiting.
    viewer.setClock([&now] { return now; });
    const QRect all(0, 0, 4, 4);
    // Red 100 ms, blue 300 ms, green with a zero time shown for 100 ms.
    viewer.setWallpaper(catalogue::decodePicture(
        test::makeGif({4, 4}, {qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(0, 255, 0)},
                      {{all, 0, 10}, {all, 1, 30}, {all, 2, 0}}),
        PictureKind::Gif));
    const struct {
        qint64 at;
        int frame;
        QRgb colour;
    } steps[] = {{0, 0, qRgb(255, 0, 0)},   {99, 0, qRgb(255, 0, 0)},  {100, 1, qRgb(0, 0, 255)},
                 {399, 1, qRgb(0, 0, 255)}, {400, 2, qRgb(0, 255, 0)}, {500, 0, qRgb(255, 0, 0)},
                 {1150, 1, qRgb(0, 0, 255)}};
    for (const auto& s : steps) {
        // The picture was set while the clock read 1000, so each step's time is counted from
        // there.
        now = 1000 + s.at;
        EXPECT_EQ(viewer.currentFrame(), s.frame) << s.at;
        EXPECT_EQ(pixel(viewer, {10, 10}), s.colour) << s.at;
    }
    // A new picture starts from its first frame.
    viewer.setWallpaper(catalogue::decodePicture(test::blinkingGif(), PictureKind::Gif));
    // Although the clock still reads 2150, the new picture starts again from its first frame.
    EXPECT_EQ(viewer.currentFrame(), 0);
}

// Switching play or loop on must cause a repaint once events are processed. Hiding afterwards
// keeps the GIF wallpaper.
TEST(PictureViewer, PlayStateChangeRedrawsAndHidingKeepsThePicture) {
    test::app();
    QWidget window;
    auto* viewer = new ui::PictureViewer(&window);
    viewer->resize(50, 50);
    viewer->setWallpaper(catalogue::decodePicture(test::blinkingGif(), PictureKind::Gif));
    window.show();
    QApplication::processEvents();
    const quint64 paints = viewer->paintCount();
    viewer->setPlaying(true);
    viewer->setPlayLoop(true);
    QApplication::processEvents();
    EXPECT_GT(viewer->paintCount(), paints);
    EXPECT_TRUE(viewer->playing());
    EXPECT_TRUE(viewer->playLoop());
    viewer->hide();
    EXPECT_TRUE(viewer->wallpaperIsGif());
}

// The viewer is 10 x 10 logical pixels. At device pixel ratio 2 the 20 x 20 target has one device
// pixel per picture pixel, so adjacent pixels keep opposite colours instead of being blended down
// to logical size.
TEST(PictureViewer, SharpOnHighDensityScreens) {
    test::app();
    ui::PictureViewer viewer;
    viewer.resize(10, 10);
    QImage image(20, 20, QImage::Format_RGB32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            image.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    viewer.setWallpaper(catalogue::decodePicture(test::encode(image, "png"), PictureKind::Png));
    // Rendered at twice the density, every device pixel keeps its own value.
    QImage target(20, 20, QImage::Format_RGB32);
    target.setDevicePixelRatio(2.0);
    viewer.render(&target);
    EXPECT_EQ(target.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(target.pixel(1, 0), qRgb(255, 255, 255));
}

// A 400 x 400 picture of one-pixel stripes shown at 40 x 40 puts ten picture columns on each
// screen pixel. Their average is about 128, while a single sample would give 0 or 255.
TEST(PictureViewer, AReducedPictureIsAreaAveragedOnceTheLoopIsFree) {
    test::app();
    // Fine stripes: one filter tap per screen pixel sees black or white, an
    // average sees grey.
    QImage image(400, 400, QImage::Format_RGB32);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x)
            image.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    ui::PictureViewer viewer;
    viewer.resize(40, 40);
    viewer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    viewer.setWallpaper(catalogue::decodePicture(test::encode(image, "png"), PictureKind::Png));
    // An explicit update starts a paint; the wait below lets a later paint replace the quick first
    // one with the averaged copy.
    viewer.updateDisplay();
    const quint64 paints = viewer.paintCount();
    EXPECT_TRUE(QTest::qWaitFor([&] { return viewer.paintCount() > paints; }, 1000));
    const QRgb grey = viewer.grab().toImage().pixel(20, 20);
    EXPECT_NEAR(qRed(grey), 128, 20);
    // Later redraws reuse the averaged copy.
    EXPECT_EQ(viewer.grab().toImage().pixel(20, 20), grey);
}

// Each fixture only announces 60000 x 60000. At 4 bytes per pixel that is 14.4e9 bytes, so the
// decoder must refuse from the header alone and name the size in its message.
TEST(PictureDecoder, HostileSizesAreClearErrors) {
    test::app();
    // 60000 x 60000 would need 13 GB; the header alone must be refused.
    const struct {
        const char* name;
        QByteArray bytes;
        PictureKind kind;
    } cases[] = {
        {"png", test::pngHeaderOnly({60000, 60000}), PictureKind::Png},
        {"gif", test::makeGif({60000, 60000}, {qRgb(0, 0, 0)}, {{QRect(0, 0, 1, 1), 0, 10}}),
         PictureKind::Gif},
        {"bmp", test::bmpHeaderOnly({60000, 60000}), PictureKind::Bitmap},
        {"jpg", test::jpegAnnouncing({60000, 60000}), PictureKind::Jpeg},
    };
    for (const auto& c : cases) {
        try {
            catalogue::decodePicture(c.bytes, c.kind);
            ADD_FAILURE() << c.name << " decoded";
        } catch (const PictureError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("60000 x 60000")))
                << e.message().toStdString();
        }
    }
}

// A 6000 x 4000 photo needs 96,000,000 bytes decoded, and must still come back at full size under
// the default limits.
TEST(PictureDecoder, LargeBoardPhotoStillShows) {
    test::app();
    const QByteArray jpeg = test::encode(test::solid({6000, 4000}, Qt::darkGreen), "jpg");
    const ui::Picture picture = catalogue::decodePicture(jpeg, PictureKind::Jpeg);
    EXPECT_EQ(picture.frames.front().size(), QSize(6000, 4000));
}

// Fifty one-pixel frames on a 100 x 100 canvas pass the default limits. A ten-frame cap refuses
// them, as does a budget of 800,000 bytes, which holds 20 canvases of 40,000 bytes each, fewer
// than 50.
TEST(PictureDecoder, AnimationsAreBoundedByFramesAndMemory) {
    test::app();
    const QRect dot(0, 0, 1, 1);
    const QByteArray many = test::makeGif({100, 100}, {qRgb(0, 0, 0), qRgb(255, 255, 255)},
                                          std::vector<test::GifFrame>(50, {dot, 1, 10}));
    EXPECT_EQ(catalogue::decodePicture(many, PictureKind::Gif).frames.size(), 50u);
    catalogue::DecodeLimits fewFrames;
    fewFrames.maxAnimationFrames = 10;
    EXPECT_THROW(catalogue::decodePicture(many, PictureKind::Gif, fewFrames), PictureError);
    catalogue::DecodeLimits littleMemory;
    littleMemory.animationBudgetBytes = 100 * 100 * 4 * 20; // room for 20 canvases
    EXPECT_THROW(catalogue::decodePicture(many, PictureKind::Gif, littleMemory), PictureError);
}

} // namespace
