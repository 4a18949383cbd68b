// A page put back where it stood after the catalogue was reopened on a new
// version: the brand and model where the version still has them, the ISP
// view where the brand offers it, otherwise as at start-up.

#include "PageFixture.h"
#include "catalogue/CatalogueWatch.h"
#include "db/dataset/TableSnapshot.h"
#include "pages/PagePlace.h"
#include "ui/LookupComboBox.h"
#include "ui/LookupListBox.h"
#include "ui/PictureViewer.h"
#include "ui/RadioButton.h"

#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace korvane;
using test::CatalogueSpec;
using test::ModelRow;

namespace {

// New P9 colours, distinct from the demo's, so the shown picture proves it was read from the new
// version.
const QColor kNewTp{1, 200, 3};
const QColor kNewIsp{3, 200, 1};

// Drops every row with that model name and returns the same vector.
std::vector<ModelRow>& without(std::vector<ModelRow>& rows, const QString& model) {
    std::erase_if(rows, [&](const ModelRow& m) { return m.model == model; });
    return rows;
}

// One scenario: the starting choice, the catalogue change, and the brand, model, mode and picture
// expected after reopening.
struct Case {
    const char* name;
    bool chooseHuaweiP9;
    bool isp;
    std::function<void(CatalogueSpec&)> change;
    QString brand; // expected afterwards
    QString model;
    bool ispAfter;
    QColor shown;
};

TEST(PagePlace, APageIsPutBackWhereTheNewVersionAllowsAndElseAsAtStart) {
    // Recolours every Mediatek "P9" row, keeping the model in place.
    const auto recolourP9 = [](CatalogueSpec& s) {
        for (ModelRow& m : s.mediatekModels)
            if (m.model == "P9")
                m.tp = kNewTp, m.isp = kNewIsp;
    };
    // The demo's TP colour for a Mediatek model, or an invalid colour when none is found.
    const auto firstOf = [](const char* model) {
        for (const ModelRow& m : test::demoCatalogue().mediatekModels)
            if (m.model == model)
                return m.tp;
        return QColor();
    };
    const Case cases[] = {
        {"model kept, ISP view", true, true, recolourP9, "HUAWEI", "P9", true, kNewIsp},
        {"model kept, TP view", true, false, recolourP9, "HUAWEI", "P9", false, kNewTp},
        {"model gone", true, false, [](CatalogueSpec& s) { without(s.mediatekModels, "P9"); },
         "HUAWEI", "ASCEND Y560", false, firstOf("ASCEND Y560")},
        {"brand gone", true, false,
         [](CatalogueSpec& s) {
             // The brand and all of its models go, so the brand box is expected to end on CONDOR
             // with C8.
             s.mediatekBrands.removeAll("HUAWEI");
             for (const char* m : {"ASCEND Y560", "P9", "Y6", "NOVA X", "BARE", "MATE 99"})
                 without(s.mediatekModels, m);
         },
         "CONDOR", "C8", false, firstOf("C8")},
        {"no brand chosen yet", false, false, recolourP9, "", "", false, QColor()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::PageFixture f;
        if (c.chooseHuaweiP9) {
            f.chooseMediatekBrand("HUAWEI");
            f.clickModel(f.mediatek.modelList, "P9");
            if (c.isp) {
                f.mediatek.ispRadio->click();
                f.settle();
                ASSERT_TRUE(f.mediatek.ispRadio->isChecked());
            }
        }
        CatalogueSpec next = test::demoCatalogue();
        c.change(next);

        // notePlace runs on aboutToReopen, before the swap; restorePlace runs on reopened, after
        // it.
        catalogue::CatalogueWatch watch(*f.datasets, std::make_shared<db::TableSnapshot>(),
                                        QStringLiteral("ZQR"));
        pages::PagePlace place;
        int startPictures = 0;
        QObject::connect(&watch, &catalogue::CatalogueWatch::aboutToReopen,
                         [&] { place = pages::notePlace(f.mediatek); });
        QObject::connect(&watch, &catalogue::CatalogueWatch::reopened, [&] {
            // Counts how often the page falls back to its start-up picture.
            pages::restorePlace(*f.mediatekPage, f.mediatek, place, [&] { ++startPictures; });
        });
        // The catalogue is replaced inside reopen, between the two signals.
        watch.reopen([&] { f.replaceCatalogue(next); });
        f.settle();

        EXPECT_EQ(f.mediatek.brandBox->text(), c.brand);
        const qint64 row = f.mediatek.modelList->currentRow();
        EXPECT_EQ(row >= 0 ? f.mediatek.modelList->itemText(row) : QString(), c.model);
        EXPECT_EQ(f.mediatek.ispRadio->isChecked(), c.ispAfter);
        EXPECT_EQ(startPictures, c.chooseHuaweiP9 ? 0 : 1);
        if (c.shown.isValid()) {
            // Colours are compared by name, as #rrggbb, which leaves alpha out of the comparison.
            EXPECT_EQ(test::shownColour(*f.mediatek.viewer).name(), c.shown.name());
        }
        EXPECT_TRUE(f.errors.isEmpty()) << f.errors.join(" | ").toStdString();
    }
}

} // namespace
