#pragma once
// Layout constants and byte-level encodings shared by the Paradox reader and
// writer. Control structures are little-endian; field data is big-endian with
// the sign bit flipped, so that all-zero bytes mean a blank (NULL) value.

#include "db/paradox/ParadoxTypes.h"

#include <cstdint>
#include <cstring>

namespace korvane::db::detail {

// .DB header
constexpr int kFixedHeaderSize = 0x58; // common part, all versions
constexpr int kDataHeaderEnd = 0x78;   // 4.0+ data-file extension ends here
constexpr int kTableNameSizeOld = 79;  // up to 5.x
constexpr int kTableNameSizeV7 = 261;  // 7.x
constexpr int kFileVersionV7 = 12;
constexpr int kDataBlockHeader = 6; // next, previous, offset of last record
constexpr int kFileTypeKeyed = 0;
constexpr int kFileTypeUnkeyed = 2;
constexpr int kBcdRecordSize = 17;
constexpr std::uint32_t kEncryptionMarker = 0xFF00FF00; // encryption1 of 4.0+ tables

// .MB file
constexpr int kMbBlockSize = 4096;
constexpr int kMbHeaderBlock = 0;
constexpr int kMbSingleBlock = 2;
constexpr int kMbSubAllocBlock = 3;
constexpr int kMbSingleHeader = 9; // type, chunks, length, modification number
constexpr int kSubAllocEntries = 64;
constexpr int kSubAllocTable = 12; // entries start here, 5 bytes each
constexpr int kSubAllocDataStart = 0x150;
constexpr int kSubAllocChunk = 16;
constexpr int kSubAllocThreshold = 0x800; // stored length below this is sub-allocated
constexpr int kBlobDescriptor = 10;       // offset, length, modification number
constexpr int kGraphicPrefix = 8;

// Days from the Julian Day Number origin to the day before 1 Jan 0001.
constexpr qint64 kJulianDayOffset = 1721425;
constexpr qint64 kMsPerDay = 86400000;

inline std::uint16_t le16(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint16_t>(u[0] | (u[1] << 8));
}
inline std::uint32_t le32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint32_t>(u[0]) | (static_cast<std::uint32_t>(u[1]) << 8) |
           (static_cast<std::uint32_t>(u[2]) << 16) | (static_cast<std::uint32_t>(u[3]) << 24);
}
inline void putLe16(char* p, std::uint32_t v) {
    p[0] = static_cast<char>(v & 0xFF);
    p[1] = static_cast<char>((v >> 8) & 0xFF);
}
inline void putLe32(char* p, std::uint32_t v) {
    putLe16(p, v & 0xFFFF);
    putLe16(p + 2, v >> 16);
}

// Big-endian unsigned value of `n` (<= 8) bytes.
inline std::uint64_t beN(const char* p, int n) {
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}
inline void putBeN(char* p, int n, std::uint64_t v) {
    for (int i = n - 1; i >= 0; --i) {
        p[i] = static_cast<char>(v & 0xFF);
        v >>= 8;
    }
}

inline bool allZero(const char* p, int n) {
    for (int i = 0; i < n; ++i)
        if (p[i] != 0)
            return false;
    return true;
}

// Signed integer of `n` bytes (2 or 4) with the sign bit flipped.
inline qint64 decodeInt(const char* p, int n) {
    const std::uint64_t signBit = std::uint64_t{1} << (n * 8 - 1);
    const std::uint64_t raw = beN(p, n) ^ signBit;
    return (raw & signBit) ? static_cast<qint64>(raw) - static_cast<qint64>(signBit << 1)
                           : static_cast<qint64>(raw);
}
inline void encodeInt(char* p, int n, qint64 v) {
    const std::uint64_t signBit = std::uint64_t{1} << (n * 8 - 1);
    const std::uint64_t mask = (signBit << 1) - 1;
    putBeN(p, n, (static_cast<std::uint64_t>(v) & mask) ^ signBit);
}

// Doubles: positive values get the sign bit set, negative ones are inverted.
inline double decodeDouble(const char* p) {
    std::uint64_t raw = beN(p, 8);
    raw = (raw & 0x8000000000000000ULL) ? raw & 0x7FFFFFFFFFFFFFFFULL : ~raw;
    double d;
    std::memcpy(&d, &raw, sizeof d);
    return d;
}
inline void encodeDouble(char* p, double d) {
    std::uint64_t raw;
    std::memcpy(&raw, &d, sizeof raw);
    raw = (raw & 0x8000000000000000ULL) ? ~raw : raw | 0x8000000000000000ULL;
    putBeN(p, 8, raw);
}

// Record bytes of a field type with a fixed size; 0 for sized types.
inline int fixedFieldSize(FieldType type) {
    switch (type) {
    case FieldType::Short:
        return 2;
    case FieldType::Date:
    case FieldType::Long:
    case FieldType::Time:
    case FieldType::AutoIncrement:
        return 4;
    case FieldType::Currency:
    case FieldType::Number:
    case FieldType::Timestamp:
        return 8;
    case FieldType::Logical:
        return 1;
    case FieldType::Bcd:
        return kBcdRecordSize;
    default:
        return 0;
    }
}

inline bool isKnownFieldType(int code) {
    switch (code) {
    case 0x01:
    case 0x02:
    case 0x03:
    case 0x04:
    case 0x05:
    case 0x06:
    case 0x09:
    case 0x0C:
    case 0x0D:
    case 0x0E:
    case 0x0F:
    case 0x10:
    case 0x14:
    case 0x15:
    case 0x16:
    case 0x17:
    case 0x18:
        return true;
    default:
        return false;
    }
}

} // namespace korvane::db::detail
