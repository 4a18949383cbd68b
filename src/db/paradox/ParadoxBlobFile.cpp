#include "db/paradox/ParadoxBlobFile.h"

#include "db/paradox/ParadoxFormat.h"
#include "db/paradox/ParadoxHeader.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace korvane::db::detail {

namespace {

class FileSource : public BlobSource {
public:
    FileSource(const QString& path) : m_file(path) {}
    bool open() {
        if (!m_file.open(QIODevice::ReadOnly))
            return false;
        m_opened = stampOfDescriptor(m_file.handle());
        m_size = m_opened.exists ? m_opened.size : m_file.size();
        return true;
    }
    qint64 size() const override { return m_size; }
    FileStamp openedStamp() const override { return m_opened; }
    bool unchanged() const override {
        return sameContents(stampOfDescriptor(m_file.handle()), m_opened);
    }
    void readAt(qint64 pos, char* into, qint64 len) const override {
        const int fd = m_file.handle();
        while (len > 0) {
            const ssize_t n = ::pread(fd, into, static_cast<size_t>(len), pos);
            if (n <= 0)
                fail(m_file.fileName(), QStringLiteral("read error at offset %1").arg(pos));
            into += n;
            pos += n;
            len -= n;
        }
    }

private:
    QFile m_file;
    qint64 m_size = 0;
    FileStamp m_opened;
};

class MemorySource : public BlobSource {
public:
    explicit MemorySource(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    qint64 size() const override { return m_bytes.size(); }
    void readAt(qint64 pos, char* into, qint64 len) const override {
        std::memcpy(into, m_bytes.constData() + pos, static_cast<size_t>(len));
    }

private:
    QByteArray m_bytes;
};

void checkHeaderBlock(const BlobSource& mb, const QString& name) {
    if (mb.size() < kMbBlockSize)
        fail(name, QStringLiteral("BLOB file too short (%1 bytes)").arg(mb.size()));
    char type = 0;
    mb.readAt(0, &type, 1);
    if (type != kMbHeaderBlock)
        fail(name, QStringLiteral("not a BLOB file (first block has type %1)").arg(int(type)));
}

} // namespace

void requireUnchanged(const BlobSource& mb, const QString& name) {
    if (!mb.unchanged())
        throw FileChangedError(
            QStringLiteral("%1: the BLOB file changed on disk after its table was read").arg(name));
}

std::unique_ptr<BlobSource> openBlobFile(const QString& path) {
    auto file = std::make_unique<FileSource>(path);
    if (!file->open())
        fail(path, QStringLiteral("cannot open BLOB file"));
    checkHeaderBlock(*file, path);
    return file;
}

std::unique_ptr<BlobSource> blobBytes(const QString& name, QByteArray bytes) {
    auto mem = std::make_unique<MemorySource>(std::move(bytes));
    checkHeaderBlock(*mem, name);
    return mem;
}

StoredSpan locateStoredBlob(const BlobSource& mb, const QString& mbName, const BlobRef& ref) {
    requireUnchanged(mb, mbName);
    const qint64 block = ref.offset & 0xFFFFFF00u;
    const int index = static_cast<int>(ref.offset & 0xFF);
    if (block % kMbBlockSize != 0)
        fail(mbName, QStringLiteral("BLOB offset %1 is not at a block boundary").arg(block));
    // Some writers leave the file's last block short of 4 KB, so only the
    // bytes actually read must lie within the file, never the whole block.
    const qint64 inFile = mb.size() - block;
    if (block < kMbBlockSize || inFile < kMbSingleHeader)
        fail(mbName, QStringLiteral("BLOB offset %1 lies outside the BLOB file (%2 bytes)")
                         .arg(block)
                         .arg(mb.size()));
    const auto pastEnd = [&] {
        fail(mbName, QStringLiteral("BLOB block at %1 runs past the end of the file").arg(block));
    };
    char head[kSubAllocTable + 5 * kSubAllocEntries] = {};
    mb.readAt(block, head, std::min<qint64>(inFile, qint64(sizeof head)));
    const int type = static_cast<unsigned char>(head[0]);
    const qint64 chunks = le16(head + 1);
    if (chunks == 0)
        pastEnd();
    const int wantType = index == 0xFF ? kMbSingleBlock : kMbSubAllocBlock;
    if (type != wantType)
        fail(mbName, QStringLiteral("block at %1 has type %2, expected %3")
                         .arg(block)
                         .arg(type)
                         .arg(wantType));

    // The modification numbers (block header, sub-allocation entry, record)
    // are not compared: engines and copy tools keep them loosely, and a
    // mismatch alone does not make the bytes wrong. Length and bounds are.
    qint64 start = 0;
    qint64 length = 0;
    if (type == kMbSingleBlock) {
        length = le32(head + 3);
        start = block + kMbSingleHeader;
        if (kMbSingleHeader + length > chunks * kMbBlockSize)
            fail(mbName, QStringLiteral("BLOB at %1 is longer than its block").arg(block));
    } else {
        if (index >= kSubAllocEntries)
            fail(
                mbName,
                QStringLiteral("sub-allocation index %1 out of range at %2").arg(index).arg(block));
        if (inFile < kSubAllocTable + 5 * (index + 1))
            pastEnd();
        const char* e = head + kSubAllocTable + 5 * index;
        const int dataOffset = static_cast<unsigned char>(e[0]) * kSubAllocChunk;
        const int usedChunks = static_cast<unsigned char>(e[1]);
        const int lastChunk = static_cast<unsigned char>(e[4]);
        if (dataOffset == 0 || lastChunk == 0)
            fail(mbName, QStringLiteral("BLOB %1 in block %2 was deleted").arg(index).arg(block));
        length = qint64(usedChunks - 1) * kSubAllocChunk + lastChunk;
        if (usedChunks == 0 || lastChunk > kSubAllocChunk || dataOffset < kSubAllocDataStart ||
            dataOffset + length > kMbBlockSize)
            fail(mbName, QStringLiteral("BLOB %1 in block %2 has an impossible place or length")
                             .arg(index)
                             .arg(block));
        start = block + dataOffset;
    }
    if (length != ref.length)
        fail(mbName, QStringLiteral("BLOB at %1 holds %2 bytes, its record says %3")
                         .arg(ref.offset)
                         .arg(length)
                         .arg(ref.length));
    if (start + length > mb.size())
        pastEnd();
    return {start, length};
}

QByteArray readStoredBlob(const BlobSource& mb, const QString& mbName, const BlobRef& ref) {
    const StoredSpan span = locateStoredBlob(mb, mbName, ref);
    QByteArray out(span.length, Qt::Uninitialized);
    mb.readAt(span.start, out.data(), span.length);
    // A write during the read may have torn what was read.
    requireUnchanged(mb, mbName);
    return out;
}

bool storedBytesEqual(const BlobSource& mb, const QString& mbName, const StoredSpan& span,
                      qint64 skip, const QByteArray& expected, QByteArray& head) {
    if (skip < 0 || skip + expected.size() != span.length)
        return false;
    head.resize(skip);
    if (skip > 0)
        mb.readAt(span.start, head.data(), skip);
    // Small enough to stay in the cache while it is compared.
    char piece[64 * 1024];
    for (qint64 at = 0; at < expected.size();) {
        const qint64 n = std::min<qint64>(qint64(sizeof piece), expected.size() - at);
        mb.readAt(span.start + skip + at, piece, n);
        if (std::memcmp(piece, expected.constData() + at, static_cast<size_t>(n)) != 0)
            return false;
        at += n;
    }
    requireUnchanged(mb, mbName);
    return true;
}

} // namespace korvane::db::detail
