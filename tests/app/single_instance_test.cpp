#include "app/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace korvane;

namespace {

// Real processes: each copy of the probe runs from a program file of its own.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtime.isValid());
        ASSERT_TRUE(programs.isValid());
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    }
    void TearDown() override {
        for (auto& p : running) {
            p->kill();
            p->waitForFinished();
        }
    }

    // A copy of the probe at programs/<folder>/<name>.
    QString install(const QString& folder, const QString& name) {
        const QString dir = programs.path() + QLatin1Char('/') + folder;
        QDir().mkpath(dir);
        const QString path = dir + QLatin1Char('/') + name;
        EXPECT_TRUE(QFile::copy(QStringLiteral(INSTANCE_PROBE), path));
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
        return path;
    }

    // Starts a copy and returns its answer; a first copy that holds stays running.
    QString start(const QString& program, bool hold) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->start(program, hold ? QStringList{QStringLiteral("hold")} : QStringList{});
        EXPECT_TRUE(p->waitForStarted(10000));
        EXPECT_TRUE(p->waitForReadyRead(20000)) << p->readAllStandardError().toStdString();
        const QString answer = QString::fromLatin1(p->readLine()).trimmed();
        if (hold && answer == QStringLiteral("first"))
            running.push_back(std::move(p));
        else
            EXPECT_TRUE(p->waitForFinished(20000));
        return answer;
    }

    QTemporaryDir runtime;
    QTemporaryDir programs;
    QProcessEnvironment env;
    std::vector<std::unique_ptr<QProcess>> running;
};

TEST_F(SingleInstanceTest, ASecondCopyOfTheSameProgramFileIsRefused) {
    const QString first = install(QStringLiteral("a"), QStringLiteral("korvane"));
    const QString sameNameElsewhere = install(QStringLiteral("b"), QStringLiteral("korvane"));
    const QString otherName = install(QStringLiteral("a"), QStringLiteral("korvane-1.5"));

    EXPECT_EQ(start(first, true), QStringLiteral("first"));
    EXPECT_EQ(start(first, false), QStringLiteral("second"));
    // The name is the file name without its folder.
    EXPECT_EQ(start(sameNameElsewhere, false), QStringLiteral("second"));
    EXPECT_EQ(start(otherName, false), QStringLiteral("first"));
}

TEST_F(SingleInstanceTest, TheLockDoesNotOutliveAKilledCopy) {
    const QString program = install(QStringLiteral("a"), QStringLiteral("korvane"));
    ASSERT_EQ(start(program, true), QStringLiteral("first"));
    ASSERT_EQ(running.size(), 1u);
    running.front()->kill(); // SIGKILL: no clean-up runs
    running.front()->waitForFinished();
    running.clear();
    EXPECT_EQ(start(program, true), QStringLiteral("first"));
    EXPECT_EQ(start(program, false), QStringLiteral("second"));
}

TEST_F(SingleInstanceTest, ALockHeldInThisProcessRefusesAnotherProcess) {
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    const QString program = install(QStringLiteral("c"), QStringLiteral("viewer"));
    {
        app::SingleInstanceGuard guard(QStringLiteral("viewer"));
        ASSERT_FALSE(guard.alreadyRunning());
        EXPECT_TRUE(guard.lockFilePath().startsWith(runtime.path()));
        EXPECT_EQ(start(program, false), QStringLiteral("second"));
        EXPECT_TRUE(app::SingleInstanceGuard(QStringLiteral("viewer")).alreadyRunning());
    }
    EXPECT_EQ(start(program, false), QStringLiteral("first"));
}

} // namespace
