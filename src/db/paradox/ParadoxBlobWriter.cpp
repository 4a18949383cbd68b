#include "db/paradox/ParadoxBlobWriter.h"

#include "db/paradox/ParadoxFormat.h"
#include "db/paradox/ParadoxHeader.h"

namespace korvane::db::detail {

namespace {
constexpr int kChunksPerBlock = kMbBlockSize / kSubAllocChunk;
constexpr qint64 kMaxOffset = 0xFFFFF000; // offsets are 32-bit with an index in the low byte
} // namespace

BlobFileWriter::BlobFileWriter(const QString& path) : m_file(path) {
    if (!m_file.open(QIODevice::WriteOnly))
        fail(path, QStringLiteral("cannot create BLOB file: %1").arg(m_file.errorString()));
    QByteArray header(kMbBlockSize, '\0');
    char* h = header.data();
    h[0] = kMbHeaderBlock;
    putLe16(h + 0x01, 1); // size in 4 KB chunks
    putLe16(h + 0x03, 1); // modification count
    putLe16(h + 0x0B, kMbBlockSize);
    putLe16(h + 0x0D, kMbBlockSize);
    h[0x10] = kSubAllocChunk;
    putLe16(h + 0x11, kSubAllocEntries);
    putLe16(h + 0x13, kSubAllocThreshold);
    write(0, header.constData(), header.size());
    m_end = kMbBlockSize;
}

void BlobFileWriter::write(qint64 pos, const char* data, qint64 len) {
    if (!m_file.seek(pos) || m_file.write(data, len) != len)
        fail(m_file.fileName(), QStringLiteral("write error: %1").arg(m_file.errorString()));
}

void BlobFileWriter::flushSubBlock() {
    if (m_subOffset < 0)
        return;
    write(m_subOffset, m_sub.constData(), m_sub.size());
    m_subOffset = -1;
}

std::uint32_t BlobFileWriter::store(const QByteArray& bytes, std::uint16_t modNumber) {
    const qint64 len = bytes.size();
    if (len < kSubAllocThreshold) {
        const int chunks = static_cast<int>((len + kSubAllocChunk - 1) / kSubAllocChunk);
        if (m_subOffset < 0 || m_nextEntry < 0 || m_nextChunk + chunks > kChunksPerBlock) {
            flushSubBlock();
            if (m_end > kMaxOffset)
                fail(m_file.fileName(), QStringLiteral("BLOB file would exceed 4 GB"));
            m_subOffset = m_end;
            m_end += kMbBlockSize;
            m_sub = QByteArray(kMbBlockSize, '\0');
            m_sub[0] = static_cast<char>(kMbSubAllocBlock);
            putLe16(m_sub.data() + 1, 1);
            m_nextEntry = kSubAllocEntries - 1;
            m_nextChunk = kSubAllocDataStart / kSubAllocChunk;
            write(m_subOffset, m_sub.constData(), m_sub.size()); // reserve its place
        }
        const int index = m_nextEntry--;
        char* e = m_sub.data() + kSubAllocTable + 5 * index;
        e[0] = static_cast<char>(m_nextChunk);
        e[1] = static_cast<char>(chunks);
        putLe16(e + 2, modNumber);
        e[4] = static_cast<char>(len - qint64(chunks - 1) * kSubAllocChunk);
        std::memcpy(m_sub.data() + m_nextChunk * kSubAllocChunk, bytes.constData(),
                    static_cast<size_t>(len));
        m_nextChunk += chunks;
        return static_cast<std::uint32_t>(m_subOffset) | static_cast<std::uint32_t>(index);
    }

    const qint64 chunks = (kMbSingleHeader + len + kMbBlockSize - 1) / kMbBlockSize;
    if (chunks > 0xFFFF)
        fail(m_file.fileName(),
             QStringLiteral("BLOB of %1 bytes exceeds the 256 MB limit").arg(len));
    if (m_end > kMaxOffset || m_end + chunks * kMbBlockSize > (qint64(1) << 32))
        fail(m_file.fileName(), QStringLiteral("BLOB file would exceed 4 GB"));
    const qint64 offset = m_end;
    char head[kMbSingleHeader] = {};
    head[0] = kMbSingleBlock;
    putLe16(head + 1, static_cast<std::uint32_t>(chunks));
    putLe32(head + 3, static_cast<std::uint32_t>(len));
    putLe16(head + 7, modNumber);
    write(offset, head, kMbSingleHeader);
    write(offset + kMbSingleHeader, bytes.constData(), len);
    const qint64 pad = chunks * kMbBlockSize - kMbSingleHeader - len;
    if (pad > 0) {
        const QByteArray zeros(pad, '\0');
        write(offset + kMbSingleHeader + len, zeros.constData(), pad);
    }
    m_end = offset + chunks * kMbBlockSize;
    return static_cast<std::uint32_t>(offset) | 0xFFu;
}

void BlobFileWriter::commit() {
    flushSubBlock();
    if (!m_file.commit())
        fail(m_file.fileName(),
             QStringLiteral("cannot write BLOB file: %1").arg(m_file.errorString()));
}

} // namespace korvane::db::detail
