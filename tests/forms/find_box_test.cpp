// Finding a model from anywhere: Ctrl+F typed into the assembled main window,
// a result chosen with the keys or a click, and the window left exactly as the
// same tab, brand and model clicked by hand leave it.

#include "PageFixture.h"
#include "catalogue/CatalogueDatasets.h"
#include "forms/FindBox.h"
#include "forms/FindController.h"
#include "forms/HintWindow.h"
#include "forms/MainWindow.h"
#include "pages/ModelSearch.h"
#include "ui/ClickPanel.h"
#include "ui/DbImage.h"
#include "ui/DbText.h"
#include "ui/LookupComboBox.h"
#include "ui/LookupListBox.h"
#include "ui/PictureBox.h"
#include "ui/PictureViewer.h"
#include "ui/RadioButton.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace korvane;
using test::PageFixture;

namespace {

enum class Page { Mediatek, Qualcomm };

// One thing a user does by hand on a page.
struct Step {
    // Each kind is one branch of Window::run; only Brand, Model and Search read arg, and the other
    // kinds leave it empty.
    enum Kind { Tab, Brand, Model, FirstModel, Isp, Tp, Search } kind;
    // For Brand, the text given to the fixture's brand chooser; for Model, the row clicked; for
    // Search, the text the stubbed prompt returns.
    QString arg;
};

// Holds the assembled main window with a FindController and a ModelSearch wired to its pages. It
// can replay hand steps and do a find with the keys, and it writes what is on screen as text so
// that two runs compare line by line.
class Window {
public:
    Window() {
        // Both tabs are shown before anything runs, since a Tab step clicks one of them with the
        // mouse.
        fx.form->mediatekTab->show();
        fx.form->qualcommTab->show();
        // Made with new and never deleted here: the field's comment says the form owns it.
        find = new forms::FindController(*fx.form, *fx.mediatekPage, *fx.qualcommPage);
        // The prompt callback ignores its arguments and returns answer, so a Search step sets what
        // a user would type without any dialog opening.
        search = std::make_unique<pages::ModelSearch>(
            fx.form.get(), *fx.mediatekPage, *fx.qualcommPage,
            pages::SearchControls{fx.form->searchButtonItem, fx.form->viewerSearchButtonItem,
                                  fx.form->searchButtonPanel, fx.form->searchButton},
            [this] { return fx.hintWindow->hint(); },
            [this](QWidget*, const QString&, const QString&, const QString&) { return answer; });
        search->connect();
        // Until catalogueOpened is called, the find item stays disabled and a find only waits, as
        // BothMenuItemsOpenItAndItWaitsForTheCatalogue shows; without this call Ctrl+F would open
        // nothing.
        find->catalogueOpened();
        // The form must be the active window, or the key clicks sent later may not reach its
        // shortcut.
        activate();
    }

    // Called again after anything that can take activation away, such as the brand list's popup.
    // It records a failure if the form does not become active, then drains pending events.
    void activate() {
        fx.form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(fx.form.get()));
        QCoreApplication::processEvents();
    }

    // Any page other than Mediatek gets the Qualcomm widget set.
    ui::ChipsetPageWidgets& widgets(Page p) {
        return p == Page::Mediatek ? fx.mediatek : fx.qualcomm;
    }

    // Steps run in order on page p. fx.settle runs between two steps but not after the last, so a
    // caller can snapshot the state before deferred work such as an ISP picture has finished.
    void run(Page p, const std::vector<Step>& steps) {
        ui::ChipsetPageWidgets& w = widgets(p);
        for (const Step& s : steps) {
            switch (s.kind) {
            case Step::Tab:
                // Clicks the tab of p, whatever page is current, so a Tab step brings p to the
                // front.
                QTest::mouseClick(p == Page::Mediatek ? fx.form->mediatekTab : fx.form->qualcommTab,
                                  Qt::LeftButton);
                break;
            case Step::Brand:
                // The click enters the box and opens its list; the pick closes it.
                QTest::mouseClick(w.brandBox, Qt::LeftButton);
                // The pick below must choose from an open list, as a user would.
                EXPECT_TRUE(w.brandBox->isDroppedDown());
                (p == Page::Mediatek ? fx.chooseMediatekBrand(s.arg)
                                     : fx.chooseQualcommBrand(s.arg));
                // The offscreen platform made the list's window the active
                // one; a window manager gives the activation back.
                activate();
                break;
            case Step::Model:
                fx.clickModel(w.modelList, s.arg);
                break;
            case Step::FirstModel:
                fx.clickModelRow(w.modelList, 0);
                break;
            case Step::Isp:
                // The click goes near the left edge at half the height, not the widget's centre,
                // which is the default.
                QTest::mouseClick(w.ispRadio, Qt::LeftButton, {},
                                  QPoint(6, w.ispRadio->height() / 2));
                break;
            case Step::Search:
                // The search button of the bottom bar, answered with the text.
                answer = s.arg;
                // The viewer menu's search action fires first, then the bottom bar button is
                // clicked.
                fx.form->viewerSearchButtonItem->trigger();
                QTest::mouseClick(fx.form->searchButton, Qt::LeftButton);
                break;
            case Step::Tp:
                // Same click point as the ISP radio, near the left edge at half the height.
                QTest::mouseClick(w.tpRadio, Qt::LeftButton, {},
                                  QPoint(6, w.tpRadio->height() / 2));
                break;
            }
            // The time between two clicks of a user.
            if (&s != &steps.back())
                fx.settle();
        }
    }

    // Ctrl+F, the text typed, Enter.
    void findByKeys(const QString& text) {
        // Sent to the form, so Ctrl+F must work from the main window itself. If the box is not
        // shown with focus in its field, the ASSERTs end this helper early.
        QTest::keyClick(fx.form.get(), Qt::Key_F, Qt::ControlModifier);
        ASSERT_TRUE(find->box()->isVisible());
        QLineEdit* field = find->box()->queryField();
        ASSERT_TRUE(field->hasFocus());
        // Selecting all first makes the typed text replace whatever an earlier find left in the
        // field.
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    // Everything the user sees or the next action depends on, one line each.
    // A picture shown while a deferred ISP picture is pending depends on the
    // time between the clicks: `pictures` is false right after them.
    std::string state(bool pictures = true) {
        // One fact per line, joined with newlines, so a failing EXPECT_EQ shows exactly which
        // lines differ.
        QStringList s;
        const forms::MainWindow& f = *fx.form;
        const auto yes = [](bool b) { return b ? QStringLiteral("yes") : QStringLiteral("no"); };
        s << "caption " + f.windowTitle();
        s << "tabs " + yes(f.mediatekPageCurrent()) + " " + yes(f.qualcommPageCurrent());
        s << "hint " + fx.hintWindow->hint() + " shown " + yes(fx.hintWindow->isVisible());
        s << "version panel " + yes(!f.versionPanel->isHidden()) + " maker picture " +
                 yes(!f.makerPicture->isHidden());
        // Which page is in front is decided by hit-testing: the widget under the centre of the
        // mediatek page's geometry either belongs to that page or does not.
        const QPoint centre = f.mediatek.page->geometry().center();
        s << "in front " +
                 QString(f.mediatek.page->isAncestorOf(f.childAt(centre)) ? "mediatek" : "other");
        for (Page p : {Page::Mediatek, Page::Qualcomm}) {
            ui::ChipsetPageWidgets& w = widgets(p);
            const QString n = p == Page::Mediatek ? "mtk " : "qlm ";
            s << n + "brand box " + w.brandBox->text();
            // For each page, the line holds the listed models joined by |, the current row, the
            // selected item and the text colour, so a changed order or selection shows up.
            s << n + "list " + test::listedModels(w.modelList).join('|') + " at " +
                     QString::number(w.modelList->currentRow()) + " chosen " +
                     w.modelList->selectedItem() + " colour " + w.modelList->textColor().name();
            s << n + "mode tp " + yes(w.tpRadio->isChecked()) + " isp " +
                     yes(w.ispRadio->isChecked()) + " switch " + yes(w.modeSwitch->isEnabled()) +
                     " cover " + yes(!w.ispCover->isHidden());
            // An invalid colour means the viewer shows no picture, and it is written as none.
            const QColor shown = test::shownColour(*w.viewer);
            // Left out right after the clicks, because a deferred ISP picture may still be pending
            // then.
            if (pictures)
                s << n + "picture " + (shown.isValid() ? shown.name() : QString("none"));
            s << n + "texts " + w.brandText->text() + " / " + w.modelText->text() + " / " +
                     w.fullNameText->text() + " / " + w.chipsetText->text();
            s << n + "title " + w.titleName->text() + " " + w.titleMode->text() + " " +
                     yes(!w.titleMode->isHidden());
            // The logo is summed up by the colour of its top-left pixel, or none when it has no
            // picture.
            s << n + "logo " + yes(!w.logo->isHidden()) + " " +
                     (w.logo->hasPicture() ? QColor(w.logo->image().pixel(0, 0)).name()
                                           : QString("none"));
            s << n + "alias button " + yes(!w.aliasPanel->isHidden());
        }
        // Whether each deferred ISP timer is running is part of the state, so a find that leaves a
        // different timer pending than the clicks did makes the snapshots differ.
        for (QTimer* t :
             {f.pictureTableIspTimer, f.mediatekModelsIspTimer, f.condorIspTimer, f.oppoIspTimer,
              f.mediatekHuaweiIspTimer, f.qualcommPictureTableIspTimer, f.qualcommModelsIspTimer})
            s << "isp timer " + t->objectName() + " " + yes(t->isActive());
        return s.join('\n').toStdString();
    }

    // Declared first, so it is built before find and search and destroyed after search, which
    // holds references into its form and pages.
    PageFixture fx;
    forms::FindController* find = nullptr; // a child of the window
    std::unique_ptr<pages::ModelSearch> search;
    // Empty until a Search step sets it.
    QString answer;
};

// One case: the steps done by hand before both runs, the text typed into the find box, and the
// page and clicks that reach the same model by hand.
struct FindCase {
    const char* name;
    std::vector<Step> before; // on the page given, by hand, in both runs
    Page beforePage;
    const char* typed;
    // The page the found model is on; after the find, focus must be in this page's model list.
    Page page;
    std::vector<Step> byHand; // the clicks that reach the same model
};

// gtest prints parameters with this, so a failing case is named instead of dumped as bytes.
void PrintTo(const FindCase& c, std::ostream* os) {
    *os << c.name;
}

// Down, or Up from the last row.
Qt::Key nextKey(const ui::LookupListBox* list) {
    // With 3 rows, row 2 gives 3 < 3, which is false, so Up; row 0 gives Down. The key therefore
    // moves the list whenever it has two rows or more, which the final check relies on.
    return list->currentRow() + 1 < list->count() ? Qt::Key_Down : Qt::Key_Up;
}

class FindByKeys : public ::testing::TestWithParam<FindCase> {};

// Each case runs twice in fresh windows, once by hand and once through the find box. The snapshots
// are compared at three moments: just after, after settling, and after one arrow key in the model
// list.
TEST_P(FindByKeys, LeavesTheWindowAsTheClicksByHand) {
    const FindCase& c = GetParam();
    std::string afterClicks, afterClicksSettled, afterFind, afterFindSettled, nextByHand,
        nextAfterFind;
    {
        // Each Window lives in its own block, so the hand run is torn down before the find run is
        // built.
        Window w;
        w.run(c.beforePage, c.before);
        w.run(c.page, c.byHand);
        afterClicks = w.state(false);
        w.fx.settle();
        afterClicksSettled = w.state();
        // The key goes straight to the list, where a click in it would have put the focus.
        QTest::keyClick(w.widgets(c.page).modelList, nextKey(w.widgets(c.page).modelList));
        w.fx.settle();
        nextByHand = w.state();
        EXPECT_TRUE(w.fx.errors.isEmpty()) << w.fx.errors.join('\n').toStdString();
    }
    {
        Window w;
        w.run(c.beforePage, c.before);
        w.findByKeys(QString::fromUtf8(c.typed));
        // Enter on a match closes the box.
        EXPECT_FALSE(w.find->box()->isVisible());
        afterFind = w.state(false);
        w.fx.settle();
        afterFindSettled = w.state();
        // The keys go on in the list, as after a click in it.
        ASSERT_EQ(QApplication::focusWidget(), w.widgets(c.page).modelList);
        QTest::keyClick(QApplication::focusWidget(), nextKey(w.widgets(c.page).modelList));
        w.fx.settle();
        nextAfterFind = w.state();
        EXPECT_TRUE(w.fx.errors.isEmpty()) << w.fx.errors.join('\n').toStdString();
    }
    EXPECT_EQ(afterFind, afterClicks);
    EXPECT_EQ(afterFindSettled, afterClicksSettled);
    EXPECT_EQ(nextAfterFind, nextByHand);
    // Without this check, all three comparisons could pass with an arrow key that moved nothing in
    // either run.
    EXPECT_NE(nextByHand, afterClicksSettled) << "the key moved to no other model";
}

using S = Step;
// Several cases first leave the window in another state: ISP mode chosen, a search run, or another
// model shown. The find must then end where the clicks end from that same state. byHand always
// starts with a Tab to reach the found model's page.
const FindCase kFindCases[] = {
    {"QualcommIspBrandFromMediatek",
     {},
     Page::Mediatek,
     "y7",
     Page::Qualcomm,
     {{S::Tab, {}}, {S::Brand, "HUAWEI"}, {S::Model, "Y7"}}},
    {"QualcommRouteBrand",
     {},
     Page::Mediatek,
     "g3",
     Page::Qualcomm,
     {{S::Tab, {}}, {S::Brand, "LG"}, {S::Model, "G3"}}},
    {"MediatekByPartOfTheName",
     {{S::Tab, {}}},
     Page::Qualcomm,
     "y-560",
     Page::Mediatek,
     {{S::Tab, {}}, {S::Brand, "HUAWEI"}, {S::Model, "ASCEND Y560"}}},
    {"MediatekRouteBrand",
     {},
     Page::Mediatek,
     "plume p6",
     Page::Mediatek,
     {{S::Tab, {}}, {S::Brand, "CONDOR"}, {S::Model, "PLUME P6"}}},
    {"ByChipset",
     {},
     Page::Mediatek,
     "MT6761",
     Page::Mediatek,
     {{S::Tab, {}}, {S::Brand, "TECNO"}, {S::Model, "CAMON"}}},
    {"IspOnlyModelUnlocksTheSwitchFirst",
     {},
     Page::Mediatek,
     "f9",
     Page::Mediatek,
     {{S::Tab, {}}, {S::Brand, "OPPO"}, {S::FirstModel, {}}, {S::Isp, {}}, {S::Model, "F9"}}},
    {"IspModeInForceStays",
     {{S::Tab, {}}, {S::Brand, "HUAWEI"}, {S::Model, "P9 LITE"}, {S::Isp, {}}},
     Page::Qualcomm,
     "y7",
     Page::Qualcomm,
     {{S::Tab, {}}, {S::Brand, "HUAWEI"}, {S::Model, "Y7"}}},
    {"BackToTestPointsWhenOnlyThereListed",
     {{S::Tab, {}}, {S::Brand, "HUAWEI"}, {S::Model, "P9 LITE"}, {S::Isp, {}}},
     Page::Qualcomm,
     "y6 ii",
     Page::Qualcomm,
     {{S::Tab, {}}, {S::Brand, "HUAWEI"}, {S::Tp, {}}, {S::Model, "Y6 II"}}},
    {"AfterASearchTheBrandBoxHasItsBrandsBack",
     {{S::Tab, {}}, {S::Search, "p9"}},
     Page::Mediatek,
     "y6",
     Page::Mediatek,
     {{S::Tab, {}}, {S::Brand, "HUAWEI"}, {S::Model, "Y6"}}},
    {"AnotherModelOfThePageBefore",
     {{S::Tab, {}}, {S::Brand, "LENOVO"}, {S::Model, "K3"}},
     Page::Mediatek,
     "a6000",
     Page::Mediatek,
     {{S::Tab, {}}, {S::Brand, "LENOVO"}, {S::Model, "A6000"}}},
};

// The name generator turns each case's name into the test's name.
INSTANTIATE_TEST_SUITE_P(, FindByKeys, ::testing::ValuesIn(kFindCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(FindBox, ListsPageBrandModelAndChipsetAndTheKeysChoose) {
    Window w;
    // findByKeys presses Enter here as well; with no text and no results, the box stays open.
    w.findByKeys(QString()); // Enter on nothing found keeps the box open
    forms::FindBox* box = w.find->box();
    ASSERT_TRUE(box->isVisible());
    QTreeWidget* list = box->resultList();
    EXPECT_EQ(list->topLevelItemCount(), 0);

    QTest::keyClicks(box->queryField(), "p9");
    // p9 matches two models, ordered with the exact name first.
    ASSERT_EQ(list->topLevelItemCount(), 2);
    const QTreeWidgetItem* first = list->topLevelItem(0);
    // Exact model names before longer ones.
    EXPECT_EQ(QStringList({first->text(0), first->text(1), first->text(2), first->text(3)}),
              QStringList({"Mediatek", "HUAWEI", "P9", "MT6755"}));
    EXPECT_EQ(list->topLevelItem(1)->text(2), "P9 LITE");
    // The first result is current as soon as results appear, so Enter alone would choose it.
    EXPECT_EQ(list->currentItem(), first);
    EXPECT_EQ(box->statusLabel()->text(), "2 models found");
    QTest::keyClick(box->queryField(), Qt::Key_Down);
    EXPECT_EQ(list->currentItem(), list->topLevelItem(1));
    QTest::keyClick(box->queryField(), Qt::Key_Down); // stays on the last
    EXPECT_EQ(list->currentItem(), list->topLevelItem(1));
    QTest::keyClick(box->queryField(), Qt::Key_Up);
    EXPECT_EQ(list->currentItem(), first);
    QTest::keyClick(box->queryField(), Qt::Key_Down);
    // Down, then Enter, chooses the second row; the window then switches to the page that model is
    // on.
    QTest::keyClick(box->queryField(), Qt::Key_Enter);
    EXPECT_FALSE(box->isVisible());
    EXPECT_TRUE(w.fx.form->qualcommPageCurrent());
    EXPECT_EQ(w.fx.qualcomm.modelList->selectedItem(), "P9 LITE");

    // Nothing found: said so, and Enter changes nothing.
    w.findByKeys("zz-top");
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->statusLabel()->text(), "No model found");
    EXPECT_EQ(w.fx.qualcomm.modelList->selectedItem(), "P9 LITE");
    // Esc closes.
    QTest::keyClick(box->queryField(), Qt::Key_Escape);
    EXPECT_FALSE(box->isVisible());
}

TEST(FindBox, PagesMoveByTenRowsAndHomeAndEndStayInTheTextField) {
    Window w;
    w.findByKeys(QString());
    forms::FindBox* box = w.find->box();
    QLineEdit* field = box->queryField();
    // mt6 is picked so that there are 13 to 20 results. With 15 rows: PageDown gives 10, the next
    // is clamped to 14, PageUp gives 4 (15 - 11), and the next PageUp is clamped to 0.
    QTest::keyClicks(field, "mt6");
    QTreeWidget* list = box->resultList();
    const int rows = list->topLevelItemCount();
    ASSERT_GT(rows, 12);
    ASSERT_LT(rows, 21);
    // The current row as an index, or -1 when no item is current.
    const auto row = [&] { return list->indexOfTopLevelItem(list->currentItem()); };
    EXPECT_EQ(row(), 0);
    QTest::keyClick(field, Qt::Key_PageDown);
    EXPECT_EQ(row(), 10);
    QTest::keyClick(field, Qt::Key_PageDown); // stops on the last
    EXPECT_EQ(row(), rows - 1);
    QTest::keyClick(field, Qt::Key_PageUp);
    EXPECT_EQ(row(), rows - 11);
    QTest::keyClick(field, Qt::Key_PageUp); // stops on the first
    EXPECT_EQ(row(), 0);
    QTest::keyClick(field, Qt::Key_Up);
    EXPECT_EQ(row(), 0);

    // Home and End move the text cursor, not the list.
    QTest::keyClick(field, Qt::Key_Down);
    QTest::keyClick(field, Qt::Key_Home);
    EXPECT_EQ(field->cursorPosition(), 0);
    EXPECT_EQ(row(), 1);
    QTest::keyClick(field, Qt::Key_End);
    // 3 is the length of mt6, so End puts the cursor after the last character.
    EXPECT_EQ(field->cursorPosition(), 3);
    EXPECT_EQ(row(), 1);
    EXPECT_EQ(field->text(), "mt6");

    // Nothing found: the keys move nothing and leave the box open.
    QTest::keyClicks(field, "zz");
    ASSERT_EQ(list->topLevelItemCount(), 0);
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_PageDown, Qt::Key_Up, Qt::Key_PageUp})
        QTest::keyClick(field, key);
    EXPECT_EQ(list->currentItem(), nullptr);
    EXPECT_TRUE(box->isVisible());
}

TEST(FindBox, AClickOnAResultShowsIt) {
    Window w;
    w.findByKeys(QString());
    forms::FindBox* box = w.find->box();
    QTest::keyClicks(box->queryField(), "snapdragon 801");
    QTreeWidget* list = box->resultList();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(2), "G3");
    EXPECT_EQ(list->topLevelItem(1)->text(2), "Z3");
    // The box lies over the page; its controls are what is under their centres.
    QWidget* window = w.fx.form.get();
    const QRect second = list->visualItemRect(list->topLevelItem(1));
    for (QWidget* control : {static_cast<QWidget*>(box->queryField()), list->viewport()}) {
        const QPoint centre = control->mapTo(window, control->rect().center());
        EXPECT_EQ(window->childAt(centre), control) << control->metaObject()->className();
    }
    EXPECT_EQ(window->childAt(list->viewport()->mapTo(window, second.center())), list->viewport());
    // Over the picture, clear of the left column.
    EXPECT_GE(box->x(), w.fx.form->mediatek.pictureArea->mapTo(window, QPoint()).x());
    EXPECT_LE(box->geometry().right(), window->width());
    // visualItemRect is in viewport coordinates, so the click is sent to the viewport at the row's
    // centre.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_FALSE(box->isVisible());
    EXPECT_TRUE(w.fx.form->qualcommPageCurrent());
    EXPECT_EQ(w.fx.qualcomm.brandBox->text(), "SONY");
    EXPECT_EQ(w.fx.qualcomm.modelList->selectedItem(), "Z3");
    EXPECT_TRUE(w.fx.qualcomm.modelList->hasFocus());
}

// A bare controller on which catalogueOpened has not been called, to check what it does before the
// catalogue is open.
TEST(FindBox, BothMenuItemsOpenItAndItWaitsForTheCatalogue) {
    PageFixture fx;
    forms::FindController find(*fx.form, *fx.mediatekPage, *fx.qualcommPage);
    QAction* item = find.findItem();
    EXPECT_EQ(item->text(), "&Find Model...");
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    EXPECT_TRUE(fx.form->OptionMenu->actions().contains(item));
    EXPECT_TRUE(fx.form->viewerMenu->actions().contains(item));
    EXPECT_TRUE(fx.form->actions().contains(item));
    // Before the catalogue is open, neither the item nor a start's find runs.
    EXPECT_FALSE(item->isEnabled());
    // The start's find is kept, not dropped, and catalogueOpened runs it.
    find.showBestMatch("camon");
    EXPECT_FALSE(find.box()->isVisible());
    find.catalogueOpened(); // the waiting find runs now
    EXPECT_EQ(fx.mediatek.modelList->selectedItem(), "CAMON");
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    EXPECT_TRUE(find.box()->isVisible());
    QTest::keyClick(find.box()->queryField(), Qt::Key_Escape);
    // The picture menu's item, from the menu itself.
    fx.form->viewerMenu->popup(fx.form->mapToGlobal(QPoint(300, 200)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fx.form->viewerMenu));
    fx.form->viewerMenu->setActiveAction(item);
    QTest::keyClick(fx.form->viewerMenu, Qt::Key_Return);
    EXPECT_TRUE(find.box()->isVisible());
    // Nothing found at start: the box opens with the text.
    find.box()->hide();
    find.showBestMatch("no such phone");
    EXPECT_TRUE(find.box()->isVisible());
    EXPECT_EQ(find.box()->queryField()->text(), "no such phone");
}

TEST(FindBox, ACatalogueOpenedAgainIsReadAnew) {
    test::CatalogueSpec recipe = test::demoCatalogue();
    recipe.mediatekModels.push_back({"TECNO", "POVA", Qt::red, {}, "MT6785", "TECNO POVA"});
    // Only the tables of changed hold the extra model; w still reads the demo catalogue, so the
    // first find for pova lists nothing.
    PageFixture changed(recipe); // the same catalogue with one model more
    Window w;
    w.findByKeys("pova");
    forms::FindBox* box = w.find->box();
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->resultList()->topLevelItemCount(), 0);
    // Every dataset of w is pointed at the changed tables, and catalogueOpened then stands for the
    // catalogue being opened again.
    for (db::Dataset* ds : w.fx.datasets->all())
        ds->setTableProvider(&changed.tables);
    w.find->catalogueOpened();
    // The open box lists the new model at once.
    ASSERT_EQ(box->resultList()->topLevelItemCount(), 1);
    QTest::keyClick(box->queryField(), Qt::Key_Return);
    EXPECT_EQ(w.fx.mediatek.brandBox->text(), "TECNO");
    EXPECT_EQ(w.fx.mediatek.modelList->selectedItem(), "POVA");
    // The red given to the new model in the recipe shows that the picture also comes from the new
    // tables.
    EXPECT_EQ(test::shownColour(*w.fx.mediatek.viewer), QColor(Qt::red));
}

} // namespace
