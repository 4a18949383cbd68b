// The TP/ISP switch finds the remembered model again with one move instead of
// a walk over every record before it; the user must not see a difference.
#include "PageFixture.h"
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
    bool mptp = false, tm2 = false, rtp = false, risp = false;
    QStringList errors;

    bool operator==(const EndState&) const = default;
};

EndState endState(PageFixture& f) {
    EndState s;
    s.filter = f.datasets->Query1->filter();
    for (qint64 r = 0; r < f.DBLookupListBox1->count(); ++r)
        s.list << f.DBLookupListBox1->itemText(r);
    s.current = f.DBLookupListBox1->currentRow();
    s.topRow = f.DBLookupListBox1->topRow();
    s.listColour = f.DBLookupListBox1->textColor();
    s.picture = test::shownColour(*f.mtpic);
    s.caption = f.DBText2->text();
    s.label6 = f.Label6->text();
    s.label15 = f.Label15->text();
    s.label6Left = f.Label6->x();
    s.label15Left = f.Label15->x();
    s.mptp = !f.mptp->isHidden();
    s.tm2 = f.tm2->isActive();
    s.rtp = f.rtp->isChecked();
    s.risp = f.risp->isChecked();
    s.errors = f.errors;
    return s;
}

void PrintTo(const EndState& s, std::ostream* os) {
    *os << "current " << s.current << " top " << s.topRow << " picture "
        << s.picture.name().toStdString() << " caption '" << s.caption.toStdString() << "' filter "
        << s.filter.toStdString() << " tm2 " << s.tm2 << " errors "
        << s.errors.join('|').toStdString();
}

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
             f.clickModelRow(f.DBLookupListBox1, 40);
             f.risp->click();
             f.settle();
             f.rtp->click();
         }},
        {"first row",
         [](PageFixture& f) {
             f.chooseMediatekBrand("BULK");
             f.clickModelRow(f.DBLookupListBox1, 0);
             f.risp->click();
         }},
        {"missing in ISP mode",
         [](PageFixture& f) {
             f.chooseMediatekBrand("BULK");
             f.clickModel(f.DBLookupListBox1, "M035"); // 35 has no ISP picture
             f.risp->click();
             f.settle();
         }},
        {"brand choice while in ISP mode",
         [](PageFixture& f) {
             f.chooseMediatekBrand("BULK");
             f.clickModel(f.DBLookupListBox1, "M052");
             f.risp->click();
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
    f.clickModelRow(f.DBLookupListBox1, 45);
    QSignalSpy moves(f.datasets->Query1, &db::Dataset::afterScroll);
    f.mediatek->rtpClick(f.rtp);
    // The filter assignment's move, then the one to the remembered model.
    EXPECT_EQ(moves.count(), 2);
    EXPECT_EQ(f.DBLookupListBox1->currentRow(), 45);
    EXPECT_EQ(f.DBText2->text(), " M045");
}

TEST(Reselection, ADamagedPictureOnlyMattersOnTheRecordLeftCurrent) {
    test::CatalogueSpec recipe = test::bulkCatalogue(30, {16, 12});
    recipe.noisyPictures = false;
    recipe.mediatekModels[10].tp = test::kDamaged;
    recipe.mediatekModels[20].tp = test::kDamaged;
    PageFixture f(recipe);
    f.chooseMediatekBrand("BULK");
    f.clickModelRow(f.DBLookupListBox1, 25);
    f.errors.clear();
    f.mediatek->rtpClick(f.rtp); // passes 10 and 20 without decoding them
    EXPECT_TRUE(f.errors.isEmpty()) << f.errors.join('\n').toStdString();
    EXPECT_EQ(f.DBLookupListBox1->currentRow(), 25);

    f.clickModelRow(f.DBLookupListBox1, 20);
    ASSERT_EQ(f.errors.size(), 1); // the user's own click shows it
    f.errors.clear();
    f.risp->click();
    f.rtp->click(); // the remembered model's picture is the damaged one
    EXPECT_EQ(f.errors.size(), 1);
    EXPECT_EQ(f.DBLookupListBox1->currentRow(), 20);
    EXPECT_TRUE(QApplication::overrideCursor() == nullptr);
}
