/*
 * Reads one BLOB value lazily through Qt's device interface. Construction only opens the device
 * read-only; the bytes are fetched from the table the first time load(), bytes(), size() or a read
 * needs them. load() throws, while tryLoad() turns a failure into errorString() for Qt's read
 * path. Once loaded, readData copies from the held bytes at the device position.
 */
#include "db/dataset/BlobStream.h"

#include "db/dataset/TableSource.h"

#include <cstring>

namespace korvane::db {

BlobStream::BlobStream(std::shared_ptr<const TableSource> table, std::optional<BlobRef> ref)
    : m_table(std::move(table)), m_ref(std::move(ref)) {
    // A null value has nothing to fetch, so it counts as loaded with empty bytes.
    if (!m_ref)
        m_loaded = true;
    QIODevice::open(QIODevice::ReadOnly);
}

BlobStream::~BlobStream() = default;

void BlobStream::load() {
    load(QByteArray());
}

void BlobStream::load(const QByteArray& earlier) {
    if (m_loaded)
        return;
    m_bytes = m_table->readBlobSharing(*m_ref, earlier);
    m_loaded = true;
}

QByteArray BlobStream::bytes() {
    load();
    return m_bytes;
}

bool BlobStream::tryLoad() {
    if (m_loaded)
        return true;
    // A failure is remembered: later reads and size() fail at once without asking the table again.
    if (m_failed)
        return false;
    try {
        load();
        return true;
    } catch (const std::exception& e) {
        // Qt's device machinery is not exception-safe: report in its own way.
        m_failed = true;
        setErrorString(QString::fromUtf8(e.what()));
        return false;
    }
}

qint64 BlobStream::size() const {
    auto* self = const_cast<BlobStream*>(this);
    return self->tryLoad() ? m_bytes.size() : 0;
}

qint64 BlobStream::readData(char* data, qint64 maxSize) {
    if (!tryLoad())
        return -1;
    const qint64 at = pos();
    if (at >= m_bytes.size())
        return 0;
    const qint64 n = std::min(maxSize, m_bytes.size() - at);
    if (n <= 0) // a zero-length read may come with no buffer at all
        return 0;
    std::memcpy(data, m_bytes.constData() + at, static_cast<std::size_t>(n));
    return n;
}

qint64 BlobStream::writeData(const char*, qint64) {
    return -1;
}

} // namespace korvane::db
