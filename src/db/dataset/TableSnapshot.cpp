/*
 * Serves tables from a cache held by the snapshot, keyed by folder and normalised table name. On
 * first request it opens the Paradox table together with its BLOB file; afterwards it returns the
 * same shared source. files() lists each held table's table file and BLOB file with the stamps
 * taken when read. changedOnDisk() stamps those paths again and compares. intact() and
 * checkBlobPlaces() ask each held table about its open BLOB file.
 */
#include "db/dataset/TableSnapshot.h"

#include "db/paradox/ParadoxTable.h"

#include <QFileInfo>

namespace korvane::db {

// Case and a trailing ".db" are ignored: " Clients.DB " in folder /data gives "/data\nclients".
// The newline keeps folder and name apart.
QString TableSnapshot::key(const QString& folder, const QString& tableName) {
    QString name = tableName.trimmed().toLower();
    if (name.endsWith(QLatin1String(".db")))
        name.chop(3);
    return folder + QLatin1Char('\n') + name;
}

std::shared_ptr<const TableSource> TableSnapshot::table(const QString& database,
                                                        const QString& tableName) {
    // Keyed by the folder the alias names now: a table read before the alias
    // was set is not served for the folder it names after.
    const QString folder = FileTableProvider::resolveFolder(database);
    const QString k = key(folder, tableName);
    // Linear search through the held tables in reading order.
    for (const Held& held : m_tables) {
        if (held.key == k)
            return held.source;
    }
    const QString file = FileTableProvider::findTableFile(folder, tableName);
    auto source = std::make_shared<const ParadoxTableSource>(
        ParadoxTable::open(file, BlobFileOpening::WithTable));
    m_tables.push_back({k, source});
    return source;
}

void TableSnapshot::readAll(const QString& database, const QStringList& tableNames) {
    for (const QString& name : tableNames)
        table(database, name);
}

std::vector<std::pair<QString, FileStamp>> TableSnapshot::files() const {
    std::vector<std::pair<QString, FileStamp>> out;
    for (const Held& held : m_tables) {
        // Two entries per table, the table file and then its BLOB file, each with its stamp as
        // read.
        const TableFiles f = held.source->paradoxTable().files();
        out.emplace_back(f.table, f.tableStamp);
        out.emplace_back(f.blobFile, f.blobStamp);
    }
    return out;
}

QStringList TableSnapshot::paths() const {
    QStringList out;
    for (const auto& [path, stamp] : files())
        out << path;
    return out;
}

std::vector<FileStamp> TableSnapshot::stampsNow() const {
    std::vector<FileStamp> out;
    for (const QString& path : paths())
        out.push_back(stampOfPath(path));
    return out;
}

bool TableSnapshot::changedOnDisk() const {
    for (const auto& [path, stamp] : files()) {
        // Any single path whose current stamp differs, including a file now gone, counts as a
        // change.
        if (stampOfPath(path) != stamp)
            return true;
    }
    return false;
}

bool TableSnapshot::intact() const {
    for (const Held& held : m_tables) {
        if (!held.source->paradoxTable().blobFileUnchanged())
            return false;
    }
    return true;
}

void TableSnapshot::checkBlobPlaces() const {
    for (const Held& held : m_tables)
        held.source->paradoxTable().checkBlobPlaces();
}

} // namespace korvane::db
