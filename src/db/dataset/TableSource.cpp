/*
 * Gives datasets uniform row access over tables held in memory or read from Paradox files, and
 * finds those tables by database and table name. TableSource's shared helpers (field lookup,
 * per-column upper-case and case-folded caches, multi-key sorting) work only through the virtual
 * path, fields, rowCount and row that each subclass supplies. MemoryTable keeps its records and
 * BLOB bytes in memory. ParadoxTableSource copies the records out of a ParadoxTable at
 * construction and passes BLOB reads through to it. FileTableProvider turns an alias or folder
 * into a file path and caches one source per absolute path, reading the file again when its stat
 * stamp changes.
 */
#include "db/dataset/TableSource.h"

#include "db/dataset/AliasConfig.h"
#include "db/dataset/Values.h"
#include "db/paradox/ParadoxTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <sys/stat.h>

namespace korvane::db {

// Linear scan that returns the first field whose name matches ignoring case, so of two names
// differing only in case the earlier one wins.
int TableSource::fieldIndex(const QString& name) const {
    const auto& defs = fields();
    for (std::size_t i = 0; i < defs.size(); ++i) {
        if (defs[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

// For purpose "Lookup", name "code" and path "/data/dev.db" the error reads: Lookup: field "code"
// not found in table "/data/dev.db".
int TableSource::requireField(const QString& name, const QString& purpose) const {
    const int index = fieldIndex(name);
    if (index < 0) {
        throw DbError(QStringLiteral("%1: field \"%2\" not found in table \"%3\"")
                          .arg(purpose, name, path()));
    }
    return index;
}

// Built once per field and kept in a mutable map. The returned reference stays valid when later
// columns are added, since unordered_map never moves its elements on rehash. Every value goes
// through textOfValue, so numbers and dates contribute their text form and null or BLOB values
// give an empty string.
const std::vector<QString>& TableSource::upperColumn(int field) const {
    auto it = m_upper.find(field);
    if (it != m_upper.end())
        return it->second;
    std::vector<QString> column;
    column.reserve(static_cast<std::size_t>(rowCount()));
    for (qint64 i = 0; i < rowCount(); ++i)
        column.push_back(textOfValue(row(i)[static_cast<std::size_t>(field)]).toUpper());
    return m_upper.emplace(field, std::move(column)).first->second;
}

// Only QString values get a folded form and any other value leaves an empty entry; sortRows reads
// an entry only for a non-empty text, so those are never consulted.
const std::vector<QString>& TableSource::foldedColumn(int field) const {
    auto it = m_folded.find(field);
    if (it != m_folded.end())
        return it->second;
    std::vector<QString> column;
    column.reserve(static_cast<std::size_t>(rowCount()));
    for (qint64 i = 0; i < rowCount(); ++i) {
        const auto* text = std::get_if<QString>(&row(i)[static_cast<std::size_t>(field)]);
        column.push_back(text ? text->toCaseFolded() : QString());
    }
    return m_folded.emplace(field, std::move(column)).first->second;
}

// `rows` holds row indices and is reordered in place. The field indices are read unchecked.
// stable_sort keeps rows that tie on every key in their incoming order.
void TableSource::sortRows(std::vector<qint64>& rows, const std::vector<int>& fields) const {
    if (fields.empty())
        return;
    // Text columns compare by their case-folded keys, built once per column;
    // the key columns are fetched before sorting, not per comparison.
    struct Key {
        std::size_t field;
        const std::vector<QString>* folded;
    };
    std::vector<Key> keys;
    for (int field : fields) {
        // Only Alpha fields get a folded column; pointers taken here stay valid while later keys
        // add their columns to m_folded.
        const bool text = this->fields()[static_cast<std::size_t>(field)].type == FieldType::Alpha;
        keys.push_back({static_cast<std::size_t>(field), text ? &foldedColumn(field) : nullptr});
    }
    const auto compare = [&](qint64 a, qint64 b, const Key& key) {
        const Value& va = row(a)[key.field];
        const Value& vb = row(b)[key.field];
        const auto* sa = std::get_if<QString>(&va);
        const auto* sb = std::get_if<QString>(&vb);
        // Two non-empty texts compare by their cached folded keys: "apple" and "Banana" fold to
        // "apple" and "banana", giving -1; "Abc" and "abc" fold alike, and the case-sensitive
        // tie-break puts "Abc" first. Null, empty or non-text values go to compareValues, which
        // puts nulls first.
        if (key.folded && sa && sb && !sa->isEmpty() && !sb->isEmpty())
            return compareTexts(*sa, (*key.folded)[static_cast<std::size_t>(a)], *sb,
                                (*key.folded)[static_cast<std::size_t>(b)]);
        return compareValues(va, vb);
    };
    // The first key with a nonzero result decides; a tie on every key returns false, as a strict
    // weak ordering requires.
    std::stable_sort(rows.begin(), rows.end(), [&](qint64 a, qint64 b) {
        for (const Key& key : keys) {
            const int c = compare(a, b, key);
            if (c != 0)
                return c < 0;
        }
        return false;
    });
}

MemoryTable::MemoryTable(QString path, std::vector<FieldDef> fields, std::vector<Record> records,
                         QHash<quint32, QByteArray> blobs)
    : m_path(std::move(path)), m_fields(std::move(fields)), m_records(std::move(records)),
      m_blobs(std::move(blobs)) {
    // A record with more or fewer values than there are fields is rejected here, so row(i)[field]
    // can later index any valid field without a check.
    for (const auto& record : m_records) {
        if (record.size() != m_fields.size())
            throw DbError(QStringLiteral("%1: a record does not match the fields").arg(m_path));
    }
}

// at() throws std::out_of_range for an index outside the records, not DbError.
const Record& MemoryTable::row(qint64 index) const {
    return m_records.at(static_cast<std::size_t>(index));
}

// Reads the whole value and, when it equals `earlier`, returns `earlier`, so the caller keeps one
// shared buffer instead of two equal ones.
QByteArray TableSource::readBlobSharing(const BlobRef& ref, const QByteArray& earlier) const {
    QByteArray now = readBlob(ref);
    return now == earlier ? earlier : now;
}

QByteArray MemoryTable::readBlob(const BlobRef& ref) const {
    // Counted before the lookup, so a missing BLOB still counts as a read.
    ++m_blobReads;
    const auto it = m_blobs.constFind(ref.offset);
    if (it == m_blobs.cend())
        throw DbError(QStringLiteral("%1: BLOB %2 not found").arg(m_path).arg(ref.offset));
    return *it;
}

// Every record is copied out of the table up front, so row() is a vector lookup; BLOB contents are
// read only through readBlob.
ParadoxTableSource::ParadoxTableSource(std::unique_ptr<ParadoxTable> table)
    : m_table(std::move(table)) {
    const qint64 count = m_table->recordCount();
    m_records.reserve(static_cast<std::size_t>(count));
    for (qint64 i = 0; i < count; ++i)
        m_records.push_back(m_table->record(i));
}

// Defined here rather than in the header so that the unique_ptr's deleter sees the complete
// ParadoxTable type.
ParadoxTableSource::~ParadoxTableSource() = default;

QString ParadoxTableSource::path() const {
    return m_table->path();
}

const std::vector<FieldDef>& ParadoxTableSource::fields() const {
    return m_table->fields();
}

const Record& ParadoxTableSource::row(qint64 index) const {
    return m_records.at(static_cast<std::size_t>(index));
}

QByteArray ParadoxTableSource::readBlob(const BlobRef& ref) const {
    return m_table->readBlob(ref);
}

QByteArray ParadoxTableSource::readBlobSharing(const BlobRef& ref,
                                               const QByteArray& earlier) const {
    return m_table->readBlobSharing(ref, earlier);
}

QString FileTableProvider::resolveFolder(const QString& database) {
    // Any name containing a slash is taken as a folder path as it stands; every other name must be
    // an alias.
    if (database.contains(QLatin1Char('/')))
        return database;
    AliasConfig config;
    config.load();
    if (!config.isAlias(database)) {
        throw DbError(QStringLiteral("Unknown database \"%1\": no such alias in \"%2\"")
                          .arg(database, config.filePath()));
    }
    const QString folder = config.paramValue(database, QStringLiteral("PATH"));
    if (folder.isEmpty()) {
        throw DbError(
            QStringLiteral("Alias \"%1\" in \"%2\" has no PATH").arg(database, config.filePath()));
    }
    return folder;
}

QString FileTableProvider::findTableFile(const QString& folder, const QString& tableName) {
    QString wanted = tableName.trimmed();
    if (wanted.isEmpty() || wanted.contains(QLatin1Char('/')))
        throw DbError(QStringLiteral("Invalid table name \"%1\"").arg(tableName));
    // A name without an extension gets ".db": "dev" becomes "dev.db", while "dev.DB" is kept as
    // written.
    if (QFileInfo(wanted).suffix().isEmpty())
        wanted += QStringLiteral(".db");
    const QDir dir(folder);
    if (!dir.exists()) {
        throw DbError(QStringLiteral("Cannot open table \"%1\": folder \"%2\" does not exist")
                          .arg(tableName, folder));
    }
    // Prefer the exact spelling; otherwise the first match in name order, so
    // the choice does not depend on the directory's listing order.
    QString found;
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        if (name == wanted)
            return dir.filePath(name);
        if (found.isEmpty() && name.compare(wanted, Qt::CaseInsensitive) == 0)
            found = name;
    }
    if (found.isEmpty()) {
        throw DbError(QStringLiteral("Cannot open table \"%1\": no such file in folder \"%2\"")
                          .arg(tableName, folder));
    }
    return dir.filePath(found);
}

QString MemoryTableProvider::key(const QString& name) {
    // Lower-cases the name and strips ".db", so "Dev.DB" and "dev" share the key "dev".
    QString k = name.toLower();
    k.remove(QStringLiteral(".db"));
    return k;
}

void MemoryTableProvider::add(const QString& name, std::shared_ptr<MemoryTable> table) {
    // QHash::insert replaces any table already stored under the same key.
    m_tables.insert(key(name), std::move(table));
}

void MemoryTableProvider::remove(const QString& name) {
    m_tables.remove(key(name));
}

std::shared_ptr<const TableSource> MemoryTableProvider::table(const QString&,
                                                              const QString& tableName) {
    const auto it = m_tables.constFind(key(tableName));
    if (it == m_tables.cend())
        throw DbError(QStringLiteral("no table %1").arg(tableName));
    return *it;
}

std::shared_ptr<const TableSource> FileTableProvider::table(const QString& database,
                                                            const QString& tableName) {
    const QString file = findTableFile(resolveFolder(database), tableName);
    // The absolute path keys the cache, so different spellings of one folder share an entry.
    const QString key = QFileInfo(file).absoluteFilePath();
    // A rewritten file is read again: a new inode, size or change time.
    Stamp stamp;
    struct stat st {};
    // When stat fails, the stamp keeps its -1 fields and still matches an entry cached under the
    // same failure. The time is in nanoseconds: 10 s and 5 ns give 10000000005.
    if (::stat(QFile::encodeName(key).constData(), &st) == 0) {
        stamp = {static_cast<qint64>(st.st_ino), static_cast<qint64>(st.st_size),
                 static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
    }
    auto it = m_cache.find(key);
    if (it != m_cache.end() && it->stamp == stamp)
        return it->table;
    // On a miss or a changed stamp the file is opened again and its entry replaced; sources
    // already handed out stay alive through their shared_ptr.
    auto source = std::make_shared<const ParadoxTableSource>(ParadoxTable::open(file));
    ++m_filesRead;
    m_cache.insert(key, Entry{source, stamp});
    return source;
}

namespace {
// Non-owning: whoever installs a provider must keep it alive until it is replaced or reset to
// nullptr.
TableProvider* g_provider = nullptr;
}

FileTableProvider& fileTableProvider() {
    // Constructed on the first call and shared by every later caller.
    static FileTableProvider provider;
    return provider;
}

TableProvider& defaultTableProvider() {
    return g_provider ? *g_provider : fileTableProvider();
}

void setDefaultTableProvider(TableProvider* provider) {
    g_provider = provider;
}

} // namespace korvane::db
