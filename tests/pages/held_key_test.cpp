// A key held down in a model list over pictures that are slow to decode: the
// list follows every key at once and the GUI thread never decodes nor waits
// for a picture; the viewer shows the current model's picture or the last
// one that was ready; once the key is released the window ends as the same
// number of single presses leaves it, and of the damaged pictures only the
// one where the list rests reports its error, once.
#include "PageFixture.h"
#include "catalogue/PictureCache.h"
#include "catalogue/PictureDecoder.h"
#include "forms/MainWindow.h"
#include "ui/BrowsingPace.h"
#include "ui/DbText.h"
#include "ui/LookupListBox.h"
#include "ui/PictureViewer.h"
#include "ui/RadioButton.h"

#include <QEventLoop>
#include <QLabel>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace korvane;
using catalogue::LoaderId;
using catalogue::PictureCache;
using korvane::test::PageFixture;

namespace {

// Slower than the keys come, so that the workers fall behind.
constexpr int kDecodeMs = 150;
constexpr int kKeyGapMs = 35;

std::atomic<int> guiThreadDecodes{0};

// The real decode after a wait, noting decodes on the GUI thread.
ui::Picture slowDecode(QIODevice& stream, ui::PictureKind kind) {
    if (QThread::currentThread() == QCoreApplication::instance()->thread())
        ++guiThreadDecodes;
    std::this_thread::sleep_for(std::chrono::milliseconds(kDecodeMs));
    return catalogue::decodePicture(stream, kind);
}

QColor tpColour(int i) {
    return QColor::fromRgb(i % 256, 100, 50);
}
QColor ispColour(int i) {
    return QColor::fromRgb(50, i % 256, 100);
}

// `models` models of "REALME" (it offers ISP pictures), listed in this order.
test::CatalogueSpec realme(int models, const std::vector<int>& damaged, bool ispDamaged) {
    test::CatalogueSpec s = test::bulkCatalogue(models, {32, 24});
    s.mediatekBrands = {"REALME"};
    for (auto& m : s.mediatekModels) {
        m.brand = "REALME";
        m.fullName = "REALME " + m.model;
    }
    for (const int row : damaged)
        (ispDamaged ? s.mediatekModels[size_t(row)].isp : s.mediatekModels[size_t(row)].tp) =
            test::kDamaged;
    return s;
}

// What the user sees of the Mediatek page once everything has settled.
struct EndState {
    QColor shown;
    bool visible = false;
    qint64 row = -1;
    QString caption, brand, fullName, chipset, title, mode;
    bool tp = false, isp = false, switchEnabled = false;
    std::vector<bool> ispTimersActive;
    QString takenAlong; // whose picture Copy Picture and Save Picture As take, if any
    bool operator==(const EndState&) const = default;
};

std::ostream& operator<<(std::ostream& os, const EndState& s) {
    return os << "shown " << s.shown.name().toStdString() << (s.visible ? "" : " (hidden)")
              << ", row " << s.row << ", caption '" << s.caption.toStdString() << "', "
              << (s.isp ? "ISP" : "TP") << ", takes along '" << s.takenAlong.toStdString() << "'";
}

EndState endState(PageFixture& f) {
    const ui::ChipsetPageWidgets& w = f.mediatek;
    EndState s{test::shownColour(*w.viewer),
               w.viewer->isVisible(),
               w.modelList->currentRow(),
               w.modelText->text(),
               w.brandText->text(),
               w.fullNameText->text(),
               w.chipsetText->text(),
               w.titleName->text(),
               w.titleMode->text(),
               w.tpRadio->isChecked(),
               w.ispRadio->isChecked(),
               w.modeSwitch->isEnabled(),
               {},
               {}};
    if (const auto& stored = w.viewer->storedPicture())
        s.takenAlong =
            stored->model + (stored->isp ? QStringLiteral(" ISP") : QStringLiteral(" TP"));
    for (const LoaderId id :
         {LoaderId::MediatekPictureTable, LoaderId::MediatekModels, LoaderId::CondorModels,
          LoaderId::OppoModels, LoaderId::MediatekHuaweiModels})
        s.ispTimersActive.push_back(f.form->ispTimer(id) && f.form->ispTimer(id)->isActive());
    return s;
}

struct Case {
    const char* name;
    bool isp;
    std::vector<int> damaged;
    int keys;
    int expectedHeldErrors; // boxes once the held key is released
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class HeldKey : public ::testing::TestWithParam<Case> {
protected:
    void TearDown() override {
        PictureCache& cache = PictureCache::instance();
        cache.setDecoder({});
        cache.clear();
    }

    // The brand chosen, the first model clicked, the mode set, and the
    // pictures decoded ahead of the first key in place.
    static void start(PageFixture& f, bool isp) {
        f.activate();
        PictureCache::instance().clear();
        f.chooseMediatekBrand("REALME");
        f.clickModelRow(f.mediatek.modelList, 0);
        if (isp)
            QTest::mouseClick(f.mediatek.ispRadio, Qt::LeftButton);
        settle(f);
        f.errors.clear();
    }

    static void settle(PageFixture& f) {
        f.settle();
        PictureCache::instance().waitForWorker();
        QCoreApplication::processEvents();
        // Past the moment an error of the model the list rests on is shown.
        QTest::qWait(ui::kHeldKeyGapMs + 30);
        QCoreApplication::processEvents();
    }
};

TEST_P(HeldKey, FollowsEveryKeyAndEndsAsSinglePressesDo) {
    const Case& c = GetParam();
    const auto colour = c.isp ? ispColour : tpColour;

    // The same number of single presses, each seen through to its end.
    EndState single;
    int singleErrors = 0;
    {
        PageFixture f(realme(20, c.damaged, c.isp));
        start(f, c.isp);
        for (int i = 0; i < c.keys; ++i) {
            QTest::keyClick(f.mediatek.modelList, Qt::Key_Down);
            settle(f);
        }
        single = endState(f);
        singleErrors = int(f.errors.size());
    }
    EXPECT_EQ(single.row, c.keys);
    EXPECT_EQ(singleErrors, int(c.damaged.size()));

    PageFixture f(realme(20, c.damaged, c.isp));
    start(f, c.isp);
    PictureCache& cache = PictureCache::instance();
    cache.setDecoder(slowDecode);
    PictureCache::instance().waitForWorker();
    guiThreadDecodes = 0;
    cache.resetCounts();

    // The keys come from the event loop, kKeyGapMs apart, as a held key's do.
    QEventLoop loop;
    QTimer keys;
    keys.setInterval(kKeyGapMs);
    int pressed = 0, behind = 0;
    QObject::connect(&keys, &QTimer::timeout, [&] {
        QTest::keyClick(f.mediatek.modelList, Qt::Key_Down);
        ++pressed;
        EXPECT_EQ(f.mediatek.modelList->currentRow(), pressed) << "the list follows at once";
        EXPECT_EQ(f.mediatek.modelText->text(),
                  QStringLiteral(" M%1").arg(pressed, 3, 10, QChar('0')));
        // The current model's picture or one that was ready before it.
        const QColor shown = test::shownColour(*f.mediatek.viewer);
        bool earlier = false;
        for (int row = 0; row <= pressed; ++row)
            earlier = earlier || shown == colour(row);
        EXPECT_TRUE(earlier) << "key " << pressed << ": " << shown.name().toStdString();
        behind += shown != colour(pressed);
        if (pressed == c.keys) {
            keys.stop();
            loop.quit();
        }
    });
    keys.start();
    loop.exec();
    EXPECT_GT(behind, 0) << "the decodes fell behind the keys, as they should here";
    EXPECT_EQ(guiThreadDecodes.load(), 0) << "the GUI thread never decodes while the key is held";
    EXPECT_EQ(cache.counts().waits, 0) << "nor waits for a worker";
    EXPECT_EQ(cache.counts().decodesHere, 0);
    EXPECT_TRUE(f.errors.isEmpty())
        << "no error while the key is held: " << f.errors.join(" | ").toStdString();

    // Released: the resting model's picture comes, and its error if damaged.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.loaders->awaiting(f.mediatek.viewer); }, 10000));
    settle(f);
    EXPECT_EQ(endState(f), single);
    EXPECT_EQ(int(f.errors.size()), c.expectedHeldErrors) << f.errors.join(" | ").toStdString();
    for (const QString& e : f.errors)
        EXPECT_TRUE(e.startsWith("Cannot read the PNG picture")) << e.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Pictures, HeldKey,
                         ::testing::Values(Case{"testPoint", false, {}, 12, 0},
                                           Case{"isp", true, {}, 10, 0},
                                           // Passed over: no box; resting on one: its box once, and
                                           // the picture of the model before it.
                                           Case{"damagedPassedOver", false, {3, 7, 10}, 12, 0},
                                           Case{"damagedWhereItRests", false, {4, 11, 12}, 12, 1},
                                           Case{"ispDamagedWhereItRests", true, {2, 10}, 10, 1}),
                         [](const ::testing::TestParamInfo<Case>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
