/*
 * Implements the cursor, filter and field access shared by every dataset, while Table and Query
 * only decide which table rows to present and in what order. open() gets a table source from the
 * provider and takes the kind's selectRows list. It narrows that list through the filter into the
 * visible list, and only then commits everything to the private Impl. The cursor is a position in
 * the visible list, not a table row. Every cursor move ends in scrolled(), which emits afterScroll
 * and then runs the handler. DataSource relays a dataset's signals to controls and notices its
 * destruction.
 */
#include "db/dataset/Dataset.h"

#include "db/dataset/TableSource.h"
#include "db/dataset/Values.h"

#include <QRegularExpression>

namespace korvane::db {

namespace {

// "<field><>null", letter case aside; empty text means no filter.
std::optional<QString> parseFilter(const QString& text) {
    // Blank or whitespace-only text clears the filter instead of being rejected.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    // Captures the field as one run without angle brackets, '=' or whitespace: " Nom_D <> NULL "
    // yields "Nom_D", while "a b<>null" fails on the inner blank.
    static const QRegularExpression pattern(QStringLiteral(R"(^\s*([^<>=\s]+)\s*<>\s*null\s*$)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto match = pattern.match(text);
    if (!match.hasMatch()) {
        throw DbError(
            QStringLiteral("Unsupported filter \"%1\": expected \"<field><>null\"").arg(text));
    }
    return match.captured(1);
}

} // namespace

// Private state of a dataset. While open, cursor is -1 exactly when visible is empty; otherwise it
// indexes visible, so recNo() 0 is the first passing row, whatever its table row.
struct Dataset::Impl {
    QString databaseName;
    TableProvider* provider = nullptr;
    std::shared_ptr<const TableSource> table;
    bool active = false;
    std::vector<qint64> selected; // the statement's rows, in order
    std::vector<qint64> visible;  // those passing the filter
    qint64 cursor = -1;
    // True when nothing passes, or after a next() on the last passing row.
    bool eof = true;
    bool filtered = false;
    QString filterText;
    std::optional<QString> filterField;
    AfterScrollHandler handler;

    std::vector<qint64> passing(const TableSource& source, const std::vector<qint64>& rows, bool on,
                                const std::optional<QString>& field) const {
        // With filtering off or no filter field, every selected row passes and the list is
        // returned as it came.
        if (!on || !field)
            return rows;
        // The field is resolved once before the scan. A name the table lacks throws with the
        // current filterText in the message, before any caller state changes.
        const auto f = static_cast<std::size_t>(
            source.requireField(*field, QStringLiteral("Filter \"%1\"").arg(filterText)));
        std::vector<qint64> out;
        out.reserve(rows.size());
        for (qint64 r : rows) {
            // A row passes when its field is not null: selected {4,1,7} with row 1 null gives
            // {4,7}, order kept.
            if (!isNullValue(source.row(r)[f]))
                out.push_back(r);
        }
        return out;
    }
};

Dataset::Dataset(QObject* parent) : QObject(parent), d(std::make_unique<Impl>()) {}

Dataset::~Dataset() = default;

void Dataset::requireClosed(const QString& what) const {
    if (d->active) {
        throw DbError(
            QStringLiteral("%1: cannot change %2 of an open dataset").arg(objectName(), what));
    }
}

void Dataset::requireActive() const {
    if (!d->active) {
        throw DbError(QStringLiteral("%1: cannot perform this operation on a closed dataset")
                          .arg(objectName()));
    }
}

void Dataset::setDatabaseName(const QString& alias) {
    requireClosed(QStringLiteral("the database name"));
    d->databaseName = alias;
}

QString Dataset::databaseName() const {
    return d->databaseName;
}

void Dataset::setTableProvider(TableProvider* provider) {
    d->provider = provider;
}

TableProvider* Dataset::tableProvider() const {
    return d->provider;
}

void Dataset::scrolled() {
    emit afterScroll(this);
    if (d->handler) {
        // Copied first because the handler may call setAfterScrollHandler, which would destroy the
        // function object while it runs.
        const AfterScrollHandler handler = d->handler; // may replace itself
        handler(this);
    }
}

void Dataset::open() {
    if (d->active)
        return;
    // Without a provider of its own, the dataset uses the default one.
    TableProvider& provider = d->provider ? *d->provider : defaultTableProvider();
    // Finding the table, selecting and filtering all run on locals, so a throw anywhere leaves the
    // dataset closed and unchanged.
    auto table = provider.table(d->databaseName, tableName());
    auto rows = selectRows(*table);
    auto visible = d->passing(*table, rows, d->filtered, d->filterField);
    d->table = std::move(table);
    d->selected = std::move(rows);
    d->visible = std::move(visible);
    d->active = true;
    d->cursor = d->visible.empty() ? -1 : 0;
    d->eof = d->visible.empty();
    // Observers learn of the new row set before the first after-scroll. An empty result fires no
    // after-scroll here.
    emit stateChanged(this);
    if (d->active && !d->visible.empty()) // an observer may have closed it
        scrolled();
}

void Dataset::close() {
    if (!d->active)
        return;
    d->active = false;
    // Only this dataset's reference is dropped; BlobStreams made earlier hold their own shared
    // reference to the table.
    d->table.reset();
    d->selected.clear();
    d->visible.clear();
    d->cursor = -1;
    d->eof = true;
    emit stateChanged(this);
}

bool Dataset::isActive() const {
    return d->active;
}

void Dataset::setActive(bool active) {
    if (active)
        open();
    else
        close();
}

void Dataset::first() {
    requireActive();
    // Fires after-scroll even on an empty dataset, with the cursor at -1.
    d->cursor = d->visible.empty() ? -1 : 0;
    d->eof = d->visible.empty();
    scrolled();
}

void Dataset::next() {
    requireActive();
    // Once eof is set, further calls neither move nor fire after-scroll.
    if (d->eof)
        return;
    // On the last record the cursor stays and only eof is set: with 3 records, next() at recNo() 2
    // leaves recNo() 2, sets eof() and still fires.
    if (d->cursor + 1 < static_cast<qint64>(d->visible.size()))
        ++d->cursor;
    else
        d->eof = true;
    scrolled();
}

bool Dataset::eof() const {
    return d->eof;
}

bool Dataset::isEmpty() const {
    return d->visible.empty();
}

qint64 Dataset::recordCount() const {
    return static_cast<qint64>(d->visible.size());
}

qint64 Dataset::recNo() const {
    return d->cursor;
}

void Dataset::moveTo(qint64 row) {
    requireActive();
    // Bounds are against passing records, not table rows.
    if (row < 0 || row >= recordCount()) {
        throw DbError(QStringLiteral("%1: record %2 out of range (%3 records)")
                          .arg(objectName())
                          .arg(row)
                          .arg(recordCount()));
    }
    d->cursor = row;
    d->eof = false;
    scrolled();
}

bool Dataset::locate(const QString& field, const Value& key) {
    requireActive();
    const auto f = static_cast<std::size_t>(
        d->table->requireField(field, QStringLiteral("%1: locate").arg(objectName())));
    // Linear scan of passing rows in presented order, so the first match wins. A miss leaves
    // cursor, eof and signals untouched.
    for (std::size_t i = 0; i < d->visible.size(); ++i) {
        if (valuesEqual(d->table->row(d->visible[i])[f], key)) {
            d->cursor = static_cast<qint64>(i);
            d->eof = false;
            scrolled();
            return true;
        }
    }
    return false;
}

// Runs after visible was replaced. It resets to the first passing row and announces the new row
// set. Active is checked again because a stateChanged observer may have closed the dataset. Unlike
// open(), after-scroll fires even when nothing passes.
void Dataset::refilter() {
    d->cursor = d->visible.empty() ? -1 : 0;
    d->eof = d->visible.empty();
    emit stateChanged(this);
    if (d->active)
        scrolled();
}

void Dataset::setFiltered(bool on) {
    if (d->filtered == on)
        return;
    if (d->active) {
        // The new list is computed before the flag changes, so a missing filter field throws and
        // leaves both the flag and the rows as they were.
        auto visible = d->passing(*d->table, d->selected, on, d->filterField);
        d->filtered = on;
        d->visible = std::move(visible);
        refilter();
        return;
    }
    // Closed: only the flag changes, and open() applies it.
    d->filtered = on;
}

bool Dataset::filtered() const {
    return d->filtered;
}

void Dataset::setFilter(const QString& text) {
    // Parsed first so that malformed text throws before anything changes.
    auto field = parseFilter(text);
    if (d->active && d->filtered) {
        // The new text goes in first because passing() names filterText in its error. It is
        // restored if filtering throws, so a failed assignment changes nothing.
        const QString previous = std::exchange(d->filterText, text);
        try {
            d->visible = d->passing(*d->table, d->selected, true, field);
        } catch (...) {
            d->filterText = previous;
            throw;
        }
        d->filterField = std::move(field);
        refilter();
        return;
    }
    // Closed or unfiltered: the field is not checked against a table until open() or
    // setFiltered(true).
    d->filterText = text;
    d->filterField = std::move(field);
}

QString Dataset::filter() const {
    return d->filterText;
}

const std::vector<FieldDef>& Dataset::fieldDefs() const {
    // A static empty vector gives a closed dataset a reference that outlives the call.
    static const std::vector<FieldDef> none;
    return d->active ? d->table->fields() : none;
}

bool Dataset::hasField(const QString& name) const {
    return fieldOf(name) >= 0;
}

int Dataset::fieldOf(const QString& name) const {
    return d->active ? d->table->fieldIndex(name) : -1;
}

const Value* Dataset::current(const QString& field) const {
    if (!d->active)
        return nullptr;
    // The field is resolved before the cursor test, so an unknown name throws even on an empty
    // open dataset.
    const auto f = static_cast<std::size_t>(d->table->requireField(
        field, objectName().isEmpty() ? QStringLiteral("Dataset") : objectName()));
    if (d->cursor < 0)
        return nullptr;
    return &d->table->row(d->visible[static_cast<std::size_t>(d->cursor)])[f];
}

Value Dataset::value(const QString& field) const {
    const Value* v = current(field);
    return v ? *v : Value{};
}

bool Dataset::isNull(const QString& field) const {
    const Value* v = current(field);
    return !v || isNullValue(*v);
}

QString Dataset::textOf(const Value& v) const {
    if (const auto* ref = std::get_if<BlobRef>(&v)) {
        // A null BLOB reads as empty text without calling readBlob.
        if (isNullValue(v))
            return {};
        // Paradox memo text is stored in the table's code page; Latin-1 keeps
        // every byte, which is what a text read of binary data gives.
        return QString::fromLatin1(d->table->readBlob(*ref));
    }
    return textOfValue(v);
}

QString Dataset::asString(const QString& field) const {
    const Value* v = current(field);
    return v ? textOf(*v) : QString();
}

std::unique_ptr<BlobStream> Dataset::createBlobStream(const QString& field) const {
    const Value* v = current(field);
    // Closed, no current record or a null value all give an empty stream. A non-null value of
    // another kind throws.
    if (v && !isNullValue(*v)) {
        const auto* ref = std::get_if<BlobRef>(v);
        if (!ref) {
            throw DbError(
                QStringLiteral("%1: field \"%2\" is not a BLOB field").arg(objectName(), field));
        }
        return std::make_unique<BlobStream>(d->table, *ref);
    }
    return std::make_unique<BlobStream>(d->table, std::nullopt);
}

Value Dataset::valueAt(qint64 row, const QString& field) const {
    requireActive();
    // The field is checked before the row, so an unknown name is reported even for an out-of-range
    // row.
    const auto f = static_cast<std::size_t>(d->table->requireField(field, objectName()));
    if (row < 0 || row >= recordCount()) {
        throw DbError(QStringLiteral("%1: record %2 out of range (%3 records)")
                          .arg(objectName())
                          .arg(row)
                          .arg(recordCount()));
    }
    return d->table->row(d->visible[static_cast<std::size_t>(row)])[f];
}

QString Dataset::asStringAt(qint64 row, const QString& field) const {
    return textOf(valueAt(row, field));
}

std::unique_ptr<BlobStream> Dataset::createBlobStreamAt(qint64 row, const QString& field) const {
    // Unlike createBlobStream, a closed dataset throws here, because valueAt requires it to be
    // active.
    const Value v = valueAt(row, field);
    if (isNullValue(v))
        return std::make_unique<BlobStream>(d->table, std::nullopt);
    const auto* ref = std::get_if<BlobRef>(&v);
    if (!ref) {
        throw DbError(
            QStringLiteral("%1: field \"%2\" is not a BLOB field").arg(objectName(), field));
    }
    return std::make_unique<BlobStream>(d->table, *ref);
}

void Dataset::setAfterScrollHandler(AfterScrollHandler handler) {
    d->handler = std::move(handler);
}

const Dataset::AfterScrollHandler& Dataset::afterScrollHandler() const {
    return d->handler;
}

// Table

void Table::setTableName(const QString& name) {
    requireClosed(QStringLiteral("the table name"));
    m_tableName = name;
}

void Table::setIndexFieldNames(const QString& names) {
    requireClosed(QStringLiteral("the index field names"));
    m_indexFieldNames = names;
}

std::vector<qint64> Table::selectRows(const TableSource& table) const {
    std::vector<int> fields;
    const QString purpose = QStringLiteral("Index \"%1\"").arg(m_indexFieldNames);
    // Names are split on ';', trimmed, and empty parts are skipped, so "Num_D; ;Nom_D" gives two
    // sort fields. Each is resolved up front, so an unknown name throws before any sorting.
    for (const QString& name : m_indexFieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (!name.trimmed().isEmpty())
            fields.push_back(table.requireField(name.trimmed(), purpose));
    }
    // Starts from table order 0..rowCount-1, which sortRows then reorders by the index fields, if
    // any.
    std::vector<qint64> rows(static_cast<std::size_t>(table.rowCount()));
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<qint64>(i);
    table.sortRows(rows, fields);
    return rows;
}

// Query

void Query::setStatement(const Statement& statement) {
    // Closing first means a new statement takes effect only at the next open; the old rows are
    // never presented under it.
    close();
    m_statement = statement;
}

std::vector<qint64> Query::selectRows(const TableSource& table) const {
    std::vector<qint64> rows;
    const qint64 count = table.rowCount();
    // With a condition, matching rows are collected in table order; without one, every row is
    // taken.
    if (const auto& where = m_statement.where) {
        const int f = table.requireField(where->column, QStringLiteral("Condition"));
        if (where->upperColumn) {
            // Only text may be bound against UPPER(column). It is compared exactly with each entry
            // of the table's upperColumn(f).
            const auto* wanted = std::get_if<QString>(&where->value);
            if (!wanted)
                throw DbError(
                    QStringLiteral("UPPER(%1) compares with text only").arg(where->column));
            const auto& column = table.upperColumn(f);
            for (qint64 i = 0; i < count; ++i) {
                if (column[static_cast<std::size_t>(i)] == *wanted)
                    rows.push_back(i);
            }
        } else if (!isNullValue(where->value)) { // NULL equals nothing
            const auto fi = static_cast<std::size_t>(f);
            for (qint64 i = 0; i < count; ++i) {
                if (valuesEqual(table.row(i)[fi], where->value))
                    rows.push_back(i);
            }
        }
    } else {
        rows.resize(static_cast<std::size_t>(count));
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i] = static_cast<qint64>(i);
    }
    // ORDER BY sorts whatever was selected; without it, rows stay in table order.
    if (!m_statement.orderBy.isEmpty())
        table.sortRows(rows, {table.requireField(m_statement.orderBy, QStringLiteral("Order"))});
    return rows;
}

// DataSource

DataSource::DataSource(QObject* parent) : QObject(parent) {}

DataSource::DataSource(Dataset* dataset, QObject* parent) : QObject(parent) {
    setDataset(dataset);
}

void DataSource::setDataset(Dataset* dataset) {
    // Rebinding to the same dataset emits nothing.
    if (m_dataset == dataset)
        return;
    // All three old connections are dropped, so a swapped-out dataset can no longer reach this
    // source.
    disconnect(m_scroll);
    disconnect(m_state);
    disconnect(m_destroyed);
    m_dataset = dataset;
    if (dataset) {
        m_scroll = connect(dataset, &Dataset::afterScroll, this, &DataSource::recordChanged);
        m_state = connect(dataset, &Dataset::stateChanged, this, &DataSource::stateChanged);
        // QPointer clears itself on destruction anyway; this lambda adds the stateChanged that
        // tells controls their dataset is gone.
        m_destroyed = connect(dataset, &QObject::destroyed, this, [this] {
            m_dataset = nullptr;
            emit stateChanged();
        });
    }
    // Emitted on unbinding with nullptr as well.
    emit stateChanged();
}

} // namespace korvane::db
