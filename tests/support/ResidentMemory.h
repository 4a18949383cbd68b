#pragma once
// The process's resident memory as the kernel counts it, for the soak test's
// growth check and the benchmarks' memory figures.

#include <QByteArray>
#include <QFile>

namespace korvane::test {

// VmRSS of this process in KiB; -1 when /proc cannot be read.
inline qint64 residentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

} // namespace korvane::test
