// libFuzzer target over the Paradox reader. An input is a table and its BLOB
// file: the first 4 bytes (little-endian) give the length of the .DB part,
// the .DB bytes follow, and whatever remains is the .MB (none when empty).
// Every record and every BLOB is read; a DbError is the only allowed outcome
// besides success.

#include "db/paradox/ParadoxTable.h"

#include <cstddef>
#include <cstdint>

using namespace korvane::db;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4)
        return 0;
    std::size_t dbSize = data[0] | (data[1] << 8) | (data[2] << 16) | (std::size_t{data[3]} << 24);
    const char* rest = reinterpret_cast<const char*>(data + 4);
    const std::size_t restSize = size - 4;
    if (dbSize > restSize)
        dbSize = restSize;
    const QByteArray db = QByteArray::fromRawData(rest, static_cast<qsizetype>(dbSize));
    std::optional<QByteArray> mb;
    if (restSize > dbSize)
        mb = QByteArray(rest + dbSize, static_cast<qsizetype>(restSize - dbSize));
    try {
        auto table = ParadoxTable::openFromBytes(QStringLiteral("fuzz.db"), db, mb);
        Record rec;
        for (qint64 i = 0; i < table->recordCount(); ++i) {
            table->readRecord(i, rec);
            for (const Value& v : rec)
                if (const auto* ref = std::get_if<BlobRef>(&v)) {
                    try {
                        const QByteArray bytes = table->readBlob(*ref);
                        if (ref->type == FieldType::Memo)
                            (void)table->decodeText(bytes);
                        // Read against the value itself or a near miss, a
                        // BLOB must still come back as it is.
                        QByteArray nearMiss = bytes;
                        if (!nearMiss.isEmpty())
                            nearMiss[nearMiss.size() / 2] =
                                static_cast<char>(nearMiss[nearMiss.size() / 2] ^ 1);
                        if (table->readBlobSharing(*ref, bytes) != bytes ||
                            table->readBlobSharing(*ref, nearMiss) != bytes)
                            __builtin_trap();
                    } catch (const DbError&) {
                        // one bad BLOB; keep reading the others
                    }
                }
        }
        (void)table->fieldIndex(QStringLiteral("num_d"));
    } catch (const DbError&) {
    }
    return 0;
}
