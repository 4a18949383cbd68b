// Brand and model navigation of both pages, driven as the user drives it, on
// a small in-memory catalogue.
#include "PageFixture.h"
#include "forms/HintWindow.h"
#include "forms/MainWindow.h"
#include "ui/DbImage.h"
#include "ui/DbText.h"
#include "ui/LookupComboBox.h"
#include "ui/LookupListBox.h"
#include "ui/PictureBox.h"
#include "ui/PictureViewer.h"
#include "ui/RadioButton.h"

#include <QApplication>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::PageFixture;

namespace {

// Reads the Model field of the dataset's current record.
QString currentModel(db::Dataset* ds) {
    return ds->asString("Model");
}

// A handler that sets an hourglass must take it off again, leaving the override cursor stack
// empty.
bool cursorIsDefault() {
    return QApplication::overrideCursor() == nullptr;
}

// TP and ISP pictures come from two colour families; tp(5) is rgb(50,205,100) and isp(5) is
// rgb(205,50,200), which the tests expect for HUAWEI P9.
QColor tp(int i) {
    return QColor::fromRgb(10 * i, 255 - 10 * i, 100);
}
QColor isp(int i) {
    return QColor::fromRgb(255 - 10 * i, 10 * i, 200);
}

} // namespace

// ---- Mediatek brand routes -------------------------------------------------

TEST(MediatekBrandRoutes, EachBrandLeavesItsStateRow) {
    // One brand choice and the state it must leave. ispBrand tells whether the ISP lock is lifted,
    // and the models are sorted.
    struct Row {
        const char* brand;
        bool ispBrand;
        QStringList models; // TP list, by model
    };
    const std::vector<Row> rows = {
        {"HUAWEI", true, {"ASCEND Y560", "BARE", "MATE 99", "P9", "Y6"}},
        {"OPPO", true, {"A37"}},
        {"REALME", true, {"C1", "C2"}},
        {"LENOVO", false, {"A6000", "K3"}},
        {"CONDOR", false, {"C8", "PLUME P6"}},
        {"TECNO", false, {"CAMON", "SPARK"}},
        // Bound, not spliced: the quotes are part of the name.
        {"SAY \"HI\"", false, {"Q1"}},
    };
    // Every row gets a new fixture, so no brand sees another's leftovers.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.brand);
        PageFixture f;
        f.chooseMediatekBrand(row.brand);
        EXPECT_TRUE(f.errors.isEmpty()) << f.errors.join('\n').toStdString();
        EXPECT_EQ(f.mediatek.brandBox->text(), row.brand);
        EXPECT_EQ(test::listedModels(f.mediatek.modelList), row.models);
        // Any brand choice lands on the TP filter.
        EXPECT_EQ(f.datasets->mediatekModels->filter(), "type<>null");
        EXPECT_TRUE(f.mediatek.tpRadio->isChecked());
        EXPECT_FALSE(f.mediatek.ispRadio->isChecked());
        EXPECT_EQ(f.mediatek.ispCover->isHidden(), row.ispBrand);
        // The mode switch stays disabled until a model is clicked.
        EXPECT_FALSE(f.mediatek.modeSwitch->isEnabled());
        // Close-up: the brand logo replaces the default one, the version
        // history goes, the strip labels come.
        EXPECT_FALSE(f.mediatek.logo->isHidden());
        EXPECT_TRUE(f.form->makerPicture->isHidden());
        EXPECT_TRUE(f.mediatek.logo->hasPicture());
        EXPECT_TRUE(f.form->versionPanel->isHidden() && f.form->versionButtonPanel->isHidden() &&
                    f.mediatek.infoPanel->isHidden());
        EXPECT_FALSE(f.mediatek.chipsetCaption->isHidden() || f.mediatek.modelCaption->isHidden());
        EXPECT_TRUE(f.mediatek.aliasPanel->isHidden());
        EXPECT_EQ(f.mediatek.viewer->isHidden(), false);
        EXPECT_EQ(test::shownColour(*f.mediatek.viewer).isValid(), true);
        EXPECT_TRUE(cursorIsDefault());
    }
}

TEST(MediatekBrandRoutes, ModelChoiceUnlocksTheSwitchAndWritesTheCaption) {
    PageFixture f;
    f.chooseMediatekBrand("HUAWEI");
    f.clickModel(f.mediatek.modelList, "P9");
    // Clicking a model enables the switch and shows the model's TP picture, tp(5).
    EXPECT_TRUE(f.mediatek.modeSwitch->isEnabled());
    EXPECT_EQ(currentModel(f.datasets->mediatekModels), "P9");
    // Full name "Huawei P9", brand "HUAWEI": the first six characters go.
    EXPECT_EQ(f.mediatek.modelText->text(), " P9");
    EXPECT_EQ(test::shownColour(*f.mediatek.viewer), tp(5));
    f.clickModel(f.mediatek.modelList, "BARE"); // full name no longer than the brand
    // HUAWEI is six characters and BARE's full name is no longer, so nothing is left for the
    // caption.
    EXPECT_EQ(f.mediatek.modelText->text(), "");
}

TEST(MediatekBrandRoutes, EscapeBeforeAnyBrandOnlyUnbindsTheLogo) {
    PageFixture f;
    // Opening and closing the popup without a choice stands for Escape: the logo is unbound and
    // hidden, while the version panel and the model query are left untouched.
    f.mediatek.brandBox->showPopup();
    f.mediatek.brandBox->hidePopup();
    EXPECT_EQ(f.mediatek.logo->dataSource(), nullptr);
    EXPECT_TRUE(f.mediatek.logo->isHidden());
    EXPECT_FALSE(f.form->versionPanel->isHidden());
    EXPECT_FALSE(f.datasets->mediatekModels->isActive());
}

TEST(MediatekBrandRoutes, FocusOnTheBrandBoxUndoesTheSearchsRebinding) {
    PageFixture f;
    f.form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.form.get()));
    // Focus starts elsewhere so the tabbed focus is a real focus-in.
    f.mediatek.modelList->setFocus();
    f.mediatek.brandBox->setListSource(f.datasets->mediatekModelSource); // as a search leaves it
    f.mediatek.brandBox->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(f.mediatek.brandBox->listSource(), f.datasets->mediatekBrandSource);
}

// ---- Mediatek mode switch --------------------------------------------------

TEST(MediatekSwitch, IspAndBackKeepTheModelAndSetTheLook) {
    PageFixture f;
    f.chooseMediatekBrand("HUAWEI");
    f.clickModel(f.mediatek.modelList, "P9");
    // ISP swaps the filter to Format<>null, so only models with an ISP picture are listed, and P9
    // stays current.
    f.mediatek.ispRadio->click();
    EXPECT_TRUE(f.errors.isEmpty()) << f.errors.join('\n').toStdString();
    EXPECT_EQ(f.datasets->mediatekModels->filter(), "Format<>null");
    EXPECT_EQ(test::listedModels(f.mediatek.modelList),
              QStringList({"ASCEND Y560", "NOVA X", "P9"}));
    EXPECT_EQ(currentModel(f.datasets->mediatekModels), "P9");
    EXPECT_EQ(f.mediatek.modelList->textColor(), QColor(0xFF, 0xFF, 0x80));
    EXPECT_EQ(f.mediatek.ispRadio->textColor(), QColor(Qt::white));
    EXPECT_EQ(f.mediatek.tpRadio->textColor(), QColor(0x80, 0x80, 0x80));
    // Each mode sets its own title text and positions: ISP gives 30 and 120, TP gives 40 and 112.
    EXPECT_EQ(f.mediatek.titleName->text(), "UFS/eMMC");
    EXPECT_EQ(f.mediatek.titleName->x(), 30);
    EXPECT_EQ(f.mediatek.titleMode->text(), "ISP");
    EXPECT_EQ(f.mediatek.titleMode->x(), 120);
    // The ISP picture comes through this timer, so the colour is checked only after settle.
    EXPECT_TRUE(f.form->mediatekModelsIspTimer->isActive());
    f.settle();
    EXPECT_EQ(test::shownColour(*f.mediatek.viewer), isp(5));

    // Going back to TP shows tp(5) at once, without a settle.
    f.mediatek.tpRadio->click();
    EXPECT_EQ(f.datasets->mediatekModels->filter(), "type<>null");
    EXPECT_EQ(currentModel(f.datasets->mediatekModels), "P9");
    EXPECT_EQ(f.mediatek.modelList->textColor(), QColor(0x00, 0xFF, 0x00));
    EXPECT_EQ(f.mediatek.tpRadio->textColor(), QColor(Qt::white));
    EXPECT_EQ(f.mediatek.titleName->text(), "Mediatek");
    EXPECT_EQ(f.mediatek.titleName->x(), 40);
    EXPECT_EQ(f.mediatek.titleMode->text(), "TP");
    EXPECT_EQ(f.mediatek.titleMode->x(), 112);
    EXPECT_EQ(test::shownColour(*f.mediatek.viewer), tp(5));
    EXPECT_EQ(f.mediatek.modelText->text(), " P9");
    EXPECT_TRUE(f.mediatek.aliasPanel->isVisible());
}

TEST(MediatekSwitch, ModelMissingInTheOtherModeLeavesTheFirstRecord) {
    PageFixture f;
    f.chooseMediatekBrand("HUAWEI");
    f.clickModel(f.mediatek.modelList, "Y6"); // no ISP picture
    f.mediatek.ispRadio->click();
    // Y6 is not in the ISP list, so the dataset stays on its first record, ASCEND Y560.
    EXPECT_EQ(f.datasets->mediatekModels->recNo(), 0);
    EXPECT_EQ(currentModel(f.datasets->mediatekModels), "ASCEND Y560");
    EXPECT_EQ(f.mediatek.modelText->text(), ""); // no model choice ran to write it again
}

TEST(MediatekSwitch, TheLockSendsIspStraightBackToTp) {
    PageFixture f;
    f.chooseMediatekBrand("LENOVO");
    f.mediatek.ispRadio->click(); // the panel is still disabled: nothing happens
    EXPECT_TRUE(f.mediatek.tpRadio->isChecked());
    f.clickModel(f.mediatek.modelList, "K3");
    // Once a model is chosen the switch works, but LENOVO's lock sends ISP straight back to TP,
    // with the TP filter and no ISP timer armed.
    f.mediatek.ispRadio->click();
    EXPECT_FALSE(f.mediatek.ispRadio->isChecked());
    EXPECT_TRUE(f.mediatek.tpRadio->isChecked());
    EXPECT_EQ(f.datasets->mediatekModels->filter(), "type<>null");
    EXPECT_EQ(currentModel(f.datasets->mediatekModels), "K3");
    EXPECT_EQ(f.mediatek.modelList->textColor(), QColor(0x00, 0xFF, 0x00));
    EXPECT_FALSE(f.form->mediatekModelsIspTimer->isActive());
}

TEST(MediatekSwitch, CondorSwitchesQconAndLeavesQuery1Alone) {
    PageFixture f;
    f.chooseMediatekBrand("CONDOR");
    f.mediatek.ispCover->hide(); // CONDOR is no ISP brand; lift the lock to reach its route
    f.clickModel(f.mediatek.modelList, "PLUME P6");
    f.mediatek.ispRadio->click();
    // CONDOR's ISP route filters condorModels, leaving mediatekModels on TP.
    EXPECT_EQ(f.datasets->condorModels->filter(), "Format<>null");
    EXPECT_EQ(f.datasets->mediatekModels->filter(), "type<>null");
    EXPECT_EQ(currentModel(f.datasets->mediatekModels), "PLUME P6"); // no re-selection walk
    EXPECT_TRUE(f.form->condorIspTimer->isActive());
    f.settle();
    EXPECT_EQ(test::shownColour(*f.mediatek.viewer), isp(1)); // condorModels's first ISP record, C8
}

TEST(MediatekSwitch, AnotherBrandInIspModeReturnsToTpFirst) {
    PageFixture f;
    f.chooseMediatekBrand("HUAWEI");
    f.clickModel(f.mediatek.modelList, "P9");
    f.mediatek.ispRadio->click();
    // Choosing another brand while in ISP first returns the page to TP.
    f.chooseMediatekBrand("REALME");
    EXPECT_TRUE(f.errors.isEmpty()) << f.errors.join('\n').toStdString();
    EXPECT_TRUE(f.mediatek.tpRadio->isChecked());
    EXPECT_EQ(f.datasets->mediatekModels->filter(), "type<>null");
    EXPECT_EQ(test::listedModels(f.mediatek.modelList), QStringList({"C1", "C2"}));
    // REALME lifts the ISP lock, but the switch stays disabled until a model is clicked.
    EXPECT_TRUE(f.mediatek.ispCover->isHidden());
    EXPECT_FALSE(f.mediatek.modeSwitch->isEnabled());
    EXPECT_EQ(f.mediatek.titleName->text(), "Mediatek");
}

// A dataset error ends the handler; the hourglass must not outlive it.
TEST(MediatekSwitch, AnErrorEndsTheHandlerAndRestoresTheCursor) {
    PageFixture f;
    f.tables.remove("dev_pin");
    f.chooseMediatekBrand("HUAWEI");
    ASSERT_EQ(f.errors.size(), 1);
    // The one error names the missing table, and the model query stays closed.
    EXPECT_TRUE(f.errors.first().contains("dev_pin")) << f.errors.first().toStdString();
    EXPECT_TRUE(cursorIsDefault());
    EXPECT_FALSE(f.datasets->mediatekModels->isActive());
}

// ---- Alias indicator and popups --------------------------------------------

TEST(AliasIndicator, ShownOnlyForModelsWithALineAndOnlyForAliasBrands) {
    PageFixture f;
    f.chooseMediatekBrand("HUAWEI");
    // The alias panel follows whether the clicked model has an alias line.
    f.clickModel(f.mediatek.modelList, "ASCEND Y560");
    EXPECT_FALSE(f.mediatek.aliasPanel->isHidden());
    f.clickModel(f.mediatek.modelList, "MATE 99");
    EXPECT_TRUE(f.mediatek.aliasPanel->isHidden());
    f.clickModel(f.mediatek.modelList, "P9"); // "Huawei P9" searched as "HUAWEI P9"
    EXPECT_FALSE(f.mediatek.aliasPanel->isHidden());

    f.chooseMediatekBrand("TECNO");
    // The panel is forced visible to show that a non-alias brand leaves it as it is.
    f.mediatek.aliasPanel->show();
    f.clickModel(f.mediatek.modelList, "CAMON"); // not an alias brand: state kept
    EXPECT_FALSE(f.mediatek.aliasPanel->isHidden());
}

TEST(AliasButtons, MediatekClosesFirstAndShowsTheLastTextWithoutAMatch) {
    PageFixture f;
    // Nothing matched yet: the window opens with its design text.
    f.info->onMediatekAliasClicked();
    EXPECT_TRUE(f.hintWindow->isVisible());
    EXPECT_EQ(f.hintWindow->labelText(), "Label1");
    // A second click on the alias button closes the window.
    f.info->onMediatekAliasClicked();
    EXPECT_FALSE(f.hintWindow->isVisible());

    f.chooseMediatekBrand("HUAWEI");
    f.clickModel(f.mediatek.modelList, "ASCEND Y560");
    f.info->onMediatekAliasClicked();
    EXPECT_TRUE(f.hintWindow->isVisible());
    // The text reads "brand model : alias".
    EXPECT_EQ(f.hintWindow->labelText(), "HUAWEI ASCEND Y560 : Y560-CL00");
    f.clickModel(f.mediatek.modelList, "MATE 99");
    EXPECT_FALSE(f.hintWindow->isVisible()); // a press in the model list closes it
    // MATE 99 has no alias line, so the window reopens with the last matched text.
    f.info->onMediatekAliasClicked();
    EXPECT_TRUE(f.hintWindow->isVisible());
    EXPECT_EQ(f.hintWindow->labelText(), "HUAWEI ASCEND Y560 : Y560-CL00");
}

TEST(AliasButtons, QualcommReplacesTheTextAndTogglesOnlyOnAMatch) {
    PageFixture f;
    // ASUS ZB633KL has an alias line, so its panel is shown.
    f.chooseQualcommBrand("ASUS");
    f.clickModel(f.qualcomm.modelList, "ZB633KL");
    EXPECT_FALSE(f.qualcomm.aliasPanel->isHidden());
    f.info->onQualcommAliasClicked();
    EXPECT_TRUE(f.hintWindow->isVisible());
    EXPECT_EQ(f.hintWindow->labelText(), "ASUS ZENFONE MAX M2 (ZB633KL) : X01AD, X01BD");
    // After a match, the open window is closed rather than left showing the new text.
    f.info->onQualcommAliasClicked(); // match while open: text set, window closes
    EXPECT_FALSE(f.hintWindow->isVisible());

    // A known text, set in advance, reveals whether the Qualcomm button replaces it.
    f.hintWindow->setLabelText("old text");
    f.hintWindow->show();
    f.chooseQualcommBrand("MOTOROLA");
    f.clickModelRow(f.qualcomm.modelList, 0);
    f.hintWindow->show();             // the press in the list closed it
    f.info->onQualcommAliasClicked(); // no line for MOTOROLA G5: nothing changes
    EXPECT_TRUE(f.hintWindow->isVisible());
    EXPECT_EQ(f.hintWindow->labelText(), "old text");
}

TEST(InformationStrips, StartOutOfStepAndEachPageFlipsFromItsOwnState) {
    PageFixture f;
    f.info->onLogoClicked(); // qualcomm.infoPanel hidden, mediatek.infoPanel shown at start
    EXPECT_FALSE(f.qualcomm.infoPanel->isHidden());
    EXPECT_TRUE(f.qualcomm.titlePanel->isHidden() && f.qualcomm.brandText->isHidden() &&
                f.qualcomm.modelText->isHidden());
    EXPECT_TRUE(f.mediatek.infoPanel->isHidden());
    EXPECT_FALSE(f.mediatek.titlePanel->isHidden() || f.mediatek.brandText->isHidden() ||
                 f.mediatek.modelText->isHidden());
    EXPECT_FALSE(f.form->showModelChipsetItem->isChecked()); // the Mediatek half decides
    // The menu item flips both strips from the Mediatek strip's state, so the Qualcomm strip hides
    // again and the Mediatek strip shows.
    f.form->showModelChipsetItem->trigger();
    EXPECT_TRUE(f.qualcomm.infoPanel->isHidden());
    EXPECT_FALSE(f.mediatek.infoPanel->isHidden());
    EXPECT_TRUE(f.form->showModelChipsetItem->isChecked());
}

TEST(InformationStrips, InStepOnceTheFirstBrandHidTheMediatekStrip) {
    PageFixture f;
    // The first brand's close-up hid the Mediatek strip, so one click on the logo shows both
    // strips together.
    f.chooseMediatekBrand("OPPO");
    QTest::mouseClick(f.qualcomm.logo, Qt::LeftButton);
    EXPECT_FALSE(f.qualcomm.infoPanel->isHidden());
    EXPECT_FALSE(f.mediatek.infoPanel->isHidden());
    EXPECT_TRUE(f.form->showModelChipsetItem->isChecked());
}

TEST(InformationStrips, VersionHistoryTogglesInsideItsPanel) {
    PageFixture f;
    // The first click hides the history and its title but keeps their panel shown; the second
    // click shows them again.
    f.info->onVersionButtonClicked();
    EXPECT_TRUE(f.form->versionHistory->isHidden() && f.form->versionTitle->isHidden());
    EXPECT_FALSE(f.form->versionPanel->isHidden());
    f.info->onVersionButtonClicked();
    EXPECT_FALSE(f.form->versionHistory->isHidden() || f.form->versionTitle->isHidden());
}

TEST(InformationStrips, APressOnALogoLeavesNoControlFocused) {
    PageFixture f;
    f.form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.form.get()));
    f.mediatek.modelList->setFocus();
    ASSERT_TRUE(f.mediatek.modelList->hasFocus());
    // Even a right-button press on a logo clears the focus.
    QTest::mousePress(f.qualcomm.logo, Qt::RightButton);
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
}

// ---- Qualcomm brand routes ------------------------------------------------

TEST(QualcommBrandRoutes, EachBrandLeavesItsStateRow) {
    // One Qualcomm brand choice: the source the list and captions bind to, the sorted models, the
    // ISP lock state and the switch state.
    struct Row {
        const char* brand;
        const char* source; // data source the list ends bound to
        QStringList models;
        bool rpnl2Hidden;
        bool panelEnabled;
    };
    const std::vector<Row> rows = {
        {"LG", "dslg", {"G3", "K10"}, false, false},
        {"SONY", "dsse", {"XPERIA XA", "Z3"}, false, false},
        {"HUAWEI", "DataSourceQ3", {"P9 LITE", "Y6 II", "Y7"}, true, true},
        {"XIAOMI", "DataSourceQ3", {"REDMI NOTE 4"}, true, true},
        {"MOTOROLA", "DataSourceQ3", {"G5"}, false, false}, // qualcomm.ispCover as it was
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.brand);
        PageFixture f;
        f.chooseQualcommBrand(row.brand);
        EXPECT_TRUE(f.errors.isEmpty()) << f.errors.join('\n').toStdString();
        EXPECT_EQ(f.qualcomm.modelList->listSource()->objectName(), row.source);
        for (ui::DbText* t : {f.qualcomm.brandText, f.qualcomm.modelText, f.qualcomm.chipsetText,
                              f.qualcomm.fullNameText})
            EXPECT_EQ(t->dataSource()->objectName(), row.source);
        EXPECT_EQ(test::listedModels(f.qualcomm.modelList), row.models);
        EXPECT_EQ(f.qualcomm.ispCover->isHidden(), row.rpnl2Hidden);
        EXPECT_EQ(f.qualcomm.modeSwitch->isEnabled(), row.panelEnabled);
        EXPECT_TRUE(f.qualcomm.tpRadio->isChecked());
        EXPECT_TRUE(cursorIsDefault());
        // Only the general route rebinds the brand value of the Qualcomm query.
        const bool general = QString(row.source) == "DataSourceQ3";
        // LG and SONY leave the general query as it was: ASUS, from start-up.
        EXPECT_EQ(f.datasets->qualcommModels->statement().where->value,
                  db::Value(general ? QString(row.brand) : QString("ASUS")));
    }
}

TEST(QualcommBrandRoutes, IspModeSurvivesAnIspBrandAndNotAnyOther) {
    PageFixture f;
    f.chooseQualcommBrand("ASUS");
    f.clickModel(f.qualcomm.modelList, "ZB633KL");
    f.qualcomm.ispRadio->click();
    ASSERT_TRUE(f.qualcomm.ispRadio->isChecked());
    // HUAWEI is an ISP brand, so ISP mode survives the change and the list keeps only models with
    // an ISP picture, P9 LITE and Y7.
    f.chooseQualcommBrand("HUAWEI");
    EXPECT_TRUE(f.qualcomm.ispRadio->isChecked());
    EXPECT_EQ(f.datasets->qualcommModels->filter(), "Format<>null");
    EXPECT_EQ(test::listedModels(f.qualcomm.modelList), QStringList({"P9 LITE", "Y7"}));
    EXPECT_EQ(f.qualcomm.modelList->textColor(), QColor(0xFF, 0xFF, 0x80));

    // MOTOROLA returns the page to TP, with the TP filter and the TP list colour.
    f.chooseQualcommBrand("MOTOROLA");
    EXPECT_TRUE(f.qualcomm.tpRadio->isChecked());
    EXPECT_EQ(f.datasets->qualcommModels->filter(), "Type<>null");
    EXPECT_EQ(f.qualcomm.modelList->textColor(), QColor(0x00, 0xFF, 0xFF));
    EXPECT_TRUE(f.qualcomm.ispCover->isHidden()); // left as HUAWEI left it
    EXPECT_FALSE(f.qualcomm.modeSwitch->isEnabled());
    EXPECT_TRUE(cursorIsDefault());
}

TEST(QualcommSwitch, ChipsetCaptionFollowsTpChoicesOnly) {
    PageFixture f;
    f.chooseQualcommBrand("HUAWEI");
    f.clickModel(f.qualcomm.modelList, "P9 LITE");
    // A TP choice writes the model's chipset into the title and hides the mode label.
    EXPECT_EQ(f.qualcomm.titleName->text(), "HiSilicon Kirin");
    EXPECT_TRUE(f.qualcomm.titleMode->isHidden());
    EXPECT_EQ(f.qualcomm.modelText->text(), " P9 LITE");
    // ISP sets the title text and position, yet the mode label stays hidden.
    f.qualcomm.ispRadio->click();
    EXPECT_EQ(f.qualcomm.titleName->text(), "UFS/eMMC");
    EXPECT_EQ(f.qualcomm.titleName->x(), 30);
    EXPECT_EQ(f.qualcomm.titleMode->text(), "ISP");
    EXPECT_EQ(f.qualcomm.titleMode->x(), 118);
    EXPECT_TRUE(f.qualcomm.titleMode->isHidden());
    f.clickModel(f.qualcomm.modelList, "Y7"); // ISP mode: caption untouched
    EXPECT_EQ(f.qualcomm.titleName->text(), "UFS/eMMC");
    // Returning to TP keeps Y7 current, writes "Qualcomm" at 32, and shows the mode label at 116.
    f.qualcomm.tpRadio->click();
    EXPECT_EQ(currentModel(f.datasets->qualcommModels), "Y7");
    EXPECT_EQ(f.qualcomm.titleName->text(), "Qualcomm");
    EXPECT_EQ(f.qualcomm.titleName->x(), 32);
    EXPECT_EQ(f.qualcomm.titleMode->x(), 116);
    EXPECT_FALSE(f.qualcomm.titleMode->isHidden());
    // A tick armed in ISP mode may still come and show the ISP picture.
    EXPECT_EQ(test::shownColour(*f.qualcomm.viewer), tp(5));
}

TEST(QualcommSwitch, LgRouteSwitchesQlgAndDecodesItsTestPoint) {
    PageFixture f;
    f.chooseQualcommBrand("LG");
    f.clickModel(f.qualcomm.modelList, "K10");
    f.qualcomm.ispRadio->click(); // locked: back to TP
    EXPECT_TRUE(f.qualcomm.tpRadio->isChecked());
    // With the lock lifted by hand, the ISP handler is called directly.
    f.qualcomm.ispCover->hide();
    f.qualcommPage->onIspChosen(f.qualcomm.ispRadio);
    EXPECT_EQ(f.datasets->lgModels->filter(), "Format<>null");
    EXPECT_EQ(test::listedModels(f.qualcomm.modelList), QStringList({"G3"}));
    EXPECT_EQ(test::shownColour(*f.qualcomm.viewer), tp(6)); // lgModels's loader ignores the switch
    // The LG route arms no ISP timer.
    EXPECT_FALSE(f.form->qualcommModelsIspTimer->isActive());
}

TEST(QualcommSwitch, AnErrorInTheGeneralRouteRestoresTheCursor) {
    PageFixture f;
    // Without the dvc3_p table the general route fails, but it still takes the hourglass away.
    f.tables.remove("dvc3_p");
    f.chooseQualcommBrand("HUAWEI");
    ASSERT_EQ(f.errors.size(), 1);
    EXPECT_TRUE(cursorIsDefault());
}

TEST(QualcommSwitch, CloseUpWithoutAPickStillRewritesAndHides) {
    PageFixture f;
    f.chooseQualcommBrand("ASUS");
    f.clickModel(f.qualcomm.modelList, "ZB633KL");
    ASSERT_FALSE(f.qualcomm.aliasPanel->isHidden());
    // Closing the popup without a pick still hides the alias panel and rewrites the caption.
    f.qualcomm.brandBox->showPopup();
    f.qualcomm.brandBox->hidePopup();
    EXPECT_TRUE(f.qualcomm.aliasPanel->isHidden());
    // Brand "ASUS" is four characters, so the caption is the full name with its first four
    // characters dropped.
    EXPECT_EQ(f.qualcomm.modelText->text(), " ZENFONE MAX M2");
}
