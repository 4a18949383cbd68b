// Browsing the model lists with pictures decoded ahead: the next model comes
// from the cache, a damaged picture's error appears when its model is chosen
// and not before, and no picture of another record, brand or catalogue is
// ever shown while work for the old one is still under way.
#include "PageFixture.h"
#include "app/StagedOpening.h"
#include "catalogue/OpeningAhead.h"
#include "catalogue/PictureCache.h"
#include "catalogue/PictureDecoder.h"
#include "db/dataset/TableSource.h"
#include "ui/LookupComboBox.h"
#include "ui/LookupListBox.h"
#include "ui/PictureViewer.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace korvane;
using catalogue::PictureCache;
using korvane::test::PageFixture;

namespace {

QColor bulkColour(int i) {
    return QColor::fromRgb(i % 256, 100, 50);
}

// Two Mediatek brands of `models` noisy pictures each; AAA's model n has the
// colour (n, 100, 50), BBB's (n, 200, 150). Listed models come in name order.
test::CatalogueSpec twoBrands(int models, QSize size) {
    test::CatalogueSpec s = test::bulkCatalogue(0, size);
    s.mediatekBrands = {"AAA", "BBB"};
    for (int i = 0; i < models; ++i) {
        const QString name = QStringLiteral("M%1").arg(i, 3, 10, QLatin1Char('0'));
        s.mediatekModels.push_back({"AAA", name, bulkColour(i), {}, "MT6765", "AAA " + name});
        s.mediatekModels.push_back(
            {"BBB", name, QColor::fromRgb(i, 200, 150), {}, "MT6765", "BBB " + name});
    }
    return s;
}

struct Browsing {
    explicit Browsing(const test::CatalogueSpec& contents) : f(contents) {
        f.activate();
        PictureCache::instance().clear();
        PictureCache::instance().resetCounts();
    }
    ~Browsing() { PictureCache::instance().setBudget(PictureCache::kDefaultBudgetBytes); }

    void key(Qt::Key k) { QTest::keyClick(f.mediatek.modelList, k); }
    // The event loop is free for a moment, as between two key presses.
    void idle() {
        QCoreApplication::processEvents();
        PictureCache::instance().waitForWorker();
    }
    QColor shown() const { return test::shownColour(*f.mediatek.viewer); }

    PageFixture f;
};

TEST(PictureCachePages, TheNextModelComesFromTheCacheEitherWay) {
    Browsing b(test::bulkCatalogue(8, {200, 150}));
    b.f.chooseMediatekBrand("BULK");
    b.f.clickModelRow(b.f.mediatek.modelList, 2);
    ASSERT_EQ(b.shown(), bulkColour(2));
    PictureCache& cache = PictureCache::instance();
    for (auto [k, row] : {std::pair{Qt::Key_Down, 3},
                          {Qt::Key_Down, 4},
                          {Qt::Key_Up, 3},
                          {Qt::Key_Up, 2},
                          {Qt::Key_Up, 1}}) {
        b.idle();
        cache.resetCounts();
        b.key(k);
        EXPECT_EQ(b.shown(), bulkColour(row));
        EXPECT_EQ(cache.counts().hits, 1) << "row " << row;
        EXPECT_EQ(cache.counts().decodesHere, 0) << "row " << row;
    }
    // A click on the next row is served alike.
    b.idle();
    cache.resetCounts();
    b.f.clickModelRow(b.f.mediatek.modelList, 2);
    EXPECT_EQ(b.shown(), bulkColour(2));
    EXPECT_EQ(cache.counts().decodesHere, 0);
    EXPECT_TRUE(b.f.errors.isEmpty()) << b.f.errors.join('\n').toStdString();
}

TEST(PictureCachePages, ADamagedPicturesErrorIsShownOnceWhenItsModelIsChosen) {
    test::CatalogueSpec contents = test::bulkCatalogue(5, {64, 48});
    contents.mediatekModels[2].tp = test::kDamaged;
    Browsing b(contents);
    b.f.chooseMediatekBrand("BULK");
    b.f.clickModelRow(b.f.mediatek.modelList, 1);
    b.idle(); // row 2 has been decoded ahead, and failed
    EXPECT_TRUE(b.f.errors.isEmpty()) << "nothing is reported before the model is chosen";

    b.key(Qt::Key_Down);
    ASSERT_EQ(b.f.errors.size(), 1);
    EXPECT_TRUE(b.f.errors.front().startsWith("Cannot read the PNG picture"))
        << b.f.errors.front().toStdString();
    EXPECT_EQ(b.shown(), bulkColour(1)) << "the viewer keeps what it showed";
    b.idle();
    b.key(Qt::Key_Down);
    EXPECT_EQ(b.shown(), bulkColour(3));
    EXPECT_EQ(b.f.errors.size(), 1);
    // Chosen again, it is reported again, as when it was decoded anew.
    b.key(Qt::Key_Up);
    EXPECT_EQ(b.f.errors.size(), 2);
    EXPECT_EQ(b.f.errors[1], b.f.errors[0]);
}

TEST(PictureCachePages, MovesWhileTheWorkerDecodesShowTheCurrentModel) {
    Browsing b(test::bulkCatalogue(12, {900, 700}));
    b.f.chooseMediatekBrand("BULK");
    b.f.clickModelRow(b.f.mediatek.modelList, 0);
    // As with a key held down: each press comes as soon as the last is handled.
    for (int row = 1; row < 9; ++row) {
        QCoreApplication::processEvents(); // lets the decode ahead start
        b.key(Qt::Key_Down);
        ASSERT_EQ(b.shown(), bulkColour(row));
    }
    b.idle();
    EXPECT_EQ(b.shown(), bulkColour(8));
    EXPECT_EQ(b.f.datasets->mediatekModels->recNo(), 8) << "the list did not fall behind";
    EXPECT_TRUE(b.f.errors.isEmpty());
}

TEST(PictureCachePages, ABrandOrPageChosenWhileDecodingAheadShowsOnlyItsOwnPictures) {
    Browsing b(twoBrands(6, {600, 450}));
    b.f.chooseMediatekBrand("AAA");
    b.f.clickModelRow(b.f.mediatek.modelList, 2);
    QCoreApplication::processEvents(); // AAA's neighbours under way
    b.f.chooseMediatekBrand("BBB");
    EXPECT_EQ(b.shown(), QColor::fromRgb(0, 200, 150));
    for (int row = 1; row < 4; ++row) {
        QCoreApplication::processEvents();
        b.key(Qt::Key_Down);
        EXPECT_EQ(b.shown(), QColor::fromRgb(row, 200, 150));
    }
    // The other page's choice while this one decodes ahead.
    QCoreApplication::processEvents();
    b.f.chooseQualcommBrand("ASUS");
    EXPECT_EQ(test::shownColour(*b.f.qualcomm.viewer), QColor(Qt::red));
    b.idle();
    b.key(Qt::Key_Down);
    EXPECT_EQ(b.shown(), QColor::fromRgb(4, 200, 150));
    EXPECT_TRUE(b.f.errors.isEmpty());
}

TEST(PictureCachePages, AnotherCatalogueWithTheSameReferencesShowsItsOwnPictures) {
    test::CatalogueSpec first = test::bulkCatalogue(4, {64, 48});
    {
        Browsing b(first);
        b.f.chooseMediatekBrand("BULK");
        b.idle();
    }
    // Same records and BLOB references, other pictures.
    test::CatalogueSpec second = first;
    for (auto& m : second.mediatekModels)
        m.tp = QColor::fromRgb(255 - m.tp.red(), m.tp.green(), m.tp.blue());
    PageFixture f(second);
    f.chooseMediatekBrand("BULK");
    EXPECT_EQ(test::shownColour(*f.mediatek.viewer), second.mediatekModels[0].tp);
    QTest::keyClick(f.mediatek.modelList, Qt::Key_Down);
    EXPECT_EQ(test::shownColour(*f.mediatek.viewer), second.mediatekModels[1].tp);
}

TEST(PictureCachePages, BrowsingStaysWithinTheBudget) {
    Browsing b(test::bulkCatalogue(12, {400, 300}));
    PictureCache& cache = PictureCache::instance();
    const qint64 picture = 400 * 300 * 4;
    cache.setBudget(picture * 3);
    b.f.chooseMediatekBrand("BULK");
    for (int row = 1; row < 12; ++row) {
        b.idle();
        EXPECT_LE(cache.bytesHeld(), cache.budget());
        b.key(Qt::Key_Down);
        EXPECT_EQ(b.shown(), bulkColour(row));
        EXPECT_LE(cache.bytesHeld(), cache.budget());
    }
    EXPECT_GE(cache.entryCount(), 1);
}

} // namespace

namespace {

// The staged opening with its first pictures handed to the worker beforehand:
// the same pictures end up shown, none is decoded a second time, and a damaged
// first picture still shows its own message once, and the opening goes on.
TEST(PictureCachePages, TheOpeningShowsWhatWasDecodedAheadAndStillMeetsADamagedPicture) {
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "good");
        test::CatalogueSpec contents = test::bulkCatalogue(3, {64, 48});
        if (damaged)
            contents.mediatekModels[0].tp = test::kDamaged;
        PageFixture f(contents);
        f.activate();
        for (db::Dataset* ds : f.datasets->all())
            ds->close();
        db::setDefaultTableProvider(&f.tables);
        PictureCache& cache = PictureCache::instance();
        cache.clear();
        cache.resetCounts();
        f.errors.clear();
        {
            catalogue::OpeningAhead ahead;
            cache.waitForWorker();
            app::StagedOpening(*f.datasets,
                               {{}, [] {}, [] {}, [&f](const QString& m) { f.errors << m; }})
                .run();
        }
        db::setDefaultTableProvider(nullptr);
        EXPECT_EQ(cache.counts().decodesHere, 0) << "every first picture came from the worker";
        EXPECT_TRUE(f.datasets->qualcommBrands->isActive()) << "the opening ran to its end";
        if (damaged) {
            ASSERT_EQ(f.errors.size(), 1) << f.errors.join(" | ").toStdString();
            EXPECT_TRUE(f.errors[0].startsWith("Cannot read the PNG picture"))
                << f.errors[0].toStdString();
        } else {
            EXPECT_EQ(f.errors, QStringList());
            EXPECT_EQ(test::shownColour(*f.mediatek.viewer), bulkColour(0))
                << "Table2's first record";
        }
    }
}

} // namespace
