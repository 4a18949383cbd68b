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

// The same file with the same contents as far as its descriptor tells: the
// status-change time is left out, since a move over the file's name (which
// leaves the contents alone) changes it too.
inline bool sameContents(const FileStamp& a, const FileStamp& b) {
    return a.exists == b.exists && a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modifiedNs == b.modifiedNs;
}

// The file a path names now; `exists` false when there is none.
FileStamp stampOfPath(const QString& path);
// The file an open descriptor reads, wherever its name went since.
FileStamp stampOfDescriptor(int fd);

} // namespace korvane::db
