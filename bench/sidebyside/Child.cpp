/*
 * Starts and ends the programs under measurement and reads their cost from /proc. The constructor
 * spawns the program with its configuration and cache folders under configHome, appends its output
 * to the log, and records the start time that launch timings count from. The destructor asks the
 * program to end and waits for it, so a Child's scope is the program's lifetime. residentMb and
 * cpuSeconds read the running process and give 0 when its /proc entry cannot be opened.
 */
#include "Child.h"

#include "XWatch.h"

#include <QFile>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace sidebyside {

// Prints the reason on stderr and exits with status 2.
[[noreturn]] void die(const QString& why) {
    std::fprintf(stderr, "sidebyside: %s\n", qPrintable(why));
    std::exit(2);
}

Child::Child(const QStringList& argv, const QString& configHome, const QString& log,
             const QByteArrayList& extraEnv) {
    std::vector<QByteArray> args;
    for (const QString& a : argv)
        args.push_back(a.toLocal8Bit());
    // argp and envp point into the QByteArrays held by args and env, so those vectors must stay
    // alive until posix_spawnp has used them.
    std::vector<char*> argp;
    for (QByteArray& a : args)
        argp.push_back(a.data());
    argp.push_back(nullptr);
    std::vector<QByteArray> env;
    // Inherited XDG_CONFIG_HOME and XDG_CACHE_HOME are dropped, so the child sees only the pair
    // set below and keeps its settings and cache under configHome.
    for (char** e = environ; *e != nullptr; ++e) {
        const QByteArray entry(*e);
        if (!entry.startsWith("XDG_CONFIG_HOME=") && !entry.startsWith("XDG_CACHE_HOME="))
            env.push_back(entry);
    }
    env.push_back("XDG_CONFIG_HOME=" + configHome.toLocal8Bit());
    env.push_back("XDG_CACHE_HOME=" + configHome.toLocal8Bit() + "/cache");
    for (const QByteArray& e : extraEnv)
        env.push_back(e);
    std::vector<char*> envp;
    for (QByteArray& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    const QByteArray logPath = log.toLocal8Bit();
    // The log is opened on descriptor 1 in append mode and then copied to 2, so both output
    // streams from every start of the program go to one file.
    posix_spawn_file_actions_addopen(&files, 1, logPath.constData(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    // Taken just before spawning, so launch times include the spawn itself.
    started = nowMs();
    if (posix_spawnp(&pid, argp[0], &files, nullptr, argp.data(), envp.data()) != 0)
        die(QStringLiteral("cannot start %1").arg(argv.first()));
    posix_spawn_file_actions_destroy(&files);
}

Child::~Child() {
    // Sends SIGTERM first and polls up to 300 times, 10 ms apart (3 s), for the program to exit.
    // After that comes SIGKILL and a blocking wait, which also reaps the process.
    kill(pid, SIGTERM);
    for (int i = 0; i < 300; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        sleepMs(10);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

double Child::residentMb() const {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

double Child::cpuSeconds() const {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = f.readAll();
    // Fields after the command's closing parenthesis; utime and stime are
    // the 14th and 15th of the whole line.
    const QList<QByteArray> rest = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return (rest.value(11).toDouble() + rest.value(12).toDouble()) /
           static_cast<double>(sysconf(_SC_CLK_TCK));
}

} // namespace sidebyside
