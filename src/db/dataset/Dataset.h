#pragma once
// Datasets over catalogue tables: tables opened whole in index order and
// queries as typed statements with bound values. They keep the event contract
// the pages rely on: after-scroll fires on opening with at least one record,
// on every cursor move (a next on the last record included) and on every filter
// assignment to an open filtered dataset, which moves to the first passing
// record even when none passes and even when the text is unchanged. Nothing
// else fires it.
//
// Errors are DbError exceptions carrying the storage layer's message. The
// after-scroll handler may throw too: the move stands and the exception leaves
// the operation that moved the cursor.

#include "db/dataset/BlobStream.h"
#include "db/paradox/ParadoxTypes.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace korvane::db {

class TableProvider;
class TableSource;

// One equality condition: `column` (or UPPER(column)) = value. The column is
// named without regard to letter case; text compares exactly.
struct Condition {
    QString column;
    bool upperColumn = false;
    Value value;
};

// SELECT * FROM table [WHERE condition] [ORDER BY column].
struct Statement {
    QString table;
    std::optional<Condition> where;
    // Rows come in a stable order of this column: empty (null) values first,
    // text case-insensitively with a case-sensitive tie-break (compareValues).
    QString orderBy;
};

class Dataset : public QObject {
    Q_OBJECT
public:
    explicit Dataset(QObject* parent = nullptr);
    ~Dataset() override;

    // An alias name ("ZQR") or a folder path. Only while closed.
    void setDatabaseName(const QString& alias);
    QString databaseName() const;
    // Where tables are found; nullptr (the default) means defaultTableProvider().
    void setTableProvider(TableProvider* provider);
    // The provider given, or nullptr for the default one.
    TableProvider* tableProvider() const;

    void open();  // throws DbError; no-op when already open
    void close(); // no-op when closed
    bool isActive() const;
    void setActive(bool active);

    // Cursor; all of these throw DbError on a closed dataset. Every move fires
    // afterScroll: first() (also on an empty dataset), next() unless eof() was
    // already true (a next on the last record fires and sets eof()), moveTo(),
    // and a locate() that finds its record.
    void first();
    void next();
    bool eof() const;           // after a next() on the last record, or when empty
    bool isEmpty() const;       // no record passes the filter (or closed)
    qint64 recordCount() const; // passing records
    qint64 recNo() const;       // 0-based position among passing records; -1 when none
    void moveTo(qint64 row);    // DbError when out of range
    // Moves to the first passing record whose `field` equals `key` (numbers by
    // value, text exactly). Returns whether one was found; not found: no move.
    bool locate(const QString& field, const Value& key);

    // Filters: "<field><>null" (field any case, blanks allowed around the
    // parts), or empty for none; anything else throws DbError and changes
    // nothing. Setting the text of an open, filtered dataset re-filters and
    // moves to the first passing record. Turning filtering on or off while
    // open does the same.
    void setFiltered(bool on);
    bool filtered() const;
    void setFilter(const QString& text);
    QString filter() const;

    // Fields of the current record, by name without regard to letter case. A
    // closed dataset or no current record reads as null; a name the open
    // table lacks throws DbError.
    const std::vector<FieldDef>& fieldDefs() const; // empty when closed
    bool hasField(const QString& name) const;
    Value value(const QString& field) const;
    bool isNull(const QString& field) const;
    // Text as is, numbers as text, null as empty; BLOB kinds read their bytes.
    QString asString(const QString& field) const;
    // Read-only stream over a BLOB-kind field of the current record; its bytes
    // are read on the first read. Null or no record: an empty stream.
    std::unique_ptr<BlobStream> createBlobStream(const QString& field) const;
    // Passing row `row` (0-based), for list controls; does not move the cursor.
    Value valueAt(qint64 row, const QString& field) const;
    QString asStringAt(qint64 row, const QString& field) const;
    // A stream over a BLOB-kind field of passing row `row`, as createBlobStream.
    std::unique_ptr<BlobStream> createBlobStreamAt(qint64 row, const QString& field) const;

    // The dataset's own after-scroll handler (one, like a designer-bound
    // event), run after the afterScroll signal. It may throw.
    using AfterScrollHandler = std::function<void(Dataset*)>;
    void setAfterScrollHandler(AfterScrollHandler handler);
    const AfterScrollHandler& afterScrollHandler() const;

signals:
    // Observers (controls, data sources) must not throw from these.
    void afterScroll(korvane::db::Dataset* dataset);
    // Opened, closed or refiltered: the set of rows changed.
    void stateChanged(korvane::db::Dataset* dataset);

protected:
    virtual QString tableName() const = 0;
    // Kind-specific: the rows to present, in order, as indexes into the table.
    // Throws DbError.
    virtual std::vector<qint64> selectRows(const TableSource& table) const = 0;
    // Throws DbError when the dataset is open; `what` names the property.
    void requireClosed(const QString& what) const;

private:
    void requireActive() const;
    void scrolled();
    int fieldOf(const QString& name) const; // -1 when closed
    const Value* current(const QString& field) const;
    QString textOf(const Value& v) const;
    void refilter();

    struct Impl;
    std::unique_ptr<Impl> d;
};

// A table opened whole, ordered by its index field names ("Num_D;Nom_D").
class Table : public Dataset {
    Q_OBJECT
public:
    using Dataset::Dataset;
    void setTableName(const QString& name); // only while closed
    QString tableName() const override { return m_tableName; }
    void setIndexFieldNames(const QString& names); // only while closed
    QString indexFieldNames() const { return m_indexFieldNames; }

protected:
    std::vector<qint64> selectRows(const TableSource& table) const override;

private:
    QString m_tableName;
    QString m_indexFieldNames;
};

// A typed statement; values are bound, never spliced into text.
class Query : public Dataset {
    Q_OBJECT
public:
    using Dataset::Dataset;
    // Closes an open query first, as replacing a query's text does.
    void setStatement(const Statement& statement);
    const Statement& statement() const { return m_statement; }
    QString tableName() const override { return m_statement.table; }

protected:
    std::vector<qint64> selectRows(const TableSource& table) const override;

private:
    Statement m_statement;
};

// Binds controls to a dataset; controls learn of every move and of opening
// and closing through its signals, and of the dataset being swapped.
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(QObject* parent = nullptr);
    explicit DataSource(Dataset* dataset, QObject* parent = nullptr);
    void setDataset(Dataset* dataset); // nullptr unbinds
    Dataset* dataset() const { return m_dataset; }

signals:
    void recordChanged(); // the dataset's current record moved
    void stateChanged();  // opened, closed, refiltered, or dataset swapped

private:
    QPointer<Dataset> m_dataset;
    QMetaObject::Connection m_scroll;
    QMetaObject::Connection m_state;
    QMetaObject::Connection m_destroyed;
};

} // namespace korvane::db
