// The assembled program as a native Wayland client of a real compositor
// (headless Weston, run by tests/support/weston_test.sh): driven in-process,
// since no program can send input to another under Wayland, and checked
// through the compositor's own screenshots and the files the program writes.
// KORVANE_KEEP_SHOTS=1 keeps the screenshots in /tmp/korvane-weston-*.png.

#include "Modal.h"
#include "app/KorvaneApp.h"
#include "forms/HintWindow.h"
#include "forms/MagnifierWindow.h"
#include "forms/MainWindow.h"
#include "tools/MagnifierPictures.h"
#include "tools/OwnPixels.h"
#include "ui/ClickPanel.h"
#include "ui/ErrorBoundary.h"
#include "ui/LookupComboBox.h"
#include "ui/LookupListBox.h"
#include "ui/PictureBox.h"
#include "ui/PictureViewer.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace korvane;
using korvane::test::whenModal;

namespace {

QApplication& application() {
    static int argc = 1;
    static char name[] = "weston_session_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        static QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        auto* a = new QApplication(argc, argv);
        app::setUpApplication();
        return a;
    }();
    return *app;
}

// The whole output as the compositor shows it.
QImage screenshot(const char* name) {
    QTemporaryDir dir;
    QProcess shooter;
    shooter.setWorkingDirectory(dir.path());
    shooter.start(QStringLiteral("weston-screenshooter"), {});
    // The compositor draws the shot while we keep answering it.
    if (!QTest::qWaitFor([&] { return shooter.state() == QProcess::NotRunning; }, 10000))
        return {};
    const QStringList files = QDir(dir.path()).entryList({QStringLiteral("*.png")});
    if (files.isEmpty())
        return {};
    QImage shot = QImage(dir.filePath(files.constFirst())).convertToFormat(QImage::Format_RGB32);
    if (qEnvironmentVariableIsSet("KORVANE_KEEP_SHOTS"))
        shot.save(QStringLiteral("/tmp/korvane-weston-%1.png").arg(QLatin1String(name)));
    return shot;
}

// Where `part` lies in `shot` pixel for pixel; (-1, -1) where nowhere.
QPoint locate(const QImage& shot, const QImage& part) {
    const QImage p = part.convertToFormat(QImage::Format_RGB32);
    const auto rowBytes = static_cast<std::size_t>(p.width()) * 4;
    for (int y = 0; y + p.height() <= shot.height(); ++y) {
        for (int x = 0; x + p.width() <= shot.width(); ++x) {
            bool same = true;
            for (int r = 0; same && r < p.height(); ++r)
                same = std::memcmp(shot.constScanLine(y + r) + std::size_t(x) * 4,
                                   p.constScanLine(r), rowBytes) == 0;
            if (same)
                return {x, y};
        }
    }
    return {-1, -1};
}

class KorvaneWeston : public ::testing::Test {
protected:
    void SetUp() override {
        application();
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("wayland"));
        ASSERT_TRUE(tools::ownPixels());
        ui::installErrorBoundary();
        ui::setErrorReporter([this](QWidget*, const QString& message) { errors << message; });
        program = std::make_unique<app::KorvaneApp>(app::KorvaneApp::Options{
            QStringLiteral("korvane-weston-%1").arg(QCoreApplication::applicationPid()), true});
        ASSERT_TRUE(QTest::qWaitFor([this] { return program->ready(); }, 20000));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&program->mainWindow()));
        QTest::mouseClick(main().mediatekTab, Qt::LeftButton);
        QCoreApplication::processEvents();
        // A brand choice puts the page's list and picture in front of the
        // version history.
        pickBrand(main().mediatek.brandBox, QStringLiteral("HUAWEI"));
    }
    void TearDown() override {
        program.reset();
        EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(u'\n'));
    }

    forms::MainWindow& main() const { return program->mainWindow(); }
    // A window that no longer changes by itself: no blinking, no ticker.
    void still() {
        if (main().viewerBlinkItem->isChecked())
            main().viewerBlinkItem->trigger();
        main().blinkTimer->stop();
        main().tickerTimer->stop();
        QTest::qWait(300);
    }
    // Drops the list down with a click and clicks the row showing `brand`.
    void pickBrand(ui::LookupComboBox* box, const QString& brand) {
        QTest::mouseClick(box, Qt::LeftButton);
        auto* view = qobject_cast<QListView*>(box->popupWidget());
        ASSERT_NE(view, nullptr) << "the drop-down did not open";
        QModelIndex found;
        for (int r = 0; r < view->model()->rowCount(); ++r)
            if (view->model()->index(r, 0).data().toString() == brand)
                found = view->model()->index(r, 0);
        ASSERT_TRUE(found.isValid()) << qPrintable(brand);
        view->scrollTo(found);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(found).center());
        QCoreApplication::processEvents();
    }
    void clickRow(ui::LookupListBox* list, int row) {
        const int h = list->rowHeight();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, row * h + h / 2));
        QCoreApplication::processEvents();
    }
    // The client area's top-left corner in `shot`, found by what its lower
    // part draws (windows the compositor places over its top leave that
    // free); (-1, -1) when the compositor does not show it as drawn.
    QPoint mainIn(const QImage& shot, int rows) {
        const QImage client = tools::renderClientArea(&main());
        const int top = client.height() - rows;
        const QPoint at = locate(shot, client.copy(0, top, client.width(), rows));
        return at == QPoint(-1, -1) ? at : at - QPoint(0, top);
    }
    // The compositor shows a frame some time after the program drew it: a few
    // screenshots, until `found` finds what it looks for in one.
    static QPoint onOutput(const char* name, const std::function<QPoint(const QImage&)>& found) {
        QPoint at(-1, -1);
        for (int shot = 0; shot < 10 && at == QPoint(-1, -1); ++shot) {
            if (shot > 0)
                QTest::qWait(100);
            at = found(screenshot(name));
        }
        return at;
    }
    QPoint mainOnOutput(const char* name) {
        return onOutput(name, [this](const QImage& shot) { return mainIn(shot, main().height()); });
    }

    // HUAWEI's second model has a JPEG: a still picture, where an animation
    // would show another frame on the output than in a later drawing.
    static constexpr int stillPictureRow = 1;
    std::unique_ptr<app::KorvaneApp> program;
    QStringList errors;
};

TEST_F(KorvaneWeston, StartsReadyWithAModelsPictureOnScreen) {
    ui::PictureViewer* viewer = main().mediatek.viewer;
    clickRow(main().mediatek.modelList, stillPictureRow);
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer->isVisible() && viewer->hasWallpaper(); }));
    still();
    const QPoint at = mainOnOutput("start");
    EXPECT_NE(at, QPoint(-1, -1)) << "the main window is not on the output as drawn";
    // The picture covers its viewer with more than one colour.
    const QImage picture = viewer->grab().toImage();
    EXPECT_NE(picture.pixel(5, 5), picture.pixel(picture.width() / 2, picture.height() / 2));
}

TEST_F(KorvaneWeston, ClickOnTheNextModelShowsItsPicture) {
    ui::PictureViewer* viewer = main().mediatek.viewer;
    clickRow(main().mediatek.modelList, stillPictureRow);
    still();
    const QImage first = viewer->grab().toImage();
    clickRow(main().mediatek.modelList, 2);
    ASSERT_EQ(main().mediatek.modelList->currentRow(), 2);
    still();
    const QImage second = viewer->grab().toImage();
    EXPECT_NE(first, second);
    EXPECT_NE(mainOnOutput("next"), QPoint(-1, -1));
}

TEST_F(KorvaneWeston, MagnifierShowsThePictureUnderThePointerEnlarged) {
    ui::PictureViewer* viewer = main().mediatek.viewer;
    clickRow(main().mediatek.modelList, stillPictureRow);
    still();
    main().magnifierItem->trigger();
    const QPoint inViewer(viewer->width() / 3, viewer->height() / 2);
    QTest::mouseClick(viewer, Qt::LeftButton, {}, inViewer);
    const QPoint inWindow = viewer->mapTo(&main(), inViewer);
    QTest::mouseMove(main().windowHandle(), inWindow);
    forms::MagnifierWindow& magnifier = program->magnifierWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&magnifier));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !magnifier.captureTimer->isActive(); }, 5000))
        << "the lens did not come to rest";
    // The disc inside its rim, as the lens drew it, and the main window's
    // lower half, both on one screenshot.
    const QRect inner(53, 53, 101, 101);
    const QImage lens = magnifier.pictures().working().copy(inner);
    QImage shot;
    QPoint disc(-1, -1);
    const QPoint client = onOutput("magnifier", [&](const QImage& s) {
        shot = s;
        disc = locate(s, lens);
        return disc == QPoint(-1, -1) ? disc : mainIn(s, main().height() / 2);
    });
    ASSERT_NE(client, QPoint(-1, -1));
    ASSERT_NE(disc, QPoint(-1, -1)) << "the disc is not on the output";
    // What the compositor shows under the pointer, enlarged two times by
    // pixel repetition: disc pixel d shows capture pixel (2d + 1) * 103 / 414.
    const QPoint square = client + tools::captureOrigin(inWindow, main().size());
    const auto source = [](int d) { return (2 * d + 1) * tools::kCaptureSize / (2 * 207); };
    int off = 0;
    for (int dy = 63; dy <= 143; dy += 8) {
        for (int dx = 63; dx <= 143; dx += 8) {
            const QColor want(shot.pixel(square + QPoint(source(dx), source(dy))));
            const QColor got(shot.pixel(disc - inner.topLeft() + QPoint(dx, dy)));
            // The after-glow rounds down: settled within one level.
            off += qAbs(want.red() - got.red()) > 1 || qAbs(want.green() - got.green()) > 1 ||
                   qAbs(want.blue() - got.blue()) > 1;
        }
    }
    EXPECT_EQ(off, 0) << "of 121 sampled disc pixels differ from the picture under the pointer";
    magnifier.close();
}

TEST_F(KorvaneWeston, SavedBitmapIsTheClientAreaTheCompositorShows) {
    clickRow(main().mediatek.modelList, stillPictureRow);
    still();
    QTemporaryDir dir;
    whenModal<QFileDialog>([&](QFileDialog* d) {
        auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->text().startsWith(QStringLiteral("guishot_")));
        edit->setText(dir.filePath(QStringLiteral("shot")));
        // A click, not Return: the headless compositor has no keyboard.
        auto* buttons = d->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        QPushButton* save = buttons->button(QDialogButtonBox::Save);
        ASSERT_NE(save, nullptr);
        QTest::mouseClick(save, Qt::LeftButton);
    });
    main().savePictureItem->trigger();
    const QImage saved(dir.filePath(QStringLiteral("shot.bmp")));
    ASSERT_FALSE(saved.isNull()) << qPrintable(errors.join(u'\n'));
    EXPECT_EQ(saved.size(), main().size());
    QTest::qWait(300); // the dialog is gone from the output
    EXPECT_NE(onOutput("save", [&](const QImage& shot) { return locate(shot, saved); }),
              QPoint(-1, -1))
        << "the saved bitmap is not what the compositor shows";
}

// Wayland lets no program place its windows: the hint window opens where the
// compositor puts it, wholly on the output, and shows what it draws.
TEST_F(KorvaneWeston, HintWindowAppearsWhereTheCompositorPutsIt) {
    for (int r = 0; r < 3 && !main().mediatek.aliasButton->isVisible(); ++r)
        clickRow(main().mediatek.modelList, r);
    ASSERT_TRUE(main().mediatek.aliasButton->isVisible()) << "no HUAWEI model with an alias";
    still();
    QTest::mouseClick(main().mediatek.aliasButton, Qt::LeftButton);
    forms::HintWindow& hint = program->hintWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hint));
    QTest::qWait(300);
    const QImage drawn = tools::renderClientArea(&hint);
    EXPECT_NE(onOutput("hint", [&](const QImage& shot) { return locate(shot, drawn); }),
              QPoint(-1, -1))
        << "the hint window is not wholly on the output as drawn";
}

} // namespace
