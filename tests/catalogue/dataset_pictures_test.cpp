// Loaders and ISP timers over real datasets: after-scroll handlers, BLOB
// streams and the data layer's errors.

#include "PictureFixtures.h"
#include "catalogue/PictureCache.h"
#include "catalogue/PictureDecoder.h"
#include "catalogue/PictureLoaders.h"
#include "db/dataset/TableSource.h"
#include "ui/RadioButton.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace korvane;
using db::BlobRef;
using db::FieldDef;
using db::FieldType;
using db::Value;

namespace {

Value blob(quint32 key) {
    BlobRef ref;
    ref.offset = key;
    ref.length = 1;
    ref.type = FieldType::Graphic;
    return ref;
}

Value text(const char* s) {
    return QString::fromLatin1(s);
}

// Record n: Pic a BMP n+1 wide (code "B"), ISP a PNG 101+n wide ("PNG");
// record 3's ISP and the Pic of records 5 and 6 have BLOB references that lead
// nowhere; record 6's code matches no decoder.
std::shared_ptr<db::MemoryTable> pinTable() {
    const std::vector<FieldDef> fields = {{QStringLiteral("Num_D"), FieldType::Long, 4},
                                          {QStringLiteral("Pic"), FieldType::Graphic, 10},
                                          {QStringLiteral("Type"), FieldType::Alpha, 1},
                                          {QStringLiteral("ISP"), FieldType::Graphic, 10},
                                          {QStringLiteral("Format"), FieldType::Alpha, 4}};
    std::vector<db::Record> rows;
    QHash<quint32, QByteArray> blobs;
    for (int n = 0; n < 8; ++n) {
        const quint32 pic = quint32(2 * n + 1), isp = quint32(2 * n + 2);
        if (n != 5 && n != 6)
            blobs.insert(pic, test::sample("bmp", {n + 1, 2}));
        if (n != 3)
            blobs.insert(isp, test::sample("png", {101 + n, 2}));
        rows.push_back({qint64(n), blob(pic), text(n == 6 ? "Q" : "B"), blob(isp), text("PNG")});
    }
    return std::make_shared<db::MemoryTable>(QStringLiteral("mem/dev_pin.db"), fields,
                                             std::move(rows), std::move(blobs));
}

int shownWidth(const ui::PictureViewer& v) {
    return v.hasWallpaper() ? v.wallpaper().frames.front().width() : 0;
}

struct Catalogue {
    Catalogue() {
        provider.add(QStringLiteral("dev_pin"), table);
        mediatekIspRadio.setAutoExclusive(false);
        mediatekModels.setTableProvider(&provider);
        mediatekModels.setTableName(QStringLiteral("dev_pin"));
        catalogue::PictureLoaders::Components c;
        c.mediatekModels = &mediatekModels;
        c.mediatek.viewer = &mediatekViewer;
        c.mediatek.ispRadio = &mediatekIspRadio;
        c.mediatekModelsIspTimer = &mediatekModelsIspTimer;
        loaders = std::make_unique<catalogue::PictureLoaders>(c, catalogue::SyncBlink());
        loaders->wire([this](const std::function<void()>& body) {
            try {
                body();
            } catch (const std::exception& e) {
                errors.push_back(e.what());
            }
        });
    }

    QApplication& application = test::app();
    std::shared_ptr<db::MemoryTable> table = pinTable();
    db::MemoryTableProvider provider;
    db::Table mediatekModels;
    ui::PictureViewer mediatekViewer;
    ui::RadioButton mediatekIspRadio;
    QTimer mediatekModelsIspTimer;
    std::unique_ptr<catalogue::PictureLoaders> loaders;
    std::vector<std::string> errors;
};

TEST(DatasetPictures, OpeningAndMovingShowTheTestPointPicture) {
    Catalogue cat;
    cat.mediatekModels.open();
    EXPECT_EQ(shownWidth(cat.mediatekViewer), 1);
    cat.mediatekModels.next();
    EXPECT_EQ(shownWidth(cat.mediatekViewer), 2);
}

TEST(DatasetPictures, TenMovesWithTheSwitchOnDecodeOnce) {
    Catalogue cat;
    cat.mediatekModels.open();
    cat.mediatekIspRadio.setChecked(true);
    const int readsBefore = cat.table->blobReads();
    catalogue::PictureCache& cache = catalogue::PictureCache::instance();
    cache.resetCounts();
    for (int i = 0; i < 10; ++i)
        cat.mediatekModels.next();                  // the last ones stay on the last record
    EXPECT_EQ(cat.table->blobReads(), readsBefore); // nothing read before the tick
    EXPECT_EQ(shownWidth(cat.mediatekViewer), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !cat.mediatekModelsIspTimer.isActive(); }, 2000));
    // One ISP picture shown; the neighbours' pictures are read afterwards, to
    // be decoded ahead.
    EXPECT_EQ(cache.counts().decodesHere + cache.counts().hits, 1);
    EXPECT_GE(cat.table->blobReads(), readsBefore + 1);
    EXPECT_EQ(shownWidth(cat.mediatekViewer), 108);
}

TEST(DatasetPictures, AStorageFailureIsTheDataLayersErrorAndChangesNothing) {
    Catalogue cat;
    cat.mediatekModels.open();
    cat.mediatekIspRadio.setChecked(true);
    cat.mediatekModels.moveTo(3);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !cat.mediatekModelsIspTimer.isActive(); }, 2000));
    QTest::qWait(30);
    ASSERT_EQ(cat.errors.size(), 1u);
    EXPECT_EQ(cat.errors.front(), "mem/dev_pin.db: BLOB 8 not found");
    EXPECT_EQ(shownWidth(cat.mediatekViewer), 1);
    // With the switch off the error is shown at the move, and the move stands.
    cat.mediatekIspRadio.setChecked(false);
    EXPECT_NO_THROW(cat.mediatekModels.moveTo(5));
    ASSERT_EQ(cat.errors.size(), 2u);
    EXPECT_EQ(cat.errors.back(), "mem/dev_pin.db: BLOB 11 not found");
    EXPECT_EQ(cat.mediatekModels.recNo(), 5);
    EXPECT_EQ(shownWidth(cat.mediatekViewer), 1);
    cat.mediatekModels.moveTo(2);
    EXPECT_EQ(shownWidth(cat.mediatekViewer), 3);
}

TEST(DatasetPictures, AnUnreadablePictureIsAnErrorWhateverItsCode) {
    Catalogue cat;
    cat.mediatekModels.open();
    cat.mediatekModels.moveTo(1);
    cat.mediatekModels.moveTo(6);
    ASSERT_EQ(cat.errors.size(), 1u);
    EXPECT_EQ(cat.errors.front(), "mem/dev_pin.db: BLOB 13 not found");
    EXPECT_EQ(cat.mediatekModels.recNo(), 6);
    EXPECT_EQ(shownWidth(cat.mediatekViewer), 2);
}

TEST(DatasetPictures, LoadersLeaveNoHandlerBehind) {
    Catalogue cat;
    cat.mediatekModels.open();
    cat.loaders.reset();
    cat.mediatekViewer.setWallpaper({});
    cat.mediatekModels.next();
    EXPECT_FALSE(cat.mediatekViewer.hasWallpaper());
}

} // namespace
