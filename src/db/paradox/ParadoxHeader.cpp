#include "db/paradox/ParadoxHeader.h"

#include "db/paradox/ParadoxFormat.h"

#include <cstring>

namespace korvane::db::detail {

void fail(const QString& name, const QString& what) {
    throw DbError(QStringLiteral("%1: %2").arg(name, what));
}

namespace {

struct HeaderReader {
    const QByteArray& db;
    const QString& name;
    int headerSize;

    const char* at(qint64 pos, qint64 len, const char* what) const {
        if (pos < 0 || len < 0 || pos + len > headerSize)
            fail(name,
                 QStringLiteral("table header too short for its %1").arg(QLatin1String(what)));
        return db.constData() + pos;
    }
    // ASCIIZ string from `pos`; `pos` moves past its terminator.
    QByteArray cString(qint64& pos, const char* what, bool required) const {
        const char* start = db.constData() + pos;
        const qint64 room = headerSize - pos;
        const void* nul = room > 0 ? std::memchr(start, 0, static_cast<size_t>(room)) : nullptr;
        if (!nul) {
            if (required)
                fail(name,
                     QStringLiteral("table header ends inside the %1").arg(QLatin1String(what)));
            pos = headerSize;
            return {};
        }
        const qint64 len = static_cast<const char*>(nul) - start;
        pos += len + 1;
        return QByteArray(start, len);
    }
};

// Whether `n` names from `pos` end inside the header and are followed by the
// field numbers 1..n.
bool namesFollowedByNumbers(const HeaderReader& r, qint64 pos, int n) {
    for (int i = 0; i < n; ++i) {
        if (pos >= r.headerSize)
            return false;
        const void* nul =
            std::memchr(r.db.constData() + pos, 0, static_cast<size_t>(r.headerSize - pos));
        if (!nul)
            return false;
        pos = static_cast<const char*>(nul) - r.db.constData() + 1;
    }
    if (pos + 2 * n > r.headerSize)
        return false;
    for (int i = 0; i < n; ++i)
        if (le16(r.db.constData() + pos + 2 * i) != i + 1)
            return false;
    return true;
}

void checkFieldSize(const QString& name, int index, FieldType type, int size) {
    const int fixed = fixedFieldSize(type);
    bool ok = true;
    if (type == FieldType::Bcd)
        ok = size <= 32; // the size byte holds the digits after the point
    else if (fixed)
        ok = size == fixed;
    else if (isBlobType(type))
        ok = size >= kBlobDescriptor;
    else
        ok = size >= 1;
    if (!ok)
        fail(name, QStringLiteral("field %1 (%2) has an impossible size %3")
                       .arg(index + 1)
                       .arg(fieldTypeName(type))
                       .arg(size));
}

void walkBlocks(const QByteArray& db, const QString& name, int firstBlock, ParsedTable& t) {
    const TableInfo& info = t.info;
    const qint64 dataBytes = db.size() - info.headerSize;
    const qint64 blocksInFile = dataBytes / info.blockSize;
    const int capacity = (info.blockSize - kDataBlockHeader) / info.recordSize;
    if (capacity < 1)
        fail(name, QStringLiteral("record size %1 does not fit in a %2-byte data block")
                       .arg(info.recordSize)
                       .arg(info.blockSize));

    std::vector<bool> visited(static_cast<size_t>(blocksInFile) + 1, false);
    qint64 records = 0;
    for (qint64 block = firstBlock; block != 0;) {
        if (block > blocksInFile)
            fail(name, QStringLiteral("data block %1 lies beyond the end of the file (%2 blocks)")
                           .arg(block)
                           .arg(blocksInFile));
        if (visited[static_cast<size_t>(block)])
            fail(name, QStringLiteral("data-block chain loops back to block %1").arg(block));
        visited[static_cast<size_t>(block)] = true;
        const qint64 offset = info.headerSize + (block - 1) * info.blockSize;
        const char* p = db.constData() + offset;
        const int lastOffset = static_cast<std::int16_t>(le16(p + 4));
        const int count = lastOffset < 0 ? 0 : lastOffset / info.recordSize + 1;
        if (count > capacity)
            fail(name, QStringLiteral("data block %1 claims %2 records, room for %3")
                           .arg(block)
                           .arg(count)
                           .arg(capacity));
        if (count > 0)
            t.blocks.push_back({records, offset + kDataBlockHeader, count});
        records += count;
        block = le16(p);
    }
    t.info.recordCount = records;
}

} // namespace

ParsedTable parseTable(const QByteArray& db, const QString& name) {
    if (db.size() < kFixedHeaderSize)
        fail(name, QStringLiteral("file too short for a table header (%1 bytes)").arg(db.size()));
    const char* h = db.constData();
    ParsedTable t;
    TableInfo& info = t.info;
    info.recordSize = le16(h + 0x00);
    info.headerSize = le16(h + 0x02);
    const int fileType = static_cast<unsigned char>(h[0x04]);
    const int blockKb = static_cast<unsigned char>(h[0x05]);
    const int firstBlock = le16(h + 0x0E);
    const int numFields = static_cast<std::int16_t>(le16(h + 0x21));
    info.keyFields = static_cast<std::int16_t>(le16(h + 0x23));
    const std::uint32_t encryption1 = le32(h + 0x25);
    info.fileVersion = static_cast<unsigned char>(h[0x39]);

    if (info.fileVersion < 3 || info.fileVersion > kFileVersionV7)
        fail(name, QStringLiteral("unsupported file version %1").arg(info.fileVersion));
    if (fileType != kFileTypeKeyed && fileType != kFileTypeUnkeyed)
        fail(name, QStringLiteral("not a table data file (file type %1)").arg(fileType));
    info.keyed = fileType == kFileTypeKeyed;
    const bool hasDataHeader = info.fileVersion >= 5;
    const int fieldInfoStart = hasDataHeader ? kDataHeaderEnd : kFixedHeaderSize;
    if (info.headerSize < fieldInfoStart || info.headerSize > db.size())
        fail(name, QStringLiteral("header size %1 impossible for a %2-byte file")
                       .arg(info.headerSize)
                       .arg(db.size()));
    if (hasDataHeader) {
        info.encrypted = le32(h + 0x5C) != 0;
        info.codePage = le16(h + 0x6A);
    } else {
        info.encrypted = encryption1 != 0;
        info.codePage = 437; // not stored before 4.0; DOS tables used 437
    }
    if (info.encrypted)
        fail(name, QStringLiteral("table is encrypted"));
    if (blockKb < 1 || blockKb > 32)
        fail(name, QStringLiteral("unknown data block size code %1").arg(blockKb));
    info.blockSize = blockKb * 1024;
    if (info.recordSize == 0)
        fail(name, QStringLiteral("record size is 0"));
    if (numFields < 1 || numFields > 255)
        fail(name, QStringLiteral("impossible field count %1").arg(numFields));
    if (info.keyFields < 0 || info.keyFields > numFields)
        fail(name, QStringLiteral("impossible key field count %1").arg(info.keyFields));
    t.codePage = CodePage::find(info.codePage);
    if (!t.codePage)
        fail(name, QStringLiteral("unsupported code page %1").arg(info.codePage));
    info.codePage = t.codePage->number();

    HeaderReader r{db, name, info.headerSize};
    const char* fieldInfo = r.at(fieldInfoStart, 2 * numFields, "field list");
    t.fields.resize(static_cast<size_t>(numFields));
    t.fieldOffsets.resize(static_cast<size_t>(numFields));
    int offset = 0;
    for (int i = 0; i < numFields; ++i) {
        const int code = static_cast<unsigned char>(fieldInfo[2 * i]);
        const int size = static_cast<unsigned char>(fieldInfo[2 * i + 1]);
        if (!isKnownFieldType(code))
            fail(name, QStringLiteral("field %1 has unknown type 0x%2")
                           .arg(i + 1)
                           .arg(code, 2, 16, QLatin1Char('0')));
        FieldDef& f = t.fields[static_cast<size_t>(i)];
        f.type = static_cast<FieldType>(code);
        checkFieldSize(name, i, f.type, size);
        f.size = f.type == FieldType::Bcd ? kBcdRecordSize : size;
        f.decimals = f.type == FieldType::Bcd ? size : 0;
        t.fieldOffsets[static_cast<size_t>(i)] = offset;
        offset += f.size;
    }
    if (offset != info.recordSize)
        fail(name, QStringLiteral("record size %1 does not match its fields (%2 bytes)")
                       .arg(info.recordSize)
                       .arg(offset));

    // Field list, table-name pointer, field-name pointers, table name, names,
    // field numbers (1..n), sort order. The table name grew from 79 to 261
    // bytes with 7.x; when the field numbers do not follow the names where
    // the version says, the other length is tried before giving up.
    const int usual = info.fileVersion >= kFileVersionV7 ? kTableNameSizeV7 : kTableNameSizeOld;
    const int other = usual == kTableNameSizeV7 ? kTableNameSizeOld : kTableNameSizeV7;
    const qint64 namesBase = fieldInfoStart + 2 * numFields + 4 + 4 * numFields;
    qint64 pos = namesBase + usual;
    if (!namesFollowedByNumbers(r, pos, numFields) &&
        namesFollowedByNumbers(r, namesBase + other, numFields))
        pos = namesBase + other;
    r.at(pos, 0, "table name");
    for (int i = 0; i < numFields; ++i) {
        const QByteArray raw = r.cString(pos, "field names", true);
        t.fields[static_cast<size_t>(i)].name = t.codePage->decode(raw.constData(), raw.size());
    }
    pos += 2 * numFields; // field numbers
    if (pos < info.headerSize) {
        const QByteArray sortOrder = r.cString(pos, "sort order", false);
        info.sortOrder = QString::fromLatin1(sortOrder);
    }

    walkBlocks(db, name, firstBlock, t);
    return t;
}

} // namespace korvane::db::detail
