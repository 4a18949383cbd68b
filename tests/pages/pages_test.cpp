// Brand and model navigation of both pages, driven as the user drives it, on
// a small in-memory catalogue.
#include "PageFixture.h"
#include "forms/Smp.h"
#include "ui/DbImage.h"
#include "ui/DbText.h"
#include "ui/LookupComboBox.h"
#include "ui/LookupListBox.h"
#include "ui/PictureViewer.h"
#include "ui/RadioButton.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::PageFixture;

namespace {

QString currentModel(db::Dataset* ds) {
    return ds->asString("Model");
}

bool cursorIsDefault() {
    return QApplication::overrideCursor() == nullptr;
}

QColor tp(int i) {
    return QColor::fromRgb(10 * i, 255 - 10 * i, 100);
}
QColor isp(int i) {
    return QColor::fromRgb(255 - 10 * i, 10 * i, 200);
}

} // namespace

// ---- Mediatek brand routes -------------------------------------------------

TEST(MediatekBrandRoutes, EachBrandLeavesItsStateRow) {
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
    for (const Row& row : rows) {
        SCOPED_TRACE(row.brand);
        PageFixture f;
        f.chooseMediatekBrand(row.brand);
        EXPECT_TRUE(f.errors.isEmpty()) << f.errors.join('\n').toStdString();
        EXPECT_EQ(f.DBLookupComboBox1->text(), row.brand);
        EXPECT_EQ(test::listedModels(f.DBLookupListBox1), row.models);
        EXPECT_EQ(f.datasets->Query1->filter(), "type<>null");
        EXPECT_TRUE(f.rtp->isChecked());
        EXPECT_FALSE(f.risp->isChecked());
        EXPECT_EQ(f.rpnl->isHidden(), row.ispBrand);
        EXPECT_FALSE(f.Panel14->isEnabled());
        // Close-up: the brand logo replaces the default one, the version
        // history goes, the strip labels come.
        EXPECT_FALSE(f.Mlogo->isHidden());
        EXPECT_TRUE(f.Image16->isHidden());
        EXPECT_TRUE(f.Mlogo->hasPicture());
        EXPECT_TRUE(f.mtpnl->isHidden() && f.pver->isHidden() && f.mtinf->isHidden());
        EXPECT_FALSE(f.Label25->isHidden() || f.Label26->isHidden());
        EXPECT_TRUE(f.mptp->isHidden());
        EXPECT_EQ(f.mtpic->isHidden(), false);
        EXPECT_EQ(test::shownColour(*f.mtpic).isValid(), true);
        EXPECT_TRUE(cursorIsDefault());
    }
}

TEST(MediatekBrandRoutes, ModelChoiceUnlocksTheSwitchAndWritesTheCaption) {
    PageFixture f;
    f.chooseMediatekBrand("HUAWEI");
    f.clickModel(f.DBLookupListBox1, "P9");
    EXPECT_TRUE(f.Panel14->isEnabled());
    EXPECT_EQ(currentModel(f.datasets->Query1), "P9");
    // Full name "Huawei P9", brand "HUAWEI": the first six characters go.
    EXPECT_EQ(f.DBText2->text(), " P9");
    EXPECT_EQ(test::shownColour(*f.mtpic), tp(5));
    f.clickModel(f.DBLookupListBox1, "BARE"); // full name no longer than the brand
    EXPECT_EQ(f.DBText2->text(), "");
}

TEST(MediatekBrandRoutes, EscapeBeforeAnyBrandOnlyUnbindsTheLogo) {
    PageFixture f;
    f.DBLookupComboBox1->showPopup();
    f.DBLookupComboBox1->hidePopup();
    EXPECT_EQ(f.Mlogo->dataSource(), nullptr);
    EXPECT_TRUE(f.Mlogo->isHidden());
    EXPECT_FALSE(f.mtpnl->isHidden());
    EXPECT_FALSE(f.datasets->Query1->isActive());
}

TEST(MediatekBrandRoutes, FocusOnTheBrandBoxUndoesTheSearchsRebinding) {
    PageFixture f;
    f.form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.form.get()));
    f.DBLookupListBox1->setFocus();
    f.DBLookupComboBox1->setListSource(f.datasets->DataSourceQ1); // as a search leaves it
    f.DBLookupComboBox1->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(f.DBLookupComboBox1->listSource(), f.datasets->DataSource7);
}

// ---- Mediatek mode switch --------------------------------------------------

TEST(MediatekSwitch, IspAndBackKeepTheModelAndSetTheLook) {
    PageFixture f;
    f.chooseMediatekBrand("HUAWEI");
    f.clickModel(f.DBLookupListBox1, "P9");
    f.risp->click();
    EXPECT_TRUE(f.errors.isEmpty()) << f.errors.join('\n').toStdString();
    EXPECT_EQ(f.datasets->Query1->filter(), "Format<>null");
    EXPECT_EQ(test::listedModels(f.DBLookupListBox1), QStringList({"ASCEND Y560", "NOVA X", "P9"}));
    EXPECT_EQ(currentModel(f.datasets->Query1), "P9");
    EXPECT_EQ(f.DBLookupListBox1->textColor(), QColor(0xFF, 0xFF, 0x80));
    EXPECT_EQ(f.risp->textColor(), QColor(Qt::white));
    EXPECT_EQ(f.rtp->textColor(), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(f.Label6->text(), "UFS/eMMC");
    EXPECT_EQ(f.Label6->x(), 30);
    EXPECT_EQ(f.Label15->text(), "ISP");
    EXPECT_EQ(f.Label15->x(), 120);
    EXPECT_TRUE(f.tm2->isActive());
    f.settle();
    EXPECT_EQ(test::shownColour(*f.mtpic), isp(5));

    f.rtp->click();
    EXPECT_EQ(f.datasets->Query1->filter(), "type<>null");
    EXPECT_EQ(currentModel(f.datasets->Query1), "P9");
    EXPECT_EQ(f.DBLookupListBox1->textColor(), QColor(0x00, 0xFF, 0x00));
    EXPECT_EQ(f.rtp->textColor(), QColor(Qt::white));
    EXPECT_EQ(f.Label6->text(), "Mediatek");
    EXPECT_EQ(f.Label6->x(), 40);
    EXPECT_EQ(f.Label15->text(), "TP");
    EXPECT_EQ(f.Label15->x(), 112);
    EXPECT_EQ(test::shownColour(*f.mtpic), tp(5));
    EXPECT_EQ(f.DBText2->text(), " P9");
    EXPECT_TRUE(f.mptp->isVisible());
}

TEST(MediatekSwitch, ModelMissingInTheOtherModeLeavesTheFirstRecord) {
    PageFixture f;
    f.chooseMediatekBrand("HUAWEI");
    f.clickModel(f.DBLookupListBox1, "Y6"); // no ISP picture
    f.risp->click();
    EXPECT_EQ(f.datasets->Query1->recNo(), 0);
    EXPECT_EQ(currentModel(f.datasets->Query1), "ASCEND Y560");
    EXPECT_EQ(f.DBText2->text(), ""); // no model choice ran to write it again
}

TEST(MediatekSwitch, TheLockSendsIspStraightBackToTp) {
    PageFixture f;
    f.chooseMediatekBrand("LENOVO");
    f.risp->click(); // the panel is still disabled: nothing happens
    EXPECT_TRUE(f.rtp->isChecked());
    f.clickModel(f.DBLookupListBox1, "K3");
    f.risp->click();
    EXPECT_FALSE(f.risp->isChecked());
    EXPECT_TRUE(f.rtp->isChecked());
    EXPECT_EQ(f.datasets->Query1->filter(), "type<>null");
    EXPECT_EQ(currentModel(f.datasets->Query1), "K3");
    EXPECT_EQ(f.DBLookupListBox1->textColor(), QColor(0x00, 0xFF, 0x00));
    EXPECT_FALSE(f.tm2->isActive());
}

TEST(MediatekSwitch, CondorSwitchesQconAndLeavesQuery1Alone) {
    PageFixture f;
    f.chooseMediatekBrand("CONDOR");
    f.rpnl->hide(); // CONDOR is no ISP brand; lift the lock to reach its route
    f.clickModel(f.DBLookupListBox1, "PLUME P6");
    f.risp->click();
    EXPECT_EQ(f.datasets->Qcon->filter(), "Format<>null");
    EXPECT_EQ(f.datasets->Query1->filter(), "type<>null");
    EXPECT_EQ(currentModel(f.datasets->Query1), "PLUME P6"); // no re-selection walk
    EXPECT_TRUE(f.tm3->isActive());
    f.settle();
    EXPECT_EQ(test::shownColour(*f.mtpic), isp(1)); // Qcon's first ISP record, C8
}

TEST(MediatekSwitch, AnotherBrandInIspModeReturnsToTpFirst) {
    PageFixture f;
    f.chooseMediatekBrand("HUAWEI");
    f.clickModel(f.DBLookupListBox1, "P9");
    f.risp->click();
    f.chooseMediatekBrand("REALME");
    EXPECT_TRUE(f.errors.isEmpty()) << f.errors.join('\n').toStdString();
    EXPECT_TRUE(f.rtp->isChecked());
    EXPECT_EQ(f.datasets->Query1->filter(), "type<>null");
    EXPECT_EQ(test::listedModels(f.DBLookupListBox1), QStringList({"C1", "C2"}));
    EXPECT_TRUE(f.rpnl->isHidden());
    EXPECT_FALSE(f.Panel14->isEnabled());
    EXPECT_EQ(f.Label6->text(), "Mediatek");
}

// A dataset error ends the handler; the hourglass must not outlive it.
TEST(MediatekSwitch, AnErrorEndsTheHandlerAndRestoresTheCursor) {
    PageFixture f;
    f.tables.remove("dev_pin");
    f.chooseMediatekBrand("HUAWEI");
    ASSERT_EQ(f.errors.size(), 1);
    EXPECT_TRUE(f.errors.first().contains("dev_pin")) << f.errors.first().toStdString();
    EXPECT_TRUE(cursorIsDefault());
    EXPECT_FALSE(f.datasets->Query1->isActive());
}

// ---- Alias indicator and popups --------------------------------------------

TEST(AliasIndicator, ShownOnlyForModelsWithALineAndOnlyForAliasBrands) {
    PageFixture f;
    f.chooseMediatekBrand("HUAWEI");
    f.clickModel(f.DBLookupListBox1, "ASCEND Y560");
    EXPECT_FALSE(f.mptp->isHidden());
    f.clickModel(f.DBLookupListBox1, "MATE 99");
    EXPECT_TRUE(f.mptp->isHidden());
    f.clickModel(f.DBLookupListBox1, "P9"); // "Huawei P9" searched as "HUAWEI P9"
    EXPECT_FALSE(f.mptp->isHidden());

    f.chooseMediatekBrand("TECNO");
    f.mptp->show();
    f.clickModel(f.DBLookupListBox1, "CAMON"); // not an alias brand: state kept
    EXPECT_FALSE(f.mptp->isHidden());
}

TEST(AliasButtons, MediatekClosesFirstAndShowsTheLastTextWithoutAMatch) {
    PageFixture f;
    // Nothing matched yet: the window opens with its design text.
    f.info->Image19Click();
    EXPECT_TRUE(f.smp->isVisible());
    EXPECT_EQ(f.smp->labelText(), "Label1");
    f.info->Image19Click();
    EXPECT_FALSE(f.smp->isVisible());

    f.chooseMediatekBrand("HUAWEI");
    f.clickModel(f.DBLookupListBox1, "ASCEND Y560");
    f.info->Image19Click();
    EXPECT_TRUE(f.smp->isVisible());
    EXPECT_EQ(f.smp->labelText(), "HUAWEI ASCEND Y560 : Y560-CL00");
    f.clickModel(f.DBLookupListBox1, "MATE 99");
    EXPECT_FALSE(f.smp->isVisible()); // a press in the model list closes it
    f.info->Image19Click();
    EXPECT_TRUE(f.smp->isVisible());
    EXPECT_EQ(f.smp->labelText(), "HUAWEI ASCEND Y560 : Y560-CL00");
}

TEST(AliasButtons, QualcommReplacesTheTextAndTogglesOnlyOnAMatch) {
    PageFixture f;
    f.chooseQualcommBrand("ASUS");
    f.clickModel(f.DBLookupListBox3, "ZB633KL");
    EXPECT_FALSE(f.ptp->isHidden());
    f.info->Image18Click();
    EXPECT_TRUE(f.smp->isVisible());
    EXPECT_EQ(f.smp->labelText(), "ASUS ZENFONE MAX M2 (ZB633KL) : X01AD, X01BD");
    f.info->Image18Click(); // match while open: text set, window closes
    EXPECT_FALSE(f.smp->isVisible());

    f.smp->setLabelText("old text");
    f.smp->show();
    f.chooseQualcommBrand("MOTOROLA");
    f.clickModelRow(f.DBLookupListBox3, 0);
    f.smp->show();          // the press in the list closed it
    f.info->Image18Click(); // no line for MOTOROLA G5: nothing changes
    EXPECT_TRUE(f.smp->isVisible());
    EXPECT_EQ(f.smp->labelText(), "old text");
}

TEST(InformationStrips, StartOutOfStepAndEachPageFlipsFromItsOwnState) {
    PageFixture f;
    f.info->DBImage2Click(); // pinfo hidden, mtinf shown at start
    EXPECT_FALSE(f.pinfo->isHidden());
    EXPECT_TRUE(f.Panel13->isHidden() && f.DBText5->isHidden() && f.DBText6->isHidden());
    EXPECT_TRUE(f.mtinf->isHidden());
    EXPECT_FALSE(f.Panel12->isHidden() || f.DBText1->isHidden() || f.DBText2->isHidden());
    EXPECT_FALSE(f.ShowModelChipset1->isChecked()); // the Mediatek half decides
    f.ShowModelChipset1->trigger();
    EXPECT_TRUE(f.pinfo->isHidden());
    EXPECT_FALSE(f.mtinf->isHidden());
    EXPECT_TRUE(f.ShowModelChipset1->isChecked());
}

TEST(InformationStrips, InStepOnceTheFirstBrandHidTheMediatekStrip) {
    PageFixture f;
    f.chooseMediatekBrand("OPPO");
    QTest::mouseClick(f.DBImage2, Qt::LeftButton);
    EXPECT_FALSE(f.pinfo->isHidden());
    EXPECT_FALSE(f.mtinf->isHidden());
    EXPECT_TRUE(f.ShowModelChipset1->isChecked());
}

TEST(InformationStrips, VersionHistoryTogglesInsideItsPanel) {
    PageFixture f;
    f.info->Image17Click();
    EXPECT_TRUE(f.RichEdit1->isHidden() && f.Image4->isHidden());
    EXPECT_FALSE(f.mtpnl->isHidden());
    f.info->Image17Click();
    EXPECT_FALSE(f.RichEdit1->isHidden() || f.Image4->isHidden());
}

TEST(InformationStrips, APressOnALogoLeavesNoControlFocused) {
    PageFixture f;
    f.form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.form.get()));
    f.DBLookupListBox1->setFocus();
    ASSERT_TRUE(f.DBLookupListBox1->hasFocus());
    QTest::mousePress(f.DBImage2, Qt::RightButton);
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
}

// ---- Qualcomm brand routes ------------------------------------------------

TEST(QualcommBrandRoutes, EachBrandLeavesItsStateRow) {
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
        {"MOTOROLA", "DataSourceQ3", {"G5"}, false, false}, // rpnl2 as it was
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.brand);
        PageFixture f;
        f.chooseQualcommBrand(row.brand);
        EXPECT_TRUE(f.errors.isEmpty()) << f.errors.join('\n').toStdString();
        EXPECT_EQ(f.DBLookupListBox3->listSource()->objectName(), row.source);
        for (ui::DbText* t : {f.DBText5, f.DBText6, f.DBText7, f.DBText8})
            EXPECT_EQ(t->dataSource()->objectName(), row.source);
        EXPECT_EQ(test::listedModels(f.DBLookupListBox3), row.models);
        EXPECT_EQ(f.rpnl2->isHidden(), row.rpnl2Hidden);
        EXPECT_EQ(f.Panel15->isEnabled(), row.panelEnabled);
        EXPECT_TRUE(f.redl->isChecked());
        EXPECT_TRUE(cursorIsDefault());
        const bool general = QString(row.source) == "DataSourceQ3";
        // LG and SONY leave the general query as it was: ASUS, from start-up.
        EXPECT_EQ(f.datasets->Query3->statement().where->value,
                  db::Value(general ? QString(row.brand) : QString("ASUS")));
    }
}

TEST(QualcommBrandRoutes, IspModeSurvivesAnIspBrandAndNotAnyOther) {
    PageFixture f;
    f.chooseQualcommBrand("ASUS");
    f.clickModel(f.DBLookupListBox3, "ZB633KL");
    f.rqisp->click();
    ASSERT_TRUE(f.rqisp->isChecked());
    f.chooseQualcommBrand("HUAWEI");
    EXPECT_TRUE(f.rqisp->isChecked());
    EXPECT_EQ(f.datasets->Query3->filter(), "Format<>null");
    EXPECT_EQ(test::listedModels(f.DBLookupListBox3), QStringList({"P9 LITE", "Y7"}));
    EXPECT_EQ(f.DBLookupListBox3->textColor(), QColor(0xFF, 0xFF, 0x80));

    f.chooseQualcommBrand("MOTOROLA");
    EXPECT_TRUE(f.redl->isChecked());
    EXPECT_EQ(f.datasets->Query3->filter(), "Type<>null");
    EXPECT_EQ(f.DBLookupListBox3->textColor(), QColor(0x00, 0xFF, 0xFF));
    EXPECT_TRUE(f.rpnl2->isHidden()); // left as HUAWEI left it
    EXPECT_FALSE(f.Panel15->isEnabled());
    EXPECT_TRUE(cursorIsDefault());
}

TEST(QualcommSwitch, ChipsetCaptionFollowsTpChoicesOnly) {
    PageFixture f;
    f.chooseQualcommBrand("HUAWEI");
    f.clickModel(f.DBLookupListBox3, "P9 LITE");
    EXPECT_EQ(f.Label20->text(), "HiSilicon Kirin");
    EXPECT_TRUE(f.Label21->isHidden());
    EXPECT_EQ(f.DBText6->text(), " P9 LITE");
    f.rqisp->click();
    EXPECT_EQ(f.Label20->text(), "UFS/eMMC");
    EXPECT_EQ(f.Label20->x(), 30);
    EXPECT_EQ(f.Label21->text(), "ISP");
    EXPECT_EQ(f.Label21->x(), 118);
    EXPECT_TRUE(f.Label21->isHidden());
    f.clickModel(f.DBLookupListBox3, "Y7"); // ISP mode: caption untouched
    EXPECT_EQ(f.Label20->text(), "UFS/eMMC");
    f.redl->click();
    EXPECT_EQ(currentModel(f.datasets->Query3), "Y7");
    EXPECT_EQ(f.Label20->text(), "Qualcomm");
    EXPECT_EQ(f.Label20->x(), 32);
    EXPECT_EQ(f.Label21->x(), 116);
    EXPECT_FALSE(f.Label21->isHidden());
    // A tick armed in ISP mode may still come and show the ISP picture.
    EXPECT_EQ(test::shownColour(*f.qpic), tp(5));
}

TEST(QualcommSwitch, LgRouteSwitchesQlgAndDecodesItsTestPoint) {
    PageFixture f;
    f.chooseQualcommBrand("LG");
    f.clickModel(f.DBLookupListBox3, "K10");
    f.rqisp->click(); // locked: back to TP
    EXPECT_TRUE(f.redl->isChecked());
    f.rpnl2->hide();
    f.qualcomm->rqispClick(f.rqisp);
    EXPECT_EQ(f.datasets->Qlg->filter(), "Format<>null");
    EXPECT_EQ(test::listedModels(f.DBLookupListBox3), QStringList({"G3"}));
    EXPECT_EQ(test::shownColour(*f.qpic), tp(6)); // Qlg's loader ignores the switch
    EXPECT_FALSE(f.tmq3->isActive());
}

TEST(QualcommSwitch, AnErrorInTheGeneralRouteRestoresTheCursor) {
    PageFixture f;
    f.tables.remove("dvc3_p");
    f.chooseQualcommBrand("HUAWEI");
    ASSERT_EQ(f.errors.size(), 1);
    EXPECT_TRUE(cursorIsDefault());
}

TEST(QualcommSwitch, CloseUpWithoutAPickStillRewritesAndHides) {
    PageFixture f;
    f.chooseQualcommBrand("ASUS");
    f.clickModel(f.DBLookupListBox3, "ZB633KL");
    ASSERT_FALSE(f.ptp->isHidden());
    f.DBLookupComboBox3->showPopup();
    f.DBLookupComboBox3->hidePopup();
    EXPECT_TRUE(f.ptp->isHidden());
    EXPECT_EQ(f.DBText6->text(), " ZENFONE MAX M2");
}
