// A damaged picture on the record a handler lands on is that record's error:
// shown once, and the brand choice, switch or model click goes on to its end,
// so every other model of the brand stays within reach.
#include "PageFixture.h"
#include "ui/DbText.h"
#include "ui/LookupListBox.h"
#include "ui/PictureViewer.h"
#include "ui/RadioButton.h"

#include <QApplication>
#include <functional>
#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::PageFixture;

namespace {

QColor tp(int i) {
    return QColor::fromRgb(10 * i, 255 - 10 * i, 100);
}

struct Case {
    const char* name;
    bool qualcomm;
    const char* damagedModel; // its test-point picture is damaged
    std::function<void(PageFixture&)> act;
    QStringList listed; // the list afterwards
    const char* sound;  // a model of the list with a sound picture
    int soundColour;    // tp(i) of that model
};

ui::LookupListBox* list(PageFixture& f, bool qualcomm) {
    return qualcomm ? f.qualcomm.modelList : f.mediatek.modelList;
}

} // namespace

TEST(DamagedRecord, EachHandlerShowsTheErrorOnceAndFinishes) {
    const std::vector<Case> cases = {
        {"Mediatek brand, first model damaged",
         false,
         "ASCEND Y560",
         [](PageFixture& f) { f.chooseMediatekBrand("HUAWEI"); },
         {"ASCEND Y560", "BARE", "MATE 99", "P9", "Y6"},
         "P9",
         5},
        {"Mediatek switch back to TP over a damaged first model",
         false,
         "ASCEND Y560",
         [](PageFixture& f) {
             f.chooseMediatekBrand("HUAWEI");
             f.clickModel(f.mediatek.modelList, "P9");
             f.mediatek.ispRadio->click();
             f.settle();
             f.errors.clear();
             f.mediatek.tpRadio->click();
         },
         {"ASCEND Y560", "BARE", "MATE 99", "P9", "Y6"},
         "Y6",
         6},
        {"Qualcomm brand, general route",
         true,
         "P9 LITE",
         [](PageFixture& f) { f.chooseQualcommBrand("HUAWEI"); },
         {"P9 LITE", "Y6 II", "Y7"},
         "Y7",
         5},
        {"Qualcomm brand, LG route",
         true,
         "G3",
         [](PageFixture& f) { f.chooseQualcommBrand("LG"); },
         {"G3", "K10"},
         "K10",
         7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::CatalogueSpec recipe = test::demoCatalogue();
        for (test::ModelRow& m : c.qualcomm ? recipe.qualcommModels : recipe.mediatekModels)
            if (m.model == QLatin1String(c.damagedModel))
                m.tp = test::kDamaged;
        PageFixture f(recipe);
        f.errors.clear();
        c.act(f);
        f.settle();
        EXPECT_EQ(f.errors.size(), 1) << f.errors.join('\n').toStdString();
        EXPECT_EQ(test::listedModels(list(f, c.qualcomm)), c.listed);
        EXPECT_TRUE(QApplication::overrideCursor() == nullptr);
        if (QByteArray(c.name).contains("switch")) {
            // The walk went on to the remembered model.
            EXPECT_EQ(f.mediatek.modelList->selectedItem(), "P9");
            EXPECT_EQ(f.mediatek.modelText->text(), " P9");
        }

        // Every other model is reachable; the damaged one says so once a click.
        f.errors.clear();
        f.clickModel(list(f, c.qualcomm), c.sound);
        EXPECT_TRUE(f.errors.isEmpty()) << f.errors.join('\n').toStdString();
        EXPECT_EQ(test::shownColour(c.qualcomm ? *f.qualcomm.viewer : *f.mediatek.viewer),
                  tp(c.soundColour));
        f.clickModel(list(f, c.qualcomm), c.damagedModel);
        EXPECT_EQ(f.errors.size(), 1) << f.errors.join('\n').toStdString();
        EXPECT_EQ(test::shownColour(c.qualcomm ? *f.qualcomm.viewer : *f.mediatek.viewer),
                  tp(c.soundColour));
    }
}
