#pragma once
// One fuzz input stands for a whole catalogue folder: the four tables and
// their BLOB files, in the order of kDataFolderFiles, each as a 4-byte
// little-endian length and its bytes. A length past the end takes what is
// left; missing parts are empty. An empty part is a missing file.

#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace korvane::fuzz {

inline constexpr std::array<const char*, 8> kDataFolderFiles = {
    "dev.DB", "dev.MB", "dev_pin.DB", "dev_pin.MB", "dvc3.DB", "dvc3.MB", "dvc3_p.DB", "dvc3_p.MB"};

using DataFolder = std::array<QByteArray, kDataFolderFiles.size()>;

inline QByteArray packDataFolder(const DataFolder& files) {
    QByteArray out;
    for (const QByteArray& file : files) {
        char length[4];
        qToLittleEndian(quint32(file.size()), length);
        out.append(length, 4);
        out.append(file);
    }
    return out;
}

// `used`, when given, receives how many bytes the folder took.
inline DataFolder unpackDataFolder(const std::uint8_t* data, std::size_t size,
                                   std::size_t* used = nullptr) {
    DataFolder files;
    std::size_t at = 0;
    for (QByteArray& file : files) {
        if (size - at < 4)
            break;
        const std::size_t length =
            std::min<std::size_t>(qFromLittleEndian<quint32>(data + at), size - at - 4);
        at += 4;
        file = QByteArray(reinterpret_cast<const char*>(data + at), qsizetype(length));
        at += length;
    }
    if (used)
        *used = at;
    return files;
}

// Index in kDataFolderFiles of a table's .DB file by its name as a dataset
// gives it ("dev_pin", "dvc3_p.DB"), letter case aside; -1 when unknown.
inline int dataFolderTable(QString name) {
    name = name.toLower();
    if (name.endsWith(QLatin1String(".db")))
        name.chop(3);
    for (std::size_t i = 0; i < kDataFolderFiles.size(); i += 2) {
        if (name == QString::fromLatin1(kDataFolderFiles[i]).chopped(3).toLower())
            return int(i);
    }
    return -1;
}

} // namespace korvane::fuzz
