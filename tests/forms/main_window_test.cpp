// The main window as built: its component tree, places, design states, menus
// and timers, and the page switching with its two page markers.

#include "../ui/UiFixtures.h"
#include "catalogue/CatalogueDatasets.h"
#include "db/dataset/TableSource.h"
#include "forms/HintWindow.h"
#include "forms/MainWindow.h"
#include "ui/ClickPanel.h"
#include "ui/Colours.h"
#include "ui/DbImage.h"
#include "ui/DbText.h"
#include "ui/LookupComboBox.h"
#include "ui/LookupListBox.h"
#include "ui/PictureBox.h"
#include "ui/PictureViewer.h"
#include "ui/RadioButton.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace korvane;
using forms::MainWindow;

namespace {

// Each test gets a new MainWindow and a HintWindow built with the form as its argument and handed
// to setHintWindow, so tab clicks act on that hint. TearDown deletes only form, so the raw hint
// pointer must not be used after it.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The application object must exist before any widget is built, so it is fetched before
        // the form is made.
        uitest::app();
        form = std::make_unique<MainWindow>();
        hint = new forms::HintWindow(form.get());
        form->setHintWindow(hint);
    }
    void TearDown() override {
        // After the form goes, the default table provider is reset to nullptr. One test installs a
        // MemoryTableProvider that lives on its own stack, and this reset keeps later tests from
        // reaching it once it is destroyed.
        form.reset();
        db::setDefaultTableProvider(nullptr);
    }

    QWidget* widget(const char* name) const {
        // findChild searches the whole tree below the form by object name and returns nullptr when
        // no widget has that name. Most callers dereference the result directly, so the names they
        // pass must exist.
        return form->findChild<QWidget*>(QLatin1String(name));
    }
    // Index among the parent's children: higher is drawn in front.
    static qsizetype stackIndex(const QWidget* w) {
        // Qt paints siblings in the order of children(), and raise() moves a widget to the end of
        // that list. A larger index therefore means painted later, in front. The const_cast is
        // needed only because indexOf takes the list's non-const element type.
        return w->parentWidget()->children().indexOf(const_cast<QWidget*>(w));
    }
    // The state the staged opening leaves: tabs shown, Mediatek marked.
    void finishStartUp() {
        // The current-tab colour on Mediatek, together with the shown tabs, gives the starting
        // point the tab tests expect: the Mediatek page current and the hint reading "MTK TP".
        form->mediatekTab->setTextColor(ui::colours::currentTab);
        form->mediatekTab->show();
        form->qualcommTab->show();
        // The splash panel is hidden as it is once the opening has finished.
        form->splashPanel->hide();
    }
    // QTest::mouseClick sends a real press and release at the tab's centre, so the tab's own click
    // path runs rather than a slot called directly.
    void click(QWidget* tab) { QTest::mouseClick(tab, Qt::LeftButton); }

    std::unique_ptr<MainWindow> form;
    forms::HintWindow* hint = nullptr;
};

TEST_F(MainWindowTest, ComponentTreeHasEveryDesignerNameUnderItsParent) {
    // Each row pairs a designer object name with the name of its direct parent widget.
    const struct {
        const char* name;
        const char* parent;
    } tree[] = {
        {"Memo1", "Form1"},
        {"Panel10", "Form1"},
        {"Image12", "Panel10"},
        {"Label27", "Panel10"},
        {"Panel5", "Form1"},
        {"Image13", "Panel5"},
        {"Image14", "Panel5"},
        {"Image15", "Panel5"},
        {"Panel2", "Form1"},
        {"Panel7", "Panel2"},
        {"Bevel1", "Panel2"},
        {"Panel9", "Panel2"},
        {"lblcap", "Panel2"},
        {"psearch", "Panel2"},
        {"Iscan", "psearch"},
        {"Image11", "Panel2"},
        {"Panel6", "Form1"},
        {"Panel1", "Form1"},
        {"DBLookupComboBox1", "Panel1"},
        {"Label3", "Panel1"},
        {"DBLookupListBox1", "Panel1"},
        {"Image16", "Panel1"},
        {"Mlogo", "Panel1"},
        {"Panel14", "Panel1"},
        {"rtp", "Panel14"},
        {"risp", "Panel14"},
        {"rpnl", "Panel14"},
        {"Image7", "rpnl"},
        {"Panel3", "Panel1"},
        {"Image1", "Panel3"},
        {"Image3", "Panel3"},
        {"DBText1", "Panel3"},
        {"DBText2", "Panel3"},
        {"sep2", "Panel3"},
        {"sep1", "Panel3"},
        {"Bevel4", "Panel3"},
        {"mtpic", "Panel3"},
        {"Panel12", "Panel3"},
        {"Label6", "Panel12"},
        {"Label15", "Panel12"},
        {"Label18", "Panel12"},
        {"mtinf", "Panel3"},
        {"DBText10", "mtinf"},
        {"DBText9", "mtinf"},
        {"Label26", "mtinf"},
        {"Label25", "mtinf"},
        {"mtpnl", "Panel3"},
        {"Image4", "mtpnl"},
        {"RichEdit1", "mtpnl"},
        {"pver", "Panel3"},
        {"Image17", "pver"},
        {"mptp", "Panel3"},
        {"Image19", "mptp"},
        {"DBLookupComboBox3", "Panel6"},
        {"Label8", "Panel6"},
        {"DBLookupListBox3", "Panel6"},
        {"DBImage2", "Panel6"},
        {"Panel15", "Panel6"},
        {"redl", "Panel15"},
        {"rqisp", "Panel15"},
        {"rpnl2", "Panel15"},
        {"Image10", "rpnl2"},
        {"Panel11", "Panel6"},
        {"Image9", "Panel11"},
        {"Image8", "Panel11"},
        {"DBText5", "Panel11"},
        {"DBText6", "Panel11"},
        {"sep4", "Panel11"},
        {"sep3", "Panel11"},
        {"Bevel3", "Panel11"},
        {"Panel13", "Panel11"},
        {"Label20", "Panel13"},
        {"Label21", "Panel13"},
        {"Label22", "Panel13"},
        {"pinfo", "Panel11"},
        {"DBText8", "pinfo"},
        {"DBText7", "pinfo"},
        {"Label24", "pinfo"},
        {"Label23", "pinfo"},
        {"ptp", "Panel11"},
        {"Image18", "ptp"},
        {"qpic", "Panel11"},
    };
    // SCOPED_TRACE puts the entry's name in any failure message. ASSERT_NE ends the test at the
    // first missing name, before parentWidget() is dereferenced.
    for (const auto& entry : tree) {
        SCOPED_TRACE(entry.name);
        const QWidget* w = widget(entry.name);
        ASSERT_NE(w, nullptr);
        // parentWidget() is the direct parent only, so a nesting such as Iscan under psearch under
        // Panel2 is checked one level at a time through separate rows.
        EXPECT_EQ(w->parentWidget()->objectName(), QLatin1String(entry.parent));
    }
    EXPECT_EQ(form->objectName(), QStringLiteral("Form1"));
    // The grouped members must be the same objects as the designer widgets, for example the
    // Mediatek viewer is mtpic.
    EXPECT_EQ(form->mediatek.viewer->objectName(), QStringLiteral("mtpic"));
    EXPECT_EQ(form->qualcomm.chipsetText->objectName(), QStringLiteral("DBText7"));
}

TEST_F(MainWindowTest, WindowAndPageAreaHaveTheirDesignedPlaces) {
    form->show();
    // The title is compared exactly, including its two trailing spaces.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Korvane 1.5.1  "));
    EXPECT_EQ(form->size(), QSize(962, 582));
    // Equal minimum and maximum sizes fix the window at 962x582, leaving no sizing frame.
    EXPECT_EQ(form->minimumSize(), form->maximumSize()); // no sizing frame
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(form->palette().color(QPalette::Window), QColor(Qt::black));

    // The bar is anchored to the bottom: 582 - 50 = 532, so it takes the last 50 rows.
    EXPECT_EQ(form->bottomBar->geometry(), QRect(0, 532, 962, 50));
    // Every widget that shares the page area fills the 962x532 space above the bar.
    for (QWidget* page :
         {static_cast<QWidget*>(form->mediatek.page), static_cast<QWidget*>(form->qualcomm.page),
          static_cast<QWidget*>(form->diagramPanel), static_cast<QWidget*>(form->splashPanel),
          static_cast<QWidget*>(form->aliasListText)}) {
        SCOPED_TRACE(page->objectName().toStdString());
        EXPECT_EQ(page->geometry(), QRect(0, 0, 962, 532));
    }
    // Back to front: aliasListText, splashPanel, diagramPanel, bottomBar, qualcommPage,
    // mediatekPage.
    EXPECT_LT(stackIndex(form->aliasListText), stackIndex(form->splashPanel));
    // This chain of stack comparisons fixes the designed back-to-front order.
    EXPECT_LT(stackIndex(form->splashPanel), stackIndex(form->diagramPanel));
    EXPECT_LT(stackIndex(form->diagramPanel), stackIndex(form->qualcomm.page));
    EXPECT_LT(stackIndex(form->qualcomm.page), stackIndex(form->mediatek.page));

    // Picture areas start after the 209-pixel model column and take the rest of the width: 962 -
    // 209 = 753.
    EXPECT_EQ(form->mediatek.pictureArea->geometry(), QRect(209, 0, 753, 532));
    EXPECT_EQ(form->qualcomm.pictureArea->geometry(), QRect(209, 0, 753, 532));
    EXPECT_EQ(form->mediatek.viewer->size(), QSize(712, 426));
    // The strip's 86 rows end at 446 + 86 = 532, the page bottom. The version panel above it ends
    // at 444, which leaves two rows free between them.
    EXPECT_EQ(form->mediatek.stripPicture->geometry(), QRect(0, 446, 753, 86));
    EXPECT_EQ(form->versionPanel->geometry(), QRect(0, 0, 753, 444));
    EXPECT_EQ(form->mediatek.modelList->y(), 64);
    EXPECT_EQ(form->mediatek.modelList->rowCount(), 17);
    // geometry().bottom() is the last row inside the list, so +1 gives the first row below it and
    // the switch sits 8 rows lower still.
    EXPECT_EQ(form->mediatek.modeSwitch->y(),
              form->mediatek.modelList->geometry().bottom() + 1 + 8);
    // The info panel starts at a quarter of the picture width, with integer division: 753 * 25 /
    // 100 = 188.
    EXPECT_EQ(form->mediatek.infoPanel->x(), 753 * 25 / 100);
    EXPECT_EQ(form->mediatekTab->size(), QSize(88, 33));
    EXPECT_EQ(form->qualcommTab->size(), QSize(85, 33));
    EXPECT_EQ(form->captionTicker->geometry().left(), 205);
    EXPECT_EQ(form->captionTicker->width(), 660);
    EXPECT_EQ(form->menuButton->size(), QSize(20, 20));
    EXPECT_EQ(form->searchButtonPanel->size(), QSize(28, 25));
    EXPECT_EQ(form->mediatek.ispCover->geometry(), QRect(96, 2, 25, 31));
    // The two ISP covers differ in height, 31 against 30.
    EXPECT_EQ(form->qualcomm.ispCover->geometry(), QRect(96, 2, 25, 30));
}

TEST_F(MainWindowTest, PanelsFollowTheWindowSizeByTheirAnchors) {
    form->show();
    const QRect list = form->mediatek.modelList->geometry();
    const QRect switchPanel = form->mediatek.modeSwitch->geometry();
    const QRect menuButton = form->menuButton->geometry();
    const QRect brand = form->mediatek.brandText->geometry();

    // Growing by 198 columns (1160 - 962) and 110 rows (692 - 582) lets each anchor show in the
    // offsets checked below.
    form->setFixedSize(1160, 692); // 198 wider, 110 higher
    QCoreApplication::processEvents();

    // The bar keeps its 50-row height and moves to 692 - 50 = 642.
    EXPECT_EQ(form->bottomBar->geometry(), QRect(0, 642, 1160, 50));
    EXPECT_EQ(form->mediatek.page->geometry(), QRect(0, 0, 1160, 642));
    EXPECT_EQ(form->qualcomm.page->geometry(), QRect(0, 0, 1160, 642));
    // The picture area keeps its left edge at 209 and widens by 198, to 951.
    EXPECT_EQ(form->mediatek.pictureArea->geometry(), QRect(209, 0, 951, 642));
    EXPECT_EQ(form->mediatek.viewer->size(), QSize(712 + 198, 426 + 110));
    // The strip is anchored to the bottom, so it moves down by 110 to y 556 and keeps its height
    // of 86.
    EXPECT_EQ(form->mediatek.stripPicture->geometry(), QRect(0, 556, 951, 86));
    // The list is anchored at top and bottom, so only its bottom edge moves; the switch below it
    // moves whole, the menu button moves right, and the brand text moves both ways.
    EXPECT_EQ(form->mediatek.modelList->geometry(), list.adjusted(0, 0, 0, 110));
    EXPECT_EQ(form->mediatek.modeSwitch->geometry(), switchPanel.translated(0, 110));
    EXPECT_EQ(form->menuButton->geometry(), menuButton.translated(198, 0));
    EXPECT_EQ(form->mediatek.brandText->geometry(), brand.translated(198, 110));

    // The not-found picture takes the room the version history leaves.
    EXPECT_EQ(form->mediatek.notFoundPicture->geometry(), QRect(0, 444, 951, 112));
    form->versionPanel->hide();
    // With the version panel hidden, the picture on each page fills from row 0 down to the strip.
    EXPECT_EQ(form->mediatek.notFoundPicture->geometry(), QRect(0, 0, 951, 556));
    EXPECT_EQ(form->qualcomm.notFoundPicture->geometry(), QRect(0, 0, 951, 556));
    // The diagram panel and its picture fill the whole page area at the new size.
    form->diagramPanel->show();
    EXPECT_EQ(form->diagramPanel->geometry(), QRect(0, 0, 1160, 642));
    EXPECT_EQ(form->aboutDiagram->geometry(), QRect(0, 0, 1160, 642));

    // A place given by code is kept as the new design place.
    form->mediatek.modeSwitch->move(form->mediatek.modeSwitch->x(), 400);
    form->setFixedSize(962, 582);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->mediatek.modeSwitch->y(), 290);
    // The picture area comes back exactly to its designed geometry.
    EXPECT_EQ(form->mediatek.pictureArea->geometry(), QRect(209, 0, 753, 532));
}

TEST_F(MainWindowTest, ComponentsStartInTheirDesignState) {
    const struct {
        const char* name;
        bool hidden;
    } visibility[] = {
        {"Memo1", true},    {"Panel10", false}, {"Label27", true},  {"Panel5", true},
        {"Panel7", true},   {"Bevel1", true},   {"Panel9", true},   {"psearch", true},
        {"Image11", true},  {"Mlogo", true},    {"Image16", false}, {"DBImage2", false},
        {"rpnl", true},     {"rpnl2", false},   {"sep1", true},     {"sep3", true},
        {"sep2", false},    {"sep4", false},    {"mtinf", false},   {"pinfo", true},
        {"Label25", true},  {"Label26", true},  {"Label23", false}, {"Label24", false},
        {"mtpnl", false},   {"pver", false},    {"mptp", true},     {"ptp", true},
        {"Panel12", false}, {"Panel13", false},
    };
    // isHidden reports an explicit hide even though the form is never shown in this test, whereas
    // isVisible would be false for every widget.
    for (const auto& v : visibility) {
        SCOPED_TRACE(v.name);
        EXPECT_EQ(widget(v.name)->isHidden(), v.hidden);
    }
    const struct {
        const char* name;
        const char* text;
    } captions[] = {
        {"Panel7", "Mediatek"},
        {"Panel9", "Qualcomm"},
        {"Label3", "Model : "},
        {"Label8", "Model : "},
        {"Label27", "Initialization ... "},
        {"Label6", "Mediatek"},
        {"Label15", "TP"},
        {"Label18", " Pinouts Collection"},
        {"Label20", "Qualcomm"},
        {"Label21", "TP"},
        {"Label22", " Pinouts Collection"},
        {"Label26", "Model   :"},
        {"Label25", "Chipset :"},
        {"Label24", "Model   :"},
        {"Label23", "Chipset :"},
    };
    for (const auto& c : captions) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qobject_cast<QLabel*>(widget(c.name))->text(), QLatin1String(c.text));
    }
    EXPECT_EQ(form->mediatek.tpRadio->text(), QStringLiteral("Testpoint"));
    EXPECT_EQ(form->mediatek.ispRadio->text(), QStringLiteral("ISP Pinouts"));
    // The Qualcomm ISP caption is compared with its leading space.
    EXPECT_EQ(form->qualcomm.ispRadio->text(), QStringLiteral(" ISP Pinouts"));
    EXPECT_TRUE(form->mediatek.tpRadio->isChecked());
    EXPECT_TRUE(form->qualcomm.tpRadio->isChecked());
    EXPECT_FALSE(form->mediatek.ispRadio->isChecked());
    // Both mode switches start disabled.
    EXPECT_FALSE(form->mediatek.modeSwitch->isEnabled());
    EXPECT_FALSE(form->qualcomm.modeSwitch->isEnabled());
    // Both tabs start in the other-tab colour; the current-tab colour comes only from the staged
    // opening, which finishStartUp imitates.
    EXPECT_EQ(form->mediatekTab->textColor(), ui::colours::otherTab);
    EXPECT_EQ(form->qualcommTab->textColor(), ui::colours::otherTab);
    EXPECT_EQ(
        form->qualcommTab->toolTip(),
        QStringLiteral("Qualcomm Snapdragon / Exynos / Hisilicon/Kirin / Unisoc and more .. "));
    EXPECT_EQ(form->menuButton->toolTip(), QStringLiteral("About !"));
    EXPECT_EQ(form->versionButton->toolTip(), QStringLiteral("Version History "));
    EXPECT_EQ(form->mediatek.aliasButton->toolTip(), QStringLiteral("Model alias  "));
    EXPECT_EQ(form->qualcomm.aliasButton->toolTip(), QStringLiteral("Alternative Name(s) "));
    EXPECT_EQ(form->mediatek.brandBox->dropDownRows(), 9);
    // Each box and list must use the very source object that the form's datasets hold, compared as
    // the same pointer.
    EXPECT_EQ(form->mediatek.brandBox->listSource(), form->datasets->mediatekBrandSource);
    EXPECT_EQ(form->qualcomm.brandBox->listSource(), form->datasets->qualcommBrandSource);
    EXPECT_EQ(form->mediatek.modelList->listSource(), form->datasets->mediatekModelSource);
    EXPECT_EQ(form->qualcomm.modelList->listSource(), form->datasets->qualcommModelSource);
    EXPECT_EQ(form->mediatek.modelList->textColor(), ui::colours::mediatekTpList);
    EXPECT_EQ(form->qualcomm.modelList->textColor(), ui::colours::qualcommTpList);
    EXPECT_EQ(form->qualcomm.viewer->background(), ui::colours::lightViewer);
    // The two viewers start on different backgrounds, and both share one popup menu.
    EXPECT_EQ(form->mediatek.viewer->background(), QColor(Qt::black));
    EXPECT_EQ(form->mediatek.viewer->popupMenu(), form->viewerMenu);
    EXPECT_EQ(form->qualcomm.viewer->popupMenu(), form->viewerMenu);
    // The pending flag stays set until the first tab click starts the ticker, as the test of that
    // click shows.
    EXPECT_TRUE(form->tickerStartPending);
    EXPECT_EQ(form->ticker.width(), 100);
    EXPECT_EQ(form->ticker.length(), 152);
}

// One expected action of a menu, compared field by field against the action in the same position.
struct ItemRow {
    const char* name;
    const char* caption;
    // A Submenu row must have an action carrying a menu, and a Separator row an action that is a
    // separator.
    enum { Item, Separator, Submenu } kind;
    bool enabled;
    bool checkable;
    bool checked;
};

void expectMenu(const QMenu* menu, std::initializer_list<ItemRow> rows) {
    const QList<QAction*> actions = menu->actions();
    // The ASSERT returns only from this helper and not from the test, so a count mismatch skips
    // the row checks for this menu while the test moves on to the next one.
    ASSERT_EQ(actions.size(), qsizetype(rows.size())) << menu->objectName().toStdString();
    qsizetype i = 0;
    for (const ItemRow& row : rows) {
        // Indexing is safe because the counts were asserted equal, and i advances in step with
        // rows.
        const QAction* a = actions[i++];
        SCOPED_TRACE(std::string(row.name) + " " + row.caption);
        EXPECT_EQ(a->objectName(), QLatin1String(row.name));
        EXPECT_EQ(a->isSeparator(), row.kind == ItemRow::Separator);
        EXPECT_EQ(a->menu() != nullptr, row.kind == ItemRow::Submenu);
        if (row.kind == ItemRow::Submenu) {
            // For a submenu the caption must match both the submenu's title and the action's text.
            EXPECT_EQ(a->menu()->title(), QLatin1String(row.caption));
        }
        // A separator's text is not compared; its caption in the tables is empty.
        if (row.kind != ItemRow::Separator) {
            EXPECT_EQ(a->text(), QLatin1String(row.caption));
        }
        EXPECT_EQ(a->isEnabled(), row.enabled);
        EXPECT_EQ(a->isCheckable(), row.checkable);
        EXPECT_EQ(a->isChecked(), row.checked);
    }
}

TEST_F(MainWindowTest, MenusHaveTheirCaptionsStatesAndNames) {
    constexpr auto I = ItemRow::Item;
    constexpr auto S = ItemRow::Separator;
    constexpr auto M = ItemRow::Submenu;
    // The "----------" rows are ordinary items with dash captions, not separators. Flash/Unlock
    // Tools is a disabled submenu.
    expectMenu(form->mainMenu,
               {
                   {"About1", "&About", I, true, false, false},
                   {"N2", "----------", I, true, false, false},
                   {"BootcableMTKSPD1", "Boot cable (MTK, SPD .. )", I, true, false, false},
                   {"edlcable1", "&Edl cable (QLM)", I, true, false, false},
                   {"FlashTools1", "&Flash/Unlock Tools", M, false, false, false},
                   {"N1", "----------", I, true, false, false},
                   {"Option1", "&Option", M, true, false, false},
                   {"N3", "----------", I, true, false, false},
                   {"Exit1", "&Exit", I, true, false, false},
               });
    // Only the blink item starts checked; the search-button item starts disabled here, while its
    // twin in the viewer menu starts enabled.
    expectMenu(form->OptionMenu, {
                                     {"Magnifier1", "&Enable Magnifier", I, true, true, false},
                                     {"SearchButton1", "&Search Button", I, false, true, false},
                                     {"animate", "&Blink TP/EDL Point(s)", I, true, true, true},
                                 });
    expectMenu(form->trayMenu, {{"MenuItem1", "Exit", I, true, false, false}});
    // Entries with empty names are unnamed actions. The last three follow the designed items, in
    // this order.
    expectMenu(form->viewerMenu,
               {
                   {"Savepicture1", "&Save as Bitmap", I, true, false, false},
                   {"N5", "", S, true, false, false},
                   {"blank", "", I, false, false, false},
                   {"Animation1", "&Blink Point(s)", I, true, true, true},
                   {"Magnifier2", "&Enable Magnifier", I, true, true, false},
                   {"ShowModelChipset1", "&Show Model/Chipset ", I, true, true, false},
                   {"SearchButton2", "&Search Button", I, true, true, false},
                   {"N6", "", S, true, false, false},
                   {"", "", I, false, false, false},
                   {"ScrollingText1", "&Scrolling Text", I, true, true, true},
                   {"FS1", "&Window Size", M, true, false, false},
                   // Added after the designed items.
                   {"", "", S, true, false, false},
                   {"", "&Copy Picture", I, true, false, false},
                   {"", "Save &Picture As...", I, true, false, false},
               });
    expectMenu(form->WindowSizeMenu, {
                                         {"FS11", "&Size 1", I, true, true, true},
                                         {"FS21", "&Size 2", I, true, true, false},
                                         {"FS31", "&Size 3", I, true, true, false},
                                         {"N4", "", S, true, false, false},
                                         {"Default1", "&Default", I, true, false, false},
                                         {"", "", I, true, false, false},
                                     });
    // The menu's default action must be the very defaultSizeItem member.
    EXPECT_EQ(form->WindowSizeMenu->defaultAction(), form->defaultSizeItem);
    // The flash-tools submenu has no actions at all.
    EXPECT_TRUE(form->FlashToolsMenu->isEmpty());
}

TEST_F(MainWindowTest, TimersAreStoppedWithTheirIntervals) {
    const struct {
        QTimer* timer;
        const char* name;
        int interval;
        bool singleShot;
    } timers[] = {
        {form->openingTimer, "Timer1", 100, true},
        {form->blinkTimer, "Timer2", 100, false},
        {form->tickerTimer, "Timer3", 200, false},
        {form->pictureTableIspTimer, "tm1", 10, true},
        {form->mediatekModelsIspTimer, "tm2", 10, true},
        {form->condorIspTimer, "tm3", 10, true},
        {form->oppoIspTimer, "tm4", 10, true},
        {form->mediatekHuaweiIspTimer, "tm5", 10, true},
        {form->qualcommPictureTableIspTimer, "tmtbl6", 10, true},
        {form->qualcommModelsIspTimer, "tmq3", 10, true},
    };
    for (const auto& t : timers) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(t.timer->objectName(), QLatin1String(t.name));
        // findChild returns the first timer with this name, so the equality shows a lookup by name
        // reaches this exact timer.
        EXPECT_EQ(form->findChild<QTimer*>(QLatin1String(t.name)), t.timer);
        EXPECT_EQ(t.timer->interval(), t.interval);
        EXPECT_EQ(t.timer->isSingleShot(), t.singleShot);
        // Every timer is stopped when the form is built; only the first three repeat.
        EXPECT_FALSE(t.timer->isActive());
    }
}

TEST_F(MainWindowTest, TabClicksMoveBothPageMarkersAndThePageInFront) {
    form->show();
    finishStartUp();
    // The starting point comes from finishStartUp: Mediatek is current and the hint marks it.
    EXPECT_TRUE(form->mediatekPageCurrent());
    EXPECT_EQ(hint->hint(), QStringLiteral("MTK TP"));

    // Each tab appears twice in a row, so a click on the already-current tab is checked to leave
    // the same state.
    const struct {
        ui::ClickPanel* tab;
        QColor panel7, panel9;
        const char* hintMarker;
        QWidget* front;
    } steps[] = {
        {form->qualcommTab, ui::colours::otherTab, ui::colours::currentTab, "QLM TP",
         form->qualcomm.page},
        {form->qualcommTab, ui::colours::otherTab, ui::colours::currentTab, "QLM TP",
         form->qualcomm.page},
        {form->mediatekTab, ui::colours::currentTab, ui::colours::otherTab, "MTK TP",
         form->mediatek.page},
        {form->mediatekTab, ui::colours::currentTab, ui::colours::otherTab, "MTK TP",
         form->mediatek.page},
        {form->qualcommTab, ui::colours::otherTab, ui::colours::currentTab, "QLM TP",
         form->qualcomm.page},
    };
    for (const auto& step : steps) {
        click(step.tab);
        SCOPED_TRACE(step.tab->objectName().toStdString());
        EXPECT_EQ(form->mediatekTab->textColor(), step.panel7);
        EXPECT_EQ(form->qualcommTab->textColor(), step.panel9);
        EXPECT_EQ(hint->hint(), QLatin1String(step.hintMarker));
        // Exactly one page reports itself current after each click.
        EXPECT_EQ(form->mediatekPageCurrent(), step.front == form->mediatek.page);
        EXPECT_EQ(form->qualcommPageCurrent(), step.front == form->qualcomm.page);
        QWidget* other =
            step.front == form->mediatek.page ? form->qualcomm.page : form->mediatek.page;
        // A page switch raises the front page above the other one.
        EXPECT_GT(stackIndex(step.front), stackIndex(other));
        // Neither page is hidden: switching only changes the stacking order.
        EXPECT_FALSE(form->mediatek.page->isHidden());
        EXPECT_FALSE(form->qualcomm.page->isHidden());
        // The point (600, 200) lies inside the picture area of the page area, so the widget hit
        // there must be the front page or one of its descendants.
        EXPECT_EQ(form->childAt(600, 200) == step.front ||
                      step.front->isAncestorOf(form->childAt(600, 200)),
                  true);
    }
}

TEST_F(MainWindowTest, FirstTabClickStartsTheTickerAndEnablesTheSearchItemOnce) {
    form->show();
    finishStartUp();
    EXPECT_FALSE(form->tickerTimer->isActive());
    EXPECT_FALSE(form->searchButtonItem->isEnabled());

    // A click on the tab of the page already current also starts the ticker and enables the search
    // item.
    click(form->mediatekTab); // the tab of the page already shown counts too
    EXPECT_TRUE(form->tickerTimer->isActive());
    EXPECT_TRUE(form->searchButtonItem->isEnabled());
    // Clearing the flag makes the start happen once only.
    EXPECT_FALSE(form->tickerStartPending);

    // The user pauses the ticker; later tab clicks leave it paused.
    form->tickerTimer->stop();
    click(form->qualcommTab);
    click(form->mediatekTab);
    EXPECT_FALSE(form->tickerTimer->isActive());
    EXPECT_TRUE(form->searchButtonItem->isEnabled());
}

TEST_F(MainWindowTest, TabClickClosesTheHintWindowAndLeavesTheAboutPanelBehind) {
    form->show();
    finishStartUp();
    // The hint is shown, and the about panel is raised above both pages before the click.
    hint->show();
    ASSERT_TRUE(hint->isVisible());
    form->diagramPanel->show();
    form->diagramPanel->raise();

    click(form->qualcommTab);
    // A tab click hides the hint window.
    EXPECT_FALSE(hint->isVisible());
    // The about panel stays shown but falls behind the raised page. The next block repeats this
    // for the Mediatek tab.
    EXPECT_FALSE(form->diagramPanel->isHidden()); // still there, behind the page
    EXPECT_GT(stackIndex(form->qualcomm.page), stackIndex(form->diagramPanel));

    form->diagramPanel->raise();
    click(form->mediatekTab);
    EXPECT_FALSE(form->diagramPanel->isHidden());
    EXPECT_GT(stackIndex(form->mediatek.page), stackIndex(form->diagramPanel));
}

TEST_F(MainWindowTest, TabClickRerunsTheQualcommBrandChoiceOnlyWhileAsusIsShown) {
    // The provider lives on this test's stack; TearDown clears the default so later tests cannot
    // reach it.
    db::MemoryTableProvider provider;
    provider.add(QStringLiteral("dvc3"),
                 uitest::brandTable(
                     {QStringLiteral("ASUS"), QStringLiteral("ASUSTEK"), QStringLiteral("LG")}));
    db::setDefaultTableProvider(&provider);
    form->show();
    finishStartUp();
    // The brand dataset is opened so the box can turn a key into shown text.
    form->datasets->qualcommBrands->open();

    QList<QObject*> senders;
    // The hook is replaced by one that records each sender, so the test can see which clicks rerun
    // the brand choice.
    form->qualcommBrandPicked = [&](QObject* sender) { senders << sender; };

    const struct {
        qint64 key;
        const char* shown;
        bool reruns;
    } cases[] = {{10, "ASUS", true}, {20, "ASUSTEK", false}, {30, "LG", false}, {99, "", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        form->qualcomm.brandBox->setKeyValue(db::Value(c.key));
        ASSERT_EQ(form->qualcomm.brandBox->text(), QLatin1String(c.shown));
        senders.clear();
        // Both clicks happen in every case. Only the exact text "ASUS" reruns the choice, once per
        // click, with the tab as sender. "ASUSTEK" does not, so the match is on the whole text and
        // not on a prefix.
        click(form->mediatekTab);
        click(form->qualcommTab);
        if (c.reruns)
            EXPECT_EQ(senders, (QList<QObject*>{form->mediatekTab, form->qualcommTab}));
        else
            EXPECT_TRUE(senders.isEmpty());
    }
}

TEST_F(MainWindowTest, ActivationLeavesNoControlWithTheFocus) {
    form->show();
    finishStartUp();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // The model list is given focus so the test can see whether reactivation restores it.
    form->mediatek.modelList->setFocus();
    ASSERT_TRUE(form->mediatek.modelList->hasFocus());

    hint->show();
    // The hint is activated to take activation away from the form; whether it actually becomes
    // active is not required.
    hint->activateWindow();
    (void)QTest::qWaitForWindowActive(hint);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // The short wait lets the focus events that follow activation arrive before focus is read.
    QTest::qWait(20);
    QWidget* focus = QApplication::focusWidget();
    // The check accepts no focused widget or the form itself; the message names any control that
    // kept the focus.
    EXPECT_TRUE(focus == nullptr || focus == form.get())
        << (focus ? focus->objectName().toStdString() : std::string());
}

} // namespace
