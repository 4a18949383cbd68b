#pragma once
// Writes a .MB file: a header block, then small BLOBs packed into
// sub-allocated blocks and large ones in single blocks of their own.

#include <QSaveFile>
#include <cstdint>

namespace korvane::db::detail {

class BlobFileWriter {
public:
    explicit BlobFileWriter(const QString& path);
    // Stores `bytes` (non-empty) and returns the offset word for the record.
    std::uint32_t store(const QByteArray& bytes, std::uint16_t modNumber);
    // Writes the pending block and makes the file appear. Throws DbError.
    void commit();

private:
    void write(qint64 pos, const char* data, qint64 len);
    void flushSubBlock();

    QSaveFile m_file;
    qint64 m_end = 0;        // first byte after the last block
    qint64 m_subOffset = -1; // sub-allocated block being filled, -1 when none
    QByteArray m_sub;
    int m_nextEntry = 0; // entries are used from the last one down
    int m_nextChunk = 0;
};

} // namespace korvane::db::detail
