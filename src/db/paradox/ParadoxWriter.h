#pragma once
// Writer of Paradox 7 tables with BLOB files laid out as real ones are
// (.MB in 4 KB blocks, small BLOBs sub-allocated, large ones in blocks of
// their own). Serves the catalogue tool and test fixtures.

#include "db/paradox/ParadoxTypes.h"

namespace korvane::db {

struct WriterOptions {
    int codePage = 1252;
    int blockSizeKb = 4;      // data block size of the .DB (1, 2, 4, 8, 16, 32)
};

// A value to write: like Value, but a BLOB-kind field holds its whole bytes as
// QByteArray (or monostate for NULL). Text for memo fields may be QString.
using WriteRecord = std::vector<Value>;

// Writes `dbPath` and, when any field is BLOB-kind, the .MB beside it.
// Throws DbError on I/O failure or a value that does not fit its field.
void writeParadoxTable(const QString& dbPath, const std::vector<FieldDef>& fields,
                       const std::vector<WriteRecord>& records, const WriterOptions& options = {});

} // namespace korvane::db
