#pragma once
// Datasets over catalogue tables: tables opened whole in index order and
// queries as typed statements with bound values. They keep the event contract
// the pages rely on: after-scroll fires on opening with at least one record,
// on every cursor move (a next on the last record included) and on every filter
// assignment to an open filtered dataset, which moves to the first passing
// record even when none passes and even when the text is unchanged. Nothing
// else fires it.

#include "db/paradox/ParadoxTypes.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QIODevice;

namespace korvane::db {

class ParadoxTable;

// One equality condition: `column` (or UPPER(column)) = value.
struct Condition {
    QString column;
    bool upperColumn = false;
    Value value;
};

// SELECT * FROM table [WHERE condition] [ORDER BY column].
struct Statement {
    QString table;
    std::optional<Condition> where;
    QString orderBy;
};

class Dataset : public QObject {
    Q_OBJECT
public:
    explicit Dataset(QObject* parent = nullptr);
    ~Dataset() override;

    void setDatabaseName(const QString& alias);
    QString databaseName() const;

    void open();   // throws DbError; no-op when already open
    void close();
    bool isActive() const;
    void setActive(bool active);

    // Cursor. Every move fires afterScroll (also a next() that stays put).
    void first();
    void next();
    bool eof() const;           // true after a next() on the last record, or when empty
    bool isEmpty() const;       // no record passes the filter
    qint64 recordCount() const; // passing records
    qint64 recNo() const;       // 0-based position among passing records; -1 when none
    void moveTo(qint64 row);    // fires afterScroll
    // Moves to the first passing record whose `field` equals `key`; fires
    // afterScroll when found. Returns whether a record was found.
    bool locate(const QString& field, const Value& key);

    // Filters: "type<>null", "Type<>null", "Format<>null" (any field name, any
    // case: "<field><>null"); anything else throws DbError.
    void setFiltered(bool on);
    bool filtered() const;
    void setFilter(const QString& text);
    QString filter() const;

    // Fields of the current record, by name without regard to letter case.
    // No current record counts as null.
    bool hasField(const QString& name) const;
    Value value(const QString& field) const;
    bool isNull(const QString& field) const;
    QString asString(const QString& field) const;
    // Read-only stream over a BLOB field's bytes, read on demand.
    std::unique_ptr<QIODevice> createBlobStream(const QString& field) const;
    // Passing row `row`, for list controls; does not move the cursor.
    Value valueAt(qint64 row, const QString& field) const;

signals:
    void afterScroll(korvane::db::Dataset* dataset);
    // Opened, closed or refiltered: the set of rows changed.
    void stateChanged(korvane::db::Dataset* dataset);

protected:
    // Kind-specific: the rows to present, in order, as indexes into the table.
    virtual std::vector<qint64> selectRows(const ParadoxTable& table) = 0;
    virtual QString tableFileName() const = 0;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// A table opened whole, ordered by its index field names ("Num_D;Nom_D").
class Table : public Dataset {
    Q_OBJECT
public:
    using Dataset::Dataset;
    void setTableName(const QString& name);
    void setIndexFieldNames(const QString& names);

protected:
    std::vector<qint64> selectRows(const ParadoxTable& table) override;
    QString tableFileName() const override;

private:
    QString m_tableName;
    QString m_indexFieldNames;
};

// A typed statement; values are bound, never spliced into text.
class Query : public Dataset {
    Q_OBJECT
public:
    using Dataset::Dataset;
    void setStatement(const Statement& statement); // the dataset must be closed
    const Statement& statement() const { return m_statement; }

protected:
    std::vector<qint64> selectRows(const ParadoxTable& table) override;
    QString tableFileName() const override;

private:
    Statement m_statement;
};

// Binds controls to a dataset; controls learn of every move and of opening
// and closing through its signals, and of the dataset being swapped.
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(QObject* parent = nullptr);
    void setDataset(Dataset* dataset);
    Dataset* dataset() const { return m_dataset; }

signals:
    void recordChanged();  // the dataset's current record moved
    void stateChanged();   // opened, closed, refiltered, or dataset swapped

private:
    Dataset* m_dataset = nullptr;
};

} // namespace korvane::db
