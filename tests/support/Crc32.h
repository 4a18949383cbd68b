#pragma once
// The CRC-32 of PNG chunks (and zip), for fixtures that write or alter PNG
// headers: a chunk whose checksum is wrong is refused before its contents are
// looked at.

#include <QByteArray>
#include <QtGlobal>

namespace korvane::test {

inline quint32 crc32(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char ch : bytes) {
        crc ^= static_cast<quint8>(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

} // namespace korvane::test
