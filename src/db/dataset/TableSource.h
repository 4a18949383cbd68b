#pragma once
// The rows of one table as datasets see them, and where datasets find their
// tables. A table file is read once and shared by every dataset over it;
// BLOB contents stay in the file until a stream asks for them.

#include "db/paradox/ParadoxTypes.h"

#include <QHash>
#include <QString>
#include <memory>
#include <unordered_map>
#include <vector>

namespace korvane::db {

class ParadoxTable;

// Not thread-safe: per-column caches are built lazily on first use (datasets
// live on the GUI thread).
class TableSource {
public:
    virtual ~TableSource() = default;

    virtual QString path() const = 0; // names the table in messages
    virtual const std::vector<FieldDef>& fields() const = 0;
    virtual qint64 rowCount() const = 0;
    virtual const Record& row(qint64 index) const = 0;
    // Whole value of a BLOB-kind field. Throws DbError.
    virtual QByteArray readBlob(const BlobRef& ref) const = 0;
    // As readBlob; when the value equals `earlier`, gives `earlier` back
    // (sharing its memory), where the storage can compare without a copy.
    virtual QByteArray readBlobSharing(const BlobRef& ref, const QByteArray& earlier) const;

    // Without regard to letter case; -1 when absent.
    int fieldIndex(const QString& name) const;
    // Index of `name` or DbError naming the field and the table.
    int requireField(const QString& name, const QString& purpose) const;

    // Upper-case text of one column, one entry per row, built on first use.
    const std::vector<QString>& upperColumn(int field) const;
    // Rows sorted stably by the given fields (see compareValues), with
    // case-folded text keys cached per column.
    void sortRows(std::vector<qint64>& rows, const std::vector<int>& fields) const;

private:
    const std::vector<QString>& foldedColumn(int field) const;

    mutable std::unordered_map<int, std::vector<QString>> m_upper;
    mutable std::unordered_map<int, std::vector<QString>> m_folded;
};

// A table held in memory; fixtures and tools build one directly.
class MemoryTable : public TableSource {
public:
    // Every record must have one value per field. BLOB-kind values are BlobRefs
    // whose `offset` keys `blobs`.
    MemoryTable(QString path, std::vector<FieldDef> fields, std::vector<Record> records,
                QHash<quint32, QByteArray> blobs = {});

    QString path() const override { return m_path; }
    const std::vector<FieldDef>& fields() const override { return m_fields; }
    qint64 rowCount() const override { return static_cast<qint64>(m_records.size()); }
    const Record& row(qint64 index) const override;
    QByteArray readBlob(const BlobRef& ref) const override;

    int blobReads() const { return m_blobReads; }

private:
    QString m_path;
    std::vector<FieldDef> m_fields;
    std::vector<Record> m_records;
    QHash<quint32, QByteArray> m_blobs;
    mutable int m_blobReads = 0;
};

// A Paradox table file, its records read whole at construction (BLOBs not).
class ParadoxTableSource : public TableSource {
public:
    explicit ParadoxTableSource(std::unique_ptr<ParadoxTable> table);
    ~ParadoxTableSource() override;

    QString path() const override;
    const std::vector<FieldDef>& fields() const override;
    qint64 rowCount() const override { return static_cast<qint64>(m_records.size()); }
    const Record& row(qint64 index) const override;
    QByteArray readBlob(const BlobRef& ref) const override;
    QByteArray readBlobSharing(const BlobRef& ref, const QByteArray& earlier) const override;

    const ParadoxTable& paradoxTable() const { return *m_table; }

private:
    std::unique_ptr<ParadoxTable> m_table;
    std::vector<Record> m_records;
};

// Finds the table a dataset names: a database name (an alias, or a folder
// path) and a table name ("dev.DB", or "dev_pin" as a statement writes it).
class TableProvider {
public:
    virtual ~TableProvider() = default;
    // Throws DbError with the storage layer's message.
    virtual std::shared_ptr<const TableSource> table(const QString& database,
                                                     const QString& tableName) = 0;
};

// Serves in-memory tables by name, without regard to letter case or a ".db"
// extension, where a provider would read files; the database name is ignored.
class MemoryTableProvider : public TableProvider {
public:
    void add(const QString& name, std::shared_ptr<MemoryTable> table);
    void remove(const QString& name);
    // Throws DbError "no table <name>" for a name never added.
    std::shared_ptr<const TableSource> table(const QString& database,
                                             const QString& tableName) override;

private:
    static QString key(const QString& name);
    QHash<QString, std::shared_ptr<MemoryTable>> m_tables;
};

// Resolves database names through the alias configuration and keeps each
// table file read once; a file whose size or time changed is read again.
class FileTableProvider : public TableProvider {
public:
    std::shared_ptr<const TableSource> table(const QString& database,
                                             const QString& tableName) override;

    // The folder a database name stands for (alias PATH, or the name itself
    // when it is a path). Throws DbError.
    static QString resolveFolder(const QString& database);
    // The file in `folder` named `tableName` without regard to letter case
    // (".db" added when the name has no extension). Throws DbError.
    static QString findTableFile(const QString& folder, const QString& tableName);

    // Forgets every table read (and the count of reads).
    void clear() {
        m_cache.clear();
        m_filesRead = 0;
    }
    int filesRead() const { return m_filesRead; }

private:
    struct Stamp {
        qint64 inode = -1;
        qint64 size = -1;
        qint64 modifiedNs = -1;
        bool operator==(const Stamp&) const = default;
    };
    struct Entry {
        std::shared_ptr<const TableSource> table;
        Stamp stamp;
    };
    QHash<QString, Entry> m_cache;
    int m_filesRead = 0;
};

// The provider datasets use unless given their own.
TableProvider& defaultTableProvider();
// Replaces it (nullptr: back to the file provider); for tests and tools.
void setDefaultTableProvider(TableProvider* provider);
FileTableProvider& fileTableProvider();

} // namespace korvane::db
