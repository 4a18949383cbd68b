// The command line: --help and --version print and end the program without a
// display; --find shows the best match at start, and a start with --find
// while a copy runs hands the text to that copy, which comes to the front.

#include "app/CommandLine.h"
#include "app/InstanceMessenger.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace korvane;
using app::CommandLine;

namespace {

TEST(CommandLine, Parses) {
    using A = CommandLine::Action;
    const struct {
        QStringList arguments;
        A action;
        std::optional<QString> find;
    } cases[] = {
        {{}, A::Run, std::nullopt},
        {{"--find", "sm-a505f"}, A::Run, "sm-a505f"},
        {{"--find=note 8"}, A::Run, "note 8"},
        {{"--find", "--help"}, A::Run, "--help"}, // a text, whatever it looks like
        {{"--find", ""}, A::Run, ""},
        {{"--help"}, A::Help, std::nullopt},
        {{"-h"}, A::Help, std::nullopt},
        {{"--version"}, A::Version, std::nullopt},
        {{"--find"}, A::Error, std::nullopt},
        {{"--find", "a", "--find", "b"}, A::Error, "a"},
        {{"--bogus"}, A::Error, std::nullopt},
        {{"model"}, A::Error, std::nullopt},
    };
    for (const auto& c : cases) {
        const CommandLine line = app::parseCommandLine(c.arguments);
        EXPECT_EQ(line.action, c.action) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(line.find, c.find) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(line.error.isEmpty(), c.action != A::Error);
    }
    const char* findHelp[] = {"korvane", "--find", "--help"};
    EXPECT_EQ(app::earlyAction(3, findHelp), std::nullopt);
    const char* version[] = {"korvane", "--find", "x", "--version"};
    EXPECT_EQ(app::earlyAction(4, version), A::Version);
}

struct Ran {
    int exitCode = -1;
    QString out;
    QString err;
};

Ran runProgram(const QString& program, const QStringList& arguments,
               const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    EXPECT_TRUE(p.waitForFinished(30000)) << program.toStdString();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

TEST(CommandLine, HelpAndVersionPrintAndEndWithoutADisplay) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    const QString program = QStringLiteral(KORVANE_PROGRAM);
    for (const char* option : {"--help", "-h"}) {
        const Ran help = runProgram(program, {QString::fromLatin1(option)}, env);
        EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
        EXPECT_EQ(help.out, app::usageText());
        EXPECT_TRUE(help.out.contains("--find TEXT"));
    }
    const Ran version = runProgram(program, {QStringLiteral("--version")}, env);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "Korvane 1.5.1\n");

    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const Ran bogus = runProgram(program, {QStringLiteral("--bogus")}, env);
    EXPECT_EQ(bogus.exitCode, 2);
    EXPECT_TRUE(bogus.err.contains("korvane: unknown option --bogus")) << bogus.err.toStdString();
    EXPECT_TRUE(bogus.out.isEmpty());
}

// Copies of the probe, which is the viewer as main() builds it, telling what
// it shows; all of one program file, so the second is a second copy.
class FindStart : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtime.isValid() && config.isValid());
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    void TearDown() override {
        for (auto& p : copies) {
            p->kill();
            p->waitForFinished();
        }
    }

    QProcess& start(const QStringList& arguments) {
        copies.push_back(std::make_unique<QProcess>());
        QProcess& p = *copies.back();
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::SeparateChannels);
        p.start(QStringLiteral(FIND_PROBE), arguments);
        EXPECT_TRUE(p.waitForStarted(10000));
        return p;
    }

    // Reads lines of `p` until one starts with `prefix`; returns it (empty
    // on time-out). Lines read on the way are kept in `seen`.
    QString waitFor(QProcess& p, const QString& prefix, int timeoutMs = 30000) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            while (p.canReadLine()) {
                const QString line = QString::fromUtf8(p.readLine()).trimmed();
                seen << line;
                if (line.startsWith(prefix))
                    return line;
            }
            if (p.state() == QProcess::NotRunning && !p.canReadLine())
                return {};
            p.waitForReadyRead(200);
        }
        return {};
    }

    QTemporaryDir runtime;
    QTemporaryDir config;
    QProcessEnvironment env;
    std::vector<std::unique_ptr<QProcess>> copies;
    QStringList seen;
};

TEST_F(FindStart, ShowsTheBestMatchOnceTheCatalogueIsOpen) {
    QProcess& korvane = start({QStringLiteral("--find"), QStringLiteral("Spark-4")});
    EXPECT_EQ(waitFor(korvane, "shown Mediatek TECNO SPARK 4"),
              "shown Mediatek TECNO SPARK 4 active")
        << seen.join('\n').toStdString();
    EXPECT_FALSE(seen.join('\n').contains("error")) << seen.join('\n').toStdString();
}

TEST_F(FindStart, NothingFoundOpensTheBoxWithTheText) {
    QProcess& korvane = start({QStringLiteral("--find"), QStringLiteral("no such phone")});
    EXPECT_EQ(waitFor(korvane, "box"), "box no such phone") << seen.join('\n').toStdString();
}

TEST_F(FindStart, ASecondStartHandsItsTextToTheRunningCopy) {
    QProcess& first = start({});
    ASSERT_FALSE(waitFor(first, "ready").isEmpty()) << seen.join('\n').toStdString();
    // The socket lives beside the lock, in the private runtime folder.
    EXPECT_TRUE(
        QDir(runtime.path()).entryList({"korvane-instance-*.socket"}, QDir::System).size() == 1)
        << QDir(runtime.path()).entryList(QDir::AllEntries | QDir::System).join(' ').toStdString();

    QProcess& second = start({QStringLiteral("--find"), QStringLiteral("redmi note 9")});
    EXPECT_EQ(waitFor(second, "handed over"), "handed over") << seen.join('\n').toStdString();
    EXPECT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(waitFor(first, "shown Qualcomm XIAOMI REDMI NOTE 9 PRO"),
              "shown Qualcomm XIAOMI REDMI NOTE 9 PRO active")
        << seen.join('\n').toStdString();

    // Again, with a text that finds nothing: the running copy opens its box.
    QProcess& third = start({QStringLiteral("--find=zz top")});
    EXPECT_EQ(waitFor(third, "handed over"), "handed over");
    EXPECT_EQ(waitFor(first, "box"), "box zz top") << seen.join('\n').toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(FindStart, AStaleSocketOfAKilledCopyIsReplaced) {
    QProcess& first = start({});
    ASSERT_FALSE(waitFor(first, "ready").isEmpty()) << seen.join('\n').toStdString();
    first.kill(); // SIGKILL: the socket file stays behind
    first.waitForFinished();
    QProcess& again = start({});
    ASSERT_FALSE(waitFor(again, "ready").isEmpty()) << seen.join('\n').toStdString();
    QProcess& second = start({QStringLiteral("--find"), QStringLiteral("g3")});
    EXPECT_EQ(waitFor(second, "handed over"), "handed over") << seen.join('\n').toStdString();
    EXPECT_EQ(waitFor(again, "shown Qualcomm LG G3"), "shown Qualcomm LG G3 active");
}

TEST(InstanceMessenger, NobodyListeningIsNoHandOver) {
    QTemporaryDir dir;
    const QString socket = app::InstanceMessenger::socketPath(dir.path() + "/x.lock");
    EXPECT_EQ(socket, dir.path() + "/x.socket");
    EXPECT_FALSE(app::InstanceMessenger::sendFind(socket, "y7", 500));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
