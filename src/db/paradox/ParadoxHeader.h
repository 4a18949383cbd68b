#pragma once
// Parsing and validation of a .DB header and its data-block chain.

#include "db/paradox/CodePages.h"
#include "db/paradox/ParadoxTable.h"

#include <vector>

namespace korvane::db::detail {

// A data block holding `count` records from `firstRecord` on, at `offset` in the file.
struct BlockSpan {
    qint64 firstRecord = 0;
    qint64 offset = 0;
    int count = 0;
};

struct ParsedTable {
    TableInfo info;
    std::vector<FieldDef> fields;
    std::vector<int> fieldOffsets; // byte offset of each field within a record
    const CodePage* codePage = nullptr;
    std::vector<BlockSpan> blocks; // in chain order
};

// Parses `db` (the whole .DB file). Throws DbError naming `name`.
ParsedTable parseTable(const QByteArray& db, const QString& name);

[[noreturn]] void fail(const QString& name, const QString& what);

} // namespace korvane::db::detail
