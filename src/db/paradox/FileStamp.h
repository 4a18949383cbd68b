#pragma once
// What the system says about one file: which file it is (device and inode),
// its size and its modification and status-change times. Two equal stamps of
// a path mean the same file, unchanged as far as the system can tell; the
// status-change time moves with every write, also one that keeps the size
// and sets the modification time back (a copy that keeps times).

#include <QString>
#include <QtGlobal>

namespace korvane::db {

struct FileStamp {
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 statusChangedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

// The file a path names now; `exists` false when there is none.
FileStamp stampOfPath(const QString& path);
// The file an open descriptor reads, wherever its name went since.
FileStamp stampOfDescriptor(int fd);

} // namespace korvane::db
