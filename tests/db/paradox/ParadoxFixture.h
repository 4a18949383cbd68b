#pragma once
// Hand-built Paradox files, byte by byte from the published format, for the
// table versions and layouts our writer does not produce (3.0 to 5.x headers,
// keyed tables, out-of-order and empty data blocks, BLOB blocks with given
// indexes and modification numbers). Independent of the writer on purpose.

#include <QByteArray>
#include <cstdint>
#include <vector>

namespace korvane::fixture {

inline void le16(QByteArray& b, qsizetype at, unsigned v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
inline void le32(QByteArray& b, qsizetype at, std::uint32_t v) {
    le16(b, at, v & 0xFFFF);
    le16(b, at + 2, v >> 16);
}

// Field data as stored: big-endian with the sign bit flipped.
inline QByteArray storedInt(qint64 v, int bytes) {
    QByteArray b(bytes, '\0');
    auto u = static_cast<std::uint64_t>(v);
    for (int i = bytes - 1; i >= 0; --i, u >>= 8)
        b[i] = static_cast<char>(u & 0xFF);
    b[0] = static_cast<char>(b[0] ^ 0x80);
    return b;
}
inline QByteArray padded(QByteArray b, int size) {
    b.resize(size, '\0');
    return b;
}
// The 10 bytes after a BLOB leader: offset|index, length, modification number.
inline QByteArray blobDescriptor(std::uint32_t offset, std::uint32_t length, unsigned mod) {
    QByteArray b(10, '\0');
    le32(b, 0, offset);
    le32(b, 4, length);
    le16(b, 8, mod);
    return b;
}

struct RawField {
    QByteArray name;
    int type;
    int sizeByte; // as in the header (BCD: decimals)
    int recordBytes;
};

struct RawTable {
    int version = 12;    // header byte 0x39
    int fileType = 2;    // 0 keyed, 2 unkeyed
    int codePage = 1252; // only stored from version 5 on
    int blockKb = 1;
    int keyFields = 0;
    std::uint32_t encryption = 0;
    std::vector<RawField> fields;
    std::vector<QByteArray> records;
    int perBlock = 0;             // records per block; 0 = as many as fit
    std::vector<int> physical;    // chain position -> physical block number; empty = in order
    bool emptyBlockFirst = false; // chain starts with a block holding no records
};

inline int recordSize(const RawTable& t) {
    int n = 0;
    for (const RawField& f : t.fields)
        n += f.recordBytes;
    return n;
}

inline QByteArray buildDb(const RawTable& t) {
    const int n = static_cast<int>(t.fields.size());
    const int rs = recordSize(t);
    const int blockSize = t.blockKb * 1024;
    const int perBlock = t.perBlock ? t.perBlock : (blockSize - 6) / rs;
    std::vector<std::vector<QByteArray>> chain;
    if (t.emptyBlockFirst)
        chain.emplace_back();
    for (size_t i = 0; i < t.records.size(); ++i) {
        if (chain.empty() || static_cast<int>(chain.back().size()) == perBlock ||
            (t.emptyBlockFirst && chain.size() == 1))
            chain.emplace_back();
        chain.back().push_back(t.records[i]);
    }
    const int blocks = static_cast<int>(chain.size());
    std::vector<int> phys = t.physical;
    if (phys.empty())
        for (int i = 1; i <= blocks; ++i)
            phys.push_back(i);

    const bool v4 = t.version >= 5;
    const int fieldInfo = v4 ? 0x78 : 0x58;
    const int headerSize = 0x800;
    QByteArray h(headerSize, '\0');
    le16(h, 0x00, static_cast<unsigned>(rs));
    le16(h, 0x02, headerSize);
    h[0x04] = static_cast<char>(t.fileType);
    h[0x05] = static_cast<char>(t.blockKb);
    le32(h, 0x06, static_cast<std::uint32_t>(t.records.size()));
    le16(h, 0x0A, static_cast<unsigned>(blocks));
    le16(h, 0x0C, static_cast<unsigned>(blocks));
    le16(h, 0x0E, blocks ? static_cast<unsigned>(phys[0]) : 0);
    le16(h, 0x10, static_cast<unsigned>(blocks));
    le16(h, 0x21, static_cast<unsigned>(n));
    le16(h, 0x23, static_cast<unsigned>(t.keyFields));
    le32(h, 0x25, v4 ? 0xFF00FF00u : t.encryption);
    h[0x39] = static_cast<char>(t.version);
    if (v4) {
        le16(h, 0x58, 0x0100u | static_cast<unsigned>(t.version));
        le16(h, 0x5A, 0x0100u | static_cast<unsigned>(t.version));
        le32(h, 0x5C, t.encryption);
        le16(h, 0x64, static_cast<unsigned>(n + 1));
        le16(h, 0x6A, static_cast<unsigned>(t.codePage));
    }
    int pos = fieldInfo;
    for (const RawField& f : t.fields) {
        h[pos++] = static_cast<char>(f.type);
        h[pos++] = static_cast<char>(f.sizeByte);
    }
    pos += 4 + 4 * n + (t.version >= 12 ? 261 : 79);
    for (const RawField& f : t.fields) {
        h.replace(pos, f.name.size(), f.name);
        pos += static_cast<int>(f.name.size()) + 1;
    }
    for (int i = 1; i <= n; ++i, pos += 2)
        le16(h, pos, static_cast<unsigned>(i));
    h.replace(pos, 5, "ascii");

    int fileBlocks = 0;
    for (int p : phys)
        fileBlocks = std::max(fileBlocks, p);
    QByteArray data(static_cast<qsizetype>(fileBlocks) * blockSize, '\0');
    for (int c = 0; c < blocks; ++c) {
        const qsizetype at = static_cast<qsizetype>(phys[static_cast<size_t>(c)] - 1) * blockSize;
        le16(data, at,
             c + 1 < blocks ? static_cast<unsigned>(phys[static_cast<size_t>(c + 1)]) : 0);
        le16(data, at + 2, c > 0 ? static_cast<unsigned>(phys[static_cast<size_t>(c - 1)]) : 0);
        const int count = static_cast<int>(chain[static_cast<size_t>(c)].size());
        le16(data, at + 4, static_cast<unsigned>((count - 1) * rs) & 0xFFFF);
        qsizetype r = at + 6;
        for (const QByteArray& rec : chain[static_cast<size_t>(c)]) {
            data.replace(r, rec.size(), rec);
            r += rec.size();
        }
    }
    return h + data;
}

// A BLOB file: header block, then the given blocks (each a multiple of 4 KB).
inline QByteArray mbHeader() {
    QByteArray b(4096, '\0');
    le16(b, 1, 1);
    le16(b, 3, 1);
    return b;
}
inline QByteArray singleBlock(const QByteArray& blob, unsigned mod) {
    const qsizetype chunks = (9 + blob.size() + 4095) / 4096;
    QByteArray b(chunks * 4096, '\0');
    b[0] = 2;
    le16(b, 1, static_cast<unsigned>(chunks));
    le32(b, 3, static_cast<std::uint32_t>(blob.size()));
    le16(b, 7, mod);
    b.replace(9, blob.size(), blob);
    return b;
}
struct SubBlob {
    int index;
    int chunkOffset; // data offset / 16
    QByteArray bytes;
    unsigned mod;
};
inline QByteArray subAllocBlock(const std::vector<SubBlob>& blobs) {
    QByteArray b(4096, '\0');
    b[0] = 3;
    le16(b, 1, 1);
    for (const SubBlob& s : blobs) {
        const int e = 12 + 5 * s.index;
        const auto chunks = static_cast<int>((s.bytes.size() + 15) / 16);
        b[e] = static_cast<char>(s.chunkOffset);
        b[e + 1] = static_cast<char>(chunks);
        le16(b, e + 2, s.mod);
        b[e + 4] = static_cast<char>(s.bytes.size() - (chunks - 1) * 16);
        b.replace(s.chunkOffset * 16, s.bytes.size(), s.bytes);
    }
    return b;
}

} // namespace korvane::fixture
