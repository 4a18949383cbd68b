#pragma once
// A program started for a measurement: its own configuration and cache
// folders, its output appended to a log, ended when the object goes; its
// resident memory and CPU time read from /proc.

#include <QByteArrayList>
#include <QString>
#include <QStringList>
#include <sys/types.h>

namespace sidebyside {

// Every failure ends the run: a measurement with a part missing is worthless.
[[noreturn]] void die(const QString& why);

class Child {
public:
    Child(const QStringList& argv, const QString& configHome, const QString& log,
          const QByteArrayList& extraEnv = {});
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    double residentMb() const;
    // User and system time so far, from /proc/<pid>/stat.
    double cpuSeconds() const;

    pid_t pid = 0;
    double started = 0;
};

} // namespace sidebyside
