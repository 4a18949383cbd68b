// The main window's shell: size presets, the resize rules, the wheel over the
// model lists, the ticker's pause and menu, the about and cable panel, the
// tray icon's absence and the ways out.

#include "PageFixture.h"
#include "catalogue/CatalogueDatasets.h"
#include "forms/HintWindow.h"
#include "forms/MainWindow.h"
#include "forms/ShellController.h"
#include "ui/ClickPanel.h"
#include "ui/LookupComboBox.h"
#include "ui/LookupListBox.h"
#include "ui/PictureBox.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <memory>

using namespace korvane;
using forms::MainWindow;
using forms::ShellController;

namespace {

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::app();
        processed = 0;
        // processed is zeroed here, not only at declaration, because the preset test calls SetUp
        // again for each row and compares the count per row.
        form = std::make_unique<MainWindow>();
        hint = new forms::HintWindow(form.get());
        form->setHintWindow(hint);
        shell = new ShellController(*form);
        // The injected hook counts each call and still pumps the event loop, so presets behave as
        // usual while the test can see how often the controller asked for messages to be
        // processed.
        shell->setProcessMessages([this] {
            ++processed;
            QCoreApplication::processEvents();
        });
        shell->connect();
        form->show();
        // Sizes and positions are only read after the window is exposed, so the geometry checks
        // see real frame values.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    // Resetting the form ends the case; the preset loop also calls this by hand before the next
    // SetUp builds a fresh window.
    void TearDown() override { form.reset(); }

    // Tests call this before giving a control the focus, so the window's single focus change on
    // activation has already happened and cannot undo theirs.
    void activate() {
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // The window's activation handler takes the focus back once.
        QCoreApplication::processEvents();
    }

    // Looks up a menu action by object name; findChild gives nullptr when no action has that name,
    // and callers use the result directly.
    QAction* item(const QString& name) const { return form->findChild<QAction*>(name); }

    std::unique_ptr<MainWindow> form;
    forms::HintWindow* hint = nullptr;
    ShellController* shell = nullptr;
    int processed = 0;
};

// Counts the wheel events that reach a control.
class WheelSpy : public QObject {
public:
    int wheels = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        // The comparison adds one for a wheel event and zero for anything else; returning false
        // lets every event go on to the control.
        wheels += event->type() == QEvent::Wheel;
        return false;
    }
};

// Sends one wheel event to the widget at `globalPos` as the platform would;
// returns whether that widget saw it (the window's handler takes those over
// the model lists before any control does).
bool turnWheel(QWidget* window, QPoint globalPos, int angle) {
    // childAt takes window coordinates, so the global point is mapped first; over no child the
    // window itself becomes the target.
    QWidget* target = window->childAt(window->mapFromGlobal(globalPos));
    if (!target)
        target = window;
    WheelSpy spy;
    target->installEventFilter(&spy);
    // Only the vertical angle delta is set and the pixel delta is empty; in Qt one notch is 120,
    // and a negative value turns the wheel towards the user.
    QWheelEvent event(target->mapFromGlobal(globalPos), globalPos, QPoint(), QPoint(0, angle),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &event);
    // The spy lives on the stack; destroying it at return also removes it from the target's
    // filters.
    return spy.wheels > 0;
}

// Global coordinates of the widget's centre, the form turnWheel expects.
QPoint centreOf(const QWidget* w) {
    return w->mapToGlobal(w->rect().center());
}

// ---- Size presets ------------------------------------------------------------

TEST_F(ShellTest, PresetsSetSizeCentreRowsTickerCaptionAndTicks) {
    // outer is the window's size including its frame, rows the visible rows in each model list,
    // and ticked the one size item expected to be checked.
    struct Row {
        std::vector<const char*> clicks;
        QSize outer;
        int rows;
        int tickerWidth;
        QRect caption; // left and width; top and height stay
        const char* ticked;
    };
    const std::vector<Row> rows = {
        {{"FS21"}, {1050, 680}, 20, 140, {250, 17, 700, 17}, "FS21"},
        {{"FS31"}, {1166, 740}, 23, 180, {270, 17, 760, 17}, "FS31"},
        {{"FS31", "FS11"}, {968, 630}, 17, 100, {205, 17, 660, 17}, "FS11"},
        // Default keeps the rows and the ticks of the preset before it.
        {{"FS31", "Default1"}, {900, 600}, 23, 100, {225, 17, 590, 17}, "FS31"},
        {{"Default1"}, {900, 600}, 17, 100, {225, 17, 590, 17}, "FS11"},
    };
    // The fixture already ran SetUp once; calling it again per row replaces the form, so each row
    // starts from a fresh window and a zero count.
    for (const Row& row : rows) {
        SetUp();
        std::string trace;
        for (const char* click : row.clicks) {
            trace += std::string(click) + " ";
            item(QLatin1String(click))->trigger();
        }
        QCoreApplication::processEvents();
        SCOPED_TRACE(trace);
        EXPECT_EQ(shell->outerSize(), row.outer);
        const QRect work = form->screen()->availableGeometry();
        // The frame's top-left should sit half the spare room into the work area: with a 1920x1040
        // work area and a 968x630 window the offset is (476, 205).
        const QPoint offCentre =
            form->frameGeometry().topLeft() - work.topLeft() -
            QPoint(work.width() - row.outer.width(), work.height() - row.outer.height()) / 2;
        EXPECT_LE(offCentre.manhattanLength(), 2); // a pixel of rounding each way
        EXPECT_EQ(form->mediatek.modelList->rowCount(), row.rows);
        EXPECT_EQ(form->qualcomm.modelList->rowCount(), row.rows);
        EXPECT_EQ(form->ticker.width(), row.tickerWidth);
        EXPECT_EQ(form->captionTicker->geometry(), row.caption);
        for (const char* size : {"FS11", "FS21", "FS31"})
            EXPECT_EQ(item(QLatin1String(size))->isChecked(), QLatin1String(size) == row.ticked)
                << size;
        EXPECT_FALSE(form->isMinimized());
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(processed, static_cast<int>(row.clicks.size())); // once per preset
        // The window stays at its size: no sizing by hand.
        EXPECT_EQ(form->minimumSize(), form->maximumSize());
        // Wider than every threshold, and the strips follow the new width.
        EXPECT_FALSE(form->mediatek.titlePanel->isHidden());
        EXPECT_FALSE(form->mediatek.farSeparator->isHidden());
        EXPECT_FALSE(form->qualcomm.farSeparator->isHidden());
        // Both info panels sit at a quarter of the picture area's width, rounded down by integer
        // division: a width of 650 gives x 162.
        EXPECT_EQ(form->mediatek.infoPanel->x(), form->mediatek.pictureArea->width() * 25 / 100);
        EXPECT_EQ(form->qualcomm.infoPanel->x(), form->mediatek.pictureArea->width() * 25 / 100);
        TearDown();
    }
}

// The rows imply a floor of 525 by 375, applied to each dimension alone: 400x300 becomes 525x375,
// while 600x300 keeps its width and only the height rises. The handler adjusts the proposal and
// never refuses it.
TEST_F(ShellTest, CanResizeRaisesProposalsBelowTheMinimum) {
    const struct {
        QSize proposed, expected;
    } rows[] = {
        {{400, 300}, {525, 375}}, {{600, 300}, {600, 375}},   {{400, 500}, {525, 500}},
        {{525, 375}, {525, 375}}, {{1000, 700}, {1000, 700}},
    };
    for (const auto& r : rows) {
        int w = r.proposed.width(), h = r.proposed.height();
        bool allow = true;
        shell->onCanResize(w, h, allow);
        EXPECT_EQ(QSize(w, h), r.expected) << r.proposed.width() << "x" << r.proposed.height();
        EXPECT_TRUE(allow);
    }
    // Through the window itself: the smallest size it takes is the minimum.
    shell->setOuterSize({300, 200});
    QCoreApplication::processEvents();
    EXPECT_EQ(shell->outerSize(), forms::kMinimumOuterSize);
}

TEST_F(ShellTest, StripsFollowTheWidthBeforeTheChange) {
    const struct {
        int widthBefore;
        bool titles, separators;
    } rows[] = {{700, false, false},
                {762, false, false},
                {763, true, false},
                {790, true, false},
                {791, true, true}};
    for (const auto& r : rows) {
        // The frame is the gap between outer and client size; subtracting it sets the client so
        // that the outer width equals widthBefore.
        const QSize frame = shell->outerSize() - form->size();
        form->setFixedSize(r.widthBefore - frame.width(), 500);
        QCoreApplication::processEvents();
        ASSERT_EQ(shell->outerSize().width(), r.widthBefore);
        // The proposal points the other way: only the present width counts.
        int w = r.widthBefore > 762 ? 600 : 1000, h = 500;
        bool allow = true;
        shell->onCanResize(w, h, allow);
        SCOPED_TRACE(r.widthBefore);
        EXPECT_EQ(!form->mediatek.titlePanel->isHidden(), r.titles);
        EXPECT_EQ(!form->qualcomm.titlePanel->isHidden(), r.titles);
        EXPECT_EQ(!form->mediatek.farSeparator->isHidden(), r.separators);
        EXPECT_EQ(!form->qualcomm.farSeparator->isHidden(), r.separators);
        EXPECT_EQ(form->mediatek.infoPanel->x(), form->mediatek.pictureArea->width() * 25 / 100);
        for (auto [list, panel] :
             {std::pair<QWidget*, QWidget*>{form->mediatek.modelList, form->mediatek.modeSwitch},
              {form->qualcomm.modelList, form->qualcomm.modeSwitch}})
            EXPECT_EQ(panel->y(), list->geometry().bottom() + 1 + 8);
    }
}

// ---- Wheel -------------------------------------------------------------------

// Records the arrow keys each lookup control receives.
class KeySpy : public QObject {
public:
    // Object name and key of each press, in the order they arrive.
    std::vector<std::pair<QString, int>> keys;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress)
            keys.emplace_back(watched->objectName(), static_cast<QKeyEvent*>(event)->key());
        return false;
    }
};

TEST_F(ShellTest, WheelOverTheListsActsAsArrowKeysOnTheFocusedControl) {
    activate();
    KeySpy spy;
    QWidget* controls[] = {form->mediatek.brandBox, form->qualcomm.brandBox,
                           form->mediatek.modelList, form->qualcomm.modelList};
    for (QWidget* c : controls)
        c->installEventFilter(&spy);
    const QPoint overList = centreOf(form->mediatek.modelList);
    // The trailing nullptr stands for the window itself holding the focus, where no control may
    // receive keys.
    for (QWidget* focused :
         {controls[0], controls[1], controls[2], controls[3], static_cast<QWidget*>(nullptr)}) {
        SCOPED_TRACE(focused ? focused->objectName().toStdString() : "none");
        if (focused) {
            focused->setFocus();
            ASSERT_TRUE(focused->hasFocus());
        } else {
            form->setFocus();
        }
        spy.keys.clear();
        EXPECT_FALSE(turnWheel(form.get(), overList, -120)); // handled: never scrolls itself
        EXPECT_FALSE(turnWheel(form.get(), overList, 120));
        EXPECT_FALSE(turnWheel(form.get(), overList, -240)); // two notches at once
        // One notch down gives Down, one up gives Up, and the double notch gives two Downs, so
        // three wheel events yield four keys.
        std::vector<std::pair<QString, int>> expected;
        if (focused) {
            const QString n = focused->objectName();
            expected = {{n, Qt::Key_Down}, {n, Qt::Key_Up}, {n, Qt::Key_Down}, {n, Qt::Key_Down}};
        }
        EXPECT_EQ(spy.keys, expected);
    }
    // Elsewhere the wheel is the controls' own.
    form->mediatek.modelList->setFocus();
    spy.keys.clear();
    EXPECT_TRUE(turnWheel(form.get(), centreOf(form->mediatek.viewer), -120));
    EXPECT_TRUE(spy.keys.empty());
}

TEST_F(ShellTest, WheelMovesTheModelOrTheBrandOverRealData) {
    test::PageFixture fixture; // its tables serve this window's datasets
    catalogue::CatalogueDatasets& d = *form->datasets;
    // Every dataset reads from the fixture's tables instead of the window's own.
    for (db::Dataset* ds : d.all())
        ds->setTableProvider(&fixture.tables);
    d.mediatekBrands->open();
    // The models statement is set to HUAWEI's before opening, matching the brand chosen just
    // after.
    d.mediatekModels->setStatement(
        catalogue::brandModelsStatement(QStringLiteral("dev_pin"), QStringLiteral("HUAWEI")));
    d.mediatekModels->open();
    form->mediatek.brandBox->setKeyValue(qint64(2)); // HUAWEI
    ASSERT_EQ(form->mediatek.brandBox->text(), "HUAWEI");
    form->raise();
    activate();
    const QPoint overList = centreOf(form->mediatek.modelList);

    form->mediatek.modelList->setFocus();
    // With the list focused, a notch down moves one row and a notch up moves back.
    ASSERT_EQ(form->mediatek.modelList->currentRow(), 0);
    turnWheel(form.get(), overList, -120);
    EXPECT_EQ(form->mediatek.modelList->currentRow(), 1);
    turnWheel(form.get(), overList, 120);
    EXPECT_EQ(form->mediatek.modelList->currentRow(), 0);

    // With the brand box focused, the same notch over the list changes the brand instead, from
    // HUAWEI to LENOVO, and the list's row stays at 0.
    form->mediatek.brandBox->setFocus();
    turnWheel(form.get(), overList, -120);
    EXPECT_EQ(form->mediatek.brandBox->text(), "LENOVO");
    EXPECT_EQ(form->mediatek.modelList->currentRow(), 0);

    // With only the window focused, the wheel over the list changes neither brand nor row.
    form->setFocus();
    turnWheel(form.get(), overList, -120);
    EXPECT_EQ(form->mediatek.brandBox->text(), "LENOVO");
    EXPECT_EQ(form->mediatek.modelList->currentRow(), 0);
    // The datasets are closed before the fixture goes out of scope, since their table provider
    // points into it.
    for (db::Dataset* ds : d.all())
        ds->close();
}

// ---- Ticker --------------------------------------------------------------------

TEST_F(ShellTest, TickerPausesOnClickAndStopsHiddenFromTheMenu) {
    form->tickerTimer->start();
    shell->onTickerTick();
    shell->onTickerTick();
    shell->onTickerTick();
    // The caption shows 100 characters of the default ticker text; the test pins which 100 after
    // three ticks.
    const QString frame = form->captionTicker->text();
    EXPECT_EQ(frame, tools::defaultTickerText().mid(1, 100));

    // A click on the caption toggles the pause: the timer stops and the shown frame stays
    // unchanged until a second click restarts it.
    QTest::mouseClick(form->captionTicker, Qt::LeftButton);
    EXPECT_FALSE(form->tickerTimer->isActive());
    EXPECT_EQ(form->captionTicker->text(), frame);
    QTest::mouseClick(form->captionTicker, Qt::LeftButton);
    EXPECT_TRUE(form->tickerTimer->isActive());
    EXPECT_EQ(form->ticker.position(), 3); // resumes where it stood

    // The menu item does more than pause: it stops the timer, hides the caption and unticks
    // itself, and a second trigger reverses all three.
    form->scrollingTextItem->trigger();
    EXPECT_FALSE(form->scrollingTextItem->isChecked());
    EXPECT_FALSE(form->tickerTimer->isActive());
    EXPECT_TRUE(form->captionTicker->isHidden());
    form->scrollingTextItem->trigger();
    EXPECT_TRUE(form->scrollingTextItem->isChecked());
    EXPECT_TRUE(form->tickerTimer->isActive());
    EXPECT_FALSE(form->captionTicker->isHidden());
    shell->onTickerTick();
    EXPECT_EQ(form->captionTicker->text(), tools::defaultTickerText().mid(2, 100));
}

// ---- About and cable panel -------------------------------------------------------

TEST_F(ShellTest, AboutAndCableItemsStackTheirPictureOnTop) {
    const QPoint middle = form->diagramPanel->rect().center();
    // childAt on the panel's centre finds the topmost visible picture there.
    auto front = [&] { return form->diagramPanel->childAt(middle); };
    // A widget's children list is in stacking order and raise() moves a widget to its end, so a
    // later index means the panel lies above both pages.
    auto panelInFront = [&] {
        const QObjectList& c = form->children();
        return c.indexOf(form->diagramPanel) > c.indexOf(form->mediatek.page) &&
               c.indexOf(form->diagramPanel) > c.indexOf(form->qualcomm.page);
    };
    const struct {
        QAction* item;
        QWidget* onTop;
    } steps[] = {
        {form->aboutItem, form->aboutDiagram},
        {form->bootCableItem, form->bootCableDiagram}, // over the about picture
        {form->edlCableItem, form->edlCableDiagram},   // over the boot cable
        {form->bootCableItem, form->bootCableDiagram},
        {form->aboutItem, form->aboutDiagram}, // diagrams hidden again
    };
    for (const auto& s : steps) {
        s.item->trigger();
        SCOPED_TRACE(s.item->text().toStdString());
        EXPECT_TRUE(form->diagramPanel->isVisible());
        EXPECT_TRUE(panelInFront());
        EXPECT_EQ(front(), s.onTop);
    }
    // A click anywhere on it returns to the page.
    for (QWidget* clicked :
         {static_cast<QWidget*>(form->aboutDiagram), static_cast<QWidget*>(form->bootCableDiagram),
          static_cast<QWidget*>(form->diagramPanel)}) {
        form->aboutItem->trigger();
        if (clicked == form->bootCableDiagram)
            form->bootCableItem->trigger();
        if (clicked == form->diagramPanel)
            form->aboutDiagram->hide(); // leaves the bare panel under the mouse
        QTest::mouseClick(clicked, Qt::LeftButton);
        EXPECT_TRUE(form->diagramPanel->isHidden()) << clicked->objectName().toStdString();
    }
}

// ---- Menu button, tray icon, exits --------------------------------------------------

TEST_F(ShellTest, MenuButtonOpensTheMainMenuLeftOfAndAboveTheMouse) {
    QCursor::setPos(form->screen(), QPoint(600, 400));
    // The position is read back rather than taken from setPos, so the expectation uses where the
    // platform reports the mouse.
    const QPoint mouse = QCursor::pos(form->screen());
    shell->onMenuButtonClicked();
    ASSERT_TRUE(form->mainMenu->isVisible());
    // The menu opens 200 pixels left of and 25 pixels above the mouse.
    EXPECT_EQ(form->mainMenu->pos(), mouse - QPoint(200, 25));
    form->mainMenu->hide();
}

TEST_F(ShellTest, WithoutATrayThePresetsAndTheTrayClickKeepTheWindowReachable) {
    // The case only means something where no tray exists; elsewhere the window could be reached
    // through the icon.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        GTEST_SKIP() << "this desktop has a tray";
    EXPECT_FALSE(form->trayIcon->isVisible());
    // The preset minimises the window while resizing; without a tray it must end visible and
    // restored.
    form->size2Item->trigger(); // minimises on the way
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->isMinimized());

    form->showMinimized();
    QCoreApplication::processEvents();
    // The tray click handler restores a minimised window even when no icon can be clicked.
    shell->onTrayIconClicked();
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->isMinimized());
}

TEST_F(ShellTest, EachWayOutEndsTheEventLoopWithoutAQuestion) {
    const struct {
        const char* name;
        std::function<void(MainWindow&)> leave;
    } ways[] = {
        {"Exit1", [](MainWindow& f) { f.exitItem->trigger(); }},
        {"MenuItem1", [](MainWindow& f) { f.trayExitItem->trigger(); }},
        {"close box", [](MainWindow& f) { f.close(); }},
    };
    // Each way gets its own run of the event loop; the window is shown again because the previous
    // way closed it.
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        form->show();
        hint->show(); // another open window does not keep the program running
        // A question would hold the loop until the watchdog ends it.
        QTimer::singleShot(0, form.get(), [&] { way.leave(*form); });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        // The watchdog exits with 99, so a loop held open fails the expectation instead of hanging
        // the test.
        QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        watchdog.start(5000);
        // Only a clean exit from the loop returns 0.
        EXPECT_EQ(QCoreApplication::exec(), 0);
        hint->hide();
    }
}

} // namespace
