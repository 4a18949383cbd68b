// Every control of the assembled program, touched the way a user touches it:
// menu items through QAction::trigger(), tabs, pictures, radio buttons, list
// rows and drop-down rows through mouse clicks. The program is the one the
// start-up code builds, on the demo catalogue, shown offscreen. One table,
// walked in order; each row names the control and checks what the user would
// see change.

#include "Modal.h"
#include "app/ErrorBoundary.h"
#include "catalogue/CatalogueDatasets.h"
#include "forms/Form1.h"
#include "forms/Form1Shell.h"
#include "forms/Formloup.h"
#include "forms/KorvaneApp.h"
#include "forms/PictureBox.h"
#include "forms/Smp.h"
#include "ui/ClickPanel.h"
#include "ui/DbImage.h"
#include "ui/LookupComboBox.h"
#include "ui/LookupListBox.h"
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
using forms::TForm1;

using korvane::test::whenModal;

namespace {

// The offscreen platform warns about every window feature it lacks.
QtMessageHandler g_defaultHandler = nullptr;
void quietPlatform(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (!message.startsWith(QLatin1String("This plugin does not support")))
        g_defaultHandler(type, context, message);
}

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
    return viewer->hasWallpaper() ? viewer->wallpaper().frames.front().cacheKey() : 0;
}

// Index among the parent's children: higher is drawn in front.
qsizetype stackIndex(const QWidget* w) {
    return w->parentWidget()->children().indexOf(const_cast<QWidget*>(w));
}

class Program {
public:
    Program()
        : korvane({QStringLiteral("korvane-controls-%1").arg(QCoreApplication::applicationPid()),
                   true}),
          f(korvane.form()) {}

    forms::KorvaneApp korvane;
    TForm1& f;
    QStringList errors;

    void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    // On a radio button's indicator, where a user aims.
    void clickRadio(ui::RadioButton* r) {
        QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(6, r->height() / 2));
    }
    void clickRow(ui::LookupListBox* list, int row) {
        const int h = list->rowHeight();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, row * h + h / 2));
        QCoreApplication::processEvents();
    }
    // Drops the list down with a click and clicks the row showing `brand`.
    void pickBrand(ui::LookupComboBox* box, const QString& brand) {
        click(box);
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
    QAction* item(const char* name) const { return f.findChild<QAction*>(QLatin1String(name)); }
    bool ticked(const char* name) const { return item(name)->isChecked(); }
    // Lets pending timers (ISP decoding, blink ticks) run.
    bool waitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 3000); }
};

struct Row {
    const char* control;
    std::function<void(Program&)> act;
    std::function<void(Program&)> check;
};

TEST(Controls, EveryControlThroughItsOwnEventPath) {
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    application();
    app::installErrorBoundary();
    Program program;
    app::setErrorReporter(
        [&program](QWidget*, const QString& message) { program.errors << message; });
    ASSERT_TRUE(program.korvane.shouldRun());
    ASSERT_TRUE(QTest::qWaitFor([&program] { return program.korvane.ready(); }, 20000));
    ASSERT_TRUE(program.errors.isEmpty()) << qPrintable(program.errors.join(u'\n'));

    TForm1& f = program.f;
    forms::Tsmp& smp = program.korvane.hint();
    forms::Formloup& loupe = program.korvane.loupe();
    qint64 shownPicture = 0;
    const auto notePicture = [&shownPicture](const ui::PictureViewer* v) {
        shownPicture = pictureKey(v);
        return shownPicture;
    };
    const auto both = [&program](const char* a, const char* b, bool on) {
        EXPECT_EQ(program.ticked(a), on) << a;
        EXPECT_EQ(program.ticked(b), on) << b;
    };

    const std::vector<Row> rows = {
        // ---- Page tabs and the caption ticker
        {"Panel9 (Qualcomm tab)", [&](Program& p) { p.click(f.Panel9); },
         [&](Program&) {
             EXPECT_TRUE(f.qualcommPageCurrent());
             EXPECT_GT(stackIndex(f.Panel6), stackIndex(f.Panel1));
             EXPECT_EQ(smp.hint(), "QLM TP");
             EXPECT_TRUE(f.Timer3->isActive());
             EXPECT_TRUE(f.SearchButton1->isEnabled());
         }},
        {"Panel7 (Mediatek tab)", [&](Program& p) { p.click(f.Panel7); },
         [&](Program&) {
             EXPECT_TRUE(f.mediatekPageCurrent());
             EXPECT_GT(stackIndex(f.Panel1), stackIndex(f.Panel6));
             EXPECT_EQ(smp.hint(), "MTK TP");
         }},
        {"lblcap (pause the ticker)", [&](Program& p) { p.click(f.lblcap); },
         [&](Program&) { EXPECT_FALSE(f.Timer3->isActive()); }},
        {"lblcap (run it again)", [&](Program& p) { p.click(f.lblcap); },
         [&](Program&) { EXPECT_TRUE(f.Timer3->isActive()); }},
        {"ScrollingText1 off", [&](Program& p) { p.item("ScrollingText1")->trigger(); },
         [&](Program& p) {
             EXPECT_FALSE(p.ticked("ScrollingText1"));
             EXPECT_FALSE(f.Timer3->isActive());
             EXPECT_FALSE(f.lblcap->isVisible());
         }},
        {"ScrollingText1 on", [&](Program& p) { p.item("ScrollingText1")->trigger(); },
         [&](Program& p) {
             EXPECT_TRUE(p.ticked("ScrollingText1"));
             EXPECT_TRUE(f.Timer3->isActive());
             EXPECT_TRUE(f.lblcap->isVisible());
         }},

        // ---- Menu button, about panel and cable diagrams
        {"Image11 (menu button)", [&](Program& p) { p.click(f.Image11); },
         [&](Program&) {
             EXPECT_TRUE(f.PopupMenu1->isVisible());
             f.PopupMenu1->hide();
         }},
        {"About1", [&](Program& p) { p.item("About1")->trigger(); },
         [&](Program&) {
             EXPECT_TRUE(f.Panel5->isVisible());
             EXPECT_GT(stackIndex(f.Panel5), stackIndex(f.Panel1));
             EXPECT_TRUE(f.Image15->isVisible());
             EXPECT_FALSE(f.Image13->isVisible());
             EXPECT_FALSE(f.Image14->isVisible());
         }},
        {"BootcableMTKSPD1", [&](Program& p) { p.item("BootcableMTKSPD1")->trigger(); },
         [&](Program&) {
             EXPECT_TRUE(f.Image13->isVisible());
             EXPECT_GT(stackIndex(f.Image13), stackIndex(f.Image15));
         }},
        {"edlcable1", [&](Program& p) { p.item("edlcable1")->trigger(); },
         [&](Program&) {
             EXPECT_TRUE(f.Image14->isVisible());
             EXPECT_GT(stackIndex(f.Image14), stackIndex(f.Image13));
         }},
        {"Image14 (a click on the diagram closes the panel)",
         [&](Program& p) { p.click(f.Image14); },
         [&](Program&) { EXPECT_FALSE(f.Panel5->isVisible()); }},

        // ---- Mediatek brand and models
        {"DBLookupComboBox1 row HUAWEI",
         [&](Program& p) { p.pickBrand(f.DBLookupComboBox1, QStringLiteral("HUAWEI")); },
         [&](Program&) {
             EXPECT_EQ(f.DBLookupComboBox1->text(), "HUAWEI");
             EXPECT_EQ(f.DBLookupListBox1->count(), 3); // the one without a test point is left out
             EXPECT_FALSE(f.mtpnl->isVisible());        // the version history gives way
         }},
        {"DBLookupListBox1 row 0 (a GIF test point)",
         [&](Program& p) { p.clickRow(f.DBLookupListBox1, 0); },
         [&](Program&) {
             EXPECT_EQ(f.DBLookupListBox1->currentRow(), 0);
             EXPECT_TRUE(f.mtpic->isVisible());
             EXPECT_TRUE(f.mtpic->wallpaperIsGif());
             EXPECT_NE(notePicture(f.mtpic), 0);
             EXPECT_TRUE(f.Timer2->isActive()); // blinking is on
         }},

        // ---- Blinking: both items tick and untick together
        {"Animation1 off", [&](Program& p) { p.item("Animation1")->trigger(); },
         [&](Program&) {
             both("Animation1", "animate", false);
             EXPECT_FALSE(f.Timer2->isActive());
         }},
        {"Animation1 on", [&](Program& p) { p.item("Animation1")->trigger(); },
         [&](Program&) {
             both("Animation1", "animate", true);
             EXPECT_TRUE(f.Timer2->isActive());
         }},
        {"animate off", [&](Program& p) { p.item("animate")->trigger(); },
         [&](Program&) {
             both("Animation1", "animate", false);
             // The timer runs on and holds the viewer still.
             EXPECT_TRUE(f.Timer2->isActive());
             QTest::qWait(250);
             EXPECT_FALSE(f.mtpic->playing());
         }},
        {"animate on", [&](Program& p) { p.item("animate")->trigger(); },
         [&](Program&) { both("Animation1", "animate", true); }},
        {"PopupMenu3 opened over a GIF on the Mediatek page",
         [&](Program&) { f.PopupMenu3->popup(f.mtpic->mapToGlobal(QPoint(40, 40))); },
         [&](Program&) {
             EXPECT_TRUE(f.PopupMenu3->isVisible());
             EXPECT_EQ(f.Animation1->text(), "Blink Testpoint");
             EXPECT_TRUE(f.Animation1->isVisible());
             f.PopupMenu3->hide();
         }},

        // ---- TP/ISP switch on the Mediatek page
        {"DBLookupListBox1 row 1", [&](Program& p) { p.clickRow(f.DBLookupListBox1, 1); },
         [&](Program&) {
             EXPECT_EQ(f.DBLookupListBox1->currentRow(), 1);
             EXPECT_NE(pictureKey(f.mtpic), shownPicture);
             notePicture(f.mtpic);
         }},
        {"risp (ISP pinout)", [&](Program& p) { p.clickRadio(f.risp); },
         [&](Program& p) {
             EXPECT_TRUE(f.risp->isChecked());
             EXPECT_TRUE(p.waitFor([&] { return pictureKey(f.mtpic) != shownPicture; }));
             notePicture(f.mtpic);
         }},
        {"rtp (test point)", [&](Program& p) { p.clickRadio(f.rtp); },
         [&](Program& p) {
             EXPECT_TRUE(f.rtp->isChecked());
             EXPECT_TRUE(p.waitFor([&] { return pictureKey(f.mtpic) != shownPicture; }));
         }},

        // ---- Magnifier
        {"Magnifier1 on", [&](Program& p) { p.item("Magnifier1")->trigger(); },
         [&](Program&) { both("Magnifier1", "Magnifier2", true); }},
        {"mtpic (opens the magnifier)", [&](Program& p) { p.click(f.mtpic); },
         [&](Program&) {
             EXPECT_TRUE(loupe.isVisible());
             EXPECT_TRUE(loupe.Timer1->isActive());
             EXPECT_TRUE(loupe.Timer2->isActive());
         }},
        {"mtpic (closes it)", [&](Program& p) { p.click(f.mtpic); },
         [&](Program&) {
             EXPECT_FALSE(loupe.isVisible());
             EXPECT_FALSE(loupe.Timer1->isActive());
         }},
        {"Magnifier2 off", [&](Program& p) { p.item("Magnifier2")->trigger(); },
         [&](Program&) { both("Magnifier1", "Magnifier2", false); }},
        {"mtpic (nothing while unticked)", [&](Program& p) { p.click(f.mtpic); },
         [&](Program&) { EXPECT_FALSE(loupe.isVisible()); }},

        {"Image19 (alias of a model that has one)",
         [&](Program& p) {
             for (int r = 0; r < 3 && !f.Image19->isVisible(); ++r)
                 p.clickRow(f.DBLookupListBox1, r);
             ASSERT_TRUE(f.Image19->isVisible()) << "no HUAWEI model with an alias";
             p.click(f.Image19);
         },
         [&](Program&) {
             EXPECT_TRUE(smp.isVisible());
             EXPECT_NE(smp.labelText(), "Label1");
             EXPECT_EQ(smp.heading(), "TestPoint : ");
         }},
        {"smp Panel1 (close box)", [&](Program& p) { p.click(smp.Panel1); },
         [&](Program&) { EXPECT_FALSE(smp.isVisible()); }},

        // ---- Search button and the search
        {"SearchButton1 on", [&](Program& p) { p.item("SearchButton1")->trigger(); },
         [&](Program&) {
             both("SearchButton1", "SearchButton2", true);
             EXPECT_TRUE(f.psearch->isVisible());
         }},
        {"SearchButton2 off", [&](Program& p) { p.item("SearchButton2")->trigger(); },
         [&](Program&) {
             both("SearchButton1", "SearchButton2", false);
             EXPECT_FALSE(f.psearch->isVisible());
         }},
        {"SearchButton2 on", [&](Program& p) { p.item("SearchButton2")->trigger(); },
         [&](Program&) { both("SearchButton1", "SearchButton2", true); }},
        {"Iscan (search \"Y6 PRO 2019\")",
         [&](Program& p) {
             whenModal<QInputDialog>([](QInputDialog* d) {
                 d->setTextValue(QStringLiteral("Y6 PRO 2019"));
                 d->accept();
             });
             p.click(f.Iscan);
         },
         [&](Program&) {
             ASSERT_EQ(f.DBLookupListBox1->count(), 1);
             EXPECT_EQ(f.DBLookupListBox1->itemText(0), "Y6 PRO 2019");
             EXPECT_EQ(f.DBLookupListBox1->currentRow(), 0);
             EXPECT_NE(pictureKey(f.mtpic), 0);
         }},

        // ---- Model information
        {"ShowModelChipset1 on", [&](Program& p) { p.item("ShowModelChipset1")->trigger(); },
         [&](Program& p) {
             EXPECT_TRUE(p.ticked("ShowModelChipset1"));
             EXPECT_TRUE(f.mtinf->isVisible());
             EXPECT_FALSE(f.Panel12->isVisible());
         }},
        {"ShowModelChipset1 off", [&](Program& p) { p.item("ShowModelChipset1")->trigger(); },
         [&](Program& p) {
             EXPECT_FALSE(p.ticked("ShowModelChipset1"));
             EXPECT_FALSE(f.mtinf->isVisible());
             EXPECT_TRUE(f.Panel12->isVisible());
         }},
        {"Mlogo (brand logo flips the strip)", [&](Program& p) { p.click(f.Mlogo); },
         [&](Program& p) {
             EXPECT_TRUE(f.mtinf->isVisible());
             EXPECT_TRUE(p.ticked("ShowModelChipset1"));
         }},
        {"Mlogo (and back)", [&](Program& p) { p.click(f.Mlogo); },
         [&](Program&) { EXPECT_FALSE(f.mtinf->isVisible()); }},
        // ---- Qualcomm page
        {"Panel9 again", [&](Program& p) { p.click(f.Panel9); },
         [&](Program&) { EXPECT_TRUE(f.qualcommPageCurrent()); }},
        {"DBLookupComboBox3 row HUAWEI",
         [&](Program& p) { p.pickBrand(f.DBLookupComboBox3, QStringLiteral("HUAWEI")); },
         [&](Program&) {
             EXPECT_EQ(f.DBLookupComboBox3->text(), "HUAWEI");
             EXPECT_EQ(f.DBLookupListBox3->count(), 6);
         }},
        {"DBLookupListBox3 row 2", [&](Program& p) { p.clickRow(f.DBLookupListBox3, 2); },
         [&](Program&) {
             EXPECT_EQ(f.DBLookupListBox3->currentRow(), 2);
             EXPECT_NE(notePicture(f.qpic), 0);
         }},
        {"rqisp (ISP pinout)", [&](Program& p) { p.clickRadio(f.rqisp); },
         [&](Program& p) {
             EXPECT_TRUE(f.rqisp->isChecked());
             EXPECT_TRUE(p.waitFor([&] { return pictureKey(f.qpic) != shownPicture; }));
             notePicture(f.qpic);
         }},
        {"redl (test point)", [&](Program& p) { p.clickRadio(f.redl); },
         [&](Program& p) {
             EXPECT_TRUE(f.redl->isChecked());
             EXPECT_TRUE(p.waitFor([&] { return pictureKey(f.qpic) != shownPicture; }));
         }},
        {"PopupMenu3 opened over a JPEG on the Qualcomm page",
         [&](Program&) { f.PopupMenu3->popup(f.qpic->mapToGlobal(QPoint(40, 40))); },
         [&](Program&) {
             EXPECT_EQ(f.Animation1->text(), "Blink EDL Point(s)");
             EXPECT_FALSE(f.Animation1->isVisible());
             f.PopupMenu3->hide();
         }},
        {"qpic with Magnifier2 ticked",
         [&](Program& p) {
             p.item("Magnifier2")->trigger();
             p.click(f.qpic);
         },
         [&](Program&) {
             EXPECT_TRUE(loupe.isVisible());
             loupe.close();
         }},
        {"DBImage2 (brand logo flips the strips)", [&](Program& p) { p.click(f.DBImage2); },
         [&](Program& p) {
             EXPECT_TRUE(f.pinfo->isVisible());
             EXPECT_FALSE(f.Panel13->isVisible());
             EXPECT_TRUE(p.ticked("ShowModelChipset1"));
         }},
        {"DBImage2 (and back)", [&](Program& p) { p.click(f.DBImage2); },
         [&](Program&) { EXPECT_FALSE(f.pinfo->isVisible()); }},
        {"Image18 (alternative names)",
         [&](Program& p) {
             for (int r = 0; r < 6 && !f.ptp->isVisible(); ++r)
                 p.clickRow(f.DBLookupListBox3, r);
             ASSERT_TRUE(f.ptp->isVisible()) << "no HUAWEI model with an alias";
             p.click(f.Image18);
         },
         [&](Program&) {
             EXPECT_TRUE(smp.isVisible());
             EXPECT_EQ(smp.heading(), "TestPoint : ");
         }},
        {"Image18 again", [&](Program& p) { p.click(f.Image18); },
         [&](Program&) { EXPECT_FALSE(smp.isVisible()); }},
        {"Panel7 (back to Mediatek)", [&](Program& p) { p.click(f.Panel7); },
         [&](Program&) { EXPECT_TRUE(f.mediatekPageCurrent()); }},
        {"Image17 (version history)", [&](Program& p) { p.click(f.Image17); },
         [&](Program&) { EXPECT_FALSE(f.RichEdit1->isVisibleTo(f.mtpnl)); }},
        {"Image17 again", [&](Program& p) { p.click(f.Image17); },
         [&](Program&) { EXPECT_TRUE(f.RichEdit1->isVisibleTo(f.mtpnl)); }},

        // ---- Window size presets
        {"FS21", [&](Program& p) { p.item("FS21")->trigger(); },
         [&](Program& p) {
             EXPECT_TRUE(p.ticked("FS21"));
             EXPECT_FALSE(p.ticked("FS11"));
             EXPECT_EQ(f.frameGeometry().size(), QSize(1050, 680));
         }},
        {"FS31", [&](Program& p) { p.item("FS31")->trigger(); },
         [&](Program& p) {
             EXPECT_TRUE(p.ticked("FS31"));
             EXPECT_FALSE(p.ticked("FS21"));
             EXPECT_EQ(f.frameGeometry().size(), QSize(1166, 740));
         }},
        {"Default1", [&](Program& p) { p.item("Default1")->trigger(); },
         [&](Program& p) {
             EXPECT_TRUE(p.ticked("FS31")); // the ticks stay with the last preset
             EXPECT_EQ(f.frameGeometry().size(), QSize(900, 600));
         }},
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
        QCoreApplication::processEvents();
        row.check(program);
        ASSERT_TRUE(program.errors.isEmpty()) << qPrintable(program.errors.join(u'\n'));
    }

    // The ways out end the message loop; they come last.
    for (const char* way : {"Exit1", "MenuItem1"}) {
        SCOPED_TRACE(way);
        QTimer giveUp;
        giveUp.setSingleShot(true);
        QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(7); });
        giveUp.start(3000);
        QTimer::singleShot(0, [&program, way] { program.item(way)->trigger(); });
        EXPECT_EQ(QApplication::exec(), 0);
    }
}

} // namespace
