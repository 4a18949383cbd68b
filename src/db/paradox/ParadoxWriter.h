#pragma once
// Writer of Paradox 7 tables with BLOB files laid out as real ones are
// (.MB in 4 KB blocks, small BLOBs sub-allocated, large ones in blocks of
// their own). Serves the catalogue tool and test fixtures.

#include "db/paradox/ParadoxTypes.h"

#include <memory>

namespace korvane::db {

struct WriterOptions {
    int codePage = 1252;
    int blockSizeKb = 4; // data block size of the .DB (1, 2, 4, 8, 16, 32)
};

// A value to write: like Value, but a BLOB-kind field holds its whole bytes as
// QByteArray (or monostate for NULL); for a graphic field the picture bytes
// without prefix (the writer adds it). Text for memo fields may be QString;
// alpha fields take QString. Bcd takes its 17 raw bytes; Bytes up to the
// field size (padded with zeros). An empty string or BLOB is stored as NULL.
using WriteRecord = std::vector<Value>;

// Writes records one at a time, so BLOB bytes need not all be in memory at
// once; the .MB grows as records come, the .DB is written by finish(). Files
// appear only when finish() succeeds; a writer dropped before that leaves none.
// The table is unkeyed (file type 2), file version 12 (Paradox 7).
class ParadoxWriter {
public:
    // Field sizes of fixed-size types may be left 0. Throws DbError for
    // impossible field lists, options or unwritable paths.
    ParadoxWriter(const QString& dbPath, std::vector<FieldDef> fields,
                  const WriterOptions& options = {});
    ~ParadoxWriter();
    ParadoxWriter(const ParadoxWriter&) = delete;
    ParadoxWriter& operator=(const ParadoxWriter&) = delete;

    // Throws DbError on a value that does not fit its field, or I/O failure.
    void append(const WriteRecord& record);
    void finish();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Writes `dbPath` and, when any field is BLOB-kind, the .MB beside it.
// Throws DbError on I/O failure or a value that does not fit its field.
void writeParadoxTable(const QString& dbPath, const std::vector<FieldDef>& fields,
                       const std::vector<WriteRecord>& records, const WriterOptions& options = {});

} // namespace korvane::db
