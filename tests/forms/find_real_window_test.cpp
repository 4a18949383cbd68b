// Finding a model in the real window: keys typed through the X server
// (xdotool, XTest) into the assembled program under Xvfb with openbox. A
// Qualcomm model is found while the Mediatek page shows, and the screen then
// shows what the window holds.

#include "XServer.h"
#include "app/KorvaneApp.h"
#include "forms/FindBox.h"
#include "forms/FindController.h"
#include "forms/MainWindow.h"
#include "ui/ErrorBoundary.h"
#include "ui/LookupComboBox.h"
#include "ui/LookupListBox.h"
#include "ui/PictureViewer.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

using namespace korvane;

namespace {

QApplication& application() {
    static int argc = 1;
    static char name[] = "find_real_window_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        static QTemporaryDir config; // the catalogue alias goes here
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        auto* a = new QApplication(argc, argv);
        app::setUpApplication();
        return a;
    }();
    return *app;
}

// Runs xdotool while the program's events go on.
bool xdotool(const QStringList& arguments) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), arguments);
    if (!p.waitForStarted(5000))
        return false;
    if (!QTest::qWaitFor([&p] { return p.state() == QProcess::NotRunning; }, 20000))
        return false;
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Mean difference per channel between two pictures of one size.
double meanDifference(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    if (x.size() != y.size() || x.isNull())
        return 255;
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            sum += std::abs(qRed(p[col]) - qRed(q[col])) +
                   std::abs(qGreen(p[col]) - qGreen(q[col])) +
                   std::abs(qBlue(p[col]) - qBlue(q[col]));
    }
    return sum / (3.0 * x.width() * x.height());
}

class FindRealWindowXvfb : public ::testing::Test {
protected:
    void SetUp() override {
        application();
        KORVANE_NEED_X_SERVER();
        ui::installErrorBoundary();
        ui::setErrorReporter([this](QWidget*, const QString& message) { errors << message; });
        program = std::make_unique<app::KorvaneApp>(app::KorvaneApp::Options{
            QStringLiteral("korvane-find-window-%1").arg(QCoreApplication::applicationPid()),
            true});
        ASSERT_TRUE(QTest::qWaitFor([this] { return program->ready(); }, 20000));
        forms::MainWindow& f = program->mainWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        QTest::qWait(300); // the window manager's frame and placement settle
    }
    void TearDown() override { program.reset(); }

    std::unique_ptr<app::KorvaneApp> program;
    QStringList errors;
};

TEST_F(FindRealWindowXvfb, FindsAQualcommModelWhileTheMediatekPageShows) {
    forms::MainWindow& f = program->mainWindow();
    ASSERT_TRUE(f.mediatekPageCurrent());
    forms::FindBox* box = program->finder().box();

    ASSERT_TRUE(xdotool({"key", "ctrl+f"}));
    ASSERT_TRUE(QTest::qWaitFor([box] { return box->isVisible(); }, 5000));
    ASSERT_TRUE(xdotool({"type", "--delay", "40", "redmi-note 8"}));
    ASSERT_TRUE(QTest::qWaitFor(
        [box] { return box->queryField()->text() == QLatin1String("redmi-note 8"); }, 5000));
    // The box is on the screen over the page, with its results.
    QTest::qWait(100);
    const QImage boxOnScreen =
        f.screen()
            ->grabWindow(0, box->mapToGlobal(QPoint()).x(), box->mapToGlobal(QPoint()).y(),
                         box->width(), box->height())
            .toImage();
    EXPECT_LT(meanDifference(boxOnScreen, box->grab().toImage()), 8.0);

    ASSERT_TRUE(xdotool({"key", "Return"}));
    ASSERT_TRUE(QTest::qWaitFor([&f] { return f.qualcommPageCurrent(); }, 5000));
    QTest::qWait(300);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(f.qualcomm.brandBox->text(), "XIAOMI");
    EXPECT_EQ(f.qualcomm.modelList->selectedItem(), "REDMI NOTE 8");
    EXPECT_EQ(QApplication::focusWidget(), f.qualcomm.modelList);

    // The screen shows the board picture the viewer holds.
    ui::PictureViewer* viewer = f.qualcomm.viewer;
    ASSERT_TRUE(viewer->isVisible() && viewer->hasWallpaper());
    const QPoint at = viewer->mapToGlobal(QPoint());
    const QImage shown =
        f.screen()->grabWindow(0, at.x(), at.y(), viewer->width(), viewer->height()).toImage();
    EXPECT_LT(meanDifference(shown, viewer->grab().toImage()), 8.0);

    // The next key moves on to the neighbouring model (the one above: it is
    // the last in TP mode).
    ASSERT_TRUE(xdotool({"key", "Up"}));
    EXPECT_TRUE(QTest::qWaitFor(
        [&f] { return f.qualcomm.modelList->selectedItem() == QLatin1String("REDMI 7"); }, 5000))
        << f.qualcomm.modelList->selectedItem().toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

} // namespace
