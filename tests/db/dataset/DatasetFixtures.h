#pragma once
// In-memory model and brand tables for dataset tests, and a provider that
// serves them by table name.

#include "db/dataset/Dataset.h"
#include "db/dataset/TableSource.h"

#include <QHash>
#include <memory>

namespace korvane::testing {

using db::BlobRef;
using db::FieldDef;
using db::FieldType;
using db::Record;
using db::Value;

inline Value text(const char* s) {
    return QString::fromUtf8(s);
}
inline Value blob(quint32 key, quint32 length = 4) {
    BlobRef ref;
    ref.offset = key;
    ref.length = length;
    ref.type = FieldType::Graphic;
    return ref;
}

inline std::vector<FieldDef> modelFields() {
    return {{QStringLiteral("Num_D"), FieldType::Long, 4},
            {QStringLiteral("Nom_D"), FieldType::Alpha, 30},
            {QStringLiteral("Model"), FieldType::Alpha, 40},
            {QStringLiteral("Pic"), FieldType::Graphic, 10},
            {QStringLiteral("Type"), FieldType::Alpha, 1},
            {QStringLiteral("ISP"), FieldType::Graphic, 10},
            {QStringLiteral("Format"), FieldType::Alpha, 4}};
}

// Stored order is deliberately not the model order.
inline std::shared_ptr<db::MemoryTable> modelTable() {
    const Value null;
    std::vector<Record> rows = {
        {qint64(1), text("CONDOR"), text("C2"), blob(1), text("J"), null, null},
        {qint64(2), text("CONDOR"), text("a1"), null, text("P"), blob(2), text("PNG")},
        {qint64(3), text("CONDOR"), text("B1"), null, null, blob(3), text("JPG")},
        {qint64(4), text("condor"), text("Z9"), blob(4), text("G"), null, null},
        {qint64(5), text("OPPO"), text("A5"), blob(5), text("B"), null, null},
        {qint64(6), text("SAY \"HI\""), text("Q1"), blob(6), text("J"), null, null},
        {qint64(7), text("CONDOR"), text("A1"), blob(7), text("J"), null, null},
        {qint64(8), text("CONDOR"), null, null, text("J"), null, null},
    };
    QHash<quint32, QByteArray> blobs;
    for (quint32 k = 1; k <= 7; ++k)
        blobs.insert(k, QByteArray("blob") + QByteArray::number(k));
    blobs.remove(5); // a damaged BLOB reference
    return std::make_shared<db::MemoryTable>(QStringLiteral("mem/dev_pin.db"), modelFields(),
                                             std::move(rows), std::move(blobs));
}

} // namespace korvane::testing
