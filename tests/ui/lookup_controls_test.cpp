// Lookup combo box and lookup list box over real datasets: the key lookup,
// and the order of after-scroll, click, close-up and mouse-down events.

#include "UiFixtures.h"
#include "ui/EventGuard.h"
#include "ui/ListKeyStep.h"
#include "ui/LookupComboBox.h"
#include "ui/LookupListBox.h"

#include <QAbstractItemModel>
#include <QListView>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

using namespace korvane;
using korvane::uitest::EventLog;

namespace {

// Index "Nom_D" puts them in this order: 0 ALCATEL(90) 1 ASUS(10) 2 HUAWEI(20)
// 3 LG(30) 4 NOKIA(100) 5 OPPO(40) 6 REALME(110) 7 SONY(50) 8 VIVO(60)
// 9 XIAOMI(70) 10 ZTE(80).
const QStringList kBrands = {"ASUS",   "HUAWEI", "LG",      "OPPO",  "SONY",  "VIVO",
                             "XIAOMI", "ZTE",    "ALCATEL", "NOKIA", "REALME"};

// Takes a local position and derives the global one. button is the button that changed; buttons
// are those held after the event.
void sendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// The dataset is opened on the name index, so record numbers follow the alphabetical order listed
// above, while the box looks keys up by Num_D. The final log.take() throws away events caused by
// setup.
class ComboTest : public uitest::WithApp, public ::testing::Test {
protected:
    void SetUp() override {
        uitest::app();
        provider.add("dev", uitest::brandTable(kBrands));
        brands = uitest::openTable(provider, "dev", "Nom_D");
        source.setDataset(brands.get());
        box.setKeyField("Num_D");
        box.setListField("Nom_D");
        box.setListSource(&source);
        box.resize(150, 22);
        log.watch(brands.get());
        QObject::connect(&box, &ui::LookupComboBox::clicked, [this] { log.add("clicked"); });
        QObject::connect(&box, &ui::LookupComboBox::closeUp, [this] { log.add("closeUp"); });
        log.take();
    }

    // Opens the drop-down and returns its view. If the popup is not a QListView, a failure is
    // recorded and null is returned.
    QListView* openList() {
        box.showPopup();
        auto* view = qobject_cast<QListView*>(box.popupWidget());
        EXPECT_NE(view, nullptr);
        return view;
    }

    // Clicks the centre of a model row. Model rows follow the dataset's name order.
    void clickRow(QListView* view, int row) {
        const QRect r = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    }

    db::MemoryTableProvider provider;
    std::unique_ptr<db::Table> brands;
    db::DataSource source;
    ui::LookupComboBox box;
    EventLog log;
};

TEST_F(ComboTest, KeyValueLooksTheKeyUp) {
    struct Case {
        const char* name;
        db::Value key;
        QString shown;
        QStringList events;
        qint64 recNo;
    };
    // Key 20 is found at record 2. Zero, an empty string and null all clear the text, log no
    // scroll, and leave the dataset where the previous lookup put it, at record 6.
    const Case cases[] = {
        {"found", qint64(20), "HUAWEI", {"scroll 2"}, 2},
        {"another", qint64(110), "REALME", {"scroll 6"}, 6},
        {"zero: no brand yet", qint64(0), "", {}, 6},
        {"empty text", QString(), "", {}, 6},
        {"null", db::Value(), "", {}, 6},
        {"found again", qint64(10), "ASUS", {"scroll 1"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box.setKeyValue(c.key);
        EXPECT_EQ(box.text(), c.shown);
        EXPECT_EQ(box.currentText(), c.shown);
        EXPECT_EQ(log.take(), c.events);
        EXPECT_EQ(brands->recNo(), c.recNo);
    }
}

TEST_F(ComboTest, ReopeningOrSwappingTheListLooksUpAgain) {
    box.setKeyValue(qint64(70));
    ASSERT_EQ(box.text(), "XIAOMI");
    // Closing the list's dataset blanks the text. Reopening looks the kept key up again and
    // scrolls to it, which is record 9 in name order.
    brands->close();
    EXPECT_EQ(box.text(), "");
    log.take();
    brands->open();
    EXPECT_EQ(box.text(), "XIAOMI");
    EXPECT_EQ(brands->recNo(), 9);
    EXPECT_EQ(log.take().last(), "scroll 9");

    // Another dataset over the same table in key order: the key is found there.
    auto byKey = uitest::openTable(provider, "dev", "Num_D");
    db::DataSource other(byKey.get());
    box.setListSource(&other);
    EXPECT_EQ(box.text(), "XIAOMI");
    EXPECT_EQ(byKey->recNo(), 6);

    // The data source swapped to a dataset without the key: nothing shown.
    db::MemoryTableProvider small;
    small.add("dev", uitest::brandTable({"ONE", "TWO"}));
    auto smallTable = uitest::openTable(small, "dev", "Nom_D");
    // The two-row dataset has no key 70, so the box shows nothing.
    other.setDataset(smallTable.get());
    EXPECT_EQ(box.text(), "");
}

TEST_F(ComboTest, FailedLookupShowsNothingFailedAfterScrollKeepsTheRecord) {
    // A key field the dataset lacks makes the lookup fail without throwing and leaves the text
    // empty. Restoring the field repeats the lookup of the last key.
    box.setKeyField("NoSuchField");
    EXPECT_NO_THROW(box.setKeyValue(qint64(20)));
    EXPECT_EQ(box.text(), "");
    box.setKeyField("Num_D");
    ASSERT_EQ(box.text(), "HUAWEI");

    // The after-scroll handler fails: the record stays found and shown, and
    // the error reaches the code that set the key...
    brands->setAfterScrollHandler(
        [](db::Dataset*) { throw db::DbError(QStringLiteral("logo is damaged")); });
    // The after-scroll handler runs after the move. The record is already 3 and its name shown
    // when the error leaves setKeyValue.
    EXPECT_THROW(box.setKeyValue(qint64(30)), db::DbError);
    EXPECT_EQ(box.text(), "LG");
    EXPECT_EQ(brands->recNo(), 3);

    // ...or, on reopening, the error handler (a dataset signal must not throw).
    QStringList errors;
    // Reopening triggers the box's lookup from a dataset signal. Its error goes to this handler
    // exactly once instead of propagating. The dataset's own scroll on open may throw to the
    // caller, hence the catch.
    ui::setEventErrorHandler([&](QWidget*, const QString& message) { errors << message; });
    brands->close();
    try {
        brands->open(); // its own after-scroll on the first record fails too
    } catch (const db::DbError&) {
    }
    ui::setEventErrorHandler({});
    brands->setAfterScrollHandler({});
    EXPECT_EQ(errors, QStringList{"logo is damaged"});
    EXPECT_EQ(box.text(), "LG");
    EXPECT_EQ(brands->recNo(), 3);
}

TEST_F(ComboTest, PickRunsClickThenCloseUpEscapeOnlyCloseUp) {
    box.setKeyValue(qint64(20));
    log.take();

    QListView* view = openList();
    ASSERT_TRUE(box.isDroppedDown());
    clickRow(view, 5);
    EXPECT_FALSE(box.isDroppedDown());
    // A pick logs the dataset move first, then clicked, then closeUp.
    EXPECT_EQ(log.take(), (QStringList{"scroll 5", "clicked", "closeUp"}));
    EXPECT_EQ(box.text(), "OPPO");
    EXPECT_EQ(std::get<qint64>(box.keyValue()), 40);

    // The brand already shown, picked again, is a full choice again.
    clickRow(openList(), 5);
    EXPECT_EQ(log.take(), (QStringList{"scroll 5", "clicked", "closeUp"}));

    view = openList();
    // Escape after moving the highlight discards it: only closeUp, and the text is unchanged.
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(box.isDroppedDown());
    EXPECT_EQ(log.take(), QStringList{"closeUp"});
    EXPECT_EQ(box.text(), "OPPO");

    // Return picks the highlighted row.
    view = openList();
    // Down moves the highlight from row 5 to row 6, and Return picks it.
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(log.take(), (QStringList{"scroll 6", "clicked", "closeUp"}));
    EXPECT_EQ(box.text(), "REALME");

    // hidePopup() closes without a pick.
    openList();
    box.hidePopup();
    EXPECT_EQ(log.take(), QStringList{"closeUp"});
}

TEST_F(ComboTest, DropDownShowsNineRows) {
    box.setKeyValue(qint64(10));
    QListView* view = openList();
    const int rowHeight = view->sizeHintForRow(0);
    ASSERT_GT(rowHeight, 0);
    // Viewport height over row height counts the fully visible rows. The highlight sits on the
    // shown key's row, record 1 for key 10.
    EXPECT_EQ(view->viewport()->height() / rowHeight, 9);
    EXPECT_EQ(view->model()->rowCount(), kBrands.size());
    EXPECT_EQ(view->model()->index(0, 0).data().toString(), "ALCATEL");
    EXPECT_EQ(view->currentIndex().row(), 1); // the shown brand is highlighted
    box.hidePopup();
}

TEST_F(ComboTest, KeysWhileClosedStepAndClick) {
    box.setKeyValue(qint64(20)); // HUAWEI, row 2
    log.take();
    // While the list is closed, arrow keys step the dataset and fire clicked each time without
    // opening it. Up on row 0 does nothing.
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(log.take(), (QStringList{"scroll 3", "clicked"}));
    EXPECT_EQ(box.text(), "LG");
    QTest::keyClick(&box, Qt::Key_Up);
    QTest::keyClick(&box, Qt::Key_Up);
    EXPECT_EQ(log.take(), (QStringList{"scroll 2", "clicked", "scroll 1", "clicked"}));
    QTest::keyClick(&box, Qt::Key_Up);
    QTest::keyClick(&box, Qt::Key_Up); // at the first row: nothing
    EXPECT_EQ(log.take(), (QStringList{"scroll 0", "clicked"}));
    EXPECT_EQ(box.text(), "ALCATEL");

    // Typing while closed finds by prefix.
    QTest::keyClicks(&box, "so");
    EXPECT_EQ(log.take(), (QStringList{"scroll 7", "clicked"}));
    EXPECT_EQ(box.text(), "SONY");

    // With no brand shown, Down chooses the first.
    box.setKeyValue(qint64(0));
    // Key 0 leaves no current row, so Down goes to row 0, as listKeyStep does from -1.
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(log.take(), (QStringList{"scroll 0", "clicked"}));
    EXPECT_FALSE(box.isDroppedDown());
}

// entered fires only when focus arrives from another widget. A repeated setFocus and the popup
// returning focus do not count.
TEST_F(ComboTest, EnterEventOnFocus) {
    QWidget window;
    box.setParent(&window);
    QWidget other(&window);
    other.setFocusPolicy(Qt::StrongFocus);
    other.move(0, 40);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    int entered = 0;
    QObject::connect(&box, &ui::LookupComboBox::entered, [&] { ++entered; });
    other.setFocus();
    box.setFocus(Qt::TabFocusReason);
    EXPECT_EQ(entered, 1);
    box.setFocus(Qt::TabFocusReason); // already has it
    EXPECT_EQ(entered, 1);
    QListView* view = openList(); // the list takes the focus and gives it back
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(entered, 1);
    EXPECT_TRUE(box.hasFocus());

    // A close-up handler that hands the focus on keeps it handed on.
    QObject::connect(&box, &ui::LookupComboBox::closeUp, &other, [&] { other.setFocus(); });
    clickRow(openList(), 2);
    EXPECT_TRUE(other.hasFocus()); // the list gave the focus back before close-up ran
    EXPECT_EQ(entered, 1);
    // box is a fixture member that outlives the local window. It must be detached before the
    // window's destructor deletes its children.
    box.setParent(nullptr);
}

class ListTest : public uitest::WithApp, public ::testing::Test {
protected:
    // Twenty model rows in key order. setRowCount(5) sizes the list to five rows, and the list is
    // shown so viewport geometry and row positions are real.
    void SetUp() override {
        uitest::app();
        provider.add("models", uitest::modelTable(20));
        models = uitest::openTable(provider, "models", "Num_D");
        source.setDataset(models.get());
        list.setKeyField("Num_D");
        list.setListField("Model");
        list.setListSource(&source);
        list.resize(160, 100);
        list.setRowCount(5);
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
        log.watch(models.get());
        QObject::connect(&list, &ui::LookupListBox::clicked, [this] { log.add("clicked"); });
        QObject::connect(&list, &ui::LookupListBox::mousePressed,
                         [this](Qt::MouseButton, QPoint) { log.add("mouseDown"); });
        log.take();
    }

    // A point 20 pixels in and halfway down a visible row, counted from the viewport top rather
    // than the dataset.
    QPoint rowPos(int visibleRow) const {
        return {20, visibleRow * list.rowHeight() + list.rowHeight() / 2};
    }
    void press(int row, Qt::MouseButton button = Qt::LeftButton) {
        sendMouse(list.viewport(), QEvent::MouseButtonPress, rowPos(row), button, button);
    }
    void moveTo(int row) {
        sendMouse(list.viewport(), QEvent::MouseMove, rowPos(row), Qt::NoButton, Qt::LeftButton);
    }
    void release(int row) {
        sendMouse(list.viewport(), QEvent::MouseButtonRelease, rowPos(row), Qt::LeftButton,
                  Qt::NoButton);
    }

    db::MemoryTableProvider provider;
    std::unique_ptr<db::Table> models;
    db::DataSource source;
    ui::LookupListBox list;
    EventLog log;
};

TEST_F(ListTest, PressMovesThenClickThenMouseDown) {
    press(2);
    // A left press moves the dataset, fires clicked, then mousePressed. A release on the same row
    // fires clicked alone.
    EXPECT_EQ(log.take(), (QStringList{"scroll 2", "clicked", "mouseDown"}));
    EXPECT_EQ(models->recNo(), 2);
    EXPECT_EQ(list.selectedItem(), "M000002");
    release(2); // same row: no move, the click runs again
    EXPECT_EQ(log.take(), QStringList{"clicked"});

    // Pressing the current row moves to it again.
    press(2);
    release(2);
    EXPECT_EQ(log.take(), (QStringList{"scroll 2", "clicked", "mouseDown", "clicked"}));

    // Other buttons only run mouse-down.
    press(4, Qt::RightButton);
    EXPECT_EQ(log.take(), QStringList{"mouseDown"});
    EXPECT_EQ(models->recNo(), 2);
}

TEST_F(ListTest, DragAndReleaseChooseTheRowUnderThePointer) {
    // With the button held, each new row under the pointer is chosen. A move within the same row
    // adds nothing, and a release on another row chooses that row.
    press(1);
    moveTo(1); // same row: nothing
    moveTo(3);
    moveTo(4);
    release(2); // released elsewhere than the last move
    EXPECT_EQ(log.take(), (QStringList{"scroll 1", "clicked", "mouseDown", "scroll 3", "clicked",
                                       "scroll 4", "clicked", "scroll 2", "clicked"}));
    EXPECT_EQ(list.selectedItem(), "M000002");

    // Moving without a held button chooses nothing.
    sendMouse(list.viewport(), QEvent::MouseMove, rowPos(4), Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(log.take().isEmpty());
}

TEST_F(ListTest, KeysMoveAndChoose) {
    press(0);
    release(0);
    log.take();
    QTest::keyClick(&list, Qt::Key_Down);
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(log.take(), (QStringList{"scroll 1", "clicked", "scroll 2", "clicked"}));
    QTest::keyClick(&list, Qt::Key_Up);
    QTest::keyClick(&list, Qt::Key_Up);
    QTest::keyClick(&list, Qt::Key_Up); // on the first row: nothing
    EXPECT_EQ(log.take(), (QStringList{"scroll 1", "clicked", "scroll 0", "clicked"}));
    QTest::keyClick(&list, Qt::Key_End);
    EXPECT_EQ(log.take(), (QStringList{"scroll 19", "clicked"}));
    EXPECT_EQ(list.selectedItem(), "M000019");
    // Five rows are visible, so bringing row 19 to the bottom leaves row 15 on top.
    EXPECT_EQ(list.topRow(), 15); // the chosen row is scrolled into view
}

TEST_F(ListTest, PagesAndHomeMoveAPageShortOfTheVisibleRows) {
    press(0);
    release(0);
    log.take();
    // A page is one row short of what the viewport shows. With five rows fitting, PageDown from
    // row 0 lands on row 4.
    const qint64 page = list.viewport()->height() / list.rowHeight() - 1;
    ASSERT_GT(page, 1);
    QTest::keyClick(&list, Qt::Key_PageDown);
    EXPECT_EQ(list.currentRow(), page);
    EXPECT_EQ(log.take(), (QStringList{QStringLiteral("scroll %1").arg(page), "clicked"}));
    QTest::keyClick(&list, Qt::Key_End);
    // PageDown on the last row and Home on the first log nothing.
    QTest::keyClick(&list, Qt::Key_PageDown); // on the last row: nothing
    EXPECT_EQ(log.take(), (QStringList{"scroll 19", "clicked"}));
    QTest::keyClick(&list, Qt::Key_PageUp);
    EXPECT_EQ(list.currentRow(), 19 - page);
    QTest::keyClick(&list, Qt::Key_Home);
    QTest::keyClick(&list, Qt::Key_Home); // on the first row: nothing
    QTest::keyClick(&list, Qt::Key_PageUp);
    EXPECT_EQ(log.take(), (QStringList{QStringLiteral("scroll %1").arg(19 - page), "clicked",
                                       "scroll 0", "clicked"}));
    EXPECT_EQ(list.selectedItem(), "M000000");
}

TEST_F(ListTest, RowsFollowTheDataset) {
    // The height is exactly five rows plus the frame on both sides.
    EXPECT_EQ(list.height(), 5 * list.rowHeight() + 2 * list.frameWidth());
    EXPECT_EQ(list.count(), 20);
    EXPECT_EQ(list.itemText(7), "M000007");
    press(3);
    models->close();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.currentRow(), -1);
    // The selected text survives closing so it can be selected again later. A press on the empty
    // list yields only mouseDown.
    EXPECT_EQ(list.selectedItem(), "M000003"); // kept for a later re-selection
    press(1);                                  // nothing to choose
    EXPECT_EQ(log.take(), (QStringList{"scroll 3", "clicked", "mouseDown", "mouseDown"}));
    models->open();
    EXPECT_EQ(list.count(), 20);

    // A dataset move made by code is shown and scrolled to.
    models->moveTo(12);
    EXPECT_EQ(list.currentRow(), 12);
    EXPECT_LE(list.topRow(), 12);
    EXPECT_GT(list.topRow() + 5, 12);

    // Shifting the drawing leaves the rows alone.
    const qint64 top = list.topRow();
    // scrollContents shifts only the drawing by pixels; topRow and the current row stay.
    list.scrollContents(40);
    EXPECT_EQ(list.topRow(), top);
    EXPECT_EQ(list.currentRow(), 12);
}

TEST_F(ListTest, AnErrorInTheMoveStopsThePress) {
    QStringList errors;
    ui::setEventErrorHandler([&](QWidget*, const QString& message) { errors << message; });
    models->setAfterScrollHandler(
        [](db::Dataset*) { throw db::DbError(QStringLiteral("picture is damaged")); });
    press(2);
    // The error stops the press after the move: no clicked and no mousePressed. The message goes
    // to the event error handler, and the record stays moved.
    EXPECT_EQ(log.take(), QStringList{"scroll 2"}); // the move stands; no click, no mouse-down
    EXPECT_EQ(errors, QStringList{"picture is damaged"});
    EXPECT_EQ(models->recNo(), 2);
    models->setAfterScrollHandler({});
    ui::setEventErrorHandler({});
}

// One listKeyStep case: the key, the current row (-1 for none), the row count, how Home and End
// are treated, and the expected target. nullopt means the key is left to others.
struct ListKeyCase {
    int key;
    qint64 current, count;
    ui::HomeEndKeys homeEnd;
    std::optional<qint64> target;
};

TEST(ListKeyStep, MovesWithinTheRowsAndLeavesOtherKeys) {
    using ui::HomeEndKeys;
    constexpr auto Move = HomeEndKeys::Move, PassOn = HomeEndKeys::PassOn;
    // The page size passed is 4, so PageDown from 3 gives 7 and PageUp from 9 gives 5, clamped to
    // 0 through count-1. With PassOn, Home and End give nullopt. An empty list gives -1 for
    // movement keys, taking the key without choosing a row.
    const ListKeyCase cases[] = {
        {Qt::Key_Down, 3, 20, Move, 4},
        {Qt::Key_Up, 3, 20, Move, 2},
        {Qt::Key_PageDown, 3, 20, Move, 7},
        {Qt::Key_PageUp, 9, 20, Move, 5},
        {Qt::Key_Down, 19, 20, Move, 19}, // stays on the last
        {Qt::Key_PageDown, 18, 20, Move, 19},
        {Qt::Key_Up, 0, 20, Move, 0}, // stays on the first
        {Qt::Key_PageUp, 2, 20, Move, 0},
        {Qt::Key_Down, -1, 20, Move, 0}, // no row yet: the first
        {Qt::Key_Up, -1, 20, Move, 0},
        {Qt::Key_Home, 7, 20, Move, 0},
        {Qt::Key_End, 7, 20, Move, 19},
        {Qt::Key_Down, 5, 20, PassOn, 6},
        {Qt::Key_Home, 7, 20, PassOn, std::nullopt},
        {Qt::Key_End, 7, 20, PassOn, std::nullopt},
        {Qt::Key_Down, -1, 0, Move, -1}, // an empty list takes the key
        {Qt::Key_End, -1, 0, Move, -1},
        {Qt::Key_Left, 3, 20, Move, std::nullopt},
        {Qt::Key_A, 3, 20, Move, std::nullopt},
        {Qt::Key_Return, 3, 20, Move, std::nullopt},
    };
    for (const ListKeyCase& c : cases)
        EXPECT_EQ(ui::listKeyStep(c.key, c.current, c.count, 4, c.homeEnd), c.target)
            << "key " << std::hex << c.key << std::dec << " from " << c.current << " of "
            << c.count;
}

// An empty index name keeps stored order, so list rows equal record numbers. The grab checks that
// the list paints at the end of a hundred thousand rows.
TEST(LargeList, HundredThousandRows) {
    uitest::app();
    db::MemoryTableProvider provider;
    provider.add("models", uitest::modelTable(100000));
    auto models = uitest::openTable(provider, "models", ""); // stored order
    db::DataSource source(models.get());
    ui::LookupListBox list;
    list.setListField("Model");
    list.setListSource(&source);
    list.resize(200, 300);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    EXPECT_EQ(list.count(), 100000);
    QTest::keyClick(&list, Qt::Key_End);
    EXPECT_EQ(models->recNo(), 99999);
    EXPECT_EQ(list.selectedItem(), "M099999");
    const int visible = list.viewport()->height() / list.rowHeight();
    // End scrolls the last row to the bottom, so the top row is 99999 minus visible plus 1.
    EXPECT_EQ(list.topRow(), 99999 - visible + 1);
    const QImage shot = list.grab().toImage();
    EXPECT_FALSE(shot.isNull());
    QTest::keyClick(&list, Qt::Key_PageUp);
    // PageUp moves one row less than the visible count.
    EXPECT_EQ(models->recNo(), 99999 - (visible - 1));
}

} // namespace
