// Every control of the assembled program, touched the way a user touches it:
// menu items through QAction::trigger(), tabs, pictures, radio buttons, list
// rows and drop-down rows through mouse clicks. The program is the one the
// start-up code builds, on the demo catalogue, shown offscreen. One table,
// walked in order; each row names the control and checks what the user would
// see change.

#include "ClickableControls.h"
#include "Modal.h"
#include "app/KorvaneApp.h"
#include "catalogue/CatalogueDatasets.h"
#include "forms/HintWindow.h"
#include "forms/MagnifierWindow.h"
#include "forms/MainWindow.h"
#include "forms/ShellController.h"
#include "ui/ClickPanel.h"
#include "ui/DbImage.h"
#include "ui/ErrorBoundary.h"
#include "ui/LookupComboBox.h"
#include "ui/LookupListBox.h"
#include "ui/PictureBox.h"
#include "ui/PictureViewer.h"
#include "ui/RadioButton.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace korvane;
using forms::MainWindow;

using korvane::test::whenModal;

namespace {

// The offscreen platform warns about every window feature it lacks.
QtMessageHandler g_defaultHandler = nullptr;
// Drops only messages that begin with the plugin's unsupported-feature prefix and passes every
// other message on to the handler saved in g_defaultHandler. That pointer is set before the
// QApplication exists, so messages logged while the platform plugin loads are filtered too.
void quietPlatform(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (!message.startsWith(QLatin1String("This plugin does not support")))
        g_defaultHandler(type, context, message);
}

// Builds one QApplication for the whole process and returns it on every later call. argc and argv
// are static because Qt requires them to stay valid for as long as the QApplication lives. The
// handler is installed before construction, so construction-time warnings are already filtered.
QApplication& application() {
    static int argc = 1;
    static char name[] = "controls_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        g_defaultHandler = qInstallMessageHandler(quietPlatform);
        return new QApplication(argc, argv);
    }();
    return *app;
}

// Identity of the picture a viewer shows; 0 for none.
qint64 pictureKey(const ui::PictureViewer* viewer) {
    // Compares pictures by the cache key of the first wallpaper frame, not by pixels. A row that
    // expects a new picture only needs the key to differ from the one noted earlier; 0 stands for
    // an empty viewer.
    return viewer->hasWallpaper() ? viewer->wallpaper().frames.front().cacheKey() : 0;
}

// Index among the parent's children: higher is drawn in front.
qsizetype stackIndex(const QWidget* w) {
    // Qt paints later siblings over earlier ones, and raise() moves a widget to the end of its
    // parent's children list. A greater index therefore means the widget is drawn on top. The
    // const_cast is needed only because indexOf expects a non-const QObject pointer.
    return w->parentWidget()->children().indexOf(const_cast<QWidget*>(w));
}

// Owns the running program for the test. korvane is declared before f, so it is constructed first;
// f binds to a window that korvane owns. The process id in the name gives each run its own name,
// so parallel runs do not share one.
class Program {
public:
    Program()
        : korvane({QStringLiteral("korvane-controls-%1").arg(QCoreApplication::applicationPid()),
                   true}),
          f(korvane.mainWindow()) {}

    app::KorvaneApp korvane;
    MainWindow& f;
    QStringList errors;

    // Only what a user can reach: a shown control.
    void click(QWidget* w) {
        // Uses EXPECT rather than ASSERT, so a hidden control is reported but the click still
        // happens and the row's check still runs.
        EXPECT_TRUE(w->isVisible()) << qPrintable(test::describe(w));
        QTest::mouseClick(w, Qt::LeftButton);
    }
    // On a radio button's indicator, where a user aims.
    void clickRadio(ui::RadioButton* r) {
        // Aims six pixels in from the left edge at mid-height, instead of at the widget centre
        // that a plain mouseClick would use.
        QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(6, r->height() / 2));
    }
    void clickRow(ui::LookupListBox* list, int row) {
        const int h = list->rowHeight();
        // Clicks the vertical middle of the row. With a row height of 20, row 1 is hit at y = 1*20
        // + 10 = 30. The events that follow then let the selection handlers run before the caller
        // checks anything.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, row * h + h / 2));
        QCoreApplication::processEvents();
    }
    // Drops the list down with a click and clicks the row showing `brand`.
    void pickBrand(ui::LookupComboBox* box, const QString& brand) {
        click(box);
        // The popup is expected to be a QListView. If the cast gives null, the ASSERT returns from
        // this helper before any row is looked for.
        auto* view = qobject_cast<QListView*>(box->popupWidget());
        ASSERT_NE(view, nullptr) << "the drop-down did not open";
        QModelIndex found;
        // Scans every row; if two rows show the same text, the last one is clicked.
        for (int r = 0; r < view->model()->rowCount(); ++r)
            if (view->model()->index(r, 0).data().toString() == brand)
                found = view->model()->index(r, 0);
        ASSERT_TRUE(found.isValid()) << qPrintable(brand);
        // The row must be scrolled into view first, because visualRect of a row outside the
        // viewport does not give a point that the click would reach.
        view->scrollTo(found);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(found).center());
        QCoreApplication::processEvents();
    }
    // Finds a menu action by its object name anywhere under the main window. A name with no match
    // gives null, and ticked would then dereference it.
    QAction* item(const char* name) const { return f.findChild<QAction*>(QLatin1String(name)); }
    bool ticked(const char* name) const { return item(name)->isChecked(); }
    // Lets pending timers (ISP decoding, blink ticks) run.
    bool waitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 3000); }
};

// The control is among those the window's clickability check walks, so that
// check covers it in this state.
void expectShownAndClickable(const MainWindow& f, const QWidget* control) {
    // Passes only if the control appears in the list returned by test::shownClickableControls for
    // the window in its current state.
    EXPECT_TRUE(test::shownClickableControls(&f).contains(control))
        << qPrintable(test::describe(control));
}

// One step of the walk: `control` labels the trace, `act` does what the user does, and `check`
// runs after pending events have been processed.
struct Row {
    const char* control;
    std::function<void(Program&)> act;
    std::function<void(Program&)> check;
};

TEST(Controls, EveryControlThroughItsOwnEventPath) {
    // The temporary directory becomes XDG_CONFIG_HOME before the application and the program are
    // built. Configuration read or written under that variable then starts empty and is removed
    // when `config` goes out of scope.
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    application();
    // The boundary is installed before the program is built, and the reporter then collects every
    // message into program.errors. Each row and the start-up step assert that this list is still
    // empty.
    ui::installErrorBoundary();
    Program program;
    ui::setErrorReporter(
        [&program](QWidget*, const QString& message) { program.errors << message; });
    ASSERT_TRUE(program.korvane.shouldRun());
    // Start-up can take long on the demo catalogue, so this waits up to 20 seconds for the program
    // to report ready. It stops the test if it never does.
    ASSERT_TRUE(QTest::qWaitFor([&program] { return program.korvane.ready(); }, 20000));
    ASSERT_TRUE(program.errors.isEmpty()) << qPrintable(program.errors.join(u'\n'));

    MainWindow& f = program.f;
    forms::HintWindow& hintWindow = program.korvane.hintWindow();
    forms::MagnifierWindow& magnifier = program.korvane.magnifierWindow();
    // Holds the key of the last picture noted. Later rows compare against it, so rows that change
    // the picture depend on the row before them having called notePicture.
    qint64 shownPicture = 0;
    const auto notePicture = [&shownPicture](const ui::PictureViewer* v) {
        shownPicture = pictureKey(v);
        return shownPicture;
    };
    // Checks that two menu items that should move together show the same tick state `on`. Each
    // failure names the item.
    const auto both = [&program](const char* a, const char* b, bool on) {
        EXPECT_EQ(program.ticked(a), on) << a;
        EXPECT_EQ(program.ticked(b), on) << b;
    };

    // The rows run in this order and share one program, and each row starts from the state the
    // previous row left. Moving or removing a row can break the ones after it.
    const std::vector<Row> rows = {
        // ---- Page tabs and the caption ticker
        {"Panel9 (Qualcomm tab)", [&](Program& p) { p.click(f.qualcommTab); },
         [&](Program&) {
             EXPECT_TRUE(f.qualcommPageCurrent());
             EXPECT_GT(stackIndex(f.qualcomm.page), stackIndex(f.mediatek.page));
             // The hint window shows a text that belongs to the current page; compare the next
             // row's value after the other tab is clicked.
             EXPECT_EQ(hintWindow.hint(), "QLM TP");
             EXPECT_TRUE(f.tickerTimer->isActive());
             EXPECT_TRUE(f.searchButtonItem->isEnabled());
         }},
        {"Panel7 (Mediatek tab)", [&](Program& p) { p.click(f.mediatekTab); },
         [&](Program&) {
             EXPECT_TRUE(f.mediatekPageCurrent());
             EXPECT_GT(stackIndex(f.mediatek.page), stackIndex(f.qualcomm.page));
             EXPECT_EQ(hintWindow.hint(), "MTK TP");
         }},
        // ---- Version history, shown until a Mediatek brand is chosen
        {"Image17 (version history)", [&](Program& p) { p.click(f.versionButton); },
         [&](Program&) { EXPECT_FALSE(f.versionHistory->isVisibleTo(f.versionPanel)); }},
        {"Image17 again", [&](Program& p) { p.click(f.versionButton); },
         [&](Program&) {
             EXPECT_TRUE(f.versionHistory->isVisibleTo(f.versionPanel));
             expectShownAndClickable(f, f.versionButton);
         }},

        {"lblcap (pause the ticker)", [&](Program& p) { p.click(f.captionTicker); },
         [&](Program&) { EXPECT_FALSE(f.tickerTimer->isActive()); }},
        {"lblcap (run it again)", [&](Program& p) { p.click(f.captionTicker); },
         [&](Program&) { EXPECT_TRUE(f.tickerTimer->isActive()); }},
        {"ScrollingText1 off", [&](Program& p) { p.item("ScrollingText1")->trigger(); },
         [&](Program& p) {
             EXPECT_FALSE(p.ticked("ScrollingText1"));
             EXPECT_FALSE(f.tickerTimer->isActive());
             EXPECT_FALSE(f.captionTicker->isVisible());
         }},
        {"ScrollingText1 on", [&](Program& p) { p.item("ScrollingText1")->trigger(); },
         [&](Program& p) {
             EXPECT_TRUE(p.ticked("ScrollingText1"));
             EXPECT_TRUE(f.tickerTimer->isActive());
             EXPECT_TRUE(f.captionTicker->isVisible());
         }},

        // ---- Menu button, about panel and cable diagrams
        {"Image11 (menu button)", [&](Program& p) { p.click(f.menuButton); },
         [&](Program&) {
             EXPECT_TRUE(f.mainMenu->isVisible());
             // The menu is hidden within the check, so the popup does not stay open into the next
             // rows or the covered-controls check.
             f.mainMenu->hide();
         }},
        {"About1", [&](Program& p) { p.item("About1")->trigger(); },
         [&](Program&) {
             EXPECT_TRUE(f.diagramPanel->isVisible());
             EXPECT_GT(stackIndex(f.diagramPanel), stackIndex(f.mediatek.page));
             EXPECT_TRUE(f.aboutDiagram->isVisible());
             EXPECT_FALSE(f.bootCableDiagram->isVisible());
             EXPECT_FALSE(f.edlCableDiagram->isVisible());
         }},
        {"BootcableMTKSPD1", [&](Program& p) { p.item("BootcableMTKSPD1")->trigger(); },
         [&](Program&) {
             EXPECT_TRUE(f.bootCableDiagram->isVisible());
             // Each diagram opened later must be drawn over the one opened before it.
             EXPECT_GT(stackIndex(f.bootCableDiagram), stackIndex(f.aboutDiagram));
         }},
        {"edlcable1", [&](Program& p) { p.item("edlcable1")->trigger(); },
         [&](Program&) {
             EXPECT_TRUE(f.edlCableDiagram->isVisible());
             EXPECT_GT(stackIndex(f.edlCableDiagram), stackIndex(f.bootCableDiagram));
         }},
        {"Image14 (a click on the diagram closes the panel)",
         [&](Program& p) { p.click(f.edlCableDiagram); },
         [&](Program&) { EXPECT_FALSE(f.diagramPanel->isVisible()); }},

        // ---- Mediatek brand and models
        {"DBLookupComboBox1 row HUAWEI",
         [&](Program& p) { p.pickBrand(f.mediatek.brandBox, QStringLiteral("HUAWEI")); },
         [&](Program&) {
             EXPECT_EQ(f.mediatek.brandBox->text(), "HUAWEI");
             // The brand has at least four models, but the list shows three.
             EXPECT_EQ(f.mediatek.modelList->count(),
                       3);                              // the one without a test point is left out
             EXPECT_FALSE(f.versionPanel->isVisible()); // the version history gives way
         }},
        {"DBLookupListBox1 row 0 (a GIF test point)",
         [&](Program& p) { p.clickRow(f.mediatek.modelList, 0); },
         [&](Program&) {
             EXPECT_EQ(f.mediatek.modelList->currentRow(), 0);
             EXPECT_TRUE(f.mediatek.viewer->isVisible());
             EXPECT_TRUE(f.mediatek.viewer->wallpaperIsGif());
             // notePicture both records the key for the next row and returns it, so this one line
             // checks that a picture is shown.
             EXPECT_NE(notePicture(f.mediatek.viewer), 0);
             EXPECT_TRUE(f.blinkTimer->isActive()); // blinking is on
         }},

        // ---- Blinking: both items tick and untick together
        {"Animation1 off", [&](Program& p) { p.item("Animation1")->trigger(); },
         [&](Program&) {
             both("Animation1", "animate", false);
             EXPECT_FALSE(f.blinkTimer->isActive());
         }},
        {"Animation1 on", [&](Program& p) { p.item("Animation1")->trigger(); },
         [&](Program&) {
             both("Animation1", "animate", true);
             EXPECT_TRUE(f.blinkTimer->isActive());
         }},
        {"animate off", [&](Program& p) { p.item("animate")->trigger(); },
         [&](Program&) {
             both("Animation1", "animate", false);
             // The timer runs on and holds the viewer still.
             EXPECT_TRUE(f.blinkTimer->isActive());
             QTest::qWait(250);
             EXPECT_FALSE(f.mediatek.viewer->playing());
         }},
        {"animate on", [&](Program& p) { p.item("animate")->trigger(); },
         [&](Program&) { both("Animation1", "animate", true); }},
        {"PopupMenu3 opened over a GIF on the Mediatek page",
         [&](Program&) { f.viewerMenu->popup(f.mediatek.viewer->mapToGlobal(QPoint(40, 40))); },
         [&](Program&) {
             EXPECT_TRUE(f.viewerMenu->isVisible());
             EXPECT_EQ(f.viewerBlinkItem->text(), "Blink Testpoint");
             EXPECT_TRUE(f.viewerBlinkItem->isVisible());
             f.viewerMenu->hide();
         }},

        // ---- TP/ISP switch on the Mediatek page
        {"DBLookupListBox1 row 1", [&](Program& p) { p.clickRow(f.mediatek.modelList, 1); },
         [&](Program&) {
             EXPECT_EQ(f.mediatek.modelList->currentRow(), 1);
             // A different model must show a different picture from the one noted on row 0, and
             // the new key is noted for the radio rows.
             EXPECT_NE(pictureKey(f.mediatek.viewer), shownPicture);
             notePicture(f.mediatek.viewer);
         }},
        {"risp (ISP pinout)", [&](Program& p) { p.clickRadio(f.mediatek.ispRadio); },
         [&](Program& p) {
             EXPECT_TRUE(f.mediatek.ispRadio->isChecked());
             // The picture changes only after pending timers run, so the check waits for the key
             // to move away from the noted one.
             EXPECT_TRUE(p.waitFor([&] { return pictureKey(f.mediatek.viewer) != shownPicture; }));
             notePicture(f.mediatek.viewer);
         }},
        {"rtp (test point)", [&](Program& p) { p.clickRadio(f.mediatek.tpRadio); },
         [&](Program& p) {
             EXPECT_TRUE(f.mediatek.tpRadio->isChecked());
             EXPECT_TRUE(p.waitFor([&] { return pictureKey(f.mediatek.viewer) != shownPicture; }));
         }},

        // ---- Magnifier
        {"Magnifier1 on", [&](Program& p) { p.item("Magnifier1")->trigger(); },
         [&](Program&) { both("Magnifier1", "Magnifier2", true); }},
        {"mtpic (opens the magnifier)", [&](Program& p) { p.click(f.mediatek.viewer); },
         [&](Program&) {
             EXPECT_TRUE(magnifier.isVisible());
             EXPECT_TRUE(magnifier.captureTimer->isActive());
             EXPECT_TRUE(magnifier.snapshotTimer->isActive());
         }},
        {"mtpic (closes it)", [&](Program& p) { p.click(f.mediatek.viewer); },
         [&](Program&) {
             EXPECT_FALSE(magnifier.isVisible());
             EXPECT_FALSE(magnifier.captureTimer->isActive());
         }},
        {"Magnifier2 off", [&](Program& p) { p.item("Magnifier2")->trigger(); },
         [&](Program&) { both("Magnifier1", "Magnifier2", false); }},
        {"mtpic (nothing while unticked)", [&](Program& p) { p.click(f.mediatek.viewer); },
         [&](Program&) { EXPECT_FALSE(magnifier.isVisible()); }},

        {"Image19 (alias of a model that has one)",
         [&](Program& p) {
             // Clicks rows 0 to 2 and stops at the first row whose model shows the alias button.
             // The model list is left on that row.
             for (int r = 0; r < 3 && !f.mediatek.aliasButton->isVisible(); ++r)
                 p.clickRow(f.mediatek.modelList, r);
             ASSERT_TRUE(f.mediatek.aliasButton->isVisible()) << "no HUAWEI model with an alias";
             expectShownAndClickable(f, f.mediatek.aliasButton);
             EXPECT_TRUE(test::coveredControls(&f).isEmpty());
             p.click(f.mediatek.aliasButton);
         },
         [&](Program&) {
             EXPECT_TRUE(hintWindow.isVisible());
             // The label must have been filled in from the model, so it no longer shows the
             // default text "Label1".
             EXPECT_NE(hintWindow.labelText(), "Label1");
             EXPECT_EQ(hintWindow.heading(), "TestPoint : ");
         }},
        {"smp Panel1 (close box)", [&](Program& p) { p.click(hintWindow.closeButton); },
         [&](Program&) { EXPECT_FALSE(hintWindow.isVisible()); }},

        // ---- Search button and the search
        {"SearchButton1 on", [&](Program& p) { p.item("SearchButton1")->trigger(); },
         [&](Program&) {
             // Either item turns the search button on, and both items tick and untick together.
             both("SearchButton1", "SearchButton2", true);
             EXPECT_TRUE(f.searchButtonPanel->isVisible());
         }},
        {"SearchButton2 off", [&](Program& p) { p.item("SearchButton2")->trigger(); },
         [&](Program&) {
             both("SearchButton1", "SearchButton2", false);
             EXPECT_FALSE(f.searchButtonPanel->isVisible());
         }},
        {"SearchButton2 on", [&](Program& p) { p.item("SearchButton2")->trigger(); },
         [&](Program&) {
             both("SearchButton1", "SearchButton2", true);
             expectShownAndClickable(f, f.searchButton);
         }},
        {"Panel9 (search button ticked)", [&](Program& p) { p.click(f.qualcommTab); },
         [&](Program&) {
             EXPECT_TRUE(f.qualcommPageCurrent());
             expectShownAndClickable(f, f.searchButton);
         }},
        {"Panel7 (search button ticked)", [&](Program& p) { p.click(f.mediatekTab); },
         [&](Program&) {
             EXPECT_TRUE(f.mediatekPageCurrent());
             expectShownAndClickable(f, f.searchButton);
         }},
        {"Iscan (search \"Y6 PRO 2019\")",
         [&](Program& p) {
             // Registered before the click, because the click opens the dialog modally and does
             // not return until the dialog closes. The handler types the query and accepts it.
             whenModal<QInputDialog>([](QInputDialog* d) {
                 d->setTextValue(QStringLiteral("Y6 PRO 2019"));
                 d->accept();
             });
             p.click(f.searchButton);
         },
         [&](Program&) {
             // ASSERT inside the check lambda leaves only this lambda; the loop's own checks still
             // run afterwards.
             ASSERT_EQ(f.mediatek.modelList->count(), 1);
             EXPECT_EQ(f.mediatek.modelList->itemText(0), "Y6 PRO 2019");
             EXPECT_EQ(f.mediatek.modelList->currentRow(), 0);
             EXPECT_NE(pictureKey(f.mediatek.viewer), 0);
         }},

        // ---- Model information
        {"ShowModelChipset1 on", [&](Program& p) { p.item("ShowModelChipset1")->trigger(); },
         [&](Program& p) {
             EXPECT_TRUE(p.ticked("ShowModelChipset1"));
             EXPECT_TRUE(f.mediatek.infoPanel->isVisible());
             // The info panel and the title panel take turns: turning one on hides the other.
             EXPECT_FALSE(f.mediatek.titlePanel->isVisible());
         }},
        {"ShowModelChipset1 off", [&](Program& p) { p.item("ShowModelChipset1")->trigger(); },
         [&](Program& p) {
             EXPECT_FALSE(p.ticked("ShowModelChipset1"));
             EXPECT_FALSE(f.mediatek.infoPanel->isVisible());
             EXPECT_TRUE(f.mediatek.titlePanel->isVisible());
         }},
        {"Mlogo (brand logo flips the strip)", [&](Program& p) { p.click(f.mediatek.logo); },
         [&](Program& p) {
             EXPECT_TRUE(f.mediatek.infoPanel->isVisible());
             EXPECT_TRUE(p.ticked("ShowModelChipset1"));
         }},
        {"Mlogo (and back)", [&](Program& p) { p.click(f.mediatek.logo); },
         [&](Program&) { EXPECT_FALSE(f.mediatek.infoPanel->isVisible()); }},
        // ---- Qualcomm page
        {"Panel9 again", [&](Program& p) { p.click(f.qualcommTab); },
         [&](Program&) { EXPECT_TRUE(f.qualcommPageCurrent()); }},
        {"DBLookupComboBox3 row HUAWEI",
         [&](Program& p) { p.pickBrand(f.qualcomm.brandBox, QStringLiteral("HUAWEI")); },
         [&](Program&) {
             EXPECT_EQ(f.qualcomm.brandBox->text(), "HUAWEI");
             // The brand list on this page has its own models and count, unlike the three on the
             // first page.
             EXPECT_EQ(f.qualcomm.modelList->count(), 6);
         }},
        {"DBLookupListBox3 row 2", [&](Program& p) { p.clickRow(f.qualcomm.modelList, 2); },
         [&](Program&) {
             EXPECT_EQ(f.qualcomm.modelList->currentRow(), 2);
             EXPECT_NE(notePicture(f.qualcomm.viewer), 0);
         }},
        {"rqisp (ISP pinout)", [&](Program& p) { p.clickRadio(f.qualcomm.ispRadio); },
         [&](Program& p) {
             EXPECT_TRUE(f.qualcomm.ispRadio->isChecked());
             EXPECT_TRUE(p.waitFor([&] { return pictureKey(f.qualcomm.viewer) != shownPicture; }));
             notePicture(f.qualcomm.viewer);
         }},
        {"redl (test point)", [&](Program& p) { p.clickRadio(f.qualcomm.tpRadio); },
         [&](Program& p) {
             EXPECT_TRUE(f.qualcomm.tpRadio->isChecked());
             EXPECT_TRUE(p.waitFor([&] { return pictureKey(f.qualcomm.viewer) != shownPicture; }));
         }},
        {"PopupMenu3 opened over a JPEG on the Qualcomm page",
         [&](Program&) { f.viewerMenu->popup(f.qualcomm.viewer->mapToGlobal(QPoint(40, 40))); },
         [&](Program&) {
             EXPECT_EQ(f.viewerBlinkItem->text(), "Blink EDL Point(s)");
             // Over a JPEG the blink item is relabelled but hidden; over the GIF earlier it was
             // visible.
             EXPECT_FALSE(f.viewerBlinkItem->isVisible());
             f.viewerMenu->hide();
         }},
        {"qpic with Magnifier2 ticked",
         [&](Program& p) {
             // Magnifier2 was unticked earlier, so it must be ticked again before the viewer click
             // can open the magnifier.
             p.item("Magnifier2")->trigger();
             p.click(f.qualcomm.viewer);
         },
         [&](Program&) {
             EXPECT_TRUE(magnifier.isVisible());
             // Closed here, so the magnifier window does not stay open into the following rows.
             magnifier.close();
         }},
        {"DBImage2 (brand logo flips the strips)", [&](Program& p) { p.click(f.qualcomm.logo); },
         [&](Program& p) {
             EXPECT_TRUE(f.qualcomm.infoPanel->isVisible());
             EXPECT_FALSE(f.qualcomm.titlePanel->isVisible());
             EXPECT_TRUE(p.ticked("ShowModelChipset1"));
         }},
        {"DBImage2 (and back)", [&](Program& p) { p.click(f.qualcomm.logo); },
         [&](Program&) { EXPECT_FALSE(f.qualcomm.infoPanel->isVisible()); }},
        {"Image18 (alternative names)",
         [&](Program& p) {
             // Stops at the first of the six rows whose model shows the alias panel.
             for (int r = 0; r < 6 && !f.qualcomm.aliasPanel->isVisible(); ++r)
                 p.clickRow(f.qualcomm.modelList, r);
             ASSERT_TRUE(f.qualcomm.aliasPanel->isVisible()) << "no HUAWEI model with an alias";
             expectShownAndClickable(f, f.qualcomm.aliasButton);
             EXPECT_TRUE(test::coveredControls(&f).isEmpty());
             p.click(f.qualcomm.aliasButton);
         },
         [&](Program&) {
             EXPECT_TRUE(hintWindow.isVisible());
             EXPECT_EQ(hintWindow.heading(), "TestPoint : ");
         }},
        {"Image18 again", [&](Program& p) { p.click(f.qualcomm.aliasButton); },
         [&](Program&) { EXPECT_FALSE(hintWindow.isVisible()); }},
        {"Panel7 (back to Mediatek)", [&](Program& p) { p.click(f.mediatekTab); },
         [&](Program&) { EXPECT_TRUE(f.mediatekPageCurrent()); }},
        // ---- Window size presets
        {"FS21", [&](Program& p) { p.item("FS21")->trigger(); },
         [&](Program& p) {
             EXPECT_TRUE(p.ticked("FS21"));
             EXPECT_FALSE(p.ticked("FS11"));
             // The size is checked on frameGeometry, which includes the window frame as well as
             // the client area.
             EXPECT_EQ(f.frameGeometry().size(), QSize(1050, 680));
         }},
        {"Panel9 at FS21", [&](Program& p) { p.click(f.qualcommTab); },
         [&](Program&) {
             EXPECT_TRUE(f.qualcommPageCurrent());
             expectShownAndClickable(f, f.searchButton);
             expectShownAndClickable(f, f.qualcomm.aliasButton);
         }},
        {"Panel7 at FS21", [&](Program& p) { p.click(f.mediatekTab); },
         [&](Program&) { EXPECT_TRUE(f.mediatekPageCurrent()); }},
        {"FS31", [&](Program& p) { p.item("FS31")->trigger(); },
         [&](Program& p) {
             EXPECT_TRUE(p.ticked("FS31"));
             EXPECT_FALSE(p.ticked("FS21"));
             EXPECT_EQ(f.frameGeometry().size(), QSize(1166, 740));
         }},
        {"Panel9 at FS31", [&](Program& p) { p.click(f.qualcommTab); },
         [&](Program&) {
             EXPECT_TRUE(f.qualcommPageCurrent());
             expectShownAndClickable(f, f.searchButton);
             expectShownAndClickable(f, f.qualcomm.aliasButton);
         }},
        {"Panel7 at FS31", [&](Program& p) { p.click(f.mediatekTab); },
         [&](Program&) { EXPECT_TRUE(f.mediatekPageCurrent()); }},
        {"Default1", [&](Program& p) { p.item("Default1")->trigger(); },
         [&](Program& p) {
             // Default1 resizes the window but changes no ticks, so FS31 stays ticked from the
             // earlier row.
             EXPECT_TRUE(p.ticked("FS31")); // the ticks stay with the last preset
             EXPECT_EQ(f.frameGeometry().size(), QSize(900, 600));
         }},
        {"Panel9 at Default1", [&](Program& p) { p.click(f.qualcommTab); },
         [&](Program&) {
             EXPECT_TRUE(f.qualcommPageCurrent());
             expectShownAndClickable(f, f.searchButton);
             expectShownAndClickable(f, f.qualcomm.aliasButton);
         }},
        {"Panel7 at Default1", [&](Program& p) { p.click(f.mediatekTab); },
         [&](Program&) { EXPECT_TRUE(f.mediatekPageCurrent()); }},
        {"FS11", [&](Program& p) { p.item("FS11")->trigger(); },
         [&](Program& p) {
             EXPECT_TRUE(p.ticked("FS11"));
             EXPECT_FALSE(p.ticked("FS31"));
             EXPECT_EQ(f.frameGeometry().size(), QSize(968, 630));
         }},

        // ---- Save as Bitmap: the save dialog proposes the time-stamped name
        {"Savepicture1 (cancelled)",
         [&](Program& p) {
             QString proposed;
             // The lambda runs while trigger() is blocked in the modal dialog, so `proposed` is
             // filled in before the EXPECT below reads it. If no line edit has that object name,
             // `proposed` stays empty and the check fails.
             whenModal<QFileDialog>([&proposed](QFileDialog* d) {
                 if (auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                     proposed = edit->text();
                 d->reject();
             });
             p.item("Savepicture1")->trigger();
             EXPECT_TRUE(proposed.startsWith(QStringLiteral("guishot_"))) << qPrintable(proposed);
         },
         [&](Program& p) { EXPECT_TRUE(p.errors.isEmpty()); }},
    };

    for (const Row& row : rows) {
        SCOPED_TRACE(row.control);
        row.act(program);
        // Runs queued events between act and check, so that slots and queued calls started by the
        // action have taken effect.
        QCoreApplication::processEvents();
        row.check(program);
        // After every row no control may be covered, whatever the row itself checked.
        const QStringList covered = test::coveredControls(&f);
        EXPECT_TRUE(covered.isEmpty()) << qPrintable(covered.join(u'\n'));
        ASSERT_TRUE(program.errors.isEmpty()) << qPrintable(program.errors.join(u'\n'));
    }

    // The ways out end the message loop; they come last.
    for (const char* way : {"Exit1", "MenuItem1"}) {
        SCOPED_TRACE(way);
        // If the action does not end the loop within 3 seconds, the timer ends it with code 7.
        // exec then returns 7, so the EXPECT fails instead of the test hanging.
        QTimer giveUp;
        giveUp.setSingleShot(true);
        QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(7); });
        giveUp.start(3000);
        // Queued with a zero delay, so the action fires inside the loop that exec starts on the
        // next line.
        QTimer::singleShot(0, [&program, way] { program.item(way)->trigger(); });
        EXPECT_EQ(QApplication::exec(), 0);
    }
}

} // namespace
