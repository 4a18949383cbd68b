// The decoded-picture cache on its own: what it keeps within its budget, what
// it drops first, and that nothing decoded from other bytes is ever served.

#include "PictureFixtures.h"
#include "catalogue/PictureCache.h"
#include "catalogue/PictureDecoder.h"
#include "db/dataset/TableSource.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace korvane;
using catalogue::DecodeOutcome;
using catalogue::PictureCache;
using catalogue::PictureKey;
using catalogue::PictureSource;

namespace {

const QSize kSize(64, 32); // 8 KB decoded

std::shared_ptr<db::MemoryTable> emptyTable() {
    return std::make_shared<db::MemoryTable>(
        QStringLiteral("mem/dev_pin.db"), std::vector<db::FieldDef>{}, std::vector<db::Record>{});
}

struct Records {
    std::shared_ptr<db::MemoryTable> table = emptyTable();

    PictureSource source(int n, QByteArray bytes = {}) const {
        db::BlobRef ref;
        ref.offset = quint32(n);
        ref.length = 1;
        if (bytes.isEmpty())
            bytes = test::encode(test::solid(kSize, QColor(n, 0, 0)), "png");
        return {table, ref, ui::PictureKind::Png, bytes};
    }
    PictureKey key(int n) const { return source(n).key(); }
};

// Shows record n through the cache; the number of decodes made here.
int show(PictureCache& cache, const PictureSource& s, DecodeOutcome* out = nullptr) {
    int decodes = 0;
    DecodeOutcome o = cache.obtain(s, [&] {
        ++decodes;
        return catalogue::decodePicture(s.bytes, s.kind);
    });
    if (out)
        *out = std::move(o);
    return decodes;
}

qint64 costOf(const PictureSource& s) {
    return s.bytes.size() + qint64(kSize.width()) * kSize.height() * 4;
}

TEST(PictureCache, KeepsWhatIsNearestAndTheShownPictureWithinItsBudget) {
    test::app();
    Records r;
    const qint64 one = costOf(r.source(1));
    PictureCache cache(one * 3 + one / 2); // room for three
    cache.setNeighbourhood(&cache, {r.key(2), r.key(3), r.key(1)});
    for (int n : {1, 2, 3})
        EXPECT_EQ(show(cache, r.source(n)), 1);
    // Current 3; 2 and 4 are its neighbours; 1 is wanted by no viewer.
    cache.setNeighbourhood(&cache, {r.key(3), r.key(4), r.key(2)});
    EXPECT_FALSE(cache.holds(r.key(1))) << "what no viewer is near goes at once";
    EXPECT_EQ(show(cache, r.source(4)), 1);
    EXPECT_TRUE(cache.holds(r.key(2)) && cache.holds(r.key(3)) && cache.holds(r.key(4)));
    cache.setNeighbourhood(&cache, {r.key(4), r.key(5), r.key(3), r.key(2)});
    EXPECT_EQ(show(cache, r.source(5)), 1);
    EXPECT_FALSE(cache.holds(r.key(2))) << "over budget, the farthest goes";
    EXPECT_TRUE(cache.holds(r.key(3)));
    EXPECT_LE(cache.bytesHeld(), cache.budget());

    cache.setNeighbourhood(&cache, {r.key(5), r.key(6), r.key(4), r.key(7), r.key(3)});
    EXPECT_TRUE(cache.holds(r.key(5)) && cache.holds(r.key(4)) && cache.holds(r.key(3)));

    // A smaller budget drops from the far end; the picture shown last stays
    // even when it alone is over budget.
    cache.setBudget(one);
    EXPECT_TRUE(cache.holds(r.key(5)));
    EXPECT_EQ(cache.entryCount(), 1);
    cache.setBudget(one / 2);
    EXPECT_EQ(show(cache, r.source(5)), 0) << "kept while it is the one on show";

    // A second viewer keeps its own current picture.
    cache.setBudget(one * 2 + one / 2);
    cache.setNeighbourhood(&r, {r.key(9)});
    EXPECT_EQ(show(cache, r.source(9)), 1);
    EXPECT_EQ(show(cache, r.source(6)), 1);
    EXPECT_TRUE(cache.holds(r.key(9))) << "the other viewer's picture";
    EXPECT_TRUE(cache.holds(r.key(6)));
}

TEST(PictureCache, ServesOnlyWhatWasDecodedFromTheSameBytesOfTheSameTable) {
    test::app();
    PictureCache cache;
    Records a;
    EXPECT_EQ(show(cache, a.source(1)), 1);
    EXPECT_EQ(show(cache, a.source(1)), 0);
    // The same reference with other bytes (the file was replaced).
    const QByteArray other = test::encode(test::solid(kSize, Qt::blue), "png");
    DecodeOutcome out;
    EXPECT_EQ(show(cache, a.source(1, other), &out), 1);
    EXPECT_EQ(out.picture.frames.front().pixel(0, 0), QColor(Qt::blue).rgb());
    // Another table with the same references; the first one gone, so its
    // address may well be reused.
    a.table.reset();
    Records b;
    EXPECT_EQ(show(cache, b.source(1)), 1);
    // Another decoder kind for the same bytes is another picture.
    PictureSource gif = b.source(1);
    gif.kind = ui::PictureKind::Gif;
    EXPECT_EQ(show(cache, gif, &out), 1);
    EXPECT_TRUE(out.failed);
}

TEST(PictureCache, KeepsADecodingErrorAndGivesItBackWithTheSameMessage) {
    test::app();
    PictureCache cache;
    Records r;
    const PictureSource damaged = r.source(1, QByteArray("\x89PNG\r\n\x1a\n broken"));
    QString direct;
    try {
        catalogue::decodePicture(damaged.bytes, damaged.kind);
    } catch (const catalogue::PictureError& e) {
        direct = e.message();
    }
    ASSERT_FALSE(direct.isEmpty());
    // Decoded ahead by the worker: nothing is reported then.
    cache.prefetch(damaged);
    cache.waitForWorker();
    EXPECT_TRUE(cache.holds(damaged.key()));
    for (int i = 0; i < 2; ++i) {
        DecodeOutcome out;
        EXPECT_EQ(show(cache, damaged, &out), 0);
        EXPECT_TRUE(out.failed);
        EXPECT_EQ(out.error, direct);
    }
}

TEST(PictureCache, AShowTakesOverWorkTheWorkerHasNotStarted) {
    test::app();
    PictureCache cache;
    Records r;
    // A slow picture first keeps the worker busy; the second waits in its queue.
    QImage big(2000, 2000, QImage::Format_RGB32);
    for (int y = 0; y < big.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(big.scanLine(y));
        for (int x = 0; x < big.width(); ++x)
            line[x] = qRgb((x * 7 + y * 13) & 0xFF, (x * y) & 0xFF, (x ^ (y * 5)) & 0xFF);
    }
    const PictureSource slow = r.source(1, test::encode(big, "png"));
    cache.setNeighbourhood(&cache, {r.key(1), r.key(2)});
    cache.prefetch(slow);
    cache.prefetch(r.source(2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return cache.decoding(slow.key()); }, 5000));
    EXPECT_EQ(show(cache, r.source(2)), 1) << "decoded here rather than after the other";
    EXPECT_EQ(show(cache, slow), 0) << "the one under way is waited for, never decoded twice";
    cache.waitForWorker();
    EXPECT_EQ(cache.counts().decodesHere, 1);
    EXPECT_TRUE(cache.holds(r.key(1)) && cache.holds(r.key(2)));
}

} // namespace
