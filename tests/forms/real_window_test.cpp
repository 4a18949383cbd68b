// The assembled program in a real X window: what the window manager shows as
// the title, how the hint window stacks against the main window, where the
// magnifier first opens and what "Save as Bitmap" saves after its menu
// closed. Run under Xvfb with openbox; the tests that need a window manager
// skip without one.

#include "ClickableControls.h"
#include "Modal.h"
#include "XServer.h"
#include "app/KorvaneApp.h"
#include "forms/HintWindow.h"
#include "forms/MagnifierWindow.h"
#include "forms/MainWindow.h"
#include "tools/ScreenCapture.h"
#include "ui/ErrorBoundary.h"
#include "ui/LookupComboBox.h"
#include "ui/LookupListBox.h"
#include "ui/PictureViewer.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <xcb/xcb.h>

using namespace korvane;

using korvane::test::whenModal;

namespace {

// Creates the one QApplication on first call and returns the same one afterwards; argc and argv
// are static because QApplication keeps referring to them for its whole life.
QApplication& application() {
    static int argc = 1;
    static char name[] = "real_window_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        // The catalogue alias goes into a configuration of the test's own.
        static QTemporaryDir config;
        // Set before the application and setUpApplication exist, so anything they read or write
        // under the configuration home lands in the temporary directory, which as a static lives
        // until the process ends.
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        auto* a = new QApplication(argc, argv);
        // Runs exactly once, right after the QApplication is constructed.
        app::setUpApplication();
        return a;
    }();
    return *app;
}

// ---- What the X server and the window manager hold --------------------------

xcb_connection_t* connection() {
    // Uses Qt's own xcb connection, so every query talks to the same X server that holds the
    // test's windows.
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_window_t root() {
    // Takes the root window of the first screen listed in the connection setup.
    return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root;
}

xcb_atom_t atom(const char* name) {
    // Interns the atom with only_if_exists set to 0, so a missing atom is created rather than
    // returned as none; the reply is released with free, as xcb replies require.
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(
            connection(), xcb_intern_atom(connection(), 0, uint16_t(strlen(name)), name), nullptr),
        &std::free);
    // A failed request gives XCB_ATOM_NONE instead of a null dereference.
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QByteArray property(xcb_window_t window, const char* name, xcb_atom_t type) {
    // Requests up to 4096 32-bit units from offset 0 without deleting the property, and returns
    // its raw bytes.
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection(),
                               xcb_get_property(connection(), 0, window, atom(name), type, 0, 4096),
                               nullptr),
        &std::free);
    // A failed request gives an empty array; a property that is merely absent also comes back
    // empty, because its value length is 0.
    if (!reply)
        return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

// Splits property bytes into 32-bit values in host byte order, dropping a tail shorter than four
// bytes: 10 bytes give two words.
QList<quint32> words(const QByteArray& bytes) {
    QList<quint32> list;
    for (qsizetype i = 0; i + 4 <= bytes.size(); i += 4)
        list << *reinterpret_cast<const quint32*>(bytes.constData() + i);
    return list;
}

bool windowManagerRuns() {
    // An empty _NET_SUPPORTING_WM_CHECK on the root window means no EWMH window manager is
    // running.
    return !property(root(), "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW).isEmpty();
}

xcb_window_t xid(const QWidget& w) {
    // Needs a native window, so the widget must already be created or shown.
    return xcb_window_t(w.windowHandle()->winId());
}

// Where the X server has the window's top-left pixel (frameless windows).
QPoint onScreen(const QWidget& w) {
    std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> reply(
        xcb_translate_coordinates_reply(
            connection(), xcb_translate_coordinates(connection(), xid(w), root(), 0, 0), nullptr),
        &std::free);
    // A failed translation yields (-1, -1), which matches no expected position.
    return reply ? QPoint(reply->dst_x, reply->dst_y) : QPoint(-1, -1);
}

// Each test builds the whole program afresh and collects every error it reports, so a failure
// message can show them.
class RealWindowXvfb : public ::testing::Test {
protected:
    void SetUp() override {
        // The application must exist before the X server check and anything that creates widgets.
        application();
        KORVANE_NEED_X_SERVER();
        ui::installErrorBoundary();
        // Errors are gathered instead of shown, and the save test prints them when no file
        // appears.
        ui::setErrorReporter([this](QWidget*, const QString& message) { errors << message; });
        // The process id makes the name differ from one test process to another.
        program = std::make_unique<app::KorvaneApp>(app::KorvaneApp::Options{
            QStringLiteral("korvane-real-window-%1").arg(QCoreApplication::applicationPid()),
            true});
        // Start-up may take a while: up to 20 seconds for ready(), then the main window must be
        // exposed.
        ASSERT_TRUE(QTest::qWaitFor([this] { return program->ready(); }, 20000));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&program->mainWindow()));
        QTest::qWait(300); // the window manager's frame and placement settle
    }
    // Destroying the program here means the next test's SetUp starts from no windows.
    void TearDown() override { program.reset(); }

    std::unique_ptr<app::KorvaneApp> program;
    QStringList errors;
};

TEST_F(RealWindowXvfb, TitleBarShowsTheCaptionAndNothingMore) {
    const forms::MainWindow& f = program->mainWindow();
    // Compared byte for byte, the two trailing spaces included; _NET_WM_NAME is read as
    // UTF8_STRING, WM_NAME with any type.
    EXPECT_EQ(property(xid(f), "_NET_WM_NAME", atom("UTF8_STRING")), QByteArray("Korvane 1.5.1  "));
    EXPECT_EQ(property(xid(f), "WM_NAME", XCB_ATOM_ANY), QByteArray("Korvane 1.5.1  "));
}

TEST_F(RealWindowXvfb, HintWindowGoesUnderTheMainWindowWhenThatIsActivated) {
    if (!windowManagerRuns())
        GTEST_SKIP() << "needs a window manager";
    forms::MainWindow& f = program->mainWindow();
    forms::HintWindow& hintWindow = program->hintWindow();
    // Places the hint window 100 pixels inside the main window's frame so the two overlap and
    // their stacking matters.
    hintWindow.move(f.frameGeometry().topLeft() + QPoint(100, 100));
    hintWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hintWindow));
    // Neither transient for the main window nor kept above it.
    EXPECT_TRUE(property(xid(hintWindow), "WM_TRANSIENT_FOR", XCB_ATOM_WINDOW).isEmpty());
    // _NET_WM_STATE holds a list of atoms; words turns it into atom values to search.
    const QList<quint32> states = words(property(xid(hintWindow), "_NET_WM_STATE", XCB_ATOM_ATOM));
    EXPECT_FALSE(states.contains(atom("_NET_WM_STATE_ABOVE")));
    // No taskbar entry of its own.
    EXPECT_TRUE(states.contains(atom("_NET_WM_STATE_SKIP_TASKBAR")));

    // _NET_CLIENT_LIST_STACKING lists clients from bottom to top, so a higher index is higher in
    // the stack: with [main, hint] the indexes are 0 and 1 and the result is 1; it is 0 while
    // either window is not listed.
    const auto stackedAbove = [&]() -> int {
        const QList<quint32> stack =
            words(property(root(), "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW));
        const qsizetype main = stack.indexOf(xid(f));
        const qsizetype hint = stack.indexOf(xid(hintWindow));
        if (main < 0 || hint < 0)
            return 0;
        return hint > main ? 1 : -1;
    };
    // First brings the hint window on top and waits for that, so the later check sees a real
    // change of order.
    hintWindow.raise();
    hintWindow.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return stackedAbove() == 1; }, 3000));
    // What a click on the main window does: the window manager raises it.
    f.raise();
    f.activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return stackedAbove() == -1; }, 3000))
        << "the hint window stays above the main window";
    // The hint window must go under the main window, not disappear.
    EXPECT_TRUE(hintWindow.isVisible());
}

TEST_F(RealWindowXvfb, MainWindowCentredAndMagnifierBesideItsFrame) {
    if (!windowManagerRuns())
        GTEST_SKIP() << "needs a window manager";
    forms::MainWindow& f = program->mainWindow();
    // The window handle's frame geometry includes the decorations, so a frame wider than the
    // client area proves the window manager drew one.
    const QRect frame = f.windowHandle()->frameGeometry();
    ASSERT_GT(frame.width(), f.width()) << "no frame drawn";
    const QRect work = f.screen()->availableGeometry();
    // Centre offset against the available area, free of panels; a Manhattan length of 2 allows
    // rounding: (1, 1) passes, (2, 1) fails.
    const QPoint offCentre = frame.center() - work.center();
    EXPECT_LE(offCentre.manhattanLength(), 2)
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();

    f.magnifierItem->trigger();
    // After the menu item is triggered, the viewer on whichever page is visible gets the click.
    QTest::mouseClick(f.qualcomm.viewer->isVisible() ? f.qualcomm.viewer : f.mediatek.viewer,
                      Qt::LeftButton);
    forms::MagnifierWindow& magnifier = program->magnifierWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&magnifier));
    QTest::qWait(200);
    // left + width is one past the right edge, so a frame at x 100 and 600 wide puts the magnifier
    // at x 720, level with the frame's top.
    EXPECT_EQ(onScreen(magnifier), QPoint(frame.left() + frame.width() + 20, frame.top()));
    magnifier.close();
}

TEST_F(RealWindowXvfb, SavedShotShowsTheWindowNotTheMenuThatClosed) {
    if (!windowManagerRuns())
        GTEST_SKIP() << "needs a window manager";
    forms::MainWindow& f = program->mainWindow();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    // A still window: no blinking, no ticker.
    if (f.viewerBlinkItem->isChecked())
        f.viewerBlinkItem->trigger();
    // The timer is stopped directly as well, and the 200 ms wait lets the last repaint reach the
    // screen before the reference grab.
    f.blinkTimer->stop();
    QTest::qWait(200);
    const QRect frame = f.windowHandle()->frameGeometry();
    QScreen* screen = f.screen();
    // Converted to RGB32 so its pixels compare with the saved bitmap after the same conversion.
    const QImage before =
        tools::grabScreenRect(screen, frame).convertToFormat(QImage::Format_RGB32);

    QTemporaryDir dir;
    // Registered before the menu opens; it answers the file dialog by typing a path and pressing
    // Return, and the test then expects shot.bmp in that directory.
    whenModal<QFileDialog>([&](QFileDialog* d) {
        // The name lookup works only for Qt's own dialog widgets; a native dialog would fail this
        // assertion.
        auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        edit->setText(dir.filePath(QStringLiteral("shot")));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    QMenu* menu = f.viewerMenu;
    menu->popup(f.mediatek.viewer->mapToGlobal(QPoint(30, 30)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QTest::qWait(200);
    // The menu's rectangle relative to the frame, in the saved image's coordinates.
    const QRect menuRect = menu->frameGeometry().translated(-frame.topLeft());
    // Chosen by keyboard: the menu hides itself and triggers the item, with no
    // event in between.
    menu->setActiveAction(f.savePictureItem);
    // The file is read immediately after this call, so the whole save, modal dialog included, has
    // to finish inside it.
    QTest::keyClick(menu, Qt::Key_Return);
    const QImage saved =
        QImage(dir.filePath(QStringLiteral("shot.bmp"))).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(saved.isNull()) << qPrintable(errors.join(u'\n'));
    ASSERT_EQ(saved.size(), frame.size());
    // Clipped to the image in case the menu reaches past the window.
    const QRect where = menuRect.intersected(saved.rect());
    ASSERT_FALSE(where.isEmpty());
    // Exact pixel equality: any leftover of the menu in the saved shot counts.
    int differing = 0;
    for (int y = where.top(); y <= where.bottom(); ++y)
        for (int x = where.left(); x <= where.right(); ++x)
            differing += saved.pixel(x, y) != before.pixel(x, y);
    // With KORVANE_KEEP_SHOTS set, both pictures of a failing run are written out for inspection.
    if (differing != 0 && qEnvironmentVariableIsSet("KORVANE_KEEP_SHOTS")) {
        before.save(QStringLiteral("/tmp/korvane_before.png"));
        saved.save(QStringLiteral("/tmp/korvane_saved.png"));
    }
    EXPECT_EQ(differing, 0) << "of " << where.width() * where.height()
                            << " pixels where the menu was";
}

// Drives the window through the states where a control comes and goes (the
// search button ticked, a model with alternative names on each page, the
// version history, every size preset on both pages) and calls `inState` in
// each, with the window still: no ticker, no blinking, no hint window.
void walkStates(app::KorvaneApp& program, const std::function<void(const QString&)>& inState) {
    // Every state starts from an unblinking viewer.
    forms::MainWindow& f = program.mainWindow();
    // A still picture: the blinking would change it between two looks.
    if (f.viewerBlinkItem->isChecked())
        f.viewerBlinkItem->trigger();
    // Stops both timers and hides the hint window before each look, then waits 150 ms for repaints
    // to settle.
    const auto settle = [&](const QString& state) {
        f.tickerTimer->stop();
        f.blinkTimer->stop();
        program.hintWindow().hide();
        QTest::qWait(150);
        inState(state);
    };
    // Opens the box's popup, finds the row whose text equals the brand exactly, scrolls to it and
    // clicks its centre; a failed ASSERT returns only from this lambda, and a missing brand fails
    // through FAIL.
    const auto pickBrand = [&](ui::LookupComboBox* box, const QString& brand) {
        QTest::mouseClick(box, Qt::LeftButton);
        auto* view = qobject_cast<QListView*>(box->popupWidget());
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
        for (int r = 0; r < view->model()->rowCount(); ++r) {
            const QModelIndex i = view->model()->index(r, 0);
            if (i.data().toString() != brand)
                continue;
            view->scrollTo(i);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(i).center());
            QTest::qWait(100);
            return;
        }
        FAIL() << qPrintable(brand);
    };
    // Clicks the model rows until the page's alias button shows.
    const auto pickAliasModel = [&](ui::ChipsetPageWidgets& page) {
        // Clicks row r at y = r·h + h/2 (row 2 with 18-pixel rows at y 45), stopping as soon as
        // the alias panel shows or the rows run out.
        for (int r = 0; r < page.modelList->count() && !page.aliasPanel->isVisible(); ++r) {
            const int h = page.modelList->rowHeight();
            QTest::mouseClick(page.modelList->viewport(), Qt::LeftButton, {},
                              QPoint(20, r * h + h / 2));
            QTest::qWait(100);
        }
        ASSERT_TRUE(page.aliasPanel->isVisible()) << "no model with an alias line";
    };

    // States visited: one at start, two with the search button, two alias models and four presets
    // on both pages, 13 in all.
    settle(QStringLiteral("start-version-history"));
    QTest::mouseClick(f.mediatekTab, Qt::LeftButton);
    f.searchButtonItem->trigger();
    ASSERT_TRUE(f.searchButtonPanel->isVisible());
    settle(QStringLiteral("mediatek-search-button"));
    QTest::mouseClick(f.qualcommTab, Qt::LeftButton);
    settle(QStringLiteral("qualcomm-search-button"));
    pickBrand(f.qualcomm.brandBox, QStringLiteral("ASUS"));
    pickAliasModel(f.qualcomm);
    settle(QStringLiteral("qualcomm-alias-model"));
    QTest::mouseClick(f.mediatekTab, Qt::LeftButton);
    pickBrand(f.mediatek.brandBox, QStringLiteral("HUAWEI"));
    pickAliasModel(f.mediatek);
    settle(QStringLiteral("mediatek-alias-model"));
    // Each preset is looked at on both pages and the loop returns to the tab it started on; the
    // object name labels the state.
    for (QAction* preset : {f.size2Item, f.size3Item, f.defaultSizeItem, f.size1Item}) {
        const QString size = preset->objectName();
        preset->trigger();
        QTest::qWait(300);
        settle(QStringLiteral("mediatek-") + size);
        QTest::mouseClick(f.qualcommTab, Qt::LeftButton);
        settle(QStringLiteral("qualcomm-") + size);
        QTest::mouseClick(f.mediatekTab, Qt::LeftButton);
    }
}

TEST_F(RealWindowXvfb, EveryShownControlIsWhatTheScreenHasUnderItsCentre) {
    forms::MainWindow& f = program->mainWindow();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    int states = 0;
    walkStates(*program, [&](const QString& state) {
        ++states;
        // QApplication::widgetAt is the hit test, so Qt's own idea of the topmost widget at each
        // global point decides, and any name returned fails the state.
        const QStringList covered = test::coveredControls(
            &f, [](const QPoint& global) { return QApplication::widgetAt(global); });
        EXPECT_TRUE(covered.isEmpty()) << qPrintable(state) << ":\n"
                                       << qPrintable(covered.join(u'\n'));
    });
    // Guards that the walk reached every state instead of ending early.
    EXPECT_EQ(states, 13);
}

// Share of the pixels of `a` and `b` (same size) that differ by more than a
// rounding step in any channel.
double differingShare(const QImage& a, const QImage& b) {
    // A size mismatch or a null image counts as entirely different.
    if (a.size() != b.size() || a.isNull())
        return 1.0;
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        // Reads scanlines as QRgb, so both images must be 32-bit; the callers convert to RGB32.
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            differing += qAbs(qRed(p[x]) - qRed(q[x])) > 2 ||
                         qAbs(qGreen(p[x]) - qGreen(q[x])) > 2 ||
                         qAbs(qBlue(p[x]) - qBlue(q[x])) > 2;
    }
    // Share over all pixels: 15 differing pixels in a 100×100 image give 0.0015.
    return double(differing) / (qint64(a.width()) * a.height());
}

// A widget's own rendering as the black window shows it.
QImage drawnOnBlack(QWidget& w) {
    // Transparent parts of the grab come out black, and RGB32 matches the screen grabs it is
    // compared with.
    QImage image(w.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.drawPixmap(0, 0, w.grab());
    return image;
}

// What the X server shows of the window, and of each shown clickable control,
// is what the window and that control draw by themselves: a control moved
// under another one, or hidden behind it, shows up as a difference. Pictures
// of a failed state are kept; the message names them.
TEST_F(RealWindowXvfb, ScreenShowsWhatTheWindowAndEachControlDraw) {
    forms::MainWindow& f = program->mainWindow();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    // The picture directory is emptied at the start of each run so only this run's failures
    // remain.
    const QString shots = QDir::current().absoluteFilePath(QStringLiteral("screen-pictures"));
    QDir(shots).removeRecursively();
    QDir().mkpath(shots);
    const auto screenOf = [&](const QWidget& w) {
        const QPoint at = w.mapToGlobal(QPoint(0, 0));
        // Grabbing window 0 means the root window, so the picture is what the X server shows at
        // the widget's place, other windows included.
        return f.screen()
            ->grabWindow(0, at.x(), at.y(), w.width(), w.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    walkStates(*program, [&](const QString& state) {
        QImage screen = screenOf(f);
        QImage own = drawnOnBlack(f);
        // An animated picture's frame is the one current when it is drawn.
        for (const ui::PictureViewer* viewer : {f.mediatek.viewer, f.qualcomm.viewer}) {
            if (!viewer->isVisible() || !viewer->wallpaperIsGif())
                continue;
            const QRect r(viewer->mapTo(&f, QPoint(0, 0)), viewer->size());
            for (QImage* image : {&screen, &own})
                QPainter(image).fillRect(r, Qt::black);
        }
        if (qEnvironmentVariableIsSet("KORVANE_KEEP_SHOTS"))
            screen.save(QStringLiteral("%1/%2-screen.png").arg(shots, state));
        const double share = differingShare(screen, own);
        // The window fails above 0.1 % of its pixels (over 480 of 800×600); single controls are
        // allowed 5 %.
        if (share > 0.001) {
            const QString path = QStringLiteral("%1/%2-screen.png").arg(shots, state);
            screen.save(path);
            own.save(QStringLiteral("%1/%2-window.png").arg(shots, state));
            ADD_FAILURE() << qPrintable(state) << ": the screen differs from the window's own "
                          << "picture in " << share * 100
                          << "% of the pixels: " << qPrintable(path);
        }
        for (QWidget* control : test::shownClickableControls(&f)) {
            const auto* viewer = qobject_cast<const ui::PictureViewer*>(control);
            if (viewer && viewer->wallpaperIsGif())
                continue;
            const QImage there = screenOf(*control);
            const double controlShare = differingShare(there, drawnOnBlack(*control));
            if (controlShare <= 0.05)
                continue;
            // File names use the object name, or the class name when it is empty.
            const QString name = control->objectName().isEmpty()
                                     ? QString::fromLatin1(control->metaObject()->className())
                                     : control->objectName();
            const QString path = QStringLiteral("%1/%2-%3-screen.png").arg(shots, state, name);
            there.save(path);
            drawnOnBlack(*control).save(QStringLiteral("%1/%2-%3-own.png").arg(shots, state, name));
            ADD_FAILURE() << qPrintable(state) << ": " << qPrintable(test::describe(control))
                          << " is not what the screen shows in its place (" << controlShare * 100
                          << "% of its pixels differ): " << qPrintable(path);
        }
    });
}

} // namespace
