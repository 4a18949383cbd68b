#include "catalogue/CatalogueWatch.h"

#include "catalogue/CatalogueDatasets.h"
#include "db/dataset/TableSnapshot.h"
#include "ui/EventGuard.h"

#include <QFileInfo>
#include <QSet>

namespace korvane::catalogue {

namespace {

// A dataset's design as far as opening it goes.
void copyDesign(const db::Dataset& from, db::Dataset& to) {
    if (const auto* table = qobject_cast<const db::Table*>(&from)) {
        auto* twin = qobject_cast<db::Table*>(&to);
        twin->setTableName(table->tableName());
        twin->setIndexFieldNames(table->indexFieldNames());
    } else if (const auto* query = qobject_cast<const db::Query*>(&from)) {
        qobject_cast<db::Query*>(&to)->setStatement(query->statement());
    }
    to.setDatabaseName(from.databaseName());
    to.setFilter(from.filter());
    to.setFiltered(from.filtered());
}

} // namespace

void openAsSet(const CatalogueDatasets& datasets, db::TableProvider& tables) {
    CatalogueDatasets twins;
    const std::vector<db::Dataset*> real = datasets.all();
    const std::vector<db::Dataset*> twin = twins.all();
    for (std::size_t i = 0; i < real.size(); ++i) {
        if (!real[i]->isActive())
            continue;
        copyDesign(*real[i], *twin[i]);
        twin[i]->setTableProvider(&tables);
        twin[i]->open();
    }
}

const QStringList& CatalogueWatch::tableNames() {
    static const QStringList names = {QStringLiteral("dev.DB"), QStringLiteral("dev_pin.DB"),
                                      QStringLiteral("dvc3.DB"), QStringLiteral("dvc3_p.DB")};
    return names;
}

CatalogueWatch::CatalogueWatch(CatalogueDatasets& datasets,
                               std::shared_ptr<db::TableSnapshot> shown, QString database,
                               QObject* parent)
    : QObject(parent), m_datasets(datasets), m_shown(std::move(shown)),
      m_database(std::move(database)) {
    db::setDefaultTableProvider(m_shown.get());
    m_poll.setInterval(m_timing.pollMs);
    connect(&m_poll, &QTimer::timeout, this, [this] { poll(); });
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this] { scheduleCheck(); });
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { scheduleCheck(); });
}

CatalogueWatch::~CatalogueWatch() {
    if (&db::defaultTableProvider() == m_shown.get())
        db::setDefaultTableProvider(nullptr);
}

void CatalogueWatch::start() {
    m_started = true;
    m_poll.setInterval(m_timing.pollMs);
    watchFiles();
}

void CatalogueWatch::watchFiles() {
    // Only the files the datasets are read from: a test or tool that
    // serves tables of its own has nothing here to watch.
    if (&db::defaultTableProvider() != m_shown.get())
        return;
    QStringList wanted;
    QSet<QString> folders;
    for (const QString& path : m_shown->paths()) {
        folders.insert(QFileInfo(path).absolutePath());
        if (QFileInfo::exists(path))
            wanted << path;
    }
    for (const QString& folder : folders)
        wanted << folder;
    const QStringList watched = m_watcher.files() + m_watcher.directories();
    QStringList missing;
    for (const QString& path : wanted) {
        if (!watched.contains(path))
            missing << path;
    }
    if (!missing.isEmpty())
        m_watcher.addPaths(missing);
}

void CatalogueWatch::scheduleCheck() {
    // A copy reports every write; one look after them is enough.
    if (m_checkQueued)
        return;
    m_checkQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_checkQueued = false;
        check();
        watchFiles(); // a name replaced by a rename is no longer watched
    });
}

bool CatalogueWatch::shownIntact() const {
    return m_shown->intact();
}

bool CatalogueWatch::allowsReading() {
    check();
    if (m_reopening)
        return false;
    return !m_updating || shownIntact();
}

void CatalogueWatch::check() {
    if (!m_started || m_reopening || m_updating || &db::defaultTableProvider() != m_shown.get())
        return;
    if (!m_shown->changedOnDisk())
        return;
    std::vector<db::FileStamp> now = m_shown->stampsNow();
    if (m_reported && now == *m_reported)
        return; // known to be damaged; the next change is looked at again
    beginUpdate(std::move(now));
}

void CatalogueWatch::noticeChange() {
    if (m_started && !m_updating && !m_reopening)
        beginUpdate(m_shown->stampsNow());
}

void CatalogueWatch::beginUpdate(std::vector<db::FileStamp> stamps) {
    m_updating = true;
    m_tried = false;
    m_lastStamps = std::move(stamps);
    m_quiet.start();
    m_poll.start();
    emit updatingChanged(true);
}

void CatalogueWatch::endUpdate() {
    m_poll.stop();
    if (!std::exchange(m_updating, false))
        return;
    emit updatingChanged(false);
}

void CatalogueWatch::poll() {
    // Never in the middle of a handler: it goes on with the datasets it has.
    if (m_reopening || ui::EventScope::running())
        return;
    std::vector<db::FileStamp> now = m_shown->stampsNow();
    if (now != m_lastStamps) {
        m_lastStamps = std::move(now);
        m_quiet.start();
        m_tried = false;
        return;
    }
    if (m_quiet.elapsed() < m_timing.quietMs || (m_reported && now == *m_reported))
        return;
    // Files that did not open are tried again only once they have been
    // still for long enough to count as they are.
    if (m_tried && m_quiet.elapsed() < m_timing.giveUpMs)
        return;
    m_tried = true;
    auto tables = std::make_shared<db::TableSnapshot>();
    bool blobsMissing = false;
    try {
        tables->readAll(m_database, tableNames());
        openAsSet(m_datasets, *tables);
        try {
            tables->checkBlobPlaces();
        } catch (const db::DbError&) {
            blobsMissing = true; // perhaps still being written
        }
        if (tables->changedOnDisk()) {
            m_quiet.start(); // read while it was being written
            m_tried = false;
            return;
        }
    } catch (const db::DbError& e) {
        if (m_quiet.elapsed() < m_timing.giveUpMs)
            return; // perhaps still on its way
        m_reported = now;
        // The version shown stays; where it can still be read whole, the
        // user goes on with it.
        if (shownIntact())
            endUpdate();
        emit failed(e.message());
        return;
    }
    // BLOBs that are not there once the files have long stopped changing
    // are the catalogue's own damage: shown as a start would show it.
    if (blobsMissing && m_quiet.elapsed() < m_timing.giveUpMs)
        return;
    switchTo(std::move(tables));
}

void CatalogueWatch::switchTo(std::shared_ptr<db::TableSnapshot> tables) {
    try {
        reopen([&tables] { db::setDefaultTableProvider(tables.get()); });
    } catch (const db::DbError& e) {
        // The set opened a moment ago; a failure now is reported as any.
        m_shown = std::move(tables);
        m_reported.reset();
        endUpdate();
        emit failed(e.message());
        return;
    }
    m_shown = std::move(tables);
    m_reported.reset();
    endUpdate();
    watchFiles();
}

void CatalogueWatch::reopen(const std::function<void()>& installTables) {
    m_reopening = true;
    emit aboutToReopen();
    const std::vector<db::Dataset*> all = m_datasets.all();
    std::vector<db::Dataset*> open;
    for (db::Dataset* ds : all) {
        if (ds->isActive())
            open.push_back(ds);
    }
    for (db::Dataset* ds : all)
        ds->close();
    installTables();
    try {
        for (db::Dataset* ds : open) {
            // The pages show their records again through their own steps.
            db::Dataset::AfterScrollHandler handler = ds->afterScrollHandler();
            ds->setAfterScrollHandler({});
            try {
                ds->open();
            } catch (...) {
                ds->setAfterScrollHandler(std::move(handler));
                throw;
            }
            ds->setAfterScrollHandler(std::move(handler));
        }
    } catch (...) {
        // The pages are put back over what did open.
        m_reopening = false;
        emit reopened();
        throw;
    }
    m_reopening = false;
    emit reopened();
}

} // namespace korvane::catalogue
