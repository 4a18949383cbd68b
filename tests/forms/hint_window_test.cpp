// The hint window: heading from the current page's brand box, width that
// follows the text, dragging, closing and reopening in place.

#include "UiFixtures.h"
#include "forms/HintWindow.h"
#include "ui/ClickPanel.h"
#include "ui/LookupComboBox.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

using namespace korvane;

namespace {

// A main window with the two brand boxes, named as the main window names them.
class HintTest : public uitest::WithApp, public ::testing::Test {
protected:
    // Builds a three-brand table keyed by Num_D and points both boxes at it, so setKeyValue picks
    // a brand by its key.
    void SetUp() override {
        provider.add("dev", uitest::brandTable({"ASUS", "HUAWEI", "LG"}));
        brands = uitest::openTable(provider, "dev", "Num_D");
        source.setDataset(brands.get());
        for (auto* box : {&mediatek, &qualcomm}) {
            box->setKeyField("Num_D");
            box->setListField("Nom_D");
            box->setListSource(&source);
        }
        // The heading test only changes these boxes' keys, so the hint window has to reach them
        // under these names.
        mediatek.setObjectName("DBLookupComboBox1");
        qualcomm.setObjectName("DBLookupComboBox3");
    }
    // Press and release carry the left button as the cause, while a move carries none; buttons
    // gives the held state, and the local position is mapped from the global one.
    void sendMouse(QWidget* w, QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
        const QPoint local = w->mapFromGlobal(global);
        QMouseEvent event(type, QPointF(local), QPointF(global),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    }

    db::MemoryTableProvider provider;
    std::unique_ptr<db::Table> brands;
    db::DataSource source;
    QWidget main;
    ui::LookupComboBox mediatek{&main};
    ui::LookupComboBox qualcomm{&main};
};

TEST_F(HintTest, CreatedHiddenBlackWithItsMarker) {
    // Made with main as the argument, yet the checks below expect no parent at all.
    forms::HintWindow hintWindow(&main);
    EXPECT_EQ(hintWindow.objectName(), "smp");
    EXPECT_FALSE(hintWindow.isVisible());
    EXPECT_EQ(hintWindow.size(), QSize(403, 130));
    EXPECT_EQ(hintWindow.hint(), "MTK TP");
    EXPECT_EQ(hintWindow.labelText(), "Label1");
    EXPECT_TRUE(hintWindow.windowFlags() & Qt::FramelessWindowHint);
    // A window of its own: not the main window's, not a tool window, not on top.
    EXPECT_EQ(hintWindow.parentWidget(), nullptr);
    EXPECT_EQ(hintWindow.windowType(), Qt::Window);
    EXPECT_FALSE(hintWindow.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(hintWindow.palette().color(QPalette::Window), QColor(Qt::black));
}

TEST_F(HintTest, HeadingFollowsTheCurrentPagesBrand) {
    struct Case {
        const char* hint;
        qint64 mediatekKey;
        qint64 qualcommKey;
        const char* heading;
    };
    // Key 20 on the current page's box gives TestPoint; any other key, 0 included, gives Models.
    // The hint text decides which box counts as current.
    const Case cases[] = {
        {"MTK TP", 20, 10, "TestPoint : "}, // HUAWEI on the Mediatek page
        {"MTK TP", 10, 20, "Models : "},
        {"QLM TP", 10, 20, "TestPoint : "}, // HUAWEI on the Qualcomm page
        {"QLM TP", 20, 30, "Models : "},
        {"MTK TP", 0, 20, "Models : "}, // no brand chosen
        {"", 10, 20, "TestPoint : "},   // anything but "MTK TP" reads the Qualcomm box
    };
    forms::HintWindow hintWindow(&main);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hint) + " " + c.heading);
        hintWindow.setHint(c.hint);
        mediatek.setKeyValue(c.mediatekKey);
        qualcomm.setKeyValue(c.qualcommKey);
        // Keys are set before each show, and the window is hidden again after, so every case is
        // read from a fresh show.
        hintWindow.show();
        EXPECT_EQ(hintWindow.heading(), c.heading);
        EXPECT_EQ(hintWindow.subheadingLabel->text(), "");
        hintWindow.hide();
    }
}

// Width is the label's width plus 120: the label is at 9 point normally and 12 while the pointer
// is over it.
TEST_F(HintTest, WidthIsTextWidthPlus120) {
    forms::HintWindow hintWindow(&main);
    hintWindow.setLabelText("HUAWEI P9 lite (VNS-L21, VNS-L22, VNS-L23, VNS-L31) - the same board");
    hintWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hintWindow));
    const int narrow = hintWindow.textLabel->width();
    EXPECT_EQ(hintWindow.width(), narrow + 120);
    EXPECT_EQ(hintWindow.textLabel->font().pointSize(), 9);
    EXPECT_EQ(hintWindow.textLabel->pos(), QPoint(72, 64));

    // Enter and Leave go straight to the label, with no real pointer movement.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(hintWindow.textLabel, &enter);
    EXPECT_EQ(hintWindow.textLabel->font().pointSize(), 12);
    EXPECT_GT(hintWindow.textLabel->width(), narrow);
    EXPECT_EQ(hintWindow.width(), hintWindow.textLabel->width() + 120);
    // The 25 by 25 close button sits in the top-right corner and follows the new width.
    EXPECT_EQ(hintWindow.closeButton->geometry(), QRect(hintWindow.width() - 25, 0, 25, 25));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(hintWindow.textLabel, &leave);
    EXPECT_EQ(hintWindow.textLabel->font().pointSize(), 9);
    EXPECT_EQ(hintWindow.width(), narrow + 120);

    // Activation fits it again after the text changed.
    hintWindow.setLabelText("short");
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&hintWindow, &activate);
    EXPECT_EQ(hintWindow.width(), hintWindow.textLabel->width() + 120);
    EXPECT_LT(hintWindow.width(), narrow + 120);
}

TEST_F(HintTest, DragAnywhereMovesItCloseBoxHidesItReopensInPlace) {
    forms::HintWindow hintWindow(&main);
    hintWindow.move(100, 100);
    hintWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hintWindow));
    const QPoint start = hintWindow.pos();
    // Pressing on the text, the icon or the empty area and dragging moves it.
    for (QWidget* handle :
         {static_cast<QWidget*>(hintWindow.textLabel), static_cast<QWidget*>(hintWindow.iconLabel),
          static_cast<QWidget*>(&hintWindow)}) {
        const QPoint from = handle->mapToGlobal(QPoint(3, 3));
        const QPoint before = hintWindow.pos();
        sendMouse(handle, QEvent::MouseButtonPress, from, Qt::LeftButton);
        sendMouse(handle, QEvent::MouseMove, from + QPoint(30, 12), Qt::LeftButton);
        sendMouse(handle, QEvent::MouseButtonRelease, from + QPoint(30, 12), Qt::NoButton);
        EXPECT_EQ(hintWindow.pos(), before + QPoint(30, 12)) << handle->objectName().toStdString();
    }
    const QPoint left = hintWindow.pos();
    EXPECT_EQ(left, start + QPoint(90, 36));

    QTest::mouseClick(hintWindow.closeButton, Qt::LeftButton);
    EXPECT_FALSE(hintWindow.isVisible());
    // Showing the window again after the close button hid it keeps the dragged position.
    hintWindow.show();
    EXPECT_EQ(hintWindow.pos(), left);
    hintWindow.close();
    EXPECT_FALSE(hintWindow.isVisible());
}

} // namespace
