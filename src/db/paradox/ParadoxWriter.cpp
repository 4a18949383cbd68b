#include "db/paradox/ParadoxWriter.h"

#include "db/paradox/CodePages.h"
#include "db/paradox/ParadoxBlobWriter.h"
#include "db/paradox/ParadoxFormat.h"
#include "db/paradox/ParadoxHeader.h"

#include <QFileInfo>
#include <QSaveFile>
#include <optional>

namespace korvane::db {

using namespace detail;

namespace {

constexpr std::uint16_t kModNumber = 1; // as after a restructure
constexpr int kHeaderUnit = 0x800;
const char kSortOrder[] = "ascii";

} // namespace

struct ParadoxWriter::Impl {
    QString path;
    std::vector<FieldDef> fields;
    std::vector<QByteArray> encodedNames;
    WriterOptions options;
    const CodePage* codePage = nullptr;
    int recordSize = 0;
    QByteArray records; // encoded records, written out by finish()
    qint64 count = 0;
    qint64 maxAutoInc = 0;
    std::optional<BlobFileWriter> mb;
    bool finished = false;

    [[noreturn]] void bad(int field, const QString& what) const {
        fail(path,
             QStringLiteral("field %1: %2").arg(fields[static_cast<size_t>(field)].name, what));
    }

    void checkFields();
    void encode(int field, const Value& v, char* p);
    void encodeBlob(int field, const Value& v, char* p);
    QByteArray header(int blocks) const;
};

void ParadoxWriter::Impl::checkFields() {
    if (fields.empty() || fields.size() > 255)
        fail(path, QStringLiteral("a table needs 1 to 255 fields, not %1").arg(fields.size()));
    const int blockSize = options.blockSizeKb * 1024;
    for (size_t i = 0; i < fields.size(); ++i) {
        FieldDef& f = fields[i];
        const int fixed = fixedFieldSize(f.type);
        if (!isKnownFieldType(static_cast<int>(f.type)))
            bad(static_cast<int>(i), QStringLiteral("unknown field type"));
        if (fixed) {
            if (f.size != 0 && f.size != fixed)
                bad(static_cast<int>(i), QStringLiteral("a %1 field has %2 bytes")
                                             .arg(fieldTypeName(f.type))
                                             .arg(fixed));
            f.size = fixed;
            if (f.type == FieldType::Bcd && (f.decimals < 0 || f.decimals > 32))
                bad(static_cast<int>(i), QStringLiteral("BCD decimals must be 0 to 32"));
        } else {
            const bool memo = f.type == FieldType::Memo || f.type == FieldType::FormattedMemo;
            const int min = isBlobType(f.type) ? kBlobDescriptor + (memo ? 1 : 0) : 1;
            if (f.size < min || f.size > 255)
                bad(static_cast<int>(i),
                    QStringLiteral("size %1 outside %2..255").arg(f.size).arg(min));
        }
        QByteArray name;
        if (f.name.isEmpty() || f.name.contains(QChar(0)) || !codePage->encode(f.name, name))
            fail(path, QStringLiteral("field %1 has no name, or one not in code page %2")
                           .arg(i + 1)
                           .arg(codePage->number()));
        encodedNames.push_back(name);
        recordSize += f.size;
    }
    if (recordSize > blockSize - kDataBlockHeader)
        fail(path, QStringLiteral("record size %1 does not fit in a %2-byte data block")
                       .arg(recordSize)
                       .arg(blockSize));
}

void ParadoxWriter::Impl::encode(int field, const Value& v, char* p) {
    const FieldDef& f = fields[static_cast<size_t>(field)];
    if (isBlobType(f.type))
        return encodeBlob(field, v, p);
    if (isNull(v))
        return; // all zeros
    auto wrongType = [&] {
        bad(field,
            QStringLiteral("value of the wrong kind for a %1 field").arg(fieldTypeName(f.type)));
    };
    switch (f.type) {
    case FieldType::Alpha: {
        QByteArray bytes;
        if (const auto* s = std::get_if<QString>(&v)) {
            if (!codePage->encode(*s, bytes))
                bad(field, QStringLiteral("text not representable in code page %1")
                               .arg(codePage->number()));
        } else if (const auto* b = std::get_if<QByteArray>(&v)) {
            bytes = *b;
        } else {
            wrongType();
        }
        if (bytes.contains('\0'))
            bad(field, QStringLiteral("text contains a NUL character"));
        if (bytes.size() > f.size)
            bad(field, QStringLiteral("text of %1 bytes longer than the field (%2)")
                           .arg(bytes.size())
                           .arg(f.size));
        std::memcpy(p, bytes.constData(), static_cast<size_t>(bytes.size()));
        return;
    }
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoIncrement: {
        const auto* i = std::get_if<qint64>(&v);
        if (!i)
            wrongType();
        // The most negative value is the blank pattern; it cannot be stored.
        const qint64 limit = f.size == 2 ? 0x7FFF : 0x7FFFFFFF;
        if (*i < -limit || *i > limit)
            bad(field, QStringLiteral("%1 out of range").arg(*i));
        encodeInt(p, f.size, *i);
        if (f.type == FieldType::AutoIncrement)
            maxAutoInc = std::max(maxAutoInc, *i);
        return;
    }
    case FieldType::Number:
    case FieldType::Currency:
        if (const auto* dbl = std::get_if<double>(&v))
            encodeDouble(p, *dbl);
        else if (const auto* i = std::get_if<qint64>(&v))
            encodeDouble(p, static_cast<double>(*i));
        else
            wrongType();
        return;
    case FieldType::Logical:
        if (const auto* b = std::get_if<bool>(&v))
            p[0] = static_cast<char>(*b ? 0x81 : 0x80);
        else
            wrongType();
        return;
    case FieldType::Date: {
        const auto* date = std::get_if<QDate>(&v);
        if (!date)
            wrongType();
        const qint64 days = date->toJulianDay() - kJulianDayOffset;
        if (!date->isValid() || days <= -0x80000000LL || days > 0x7FFFFFFF)
            bad(field, QStringLiteral("date out of range"));
        encodeInt(p, 4, days);
        return;
    }
    case FieldType::Time: {
        const auto* t = std::get_if<QTime>(&v);
        if (!t)
            wrongType();
        if (!t->isValid())
            bad(field, QStringLiteral("invalid time"));
        encodeInt(p, 4, t->msecsSinceStartOfDay());
        return;
    }
    case FieldType::Timestamp: {
        const auto* dt = std::get_if<QDateTime>(&v);
        if (!dt)
            wrongType();
        if (!dt->isValid())
            bad(field, QStringLiteral("invalid timestamp"));
        const qint64 days = dt->date().toJulianDay() - kJulianDayOffset;
        encodeDouble(p, static_cast<double>(days * kMsPerDay + dt->time().msecsSinceStartOfDay()));
        return;
    }
    default: { // Bcd, Bytes
        const auto* b = std::get_if<QByteArray>(&v);
        if (!b)
            wrongType();
        if (f.type == FieldType::Bcd ? b->size() != f.size : b->size() > f.size)
            bad(field,
                QStringLiteral("%1 bytes do not fit the field (%2)").arg(b->size()).arg(f.size));
        std::memcpy(p, b->constData(), static_cast<size_t>(b->size()));
        return;
    }
    }
}

void ParadoxWriter::Impl::encodeBlob(int field, const Value& v, char* p) {
    const FieldDef& f = fields[static_cast<size_t>(field)];
    QByteArray stored;
    if (const auto* b = std::get_if<QByteArray>(&v)) {
        stored = *b;
    } else if (const auto* s = std::get_if<QString>(&v);
               s && (f.type == FieldType::Memo || f.type == FieldType::FormattedMemo)) {
        if (!codePage->encode(*s, stored))
            bad(field,
                QStringLiteral("text not representable in code page %1").arg(codePage->number()));
    } else if (!isNull(v)) {
        bad(field,
            QStringLiteral("value of the wrong kind for a %1 field").arg(fieldTypeName(f.type)));
    }
    if (stored.isEmpty())
        return; // NULL
    if (f.type == FieldType::Graphic) {
        char prefix[kGraphicPrefix] = {1, 0, 0, 1};
        putLe32(prefix + 4, static_cast<std::uint32_t>(stored.size()));
        stored.prepend(prefix, kGraphicPrefix);
    }
    if (stored.size() > 0x7FFFFFFF)
        bad(field, QStringLiteral("BLOB too large"));
    const int leader = f.size - kBlobDescriptor;
    const qint64 len = stored.size();
    std::memcpy(p, stored.constData(), static_cast<size_t>(std::min<qint64>(leader, len)));
    char* desc = p + leader;
    if (len > leader) {
        putLe32(desc, mb->store(stored, kModNumber));
        putLe16(desc + 8, kModNumber);
    }
    putLe32(desc + 4, static_cast<std::uint32_t>(len));
}

QByteArray ParadoxWriter::Impl::header(int blocks) const {
    const int n = static_cast<int>(fields.size());
    QByteArray tail;              // everything after the fixed part and the field list
    tail.append(4 + 4 * n, '\0'); // table-name and field-name pointers
    QByteArray tableName = QFileInfo(path).completeBaseName().toLatin1().left(kTableNameSizeV7 - 1);
    tableName.resize(kTableNameSizeV7, '\0');
    tail.append(tableName);
    for (const QByteArray& name : encodedNames)
        tail.append(name).append('\0');
    for (int i = 1; i <= n; ++i) {
        char num[2];
        putLe16(num, static_cast<std::uint32_t>(i));
        tail.append(num, 2);
    }
    tail.append(kSortOrder, sizeof kSortOrder);

    const qint64 used = kDataHeaderEnd + 2 * n + tail.size();
    const qint64 headerSize = (used + kHeaderUnit - 1) / kHeaderUnit * kHeaderUnit;
    if (headerSize > 0xF800)
        fail(path, QStringLiteral("field names too long for a table header"));
    QByteArray h(headerSize, '\0');
    char* p = h.data();
    putLe16(p + 0x00, static_cast<std::uint32_t>(recordSize));
    putLe16(p + 0x02, static_cast<std::uint32_t>(headerSize));
    p[0x04] = kFileTypeUnkeyed;
    p[0x05] = static_cast<char>(options.blockSizeKb);
    putLe32(p + 0x06, static_cast<std::uint32_t>(count));
    putLe16(p + 0x0A, static_cast<std::uint32_t>(blocks));
    putLe16(p + 0x0C, static_cast<std::uint32_t>(blocks));
    putLe16(p + 0x0E, blocks ? 1 : 0);
    putLe16(p + 0x10, static_cast<std::uint32_t>(blocks));
    putLe16(p + 0x21, static_cast<std::uint32_t>(n));
    putLe32(p + 0x25, kEncryptionMarker);
    p[0x39] = kFileVersionV7;
    putLe16(p + 0x3A, static_cast<std::uint32_t>(blocks));
    putLe16(p + 0x3E, 0x1F0F);
    putLe32(p + 0x49, static_cast<std::uint32_t>(maxAutoInc));
    putLe16(p + 0x58, 0x0100 | kFileVersionV7);
    putLe16(p + 0x5A, 0x0100 | kFileVersionV7);
    putLe16(p + 0x64, static_cast<std::uint32_t>(n + 1));
    putLe16(p + 0x68, static_cast<std::uint32_t>(n));
    putLe16(p + 0x6A, static_cast<std::uint32_t>(codePage->number()));
    for (int i = 0; i < n; ++i) {
        const FieldDef& f = fields[static_cast<size_t>(i)];
        p[kDataHeaderEnd + 2 * i] = static_cast<char>(f.type);
        p[kDataHeaderEnd + 2 * i + 1] =
            static_cast<char>(f.type == FieldType::Bcd ? f.decimals : f.size);
    }
    std::memcpy(p + kDataHeaderEnd + 2 * n, tail.constData(), static_cast<size_t>(tail.size()));
    return h;
}

ParadoxWriter::ParadoxWriter(const QString& dbPath, std::vector<FieldDef> fields,
                             const WriterOptions& options)
    : d(std::make_unique<Impl>()) {
    d->path = dbPath;
    d->fields = std::move(fields);
    d->options = options;
    d->codePage = CodePage::find(options.codePage);
    if (!d->codePage || options.codePage == 0)
        fail(dbPath, QStringLiteral("unsupported code page %1").arg(options.codePage));
    const int kb = options.blockSizeKb;
    if (kb != 1 && kb != 2 && kb != 4 && kb != 8 && kb != 16 && kb != 32)
        fail(dbPath, QStringLiteral("unsupported block size %1 KB").arg(kb));
    d->checkFields();
    for (const FieldDef& f : d->fields)
        if (isBlobType(f.type)) {
            const QFileInfo fi(dbPath);
            d->mb.emplace(fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName() +
                          QStringLiteral(".MB"));
            break;
        }
}

ParadoxWriter::~ParadoxWriter() = default;

void ParadoxWriter::append(const WriteRecord& record) {
    if (d->finished)
        fail(d->path, QStringLiteral("table already finished"));
    if (record.size() != d->fields.size())
        fail(d->path, QStringLiteral("record %1 has %2 values for %3 fields")
                          .arg(d->count)
                          .arg(record.size())
                          .arg(d->fields.size()));
    const qsizetype start = d->records.size();
    d->records.append(d->recordSize, '\0');
    try {
        int offset = 0;
        for (size_t i = 0; i < record.size(); ++i) {
            d->encode(static_cast<int>(i), record[i], d->records.data() + start + offset);
            offset += d->fields[i].size;
        }
    } catch (...) {
        d->records.truncate(start);
        throw;
    }
    ++d->count;
}

void ParadoxWriter::finish() {
    if (d->finished)
        return;
    const int blockSize = d->options.blockSizeKb * 1024;
    const int perBlock = (blockSize - kDataBlockHeader) / d->recordSize;
    const qint64 blocks = (d->count + perBlock - 1) / perBlock;
    if (blocks > 0xFFFF || d->count > 0x7FFFFFFF)
        fail(d->path, QStringLiteral("too many records for one table"));

    QSaveFile file(d->path);
    if (!file.open(QIODevice::WriteOnly))
        fail(d->path, QStringLiteral("cannot create: %1").arg(file.errorString()));
    QByteArray out = d->header(static_cast<int>(blocks));
    out.reserve(out.size() + blocks * blockSize);
    for (qint64 b = 0; b < blocks; ++b) {
        const qint64 first = b * perBlock;
        const qint64 n = std::min<qint64>(perBlock, d->count - first);
        QByteArray block(blockSize, '\0');
        putLe16(block.data(), b + 1 < blocks ? static_cast<std::uint32_t>(b + 2) : 0);
        putLe16(block.data() + 2, static_cast<std::uint32_t>(b)); // previous block number
        putLe16(block.data() + 4, static_cast<std::uint32_t>((n - 1) * d->recordSize));
        std::memcpy(block.data() + kDataBlockHeader, d->records.constData() + first * d->recordSize,
                    static_cast<size_t>(n * d->recordSize));
        out.append(block);
    }
    if (file.write(out) != out.size())
        fail(d->path, QStringLiteral("write error: %1").arg(file.errorString()));
    if (d->mb)
        d->mb->commit();
    if (!file.commit())
        fail(d->path, QStringLiteral("cannot write: %1").arg(file.errorString()));
    d->finished = true;
}

void writeParadoxTable(const QString& dbPath, const std::vector<FieldDef>& fields,
                       const std::vector<WriteRecord>& records, const WriterOptions& options) {
    ParadoxWriter writer(dbPath, fields, options);
    for (const WriteRecord& r : records)
        writer.append(r);
    writer.finish();
}

} // namespace korvane::db
