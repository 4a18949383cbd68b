#pragma once
// Piecewise access to a .MB file: BLOBs are located and checked one at a time,
// so memory never grows with the BLOB file's size.

#include "db/paradox/ParadoxTypes.h"

#include <QFile>
#include <memory>

namespace korvane::db::detail {

class BlobSource {
public:
    virtual ~BlobSource() = default;
    virtual qint64 size() const = 0;
    // Reads exactly `len` bytes at `pos` (both already checked against size()).
    virtual void readAt(qint64 pos, char* into, qint64 len) const = 0;
};

// A BLOB file opened for reading; throws DbError when absent or unreadable.
std::unique_ptr<BlobSource> openBlobFile(const QString& path);
std::unique_ptr<BlobSource> blobBytes(const QString& name, QByteArray bytes);

// Reads the stored bytes (graphic prefix included) of the BLOB that `ref`
// points to in the BLOB file `mb`, checking block type, bounds and length.
// `mbName` names the file in errors.
QByteArray readStoredBlob(const BlobSource& mb, const QString& mbName, const BlobRef& ref);

} // namespace korvane::db::detail
