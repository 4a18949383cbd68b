#pragma once
// Values, field definitions and errors shared by the Paradox reader and writer.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <cstdint>
#include <stdexcept>
#include <variant>
#include <vector>

namespace korvane::db {

// Raised for every storage failure: unreadable, damaged or unsupported files.
// The message names the file and what is wrong; it is what the user sees.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// A file was changed on disk after it was opened, so what it holds now no
// longer belongs with what was read of it before (a table's rows and its BLOB
// file). Not a fault of the catalogue: it is being replaced.
class FileChangedError : public DbError {
public:
    using DbError::DbError;
};

// Field type codes as stored in the table header.
enum class FieldType : std::uint8_t {
    Alpha = 0x01,
    Date = 0x02,
    Short = 0x03,
    Long = 0x04,
    Currency = 0x05,
    Number = 0x06,
    Logical = 0x09,
    Memo = 0x0C,
    Blob = 0x0D,
    FormattedMemo = 0x0E,
    Ole = 0x0F,
    Graphic = 0x10,
    Time = 0x14,
    Timestamp = 0x15,
    AutoIncrement = 0x16,
    Bcd = 0x17,
    Bytes = 0x18,
};

bool isBlobType(FieldType type);
QString fieldTypeName(FieldType type);

// ISO 8601 text of a date in astronomical year numbering: the year before 1 is
// "0000", earlier ones are negative ("-0001-12-31") and years past 9999 carry
// a plus sign ("+10000-01-01"). Qt's own ISO text is empty outside 0..9999 and
// QDate counts 1 BC as year -1. Empty only for an invalid date.
QString isoDateText(const QDate& date);

struct FieldDef {
    QString name;
    FieldType type = FieldType::Alpha;
    int size = 0;     // bytes in the record (alpha: characters; BLOB kinds: inline part + 10;
                      // BCD: always 17)
    int decimals = 0; // BCD only: digits after the decimal point
};

// Where a BLOB value lives. Reading its bytes is a separate, on-demand step
// (ParadoxTable::readBlob), so opening a table never touches the BLOB file.
struct BlobRef {
    std::uint32_t offset = 0; // offset word as stored (block offset | sub-allocation index)
    std::uint32_t length = 0; // total length in bytes as stored
    std::uint16_t modNumber = 0;
    QByteArray inlineLeader; // the part stored in the record itself
    FieldType type = FieldType::Blob;

    bool operator==(const BlobRef&) const = default;
};

// One field value of a record. monostate is NULL. Alpha text is decoded to
// QString; Short/Long/AutoIncrement are qint64; Number/Currency are double;
// Logical is bool; Time is milliseconds since midnight; Timestamp is a
// QDateTime in Qt::UTC carrying the stored wall-clock value unchanged; Bcd and
// Bytes come back raw (all the field's bytes) as QByteArray; every BLOB-kind
// field is a BlobRef (even when its bytes are all inline; memo text is decoded
// with ParadoxTable::decodeText).
//
// The format stores a blank value as all-zero bytes, so NULL and empty cannot
// be told apart for alpha text and BLOBs: an empty string or an empty BLOB is
// written, and read back, as NULL. For numbers, dates and logicals NULL is
// distinct from every value (0, false, ...).
using Value = std::variant<std::monostate, QString, qint64, double, bool, QDate, QTime, QDateTime,
                           QByteArray, BlobRef>;

inline bool isNull(const Value& v) {
    return std::holds_alternative<std::monostate>(v);
}

using Record = std::vector<Value>;

} // namespace korvane::db
