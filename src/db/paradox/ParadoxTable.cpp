#include "db/paradox/ParadoxTable.h"

#include "db/paradox/ParadoxBlobFile.h"
#include "db/paradox/ParadoxFormat.h"
#include "db/paradox/ParadoxHeader.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace korvane::db {

using namespace detail;

namespace {

// The file in `dir` named `fileName` without regard to letter case; empty when none.
QString findCaseInsensitive(const QString& dir, const QString& fileName) {
    const QDir d(dir);
    if (d.exists(fileName))
        return d.filePath(fileName);
    const QStringList entries = d.entryList(QDir::Files | QDir::Hidden);
    for (const QString& entry : entries)
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
            return d.filePath(entry);
    return {};
}

// Copies into `dst`, reusing its buffer when it owns one.
void assignBytes(QByteArray& dst, const char* p, qsizetype n) {
    dst.resize(n);
    if (n > 0)
        std::memcpy(dst.data(), p, static_cast<size_t>(n));
}

// Graphic BLOBs saved as pictures carry a prefix (count 1, kind 0x0100, size
// of what follows); ones loaded from a file's bytes do not. No picture file
// starts with these bytes, so the prefix goes only where it is really there.
bool isGraphicPrefix(const char* head, qint64 sizeAfter) {
    return std::memcmp(head, "\x01\0\0\x01", 4) == 0 &&
           le32(head + 4) == static_cast<std::uint32_t>(sizeAfter);
}

bool hasGraphicPrefix(const QByteArray& stored) {
    return stored.size() >= kGraphicPrefix &&
           isGraphicPrefix(stored.constData(), stored.size() - kGraphicPrefix);
}

class Table final : public ParadoxTable {
    enum class Kind : std::uint8_t { Alpha, Blob, Other };
    struct Slot {
        int offset;
        int size;
        FieldType type;
        Kind kind;
    };

public:
    Table(QString path, QByteArray db, ParsedTable parsed)
        : m_path(std::move(path)), m_db(std::move(db)), m_t(std::move(parsed)) {
        for (size_t i = 0; i < m_t.fields.size(); ++i) {
            const FieldType type = m_t.fields[i].type;
            m_slots.push_back({m_t.fieldOffsets[i], m_t.fields[i].size, type,
                               type == FieldType::Alpha ? Kind::Alpha
                               : isBlobType(type)       ? Kind::Blob
                                                        : Kind::Other});
        }
    }

    // Opened from memory: the BLOB file is `mbBytes`, never a file on disk.
    bool fromBytes = false;
    std::optional<QByteArray> mbBytes;

    const QString& path() const override { return m_path; }
    const TableInfo& info() const override { return m_t.info; }
    const std::vector<FieldDef>& fields() const override { return m_t.fields; }
    int fieldIndex(const QString& name) const override {
        for (size_t i = 0; i < m_t.fields.size(); ++i)
            if (m_t.fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return static_cast<int>(i);
        return -1;
    }
    qint64 recordCount() const override { return m_t.info.recordCount; }

    Record record(qint64 index) const override {
        Record r(m_t.fields.size());
        readRecord(index, r);
        return r;
    }

    void readRecord(qint64 index, Record& into) const override {
        const char* rec = recordData(index);
        into.resize(m_slots.size());
        for (size_t i = 0; i < m_slots.size(); ++i) {
            const Slot& s = m_slots[i];
            const char* p = rec + s.offset;
            Value& out = into[i];
            if (s.kind == Kind::Alpha) {
                // Reuses the string already there: no allocation in a scan.
                if (QString* text = std::get_if<QString>(&out)) {
                    if (m_t.codePage->decodePadded(p, s.size, *text) == 0)
                        out = std::monostate{};
                } else {
                    QString fresh;
                    if (m_t.codePage->decodePadded(p, s.size, fresh) != 0)
                        out = std::move(fresh);
                    else
                        out = std::monostate{};
                }
            } else if (s.kind == Kind::Blob) {
                decodeBlobRef(s, p, out);
            } else {
                decodeScalar(index, static_cast<int>(i), p, out);
            }
        }
    }

    QByteArray readBlob(const BlobRef& ref) const override {
        QByteArray stored;
        if (ref.offset == 0) {
            if (ref.length > static_cast<std::uint32_t>(ref.inlineLeader.size()))
                fail(m_path, QStringLiteral("BLOB of %1 bytes has neither a BLOB-file place nor "
                                            "room in its record")
                                 .arg(ref.length));
            stored = ref.inlineLeader.left(ref.length);
        } else {
            stored = readStoredBlob(blobSource(), m_mbName, ref);
        }
        if (ref.type == FieldType::Graphic && hasGraphicPrefix(stored))
            stored.remove(0, kGraphicPrefix);
        return stored;
    }

    QByteArray readBlobSharing(const BlobRef& ref, const QByteArray& earlier) const override {
        if (ref.offset == 0 || earlier.isEmpty()) {
            QByteArray now = readBlob(ref);
            return now == earlier ? earlier : now;
        }
        const BlobSource& mb = blobSource();
        const StoredSpan span = locateStoredBlob(mb, m_mbName, ref);
        // What readBlob would give equals `earlier` only where the stored
        // bytes are `earlier` itself (and no prefix would be cut from it), or
        // a graphic prefix followed by `earlier`.
        const bool graphic = ref.type == FieldType::Graphic;
        const qint64 skip = span.length - earlier.size();
        const bool plain = skip == 0 && !(graphic && hasGraphicPrefix(earlier));
        const bool prefixed = graphic && skip == kGraphicPrefix;
        QByteArray head;
        if ((plain || prefixed) && storedBytesEqual(mb, m_mbName, span, skip, earlier, head) &&
            (plain || isGraphicPrefix(head.constData(), earlier.size())))
            return earlier;
        return readBlob(ref);
    }

    QString decodeText(const QByteArray& bytes) const override {
        return m_t.codePage->decode(bytes.constData(), bytes.size());
    }

    TableFiles files() const override {
        if (fromBytes)
            return {};
        TableFiles f{m_path, dbStamp, m_mbName, {}};
        if (m_mb)
            f.blobStamp = m_mb->openedStamp();
        else if (m_mbError)
            f.blobStamp = m_mbErrorStamp;
        else if (f.blobFile.isEmpty())
            f.blobFile = expectedBlobFile();
        return f;
    }

    bool blobFileUnchanged() const override { return !m_mb || m_mb->unchanged(); }

    void checkBlobPlaces() const override {
        Value value;
        for (qint64 r = 0; r < m_t.info.recordCount; ++r) {
            const char* rec = recordData(r);
            for (const Slot& slot : m_slots) {
                if (slot.kind != Kind::Blob)
                    continue;
                decodeBlobRef(slot, rec + slot.offset, value);
                const auto* ref = std::get_if<BlobRef>(&value);
                if (ref && ref->offset != 0)
                    locateStoredBlob(blobSource(), m_mbName, *ref);
            }
        }
    }

    // Opens the BLOB file now; what goes wrong is kept for the first read.
    void openBlobFileNow() {
        try {
            blobSource();
        } catch (const DbError& e) {
            m_mbError = e.message();
            if (m_mbName.isEmpty())
                m_mbName = expectedBlobFile();
            m_mbErrorStamp = stampOfPath(m_mbName);
        }
    }

    FileStamp dbStamp;

private:
    const char* recordData(qint64 index) const {
        if (index < 0 || index >= m_t.info.recordCount)
            fail(m_path, QStringLiteral("record %1 out of range (%2 records)")
                             .arg(index)
                             .arg(m_t.info.recordCount));
        // Scans go record after record: try the block of the last look-up first.
        size_t block = m_lastBlock;
        if (block >= m_t.blocks.size() || index < m_t.blocks[block].firstRecord ||
            index >= m_t.blocks[block].firstRecord + m_t.blocks[block].count) {
            const auto it =
                std::upper_bound(m_t.blocks.begin(), m_t.blocks.end(), index,
                                 [](qint64 i, const BlockSpan& b) { return i < b.firstRecord; });
            block = static_cast<size_t>(it - m_t.blocks.begin()) - 1;
            m_lastBlock = block;
        }
        const BlockSpan& b = m_t.blocks[block];
        return m_db.constData() + b.offset + (index - b.firstRecord) * m_t.info.recordSize;
    }

    [[noreturn]] void badValue(qint64 record, int field, const char* what) const {
        fail(m_path, QStringLiteral("record %1, field %2: %3")
                         .arg(record)
                         .arg(m_t.fields[static_cast<size_t>(field)].name, QLatin1String(what)));
    }

    void decodeScalar(qint64 record, int field, const char* p, Value& out) const {
        const FieldDef& f = m_t.fields[static_cast<size_t>(field)];
        if (allZero(p, f.size)) {
            out = std::monostate{};
            return;
        }
        switch (f.type) {
        case FieldType::Short:
        case FieldType::Long:
        case FieldType::AutoIncrement:
            out = decodeInt(p, f.size);
            return;
        case FieldType::Number:
        case FieldType::Currency:
            out = decodeDouble(p);
            return;
        case FieldType::Logical:
            out = (static_cast<unsigned char>(p[0]) & 0x7F) != 0;
            return;
        case FieldType::Date: {
            const QDate d = QDate::fromJulianDay(decodeInt(p, 4) + kJulianDayOffset);
            if (!d.isValid())
                badValue(record, field, "invalid date");
            out = d;
            return;
        }
        case FieldType::Time: {
            const qint64 ms = decodeInt(p, 4);
            if (ms < 0 || ms >= kMsPerDay)
                badValue(record, field, "invalid time");
            out = QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms));
            return;
        }
        case FieldType::Timestamp: {
            const double ms = decodeDouble(p);
            // QDate covers far more; this keeps the arithmetic exact.
            if (!std::isfinite(ms) || std::fabs(ms) > 1e17)
                badValue(record, field, "invalid timestamp");
            const auto total = static_cast<qint64>(std::floor(ms));
            const qint64 days =
                total >= 0 ? total / kMsPerDay : -((-total + kMsPerDay - 1) / kMsPerDay);
            const qint64 rest = total - days * kMsPerDay;
            out = QDateTime(QDate::fromJulianDay(days + kJulianDayOffset),
                            QTime::fromMSecsSinceStartOfDay(static_cast<int>(rest)), Qt::UTC);
            return;
        }
        default: // Bcd, Bytes: raw
            if (!std::holds_alternative<QByteArray>(out))
                out = QByteArray();
            assignBytes(std::get<QByteArray>(out), p, f.size);
            return;
        }
    }

    void decodeBlobRef(const Slot& f, const char* p, Value& out) const {
        const int leader = f.size - kBlobDescriptor;
        const char* d = p + leader;
        const std::uint32_t length = le32(d + 4);
        if (length == 0) {
            out = std::monostate{};
            return;
        }
        if (!std::holds_alternative<BlobRef>(out))
            out = BlobRef();
        BlobRef& ref = std::get<BlobRef>(out);
        ref.offset = le32(d);
        ref.length = length;
        ref.modNumber = le16(d + 8);
        ref.type = f.type;
        const qint64 inlineBytes = std::min<qint64>(leader, static_cast<qint64>(length));
        if (inlineBytes == 0)
            ref.inlineLeader.clear();
        else
            assignBytes(ref.inlineLeader, p, inlineBytes);
    }

    QString expectedBlobFile() const {
        const QFileInfo db(m_path);
        return db.absolutePath() + QLatin1Char('/') + db.completeBaseName() + QStringLiteral(".MB");
    }

    const BlobSource& blobSource() const {
        if (m_mb)
            return *m_mb;
        if (m_mbError)
            throw DbError(*m_mbError);
        if (fromBytes) {
            if (!mbBytes)
                fail(m_path, QStringLiteral("BLOB file is missing"));
            m_mbName = m_path + QStringLiteral(" (BLOB file)");
            m_mb = blobBytes(m_mbName, *mbBytes);
            return *m_mb;
        }
        const QFileInfo db(m_path);
        const QString wanted = db.completeBaseName() + QStringLiteral(".MB");
        const QString found = findCaseInsensitive(db.absolutePath(), wanted);
        if (found.isEmpty())
            fail(m_path, QStringLiteral("BLOB file %1 is missing").arg(wanted));
        m_mbName = found;
        m_mb = openBlobFile(found);
        return *m_mb;
    }

    QString m_path;
    QByteArray m_db;
    ParsedTable m_t;
    std::vector<Slot> m_slots; // per field, what decoding a record needs
    mutable size_t m_lastBlock = 0;
    mutable std::unique_ptr<BlobSource> m_mb;
    mutable QString m_mbName;
    std::optional<QString> m_mbError; // the BLOB file could not be opened with the table
    FileStamp m_mbErrorStamp;
};

} // namespace

std::unique_ptr<ParadoxTable> ParadoxTable::open(const QString& dbPath, BlobFileOpening blob) {
    const QFileInfo fi(dbPath);
    QString path = findCaseInsensitive(fi.absolutePath(), fi.fileName());
    if (path.isEmpty())
        fail(dbPath, QStringLiteral("table file not found"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(path, QStringLiteral("cannot open: %1").arg(file.errorString()));
    // Taken before the read: a change during it shows as a later difference.
    const FileStamp stamp = stampOfDescriptor(file.handle());
    QByteArray db = file.readAll();
    if (file.error() != QFileDevice::NoError)
        fail(path, QStringLiteral("read error: %1").arg(file.errorString()));
    ParsedTable parsed = parseTable(db, path);
    auto table = std::make_unique<Table>(path, std::move(db), std::move(parsed));
    table->dbStamp = stamp;
    if (blob == BlobFileOpening::WithTable)
        table->openBlobFileNow();
    return table;
}

std::unique_ptr<ParadoxTable> ParadoxTable::openFromBytes(const QString& name, const QByteArray& db,
                                                          std::optional<QByteArray> mb) {
    ParsedTable parsed = parseTable(db, name);
    auto table = std::make_unique<Table>(name, db, std::move(parsed));
    table->fromBytes = true;
    table->mbBytes = std::move(mb);
    return table;
}

} // namespace korvane::db
