#pragma once
// Tables as they were when read. Each table file is read once, its BLOB file
// opened at the same moment and held open, and both are served unchanged
// however the files change later: the rows, their order and their BLOBs
// always belong to one version of a table. (FileTableProvider, by contrast,
// reads a rewritten file again at the next open.) Whether the files on disk
// are still the ones read is asked of the snapshot; a new version is read
// into a new snapshot.

#include "db/dataset/TableSource.h"
#include "db/paradox/FileStamp.h"

#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

namespace korvane::db {

class TableSnapshot : public TableProvider {
public:
    // Reads the table on its first request (throws DbError as
    // FileTableProvider does), then serves what was read.
    std::shared_ptr<const TableSource> table(const QString& database,
                                             const QString& tableName) override;
    // Reads every named table of `database` not yet read. Throws DbError.
    void readAll(const QString& database, const QStringList& tableNames);

    bool isEmpty() const { return m_tables.empty(); }
    // The files of the tables read, .DB and .MB, with their stamps as read.
    std::vector<std::pair<QString, FileStamp>> files() const;
    QStringList paths() const;
    // The stamps of paths() now.
    std::vector<FileStamp> stampsNow() const;
    // Some file differs on disk from what was read: another file under the
    // name, other size or times, gone or come.
    bool changedOnDisk() const;
    // Every BLOB file held open still holds what it held when opened, so the
    // snapshot can still be read whole.
    bool intact() const;
    // Finds every BLOB of every table in its BLOB file. Throws the DbError
    // of the first that cannot be found.
    void checkBlobPlaces() const;

private:
    static QString key(const QString& folder, const QString& tableName);

    struct Held {
        QString key;
        std::shared_ptr<const ParadoxTableSource> source;
    };
    std::vector<Held> m_tables; // in reading order
};

} // namespace korvane::db
