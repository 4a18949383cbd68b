// The TP/ISP switch finds the remembered model again with one move instead of
// a walk over every record before it; the user must not see a difference.
#include "PageFixture.h"
#include "forms/MainWindow.h"
#include "ui/DbText.h"
#include "ui/LookupListBox.h"
#include "ui/PictureViewer.h"
#include "ui/RadioButton.h"

#include <QApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::PageFixture;

namespace {

// What the user sees of the Mediatek page, and the timer that is armed.
struct EndState {
    QString filter;
    QStringList list;
    qint64 current = -1;
    qint64 topRow = -1;
    QColor listColour;
    QColor picture;
    QString caption, label6, label15;
    int label6Left = 0, label15Left = 0;
    bool aliasShown = false, ispTimerActive = false, tpChecked = false, ispChecked = false;
    QStringList errors;

    // Defaulted member-wise comparison: the two runs count as equal only if every field matches,
    // including the collected error texts and whether the ISP timer is still armed.
    bool operator==(const EndState&) const = default;
};

// Samples the page after the script has settled. Every list row's text is read through itemText,
// so the whole list order takes part in the comparison, not just the current row.
EndState endState(PageFixture& f) {
    EndState s;
    s.filter = f.datasets->mediatekModels->filter();
    for (qint64 r = 0; r < f.mediatek.modelList->count(); ++r)
        s.list << f.mediatek.modelList->itemText(r);
    s.current = f.mediatek.modelList->currentRow();
    s.topRow = f.mediatek.modelList->topRow();
    s.listColour = f.mediatek.modelList->textColor();
    s.picture = test::shownColour(*f.mediatek.viewer);
    s.caption = f.mediatek.modelText->text();
    s.label6 = f.mediatek.titleName->text();
    s.label15 = f.mediatek.titleMode->text();
    s.label6Left = f.mediatek.titleName->x();
    s.label15Left = f.mediatek.titleMode->x();
    // isHidden reports only an explicit hide on the panel itself, so the value does not depend on
    // whether the window is on screen.
    s.aliasShown = !f.mediatek.aliasPanel->isHidden();
    s.ispTimerActive = f.form->mediatekModelsIspTimer->isActive();
    s.tpChecked = f.mediatek.tpRadio->isChecked();
    s.ispChecked = f.mediatek.ispRadio->isChecked();
    s.errors = f.errors;
    return s;
}

// GoogleTest uses this overload in failure messages; it prints only a subset of the fields, with
// the ISP timer shown as tm2.
void PrintTo(const EndState& s, std::ostream* os) {
    *os << "current " << s.current << " top " << s.topRow << " picture "
        << s.picture.name().toStdString() << " caption '" << s.caption.toStdString() << "' filter "
        << s.filter.toStdString() << " tm2 " << s.ispTimerActive << " errors "
        << s.errors.join('|').toStdString();
}

// Sixty models. Models 0, 7, …, 56 (nine of them) lose their ISP picture, and models 3, 14, 25,
// 36, 47, 58 (six of them) lose their TP picture. The TP and ISP lists therefore hold different
// rows.
test::CatalogueSpec catalogueWithGaps() {
    test::CatalogueSpec recipe = test::bulkCatalogue(60, {16, 12});
    recipe.noisyPictures = false;
    // Some models lack one kind of picture, so the lists differ by mode.
    for (int i = 0; i < 60; i += 7)
        recipe.mediatekModels[std::size_t(i)].isp = QColor();
    for (int i = 3; i < 60; i += 11)
        recipe.mediatekModels[std::size_t(i)].tp = QColor();
    return recipe;
}

// Runs one user script on both kinds of re-selection and compares.
void expectSameEndStates(const test::CatalogueSpec& recipe,
                         const std::function<void(PageFixture&)>& script) {
    // Both fixtures are built from the same recipe and differ only in how the page finds the
    // remembered model again.
    PageFixture target(recipe, pages::Reselect::TargetOnly);
    PageFixture walk(recipe, pages::Reselect::EveryRecord);
    // Ticks are left to come, so that timing cannot tell the two apart.
    for (PageFixture* f : {&target, &walk}) {
        f->activate();
        script(*f);
        f->settle();
    }
    EXPECT_EQ(endState(target), endState(walk));
}

} // namespace

// modelCaption drops as many leading characters as the brand is long, then keeps at most 255. For
// example, brand "X" leaves 300 'y's, which are cut to 255. "HUA" is shorter than "HUAWEI", so
// nothing is left.
TEST(ModelCaption, CutsTheBrandsLengthAndKeeps255) {
    struct Case {
        QString full, brand, caption;
    };
    const std::vector<Case> cases = {
        {"HUAWEI P9", "HUAWEI", " P9"},
        {"Huawei P9", "HUAWEI", " P9"}, // by length, not by text
        {"HUAWEI", "HUAWEI", ""},
        {"HUA", "HUAWEI", ""},
        {"", "", ""},
        {"X" + QString(300, 'y'), "X", QString(255, 'y')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pages::modelCaption(c.full, c.brand), c.caption) << c.full.toStdString();
}

TEST(Reselection, EndStatesEqualTheRecordByRecordWalk) {
    const test::CatalogueSpec recipe = catalogueWithGaps();
    const std::vector<std::pair<const char*, std::function<void(PageFixture&)>>> scripts = {
        {"far down, present in both modes",
         [](PageFixture& f) {
             f.chooseMediatekBrand("BULK");
             // Row 40 puts many records before the target, so the walk and the single move take
             // very different paths.
             f.clickModelRow(f.mediatek.modelList, 40);
             f.mediatek.ispRadio->click();
             f.settle();
             f.mediatek.tpRadio->click();
         }},
        {"first row",
         [](PageFixture& f) {
             f.chooseMediatekBrand("BULK");
             f.clickModelRow(f.mediatek.modelList, 0);
             f.mediatek.ispRadio->click();
         }},
        {"missing in ISP mode",
         [](PageFixture& f) {
             f.chooseMediatekBrand("BULK");
             // 35 is a multiple of 7, so catalogueWithGaps removed its ISP picture and the model
             // is absent from the ISP list.
             f.clickModel(f.mediatek.modelList, "M035"); // 35 has no ISP picture
             f.mediatek.ispRadio->click();
             f.settle();
         }},
        {"brand choice while in ISP mode",
         [](PageFixture& f) {
             f.chooseMediatekBrand("BULK");
             // 52 is neither a multiple of 7 nor 3 more than a multiple of 11, so this model is
             // present in both modes.
             f.clickModel(f.mediatek.modelList, "M052");
             f.mediatek.ispRadio->click();
             f.chooseMediatekBrand("BULK");
         }},
    };
    for (const auto& [name, script] : scripts) {
        SCOPED_TRACE(name);
        expectSameEndStates(recipe, script);
    }
}

TEST(Reselection, OnlyTheRecordLeftCurrentIsVisited) {
    PageFixture f(test::bulkCatalogue(60, {16, 12}));
    f.chooseMediatekBrand("BULK");
    f.clickModelRow(f.mediatek.modelList, 45);
    // Each dataset move emits afterScroll. With 45 records before the target, a record-by-record
    // walk would emit far more than two.
    QSignalSpy moves(f.datasets->mediatekModels, &db::Dataset::afterScroll);
    // Calls the handler directly, so only the re-selection runs and no click handling adds moves.
    f.mediatekPage->onTpChosen(f.mediatek.tpRadio);
    // The filter assignment's move, then the one to the remembered model.
    EXPECT_EQ(moves.count(), 2);
    EXPECT_EQ(f.mediatek.modelList->currentRow(), 45);
    EXPECT_EQ(f.mediatek.modelText->text(), " M045");
}

TEST(Reselection, ADamagedPictureOnlyMattersOnTheRecordLeftCurrent) {
    test::CatalogueSpec recipe = test::bulkCatalogue(30, {16, 12});
    recipe.noisyPictures = false;
    // Rows 10 and 20 both lie before row 25, so a walk to row 25 would have to pass them.
    recipe.mediatekModels[10].tp = test::kDamaged;
    recipe.mediatekModels[20].tp = test::kDamaged;
    PageFixture f(recipe);
    f.chooseMediatekBrand("BULK");
    f.clickModelRow(f.mediatek.modelList, 25);
    // Clears the errors so that only those raised by the switch are counted.
    f.errors.clear();
    f.mediatekPage->onTpChosen(f.mediatek.tpRadio); // passes 10 and 20 without decoding them
    EXPECT_TRUE(f.errors.isEmpty()) << f.errors.join('\n').toStdString();
    EXPECT_EQ(f.mediatek.modelList->currentRow(), 25);

    f.clickModelRow(f.mediatek.modelList, 20);
    // Exactly one error shows that the damaged picture is decoded once per selection.
    ASSERT_EQ(f.errors.size(), 1); // the user's own click shows it
    f.errors.clear();
    f.mediatek.ispRadio->click();
    // Returning to TP re-selects row 20, whose damaged picture raises one error again.
    f.mediatek.tpRadio->click(); // the remembered model's picture is the damaged one
    EXPECT_EQ(f.errors.size(), 1);
    EXPECT_EQ(f.mediatek.modelList->currentRow(), 20);
    // QApplication::overrideCursor returns null when none is set, so the busy cursor was restored
    // despite the decoding error.
    EXPECT_TRUE(QApplication::overrideCursor() == nullptr);
}
