// A monkey test: the whole program on the demo catalogue, shown offscreen,
// driven by random user actions through the real controls. Seeded and
// reproducible: KORVANE_SOAK_SEED replays a run, KORVANE_SOAK_ACTIONS sets its
// length. Any error box fails it (the demo catalogue is sound), and so does
// resident memory that keeps growing over the second half of the run.

#include "ResidentMemory.h"
#include "app/Allocator.h"
#include "app/KorvaneApp.h"
#include "catalogue/PictureCache.h"
#include "forms/HintWindow.h"
#include "forms/MainWindow.h"
#include "ui/ClickPanel.h"
#include "ui/ErrorBoundary.h"
#include "ui/LookupComboBox.h"
#include "ui/LookupListBox.h"
#include "ui/PictureBox.h"
#include "ui/PictureViewer.h"
#include "ui/RadioButton.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <cstdio>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Both checks set the same macro, so a build under AddressSanitizer from either compiler purges
// the sanitizer's allocator instead of calling malloc_trim.
#define KORVANE_SOAK_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KORVANE_SOAK_ASAN 1
#endif
#if KORVANE_SOAK_ASAN
#include <sanitizer/allocator_interface.h>
#elif defined(__GLIBC__)
#include <malloc.h>
#endif
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace korvane;
using forms::MainWindow;

namespace {

// Returns the variable as a whole number, or `fallback` when it is unset or does not parse
// completely; "abc" or "12x" both give the fallback.
qint64 envNumber(const char* name, qint64 fallback) {
    bool ok = false;
    const qint64 v = qEnvironmentVariable(name).toLongLong(&ok);
    return ok ? v : fallback;
}

// Resident memory in KiB, once the allocator has handed back what it only
// keeps (freed blocks, the sanitizer's quarantine): what the program holds.
qint64 residentKiB() {
#if KORVANE_SOAK_ASAN
    // Empties the sanitizer's quarantine and caches, so blocks already freed do not count as
    // growth.
    __sanitizer_purge_allocator();
#elif defined(__GLIBC__)
    // Hands freed heap pages back to the system; the argument 0 keeps no extra padding at the top
    // of the heap.
    malloc_trim(0);
#endif
    return test::residentKiB();
}

// The offscreen platform warns about every window feature it lacks.
QtMessageHandler g_defaultHandler = nullptr;
void quietPlatform(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // Only messages with this prefix are dropped; every other message goes to the handler that was
    // installed before.
    if (!message.startsWith(QLatin1String("This plugin does not support")))
        g_defaultHandler(type, context, message);
}

QApplication& application() {
    // Installed before the QApplication exists, so warnings printed while the offscreen platform
    // starts are filtered too.
    g_defaultHandler = qInstallMessageHandler(quietPlatform);
    static int argc = 1;
    static char name[] = "soak_test";
    static char* argv[] = {name, nullptr};
    // Memory is judged as the program keeps it: with its allocator settings.
    app::tuneAllocator();
    // Created on the first call only and never deleted, so later calls return the same
    // application.
    static auto* app = new QApplication(argc, argv);
    return *app;
}

class Monkey {
public:
    // The generator is seeded once here and drives every choice the monkey makes, so the same seed
    // gives the same sequence of actions.
    Monkey(app::KorvaneApp& app, quint64 seed) : m_app(app), m_f(app.mainWindow()), m_rng(seed) {
        buildActions();
        // Modal dialogs run their own loop: answer them from inside it, as the
        // user would, so the run never blocks.
        m_modalWatch.setInterval(5);
        // Timers keep firing inside a dialog's own exec loop, so answerModal runs there every 5 ms
        // while a dialog is open.
        QObject::connect(&m_modalWatch, &QTimer::timeout, [this] { answerModal(); });
        m_modalWatch.start();
    }

    // Runs one random action; returns its name.
    const char* step() {
        // Weighted pick: a number below the sum of the weights, walked down the list. With the
        // weights in buildActions (sum 106), a pick of 15 passes "tab" (12), leaves 3, and lands
        // on "brand pick" (10).
        int pick = int(m_rng.bounded(m_totalWeight));
        for (Action& a : m_actions) {
            if (pick < a.weight) {
                ++a.runs;
                a.run();
                return a.name;
            }
            pick -= a.weight;
        }
        // Reached only if the walk falls through. Because `pick` starts below the sum of every
        // weight, that cannot happen while m_totalWeight matches m_actions.
        return "none";
    }

    // Brings the program to one state (default size, Mediatek page, a HUAWEI
    // model's test point, no magnifier or hint), so memory samples compare like
    // with like rather than a large window with a small one.
    void settle() {
        MainWindow& f = m_f;
        // An open drop-down would take the clicks that follow, so both are closed first.
        f.mediatek.brandBox->hidePopup();
        f.qualcomm.brandBox->hidePopup();
        f.defaultSizeItem->trigger();
        if (f.magnifierItem->isChecked())
            f.magnifierItem->trigger();
        m_app.hintWindow().close();
        clickOn(f.mediatekTab);
        // Row 1 and the fixed click points below give the same brand, switch and first model row
        // on every settle, whatever the walk left.
        f.mediatek.brandBox->pickRow(1);
        clickAt(f.mediatek.tpRadio, QPoint(6, f.mediatek.tpRadio->height() / 2));
        clickAt(f.mediatek.modelList->viewport(), QPoint(20, 4));
        // Gives the chosen picture time to load before memory is sampled.
        QTest::qWait(300);
        // The decoded-picture cache holds whatever neighbours the walk left
        // behind, up to its budget: bounded by design, and not what this
        // run looks for.
        catalogue::PictureCache::instance().waitForWorker();
        catalogue::PictureCache::instance().clear();
    }

    // What the run reached, so a monkey whose clicks land nowhere is caught.
    void observe() {
        const MainWindow& f = m_f;
        reached.mediatekPage |= f.mediatekPageCurrent();
        reached.qualcommPage |= f.qualcommPageCurrent();
        // A set, so repeated visits to one row count once; the size check at the end relies on
        // this.
        reached.mediatekModels.insert(f.mediatek.modelList->currentRow());
        reached.qualcommModels.insert(f.qualcomm.modelList->currentRow());
        reached.mediatekPicture |= f.mediatek.viewer->hasWallpaper();
        reached.qualcommPicture |= f.qualcomm.viewer->hasWallpaper();
    }

    void printCounts() const {
        std::printf("soak: searches typed %lld, saves cancelled %lld, models reached %lld + %lld\n",
                    static_cast<long long>(searchesTyped), static_cast<long long>(savesCancelled),
                    static_cast<long long>(reached.mediatekModels.size()),
                    static_cast<long long>(reached.qualcommModels.size()));
        for (const Action& a : m_actions)
            std::printf("soak:   %-22s %6lld\n", a.name, static_cast<long long>(a.runs));
    }

    struct Reached {
        bool mediatekPage = false, qualcommPage = false;
        bool mediatekPicture = false, qualcommPicture = false;
        QSet<qint64> mediatekModels, qualcommModels;
    } reached;
    QStringList unexpectedModals;
    qint64 searchesTyped = 0;
    qint64 savesCancelled = 0;

private:
    struct Action {
        const char* name;
        int weight;
        std::function<void()> run;
        qint64 runs = 0;
    };

    // Zero or a negative bound gives 0 rather than reaching bounded(), so zero-sized widgets are
    // handled.
    int below(int n) { return n > 0 ? int(m_rng.bounded(n)) : 0; }
    template <typename T> T oneOf(std::initializer_list<T> items) {
        // Picks one element uniformly, e.g. one of the seven keys in "brand key".
        return *(items.begin() + below(int(items.size())));
    }

    // A left click where the user would put it: at a point inside `target`,
    // delivered to whatever is on top there (another page may cover it).
    void clickOn(QWidget* target) {
        // Hidden or empty widgets get no click at all: a user could not reach them.
        if (!target || !target->isVisible() || target->width() < 1 || target->height() < 1)
            return;
        const QPoint local(below(target->width()), below(target->height()));
        clickAt(target, local);
    }
    void clickAt(QWidget* target, QPoint local) {
        // The point is mapped up to the top-level window, and childAt picks the topmost child
        // there, so a covered control passes the click to whatever covers it.
        QWidget* top = target->window();
        const QPoint inTop = target->mapTo(top, local);
        QWidget* hit = top->childAt(inTop);
        if (!hit)
            hit = top;
        // The click position is mapped back into the coordinates of the widget that was actually
        // hit.
        QTest::mouseClick(hit, Qt::LeftButton, Qt::NoModifier, hit->mapFrom(top, inTop));
    }

    ui::LookupListBox* anyList() {
        return below(2) ? m_f.mediatek.modelList : m_f.qualcomm.modelList;
    }
    ui::LookupComboBox* anyCombo() {
        return below(2) ? m_f.mediatek.brandBox : m_f.qualcomm.brandBox;
    }

    QString randomSearchText() {
        static const QStringList kPieces = {
            QStringLiteral("\""), QStringLiteral("'"),  QStringLiteral("%"),
            QStringLiteral("\\"), QStringLiteral("_"),  QStringLiteral("*"),
            QStringLiteral("ä"),  QStringLiteral("Ж"),  QStringLiteral("中"),
            QStringLiteral("😀"),  QStringLiteral(" "),  QStringLiteral("A"),
            QStringLiteral("1"),  QStringLiteral("M"),  QStringLiteral("x"),
            QStringLiteral("-"),  QStringLiteral("%%"), QStringLiteral("' OR '1'='1")};
        // One time in six the text is empty and the dialog is cancelled. One in six it is 200 to
        // 499 letters, since below(300) gives 0 to 299. Otherwise it is 1 to 8 random pieces.
        switch (below(6)) {
        case 0:
            return {}; // Cancel
        case 1:
            return QString(200 + below(300), QChar(u'Z'));
        default: {
            QString text;
            for (int n = 1 + below(8); n > 0; --n)
                text += kPieces.at(below(int(kPieces.size())));
            return text;
        }
        }
    }

    // Runs from the timer. It matches the dialog types that search() and "save picture" can open;
    // any other modal is recorded as a failure.
    void answerModal() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (auto* input = qobject_cast<QInputDialog*>(modal)) {
            // An empty m_searchText means "cancel", as chosen by randomSearchText.
            if (m_searchText.isEmpty()) {
                input->reject();
            } else {
                input->setTextValue(m_searchText);
                input->accept();
                ++searchesTyped;
            }
            return;
        }
        if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            files->reject(); // the save is cancelled
            ++savesCancelled;
            return;
        }
        // Nothing else the monkey does should open a dialog: note it, close it.
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            unexpectedModals << box->text();
        else
            unexpectedModals << modal->metaObject()->className();
        // A QDialog is rejected so its exec loop returns; any other modal widget is just closed.
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }

    // When the search button is hidden, one of the two search-button menu items is triggered
    // before the click.
    void search() {
        if (!m_f.searchButton->isVisible())
            (below(2) ? m_f.searchButtonItem : m_f.viewerSearchButtonItem)->trigger();
        // Set before the click, because the input dialog the click opens reads it through
        // answerModal.
        m_searchText = randomSearchText();
        clickOn(m_f.searchButton);
    }

    void wheel(QWidget* over) {
        if (!over->isVisible())
            return;
        const QPoint local(below(over->width()), below(over->height()));
        // One wheel notch of 120 units, up or down.
        const QPoint delta(0, below(2) ? 120 : -120);
        // Sent straight to the widget rather than posted, so it is handled before step() returns.
        QWheelEvent event(local, over->mapToGlobal(local), QPoint(), delta, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(over, &event);
    }

    void buildActions() {
        MainWindow& f = m_f;
        // Disabled actions are skipped, as a user cannot choose them from a menu.
        auto trigger = [](QAction* a) {
            if (a->isEnabled())
                a->trigger();
        };
        // exitItem and trayExitItem end the program; savePictureItem has an action of its own.
        const std::vector<QAction*> menu = {f.viewerBlinkItem,
                                            f.blinkItem,
                                            f.magnifierItem,
                                            f.viewerMagnifierItem,
                                            f.aboutItem,
                                            f.bootCableItem,
                                            f.edlCableItem,
                                            f.showModelChipsetItem,
                                            f.scrollingTextItem,
                                            f.searchButtonItem,
                                            f.viewerSearchButtonItem};
        const std::vector<QAction*> presets = {f.size1Item, f.size2Item, f.size3Item,
                                               f.defaultSizeItem};
        const std::vector<ui::RadioButton*> radios = {f.mediatek.tpRadio, f.mediatek.ispRadio,
                                                      f.qualcomm.tpRadio, f.qualcomm.ispRadio};
        const std::vector<QWidget*> infos = {f.versionButton, f.qualcomm.aliasButton,
                                             f.mediatek.aliasButton};
        const int listKeys[] = {Qt::Key_Up,       Qt::Key_Down, Qt::Key_PageUp,
                                Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};

        // The weights set how often each action is chosen; "model click" at 20 of 106 is about one
        // step in five. The lists are captured by copy because the lambdas outlive this method.
        // `f` is a reference to m_f, which lives as long as the monkey.
        m_actions = {
            {"tab", 12, [this, &f] { clickOn(below(2) ? f.mediatekTab : f.qualcommTab); }},
            {"brand pick", 10, [this] { anyCombo()->pickRow(qint64(below(24)) - 2); }},
            {"brand drop and close", 2,
             [this] {
                 ui::LookupComboBox* c = anyCombo();
                 c->showPopup();
                 // Lets the popup actually show before it is hidden again.
                 QCoreApplication::processEvents();
                 c->hidePopup();
             }},
            {"brand key", 4,
             [this] {
                 const int key =
                     oneOf({int(Qt::Key_Up), int(Qt::Key_Down), int(Qt::Key_Home), int(Qt::Key_End),
                            int(Qt::Key_A), int(Qt::Key_S), int(Qt::Key_H)});
                 QTest::keyClick(anyCombo(), Qt::Key(key));
             }},
            {"model click", 20, [this] { clickOn(anyList()->viewport()); }},
            {"list key", 10,
             [this, listKeys] { QTest::keyClick(anyList(), Qt::Key(listKeys[below(6)])); }},
            {"wheel over list", 6, [this] { wheel(anyList()->viewport()); }},
            {"tp/isp", 12,
             [this, radios] {
                 ui::RadioButton* r = radios[size_t(below(int(radios.size())))];
                 clickAt(r, QPoint(6, r->height() / 2)); // on the indicator
             }},
            {"menu item", 8,
             [this, menu, trigger] { trigger(menu[size_t(below(int(menu.size())))]); }},
            {"search", 5, [this] { search(); }},
            {"preset", 2,
             [this, presets, trigger] { trigger(presets[size_t(below(int(presets.size())))]); }},
            {"viewer click", 4,
             [this, &f] { clickOn(below(2) ? f.mediatek.viewer : f.qualcomm.viewer); }},
            {"info button", 4, [this, infos] { clickOn(infos[size_t(below(int(infos.size())))]); }},
            {"hint window", 3,
             [this] {
                 forms::HintWindow& hint = m_app.hintWindow();
                 switch (below(3)) {
                 case 0:
                     hint.show();
                     break;
                 case 1:
                     hint.close();
                     break;
                 default:
                     // findChild may return null; clickOn then does nothing.
                     clickOn(hint.findChild<ui::ClickPanel*>(QStringLiteral("Panel1")));
                 }
             }},
            {"save picture", 1, [&f] { f.savePictureItem->trigger(); }},
            {"wait", 3, [this] { QTest::qWait(1 + below(30)); }},
        };
        // The sum must match the list, or step()'s pick would miss actions or fall through.
        m_totalWeight = 0;
        for (const Action& a : m_actions)
            m_totalWeight += a.weight;
    }

    app::KorvaneApp& m_app;
    MainWindow& m_f;
    QRandomGenerator m_rng;
    std::vector<Action> m_actions;
    int m_totalWeight = 0;
    QTimer m_modalWatch;
    QString m_searchText;
};

TEST(Soak, RandomUserActionsOnTheDemoCatalogue) {
    // A fresh configuration directory, set before the application starts, so every run begins from
    // default settings and leaves the user's settings untouched.
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    application();
    ui::installErrorBoundary();
    QStringList errors;
    // Each error box is recorded instead of shown, and the loop below stops at the first one.
    ui::setErrorReporter([&errors](QWidget*, const QString& message) {
        errors << message;
        std::fprintf(stderr, "error box: %s\n", qPrintable(message));
    });

    const quint64 seed = quint64(
        envNumber("KORVANE_SOAK_SEED", qint64(QRandomGenerator::system()->bounded(1u << 30))));
    const qint64 actions = envNumber("KORVANE_SOAK_ACTIONS", 10000);
    std::printf("soak: seed %llu, %lld actions (replay with KORVANE_SOAK_SEED=%llu)\n",
                static_cast<unsigned long long>(seed), static_cast<long long>(actions),
                static_cast<unsigned long long>(seed));

    app::KorvaneApp korvane(
        {QStringLiteral("korvane-soak-%1").arg(QCoreApplication::applicationPid()), true});
    ASSERT_TRUE(korvane.shouldRun());
    // Polls every 20 ms for up to 20 s while the program starts up.
    for (int waited = 0; !korvane.ready() && waited < 20000; waited += 20)
        QTest::qWait(20);
    ASSERT_TRUE(korvane.ready());
    ASSERT_TRUE(errors.isEmpty()) << qPrintable(errors.join(u'\n'));

    Monkey monkey(korvane, seed);
    // The baseline is measured in the same settled state as the later half and end samples.
    monkey.settle();
    const qint64 atReady = residentKiB();
    qint64 atHalf = atReady;
    qint64 peak = atReady;
    QString samples; // unsettled, every 1000 actions
    QByteArray last;
    for (qint64 i = 0; i < actions; ++i) {
        last = monkey.step();
        monkey.observe();
        // Every eighth action waits a millisecond so timers can fire; the others only flush
        // pending events.
        if (i % 8 == 0)
            QTest::qWait(1); // timers (ISP, blink, ticker) get their turns
        else
            QCoreApplication::processEvents();
        // The error check runs after every action, so the failure names the action that caused it.
        if (!errors.isEmpty() || !monkey.unexpectedModals.isEmpty()) {
            ADD_FAILURE() << "after action " << i << " (" << last.constData() << ")";
            break;
        }
        // Sampled at i = 0, 256, 512 and so on, because purging and reading memory is slow.
        if (i % 256 == 0)
            peak = std::max(peak, residentKiB());
        // These samples are taken without settling and are only printed, never checked.
        if ((i + 1) % 1000 == 0)
            samples += QStringLiteral(" %1").arg(residentKiB());
        // With 10000 actions this is i = 4999. With one action, actions / 2 is 0 and it never
        // matches, so atHalf stays at atReady.
        if (i + 1 == actions / 2) {
            monkey.settle();
            atHalf = residentKiB();
        }
    }
    monkey.settle();
    const qint64 atEnd = residentKiB();
    std::printf("soak: VmRSS KiB settled at ready %lld, half %lld, end %lld; peak %lld; every "
                "1000 actions:%s\n",
                static_cast<long long>(atReady), static_cast<long long>(atHalf),
                static_cast<long long>(atEnd), static_cast<long long>(std::max(peak, atEnd)),
                qPrintable(samples));

    monkey.printCounts();

    // Shorter runs only check errors, dialogs and memory.
    if (actions >= 500) { // long enough to have reached every part
        const auto& r = monkey.reached;
        EXPECT_TRUE(r.mediatekPage && r.qualcommPage) << "both pages shown";
        EXPECT_TRUE(r.mediatekPicture && r.qualcommPicture) << "a picture on both pages";
        // More than one row each: the clicks really land in both lists.
        EXPECT_GE(r.mediatekModels.size(), 2);
        EXPECT_GE(r.qualcommModels.size(), 2);
    }
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(u'\n'));
    EXPECT_TRUE(monkey.unexpectedModals.isEmpty())
        << qPrintable(monkey.unexpectedModals.join(u'\n'));
    // The end may exceed the half-way figure by under a tenth; with atHalf 200000 KiB the limit is
    // 220000 KiB.
    EXPECT_LT(atEnd, atHalf + atHalf / 10) << "resident memory grew over the second half";
    // Removes the reporter, whose lambda refers to the local `errors` list, before that list goes
    // away.
    ui::setErrorReporter({});
}

} // namespace
