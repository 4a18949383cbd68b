// The search by model name on both pages, and the menu items that show the
// search button.

#include "PageFixture.h"
#include "forms/HintWindow.h"
#include "forms/MainWindow.h"
#include "pages/ModelSearch.h"
#include "ui/Colours.h"
#include "ui/DbText.h"
#include "ui/LookupComboBox.h"
#include "ui/LookupListBox.h"
#include "ui/PictureBox.h"
#include "ui/RadioButton.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <memory>

using namespace korvane;
using test::PageFixture;

namespace {

// Extends the demo catalogue with models whose names test letter case and literal quote, percent
// and backslash characters, plus a ZZ model on each page.
test::CatalogueSpec searchCatalogue() {
    test::CatalogueSpec s = test::demoCatalogue();
    // A default-constructed QColor is invalid; every added row puts it in the ISP slot.
    const QColor none;
    // Each added model gets its own TP colour, so a shown colour tells which row was picked: c(1)
    // is rgb(200,5,40) and c(7) is rgb(200,35,40).
    const auto c = [](int i) { return QColor::fromRgb(200, 5 * i, 40); };
    // A lower-case "p9" under TECNO sits beside the demo's HUAWEI "P9", so one Mediatek search has
    // to cross brands and ignore case to find both.
    s.mediatekModels.push_back({"TECNO", "p9", c(1), none, "MT6762", "TECNO p9"});
    // "P9 MAX" begins with "P9", yet the search for "p9" lists only P9 and p9, so a name has to
    // equal the typed text rather than start with it.
    s.mediatekModels.push_back({"REALME", "P9 MAX", c(2), none, "MT6765", "REALME P9 MAX"});
    s.mediatekModels.push_back({"REALME", "A\"B", c(3), none, "MT6765", "REALME A\"B"});
    s.mediatekModels.push_back({"REALME", "50%", c(4), none, "MT6765", "REALME 50%"});
    s.mediatekModels.push_back({"REALME", "C\\D", c(5), none, "MT6765", "REALME C\\D"});
    // The full name here is just the brand, so the caption for this model has nothing left after
    // the brand is dropped.
    s.mediatekModels.push_back({"REALME", "\u00e9T\u00e9", c(6), none, "MT6765", "REALME"});
    // A Qualcomm "p9 lite" gives the Qualcomm search a second, lower-case hit beside the demo's
    // "P9 LITE", and stays out of the Mediatek results.
    s.qualcommModels.push_back({"LG", "p9 lite", c(7), none, "Snapdragon 410", "LG p9 lite"});
    // Found alone, with a picture no decoder accepts, of a brand no page lists.
    s.mediatekModels.push_back({"ZZ", "Z9", test::kDamaged, none, "MT6762", "ZZ Z9"});
    // The same damaged picture on the Qualcomm side, so each page's search meets it.
    s.qualcommModels.push_back({"ZZ", "Z9", test::kDamaged, none, "Snapdragon", "ZZ Z9"});
    return s;
}

// Builds a ModelSearch over the fixture's two pages with fresh menu items, a hidden button panel
// and its button. The input dialog is replaced by a lambda that records each prompt in `asked` and
// replies from the `answers` queue.
class SearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        f = std::make_unique<PageFixture>(searchCatalogue());
        // The actions and widgets are parented to the form, so they go when the fixture's form
        // goes.
        searchButtonItem = new QAction(f->form.get());
        searchButtonItem->setCheckable(true);
        viewerSearchButtonItem = new QAction(f->form.get());
        viewerSearchButtonItem->setCheckable(true);
        searchButtonPanel = new QWidget(f->form.get());
        // The panel starts hidden to match the two unchecked items, because the toggle test
        // expects its visibility to equal their checked state.
        searchButtonPanel->hide();
        searchButton = new ui::PictureBox(searchButtonPanel);

        // The hint lambda reads the hint window on every search, so a test moves the search to the
        // Qualcomm page just by setting the hint "QLM TP".
        search = std::make_unique<pages::ModelSearch>(
            f->form.get(), *f->mediatekPage, *f->qualcommPage,
            pages::SearchControls{searchButtonItem, viewerSearchButtonItem, searchButtonPanel,
                                  searchButton},
            [hint = f->hintWindow.get()] { return hint->hint(); },
            [this](QWidget*, const QString& caption, const QString& prompt,
                   const QString& defaultText) {
                // Recorded as "caption|prompt|default" so the tests can compare a whole prompt in
                // one string.
                asked << caption + "|" + prompt + "|" + defaultText;
                // With the queue empty the reply is an empty string, which the search treats like
                // Cancel.
                return answers.isEmpty() ? QString() : answers.takeFirst();
            });
        // Wires the controls to the search; searchFor only works because the button click reaches
        // the search after this call.
        search->connect();
    }
    void TearDown() override {
        // The search holds references to the fixture's pages and form, so it is destroyed before
        // the fixture.
        search.reset();
        f.reset();
    }

    // Types `text` into the search box of the page the hint names, as a
    // click on the search button does.
    void searchFor(const QString& text) {
        // The answer is queued before the click because the prompt lambda takes it while the click
        // is being handled.
        answers << text;
        QTest::mouseClick(searchButton, Qt::LeftButton);
    }
    // Collects every row's text and sorts it, so the expectations do not depend on dataset order;
    // sorting puts upper case first, which is why "P9" comes before "p9".
    static QStringList models(const ui::LookupListBox* list) {
        QStringList out;
        for (qint64 row = 0; row < list->count(); ++row)
            out << list->itemText(row);
        out.sort();
        return out;
    }

    std::unique_ptr<PageFixture> f;
    QAction *searchButtonItem = nullptr, *viewerSearchButtonItem = nullptr;
    QWidget* searchButtonPanel = nullptr;
    ui::PictureBox* searchButton = nullptr;
    std::unique_ptr<pages::ModelSearch> search;
    QStringList answers, asked;
};

// Only the letters a to z are raised. The é and ß pass through unchanged, as do quotes, percent
// signs and backslashes.
TEST(SearchText, UpperCasesAsciiLettersOnly) {
    EXPECT_EQ(pages::upperAscii(QStringLiteral("p9 lite")), "P9 LITE");
    EXPECT_EQ(pages::upperAscii(QStringLiteral("\u00e9t\u00e9 \u00df")), "\u00e9T\u00e9 \u00df");
    EXPECT_EQ(pages::upperAscii(QStringLiteral(" a\"%\\ ")), " A\"%\\ ");
}

TEST_F(SearchTest, MediatekFindsTheNameOfEveryBrandLetterCaseAside) {
    f->chooseMediatekBrand("LENOVO");
    searchFor("p9");
    // The caption names the page searched and the default text is empty.
    EXPECT_EQ(asked, QStringList{"Search in [Mediatek tab]|Enter Model|"});
    // HUAWEI's "P9" and TECNO's "p9" both match, while "P9 MAX" and the Qualcomm "p9 lite" do not.
    EXPECT_EQ(models(f->mediatek.modelList), (QStringList{"P9", "p9"}));
    // The search leaves the TP filter in place.
    EXPECT_EQ(f->datasets->mediatekModels->filter(), "type<>null");
    // The first found model is chosen, shown and captioned.
    EXPECT_EQ(f->datasets->mediatekModels->recNo(), 0);
    EXPECT_TRUE(test::shownColour(*f->mediatek.viewer).isValid());
    EXPECT_TRUE(f->mediatek.tpRadio->isChecked());
    EXPECT_TRUE(f->mediatek.ispCover->isHidden());
    EXPECT_TRUE(f->mediatek.modeSwitch->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(f->errors.isEmpty());

    searchFor("p9 "); // a trailing blank is part of the name
    // No model is named "P9 ", so the list is empty, the caption is cleared, and no error results.
    EXPECT_EQ(f->mediatek.modelList->count(), 0);
    EXPECT_TRUE(f->mediatek.modelText->text().isEmpty());
    EXPECT_TRUE(f->errors.isEmpty());
}

TEST_F(SearchTest, QuotesPercentSignsAndBackslashesMatchThemselves) {
    // Each row is typed text and the sorted models it should find. A lone "%" or "\" finding
    // nothing shows that these characters are matched literally and never act as wildcards or
    // escapes.
    const struct {
        const char* typed;
        QStringList found;
    } rows[] = {
        {"a\"b", {"A\"B"}},
        {"\"", {}},
        {"50%", {"50%"}},
        {"%", {}},
        {"c\\d", {"C\\D"}},
        {"\\", {}},
        {"p9%", {}},
        {"P9 MAX", {"P9 MAX"}},
        // Accented letters stay as typed while the column is upper-cased whole.
        {"\u00e9t\u00e9", {}},
        {"\u00c9t\u00c9", {"\u00e9T\u00e9"}},
    };
    // The rows run one after another on the same fixture, each search starting from the state the
    // last one left.
    for (const auto& r : rows) {
        searchFor(QString::fromUtf8(r.typed));
        EXPECT_EQ(models(f->mediatek.modelList), r.found) << r.typed;
    }
    // Errors are checked once after all rows and joined so any failure shows every message.
    EXPECT_TRUE(f->errors.isEmpty()) << f->errors.join('\n').toStdString();
}

TEST_F(SearchTest, CancelLeavesThePageAsItWas) {
    f->chooseMediatekBrand("HUAWEI");
    const QStringList before = models(f->mediatek.modelList);
    // The statement is saved so the bound brand value can be compared after the cancelled search.
    const db::Statement statement = f->datasets->mediatekModels->statement();
    searchFor(QString()); // Cancel and an empty answer are alike
    // Exactly one prompt was shown, and nothing else ran after the empty answer.
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(models(f->mediatek.modelList), before);
    // The query keeps its brand value, still active, and the brand box keeps its brand source and
    // text.
    EXPECT_EQ(f->datasets->mediatekModels->statement().where->value, statement.where->value);
    EXPECT_TRUE(f->datasets->mediatekModels->isActive());
    EXPECT_EQ(f->mediatek.brandBox->listSource(), f->datasets->mediatekBrandSource);
    EXPECT_EQ(f->mediatek.brandBox->text(), "HUAWEI");
}

TEST_F(SearchTest, SearchInIspModeReturnsToTestPoints) {
    f->chooseMediatekBrand("HUAWEI");
    f->clickModel(f->mediatek.modelList, "P9");
    f->mediatek.ispRadio->setChecked(true);
    // Pending work from the switch to ISP is let run before the search starts.
    f->settle();
    ASSERT_TRUE(f->mediatek.ispRadio->isChecked());
    searchFor("P9");
    f->settle();
    // The search puts the page back on TP, with the TP list colour and the TP filter.
    EXPECT_TRUE(f->mediatek.tpRadio->isChecked());
    EXPECT_FALSE(f->mediatek.ispRadio->isChecked());
    EXPECT_EQ(f->mediatek.modelList->textColor(), ui::colours::mediatekTpList);
    EXPECT_EQ(f->datasets->mediatekModels->filter(), "type<>null");
    EXPECT_EQ(models(f->mediatek.modelList), (QStringList{"P9", "p9"}));
    EXPECT_TRUE(f->errors.isEmpty());
}

TEST_F(SearchTest, MediatekBrandBoxFollowsTheFoundModelsUntilEntered) {
    f->chooseMediatekBrand("TECNO"); // outside the ISP brands: the lock shows
    ASSERT_FALSE(f->mediatek.ispCover->isHidden());
    searchFor("p9");
    // After a search the brand box is bound to the model source and no longer to the brand source.
    EXPECT_EQ(f->mediatek.brandBox->listSource(), f->datasets->mediatekModelSource);
    // ISP can be chosen for the found models until the next brand choice.
    EXPECT_TRUE(f->mediatek.ispCover->isHidden());
    f->mediatek.ispRadio->setChecked(true);
    EXPECT_TRUE(f->mediatek.ispRadio->isChecked());

    // The brand list's popup may still hold the activation.
    QApplication::setActiveWindow(f->form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(f->form.get()));
    // Focus is placed elsewhere first so the tabbed focus below is a real focus-in, which rebinds
    // the brand box to its brand source.
    f->mediatek.modelList->setFocus(); // where the search left it
    f->mediatek.brandBox->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(f->mediatek.brandBox->hasFocus());
    EXPECT_EQ(f->mediatek.brandBox->listSource(), f->datasets->mediatekBrandSource);
    f->chooseMediatekBrand("TECNO");
    EXPECT_FALSE(f->mediatek.ispCover->isHidden());
    // Choosing TECNO again lists its own models again: CAMON and SPARK, plus the added "p9" sorted
    // after them.
    EXPECT_EQ(models(f->mediatek.modelList), (QStringList{"CAMON", "SPARK", "p9"}));
}

TEST_F(SearchTest, QualcommSearchCoversEveryBrandAndBlanksTheBrandBox) {
    // The hint moves the search to the Qualcomm page.
    f->hintWindow->setHint("QLM TP");
    f->chooseQualcommBrand("LG"); // binds the list to the LG models
    searchFor("P9 LITE");
    EXPECT_EQ(asked, QStringList{"Search in [Qualcomm tab]|Enter Model|"});
    // The search binds the list to the general Qualcomm source, even though the LG choice had
    // bound it elsewhere.
    EXPECT_EQ(f->qualcomm.modelList->listSource(), f->datasets->qualcommModelSource);
    EXPECT_EQ(models(f->qualcomm.modelList), (QStringList{"P9 LITE", "p9 lite"}));
    // The found models can span brands, so the brand box is left blank while keeping its brand
    // source.
    EXPECT_TRUE(f->qualcomm.brandBox->text().isEmpty());
    EXPECT_EQ(f->qualcomm.brandBox->listSource(), f->datasets->qualcommBrandSource);
    EXPECT_TRUE(f->qualcomm.tpRadio->isChecked());
    EXPECT_TRUE(f->qualcomm.ispCover->isHidden());
    EXPECT_TRUE(f->qualcomm.modeSwitch->isEnabled());
    EXPECT_TRUE(test::shownColour(*f->qualcomm.viewer).isValid());
    // The Mediatek page is left alone.
    EXPECT_EQ(f->datasets->mediatekModels->statement().table, "dev_pin");
    EXPECT_FALSE(f->datasets->mediatekModels->statement().where &&
                 f->datasets->mediatekModels->statement().where->upperColumn);

    f->chooseQualcommBrand("XIAOMI"); // back to the brand's own route
    // The brand's own route replaces the search results.
    EXPECT_EQ(models(f->qualcomm.modelList), QStringList{"REDMI NOTE 4"});
    EXPECT_TRUE(f->errors.isEmpty());
}

TEST_F(SearchTest, AnErrorIsShownOnceAndGivesTheCursorBack) {
    // Without the dev_pin table the Mediatek query fails: exactly one error, and no hourglass left
    // behind.
    f->tables.remove("dev_pin");
    searchFor("p9");
    EXPECT_EQ(f->errors.size(), 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The found model's picture is its own error: the search still ends with the
// model listed, chosen and the page ready for the next step.
TEST_F(SearchTest, ADamagedFoundPictureIsShownOnceAndTheSearchFinishes) {
    f->chooseMediatekBrand("LENOVO");
    f->errors.clear();
    // "z9" is raised to "Z9" and matches only the ZZ model.
    searchFor("z9");
    EXPECT_EQ(f->errors.size(), 1) << f->errors.join('\n').toStdString();
    EXPECT_EQ(models(f->mediatek.modelList), QStringList{"Z9"});
    // Brand "ZZ" is two characters, so the caption is "ZZ Z9" without its first two: " Z9".
    EXPECT_EQ(f->mediatek.modelText->text(), " Z9");
    EXPECT_TRUE(f->mediatek.modeSwitch->isEnabled());
    EXPECT_EQ(f->mediatek.brandBox->listSource(), f->datasets->mediatekModelSource);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    f->errors.clear();
    // The same search, now on the Qualcomm page.
    f->hintWindow->setHint("QLM TP");
    searchFor("z9");
    EXPECT_EQ(f->errors.size(), 1) << f->errors.join('\n').toStdString();
    EXPECT_EQ(models(f->qualcomm.modelList), QStringList{"Z9"});
    EXPECT_TRUE(f->qualcomm.modeSwitch->isEnabled());
    // As with any Qualcomm search, the brand box ends blank.
    EXPECT_TRUE(f->qualcomm.brandBox->text().isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(SearchTest, BothMenuItemsToggleTheButtonAndStayEqual) {
    const struct {
        // Each row lists actions to trigger and the state all three controls must share
        // afterwards. Each trigger flips that state, so {2,1,1} ends on after three flips and
        // {1,2} ends off after two.
        std::vector<int> clicks; // 1: searchButtonItem, 2: viewerSearchButtonItem
        bool on;
    } rows[] = {
        {{1}, true}, {{2}, true}, {{1, 2}, false}, {{2, 2}, false}, {{2, 1, 1}, true},
    };
    for (const auto& r : rows) {
        // All three controls start from off before each row.
        searchButtonItem->setChecked(false);
        viewerSearchButtonItem->setChecked(false);
        searchButtonPanel->hide();
        for (int click : r.clicks)
            (click == 1 ? searchButtonItem : viewerSearchButtonItem)->trigger();
        EXPECT_EQ(searchButtonItem->isChecked(), r.on);
        EXPECT_EQ(viewerSearchButtonItem->isChecked(), r.on);
        EXPECT_EQ(!searchButtonPanel->isHidden(), r.on);
    }
    // Run by code without a menu item: one toggle too.
    search->onSearchButtonItemClicked(nullptr);
    // From the last row's on state, a call with no menu item flips everything off.
    EXPECT_FALSE(searchButtonItem->isChecked() || viewerSearchButtonItem->isChecked() ||
                 !searchButtonPanel->isHidden());
}

} // namespace
