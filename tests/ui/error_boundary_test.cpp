/*
 * Checks that ui::guard, ui::guarded and ui::runEvent stop a throwing body and pass its message
 * and parent widget to the reporter installed with ui::setErrorReporter. SetUp installs a
 * recording reporter for each test and TearDown clears it again. The last test clears it itself so
 * the default modal box runs.
 */
#include "db/paradox/ParadoxTypes.h"
#include "ui/ErrorBoundary.h"
#include "ui/EventGuard.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace korvane;

namespace {

// One QApplication is made on the first call and reused by every later test. argc and argv are
// statics because QApplication keeps a reference to argc and uses argv for its whole life.
QApplication& application() {
    static int argc = 1;
    static char name[] = "error_boundary_test";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

struct Reported {
    QWidget* parent = nullptr;
    QString message;
};

class ErrorBoundaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        application();
        ui::setErrorReporter([this](QWidget* parent, const QString& message) {
            reports.push_back({parent, message});
        });
    }
    // An empty function brings back the default reporter, so no later test calls a lambda that
    // captured a destroyed fixture.
    void TearDown() override { ui::setErrorReporter({}); }
    std::vector<Reported> reports;
};

TEST_F(ErrorBoundaryTest, AnErrorStopsTheBodyAtTheFailingStepAndIsReportedOnce) {
    QWidget owner;
    int steps = 0;
    const bool ok = ui::guard(&owner, [&] {
        ++steps;
        throw db::DbError(QStringLiteral("Table \"dev.DB\" not found"));
        // Never reached: steps staying at 1 shows the body stops at the throw.
        ++steps;
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(steps, 1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].parent, &owner);
    EXPECT_EQ(reports[0].message, QStringLiteral("Table \"dev.DB\" not found"));

    EXPECT_TRUE(ui::guard(nullptr, [&] { ++steps; }));
    EXPECT_FALSE(ui::guard(nullptr, [] { throw std::runtime_error("plain"); }));
    // A thrown value that is not an exception is still reported, with some nonempty message
    // checked below.
    EXPECT_FALSE(ui::guard(nullptr, [] { throw 42; }));
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[1].message, QStringLiteral("plain"));
    EXPECT_FALSE(reports[2].message.isEmpty());
}

TEST_F(ErrorBoundaryTest, ControlEventsEndInTheSameBoundary) {
    ui::installErrorBoundary();
    ui::runEvent(nullptr, [] { throw db::DbError(QStringLiteral("from a control")); });
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].message, QStringLiteral("from a control"));
}

TEST_F(ErrorBoundaryTest, GuardedTimerTicksKeepTheEventLoopRunning) {
    QTimer timer;
    int ticks = 0;
    // Each tick throws, yet the loop keeps running. quit() only asks exec to return, so the third
    // throw is still caught and reported as tick 3.
    QObject::connect(&timer, &QTimer::timeout, ui::guarded(nullptr, [&] {
        if (++ticks == 3) {
            timer.stop();
            QApplication::quit();
        }
        throw db::DbError(QStringLiteral("tick %1").arg(ticks));
    }));
    timer.start(1);
    QApplication::exec();
    EXPECT_EQ(ticks, 3);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[2].message, QStringLiteral("tick 3"));
}

// The default reporter: a modal critical box titled "Korvane" with the message.
TEST_F(ErrorBoundaryTest, DefaultReporterShowsAModalCriticalBox) {
    ui::setErrorReporter({});
    QString title;
    QString text;
    QTimer closer;
    // guard blocks inside the modal box. This timer fires from the box's own event loop, reads the
    // box and accepts it so guard can return.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            text = box->text();
            EXPECT_EQ(box->icon(), QMessageBox::Critical);
            box->accept();
        }
    });
    closer.start(10);
    EXPECT_FALSE(ui::guard(nullptr, [] { throw db::DbError(QStringLiteral("Folder missing")); }));
    EXPECT_EQ(title, QStringLiteral("Korvane"));
    EXPECT_EQ(text, QStringLiteral("Folder missing"));
}

} // namespace
