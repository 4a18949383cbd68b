#include "db/paradox/FileStamp.h"

#include <QFile>
#include <sys/stat.h>

namespace korvane::db {

namespace {

FileStamp fromStat(const struct stat& st) {
    const auto ns = [](const timespec& t) {
        return static_cast<qint64>(t.tv_sec) * 1000000000 + t.tv_nsec;
    };
    return {true,
            static_cast<quint64>(st.st_dev),
            static_cast<quint64>(st.st_ino),
            static_cast<qint64>(st.st_size),
            ns(st.st_mtim),
            ns(st.st_ctim)};
}

} // namespace

FileStamp stampOfPath(const QString& path) {
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return fromStat(st);
}

FileStamp stampOfDescriptor(int fd) {
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return {};
    return fromStat(st);
}

} // namespace korvane::db
