#pragma once
// Bounds-checked reader of Paradox tables (.DB) and their BLOB files (.MB).
// Every offset, count and length taken from a file is checked against the real
// file size before use; damaged input raises DbError, never crashes or hangs.

#include "db/paradox/FileStamp.h"
#include "db/paradox/ParadoxTypes.h"

#include <QString>
#include <memory>
#include <optional>

namespace korvane::db {

struct TableInfo {
    int fileVersion = 0; // header byte 0x39 (3 = 3.0 ... 12 = 7.x)
    bool keyed = false;  // file type 0 (indexed .DB)
    int keyFields = 0;   // fields in the primary key (the first ones)
    int codePage = 0;    // DOS/Windows code page of alpha data (e.g. 437, 1252)
    bool encrypted = false;
    int recordSize = 0;
    int headerSize = 0;
    int blockSize = 0;      // data block size in bytes
    qint64 recordCount = 0; // records actually found in the data-block chain
    QString sortOrder;      // sort order name when stored, else empty
};

// The files a table was read from, as they were then.
struct TableFiles {
    QString table;        // the .DB file
    FileStamp tableStamp; // as its bytes were read
    QString blobFile;     // the .MB file, or the name it would have when missing
    FileStamp blobStamp;  // as it was opened (or looked for)
};

// When a table opens its BLOB file: on the first BLOB read, or together with
// the table, so that the two are read as they were at the same moment.
enum class BlobFileOpening { OnFirstRead, WithTable };

// A table object serves one thread at a time (it caches its BLOB file and
// the last block looked up).
class ParadoxTable {
public:
    // Opens `dbPath` (found without regard to letter case when the exact name
    // is missing) and reads the .DB into memory. The BLOB file is the same
    // path with the extension .MB (any letter case); it is opened when `blob`
    // says and read piecewise, never whole. Opened with the table, a missing
    // or damaged BLOB file is still reported by the first BLOB read only.
    static std::unique_ptr<ParadoxTable> open(const QString& dbPath,
                                              BlobFileOpening blob = BlobFileOpening::OnFirstRead);
    // The same over bytes in memory (tests, fuzzing). `name` stands for the
    // file in error messages; without `mb` a BLOB read fails as a missing file.
    static std::unique_ptr<ParadoxTable> openFromBytes(const QString& name, const QByteArray& db,
                                                       std::optional<QByteArray> mb = {});
    virtual ~ParadoxTable() = default;

    virtual const QString& path() const = 0;
    virtual const TableInfo& info() const = 0;
    virtual const std::vector<FieldDef>& fields() const = 0;
    // Field index by name, compared without regard to letter case; -1 when absent.
    virtual int fieldIndex(const QString& name) const = 0;

    virtual qint64 recordCount() const = 0;
    // Records in stored order (the data-block chain order). Throws DbError.
    virtual Record record(qint64 index) const = 0;
    // Same as record(), decoding into `into` and reusing the buffers of the
    // strings it already holds: a scan over all records allocates little.
    virtual void readRecord(qint64 index, Record& into) const = 0;
    // The whole value of a BLOB-kind field: inline part or BLOB-file contents.
    // Graphic BLOBs come back without their 8-byte prefix. Throws DbError.
    virtual QByteArray readBlob(const BlobRef& ref) const = 0;
    // As readBlob; when the value equals `earlier`, gives `earlier` back
    // (sharing its memory) without building a copy. Checks and errors are
    // readBlob's.
    virtual QByteArray readBlobSharing(const BlobRef& ref, const QByteArray& earlier) const = 0;
    // Text in the table's code page (memo contents) as Unicode.
    virtual QString decodeText(const QByteArray& bytes) const = 0;

    // Where the table was read from (empty names for a table in memory).
    virtual TableFiles files() const = 0;
    // Whether the BLOB file held open still holds what it held when opened;
    // true while none is open. BLOB reads throw FileChangedError once not.
    virtual bool blobFileUnchanged() const = 0;
    // Finds every record's BLOBs in the BLOB file as a read of them would,
    // without reading their bytes. Throws the DbError of the first that
    // cannot be found.
    virtual void checkBlobPlaces() const = 0;
};

} // namespace korvane::db
