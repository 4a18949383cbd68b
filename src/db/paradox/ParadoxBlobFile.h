#pragma once
// Piecewise access to a .MB file: BLOBs are located and checked one at a time,
// so memory never grows with the BLOB file's size.

#include "db/paradox/FileStamp.h"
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
    // The file as it was when opened; none for bytes in memory.
    virtual FileStamp openedStamp() const { return {}; }
    // Whether it still holds what it held then. A copy over the file in
    // place rewrites the same inode under the open descriptor; a rename
    // over its name does not touch it.
    virtual bool unchanged() const { return true; }
};

// Throws FileChangedError naming `name` unless `mb` is unchanged.
void requireUnchanged(const BlobSource& mb, const QString& name);

// A BLOB file opened for reading; throws DbError when absent or unreadable.
std::unique_ptr<BlobSource> openBlobFile(const QString& path);
std::unique_ptr<BlobSource> blobBytes(const QString& name, QByteArray bytes);

// Where the stored bytes (graphic prefix included) of the BLOB that `ref`
// points to lie in the BLOB file `mb`, after checking block type, bounds and
// length. `mbName` names the file in errors.
struct StoredSpan {
    qint64 start = 0;
    qint64 length = 0;
};
StoredSpan locateStoredBlob(const BlobSource& mb, const QString& mbName, const BlobRef& ref);

// The stored bytes of that BLOB, located as above.
QByteArray readStoredBlob(const BlobSource& mb, const QString& mbName, const BlobRef& ref);

// Whether `span` holds `skip` bytes, which go to `head`, followed by exactly
// `expected`. Compares piece by piece, so nothing of the BLOB's size is
// allocated. Throws FileChangedError when the file changed meanwhile.
bool storedBytesEqual(const BlobSource& mb, const QString& mbName, const StoredSpan& span,
                      qint64 skip, const QByteArray& expected, QByteArray& head);

} // namespace korvane::db::detail
