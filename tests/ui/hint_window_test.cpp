// The hint window: heading from the current page's brand box, width that
// follows the text, dragging, closing and reopening in place.

#include "UiFixtures.h"
#include "forms/Smp.h"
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
    // Both lookup boxes list the same source over the table in key order. They get the main
    // window's object names because the hint window under test reads these two boxes.
    void SetUp() override {
        provider.add("dev", uitest::brandTable({"ASUS", "HUAWEI", "LG"}));
        brands = uitest::openTable(provider, "dev", "Num_D");
        source.setDataset(brands.get());
        for (auto* box : {&mediatek, &qualcomm}) {
            box->setKeyField("Num_D");
            box->setListField("Nom_D");
            box->setListSource(&source);
        }
        mediatek.setObjectName("DBLookupComboBox1");
        qualcomm.setObjectName("DBLookupComboBox3");
    }
    // Builds one mouse event from a single global point. A move carries no changed button, only
    // the held buttons, which is how a drag is reported.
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
    forms::Tsmp smp(&main);
    EXPECT_EQ(smp.objectName(), "smp");
    EXPECT_FALSE(smp.isVisible());
    EXPECT_EQ(smp.size(), QSize(403, 130));
    EXPECT_EQ(smp.hint(), "MTK TP");
    EXPECT_EQ(smp.labelText(), "Label1");
    EXPECT_TRUE(smp.windowFlags() & Qt::FramelessWindowHint);
    // A window of its own: not the main window's, not a tool window, not on top.
    EXPECT_EQ(smp.parentWidget(), nullptr);
    // A top-level window with no parent, so it is not a child window of main.
    EXPECT_EQ(smp.windowType(), Qt::Window);
    EXPECT_FALSE(smp.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(smp.palette().color(QPalette::Window), QColor(Qt::black));
}

TEST_F(HintTest, HeadingFollowsTheCurrentPagesBrand) {
    struct Case {
        const char* hint;
        qint64 mediatekKey;
        qint64 qualcommKey;
        const char* heading;
    };
    // A TestPoint heading appears only when the box chosen by the hint holds key 20. Key 0 means
    // no brand is chosen, and any hint other than "MTK TP" reads the second box.
    const Case cases[] = {
        {"MTK TP", 20, 10, "TestPoint : "}, // HUAWEI on the Mediatek page
        {"MTK TP", 10, 20, "Models : "},
        {"QLM TP", 10, 20, "TestPoint : "}, // HUAWEI on the Qualcomm page
        {"QLM TP", 20, 30, "Models : "},
        {"MTK TP", 0, 20, "Models : "}, // no brand chosen
        {"", 10, 20, "TestPoint : "},   // anything but "MTK TP" reads the Qualcomm box
    };
    forms::Tsmp smp(&main);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hint) + " " + c.heading);
        smp.setHint(c.hint);
        mediatek.setKeyValue(c.mediatekKey);
        qualcomm.setKeyValue(c.qualcommKey);
        // Each case shows the window afresh and hides it afterwards, so the heading is checked as
        // a new show sets it, and Label3 is cleared each time.
        smp.show();
        EXPECT_EQ(smp.heading(), c.heading);
        EXPECT_EQ(smp.Label3->text(), "");
        smp.hide();
    }
}

TEST_F(HintTest, WidthIsTextWidthPlus120) {
    forms::Tsmp smp(&main);
    smp.setLabelText("HUAWEI P9 lite (VNS-L21, VNS-L22, VNS-L23, VNS-L31) - the same board");
    smp.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&smp));
    // At the 9-point font the window is the label's width plus 120. Hovering enlarges the label to
    // 12 points and the window refits, keeping the close panel a 25-pixel square in the top-right
    // corner.
    const int narrow = smp.Label1->width();
    EXPECT_EQ(smp.width(), narrow + 120);
    EXPECT_EQ(smp.Label1->font().pointSize(), 9);
    EXPECT_EQ(smp.Label1->pos(), QPoint(72, 64));

    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(smp.Label1, &enter);
    EXPECT_EQ(smp.Label1->font().pointSize(), 12);
    EXPECT_GT(smp.Label1->width(), narrow);
    EXPECT_EQ(smp.width(), smp.Label1->width() + 120);
    EXPECT_EQ(smp.Panel1->geometry(), QRect(smp.width() - 25, 0, 25, 25));

    // Leaving the label restores the 9-point font and the original width.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(smp.Label1, &leave);
    EXPECT_EQ(smp.Label1->font().pointSize(), 9);
    EXPECT_EQ(smp.width(), narrow + 120);

    // Activation fits it again after the text changed.
    smp.setLabelText("short");
    // After the text changes, an activation event refits the window to the new, shorter label.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&smp, &activate);
    EXPECT_EQ(smp.width(), smp.Label1->width() + 120);
    EXPECT_LT(smp.width(), narrow + 120);
}

TEST_F(HintTest, DragAnywhereMovesItCloseBoxHidesItReopensInPlace) {
    forms::Tsmp smp(&main);
    smp.move(100, 100);
    smp.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&smp));
    const QPoint start = smp.pos();
    // Pressing on the text, the icon or the empty area and dragging moves it.
    for (QWidget* handle : {static_cast<QWidget*>(smp.Label1), static_cast<QWidget*>(smp.Image1),
                            static_cast<QWidget*>(&smp)}) {
        const QPoint from = handle->mapToGlobal(QPoint(3, 3));
        const QPoint before = smp.pos();
        sendMouse(handle, QEvent::MouseButtonPress, from, Qt::LeftButton);
        sendMouse(handle, QEvent::MouseMove, from + QPoint(30, 12), Qt::LeftButton);
        sendMouse(handle, QEvent::MouseButtonRelease, from + QPoint(30, 12), Qt::NoButton);
        EXPECT_EQ(smp.pos(), before + QPoint(30, 12)) << handle->objectName().toStdString();
    }
    const QPoint left = smp.pos();
    EXPECT_EQ(left, start + QPoint(90, 36));

    // A click on the corner panel only hides the window. Showing it again puts it back where it
    // was dragged, and close() hides it as well.
    QTest::mouseClick(smp.Panel1, Qt::LeftButton);
    EXPECT_FALSE(smp.isVisible());
    smp.show();
    EXPECT_EQ(smp.pos(), left);
    smp.close();
    EXPECT_FALSE(smp.isVisible());
}

} // namespace
