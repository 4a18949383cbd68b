#pragma once
// Keeps the window on one version of the catalogue while its files are
// replaced on disk. The tables are held as read (db::TableSnapshot); the
// files are compared with them before each read that follows a user action
// (check), when the file system reports a change, and when a read finds a
// BLOB file rewritten under it (noticeChange). A change starts an update:
// once the files have stopped changing and the four tables open, their BLOBs
// are found and every open dataset opens on them as a set, the datasets are
// reopened on the new version, all at once. Until then the window keeps what
// it shows.

#include "db/paradox/FileStamp.h"

#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace korvane::db {
class TableProvider;
class TableSnapshot;
} // namespace korvane::db

namespace korvane::catalogue {

class CatalogueDatasets;

// Opens a closed twin of every open dataset of `datasets` (same table or
// statement, index and filter) on `tables`; throws the DbError the first
// that fails gives, as opening the real one would.
void openAsSet(const CatalogueDatasets& datasets, db::TableProvider& tables);

class CatalogueWatch : public QObject {
    Q_OBJECT
public:
    struct Timing {
        int pollMs = 100;
        // The files have not changed for this long: try to open them.
        int quietMs = 400;
        // They still do not open: a damaged catalogue, reported once, or
        // BLOB files that lack pieces, shown as they are (as a start would).
        int giveUpMs = 3000;
    };

    // The catalogue's tables as the staged opening names them.
    static const QStringList& tableNames();

    // `shown`: the tables the datasets were opened on, installed as the
    // default table provider while this watch lives.
    CatalogueWatch(CatalogueDatasets& datasets, std::shared_ptr<db::TableSnapshot> shown,
                   QString database, QObject* parent = nullptr);
    ~CatalogueWatch() override;

    void setTiming(const Timing& timing) { m_timing = timing; }
    // Begins watching, once the catalogue is on screen.
    void start();

    // Before a read that follows a user action. False when the action must
    // wait: the files changed and what is shown can no longer be read whole.
    bool allowsReading();
    // Compares the files on disk with those shown; a difference starts an
    // update.
    void check();
    // A read found a file changed under it.
    void noticeChange();
    bool updating() const { return m_updating; }
    bool reopening() const { return m_reopening; }
    // The tables shown can still be read whole (their BLOB files untouched).
    bool shownIntact() const;

    // Closes every open dataset, lets `installTables` put the new tables in
    // place (as the default table provider), and opens the same datasets
    // again without running their after-scroll handlers; the handlers of
    // aboutToReopen and reopened run before and after. Throws DbError.
    void reopen(const std::function<void()>& installTables);

signals:
    void updatingChanged(bool updating);
    // The datasets are about to close: what the pages show can be noted.
    void aboutToReopen();
    // The datasets stand on the new version. The window's own handler puts
    // the pages back first; anything built from the catalogue is rebuilt
    // from here.
    void reopened();
    // The files stopped changing but do not open: the message a start would
    // show. Once per state of the files.
    void failed(const QString& message);

private:
    void beginUpdate(std::vector<db::FileStamp> stamps);
    void endUpdate();
    void poll();
    void switchTo(std::shared_ptr<db::TableSnapshot> tables);
    void watchFiles();
    void scheduleCheck();

    CatalogueDatasets& m_datasets;
    std::shared_ptr<db::TableSnapshot> m_shown;
    QString m_database;
    Timing m_timing;
    bool m_started = false;
    bool m_updating = false;
    bool m_reopening = false;
    bool m_checkQueued = false;
    bool m_tried = false; // the files as they are now did not open yet
    std::vector<db::FileStamp> m_lastStamps;
    std::optional<std::vector<db::FileStamp>> m_reported; // files already reported as damaged
    QElapsedTimer m_quiet;
    QTimer m_poll;
    QFileSystemWatcher m_watcher;
};

} // namespace korvane::catalogue
