#pragma once
// One running copy per program file name: an exclusive flock on a file named
// after it in the runtime directory. The kernel drops the lock with the
// process, also after kill -9, so it never goes stale; a copy under another
// file name takes another lock.

#include <QString>

namespace korvane::app {

inline const QString kAlreadyRunningMessage = QStringLiteral("Korvane is already running !");

class SingleInstanceGuard {
public:
    // Takes the lock for `name`; held until the guard is destroyed (the
    // program keeps it for its whole life).
    explicit SingleInstanceGuard(const QString& name);
    ~SingleInstanceGuard();
    SingleInstanceGuard(const SingleInstanceGuard&) = delete;
    SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;

    // The program file's name without its folder.
    static QString programName();
    // $XDG_RUNTIME_DIR, else a private folder of this user under the temp folder.
    static QString lockDirectory();

    // Another live process holds the lock for this name.
    bool alreadyRunning() const { return m_alreadyRunning; }
    const QString& lockFilePath() const { return m_path; }

private:
    QString m_path;
    int m_fd = -1;
    bool m_alreadyRunning = false;
};

} // namespace korvane::app
