#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvane::app {

QString SingleInstanceGuard::programName() {
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

QString SingleInstanceGuard::lockDirectory() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
        return runtime;
    // A folder of our own, so another user cannot plant or hold our lock file.
    const QString dir = QDir::tempPath() + QStringLiteral("/korvane-%1").arg(::getuid());
    const QByteArray encoded = QFile::encodeName(dir);
    ::mkdir(encoded.constData(), 0700);
    struct stat st {};
    if (::lstat(encoded.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return {};
    return dir;
}

SingleInstanceGuard::SingleInstanceGuard(const QString& name) {
    const QString dir = lockDirectory();
    if (dir.isEmpty())
        return; // no safe place for a lock: run rather than refuse to start
    // The name is a file name (no '/'); keep it readable in the lock's name.
    QString safe = name;
    safe.replace(QLatin1Char('/'), QLatin1Char('_'));
    m_path = dir + QStringLiteral("/korvane-instance-") + safe + QStringLiteral(".lock");
    m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW,
                  0600);
    if (m_fd < 0)
        return;
    int rc = 0;
    do {
        rc = ::flock(m_fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        m_alreadyRunning = (errno == EWOULDBLOCK);
        ::close(m_fd);
        m_fd = -1;
    }
}

SingleInstanceGuard::~SingleInstanceGuard() {
    // The file stays: removing it would let a third copy lock a fresh file
    // while a second still waits on the old one.
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace korvane::app
