#pragma once
// A read-only stream over one BLOB value; the bytes come from the table on
// the first read, so creating a stream costs nothing.

#include "db/paradox/ParadoxTypes.h"

#include <QIODevice>
#include <memory>
#include <optional>

namespace korvane::db {

class TableSource;

class BlobStream : public QIODevice {
public:
    // No `ref`: a null value, an empty stream.
    BlobStream(std::shared_ptr<const TableSource> table, std::optional<BlobRef> ref);
    ~BlobStream() override;

    // Reads the value now if not yet read. Throws DbError with the storage
    // layer's message (plain reads report it through errorString() instead).
    void load();
    // As load(); bytes equal to `earlier` (a value read before) are not
    // copied but shared with it.
    void load(const QByteArray& earlier);
    bool isLoaded() const { return m_loaded; }
    // The whole value; throws DbError.
    QByteArray bytes();
    // Where the value lives; no reference for a null value.
    const std::shared_ptr<const TableSource>& table() const { return m_table; }
    const std::optional<BlobRef>& ref() const { return m_ref; }

    bool isSequential() const override { return false; }
    qint64 size() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    bool tryLoad();

    std::shared_ptr<const TableSource> m_table;
    std::optional<BlobRef> m_ref;
    QByteArray m_bytes;
    bool m_loaded = false;
    bool m_failed = false;
};

} // namespace korvane::db
