// Writes the seed corpus of the Paradox reader fuzzer: small tables from our
// writer (every field type, code pages, block sizes, inline, sub-allocated
// and single-block BLOBs) and hand-built older, keyed ones, each packed as
// the fuzzer expects (4-byte .DB length, .DB, .MB).

#include "../tests/db/paradox/ParadoxFixture.h"
#include "db/paradox/ParadoxWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

using namespace korvane::db;
using namespace korvane::fixture;

namespace {

void save(const QString& dir, const QString& name, const QByteArray& db, const QByteArray& mb) {
    QByteArray out(4, '\0');
    le32(out, 0, static_cast<std::uint32_t>(db.size()));
    out += db + mb;
    QFile f(QDir(dir).filePath(name));
    if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void written(const QString& out, const QString& name, const std::vector<FieldDef>& fields,
             const std::vector<WriteRecord>& records, const WriterOptions& options = {}) {
    QTemporaryDir tmp;
    writeParadoxTable(tmp.filePath("t.db"), fields, records, options);
    save(out, name, readFile(tmp.filePath("t.db")), readFile(tmp.filePath("t.MB")));
}

QByteArray bytes(qsizetype n, int seed) {
    QByteArray b(n, '\0');
    for (qsizetype i = 0; i < n; ++i)
        b[i] = static_cast<char>(i * 31 + seed);
    return b;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);

    // The catalogue's model table: small and single-block pictures.
    const std::vector<FieldDef> model = {
        {"Num_D", FieldType::Long},        {"Nom_D", FieldType::Alpha, 20},
        {"Model", FieldType::Alpha, 30},   {"Pic", FieldType::Graphic, 10},
        {"Type", FieldType::Alpha, 2},     {"ISP", FieldType::Blob, 10},
        {"Format", FieldType::Alpha, 4},   {"Chipset", FieldType::Alpha, 20},
        {"Fullname", FieldType::Alpha, 40}};
    std::vector<WriteRecord> models;
    for (qint64 i = 0; i < 6; ++i)
        models.push_back({i, QString("BRAND"), QString("M%1").arg(i), bytes(40 + i * 300, 1),
                          QString("G"), i == 3 ? Value{} : Value{bytes(i == 2 ? 5000 : 90, 2)},
                          QString("PNG"), QString("Kirin"), QString("BRAND M%1").arg(i)});
    written(out, "model.seed", model, models, {1252, 1});

    // Every scalar type plus memo kinds, one record of values and one of NULLs.
    const std::vector<FieldDef> all = {
        {"A", FieldType::Alpha, 8},   {"S", FieldType::Short},
        {"I", FieldType::Long},       {"+", FieldType::AutoIncrement},
        {"N", FieldType::Number},     {"$", FieldType::Currency},
        {"L", FieldType::Logical},    {"D", FieldType::Date},
        {"T", FieldType::Time},       {"@", FieldType::Timestamp},
        {"#", FieldType::Bcd, 17, 2}, {"Y", FieldType::Bytes, 4},
        {"M", FieldType::Memo, 15},   {"F", FieldType::FormattedMemo, 11},
        {"O", FieldType::Ole, 10}};
    const WriteRecord values = {QString("abc"),
                                qint64(-3),
                                qint64(70000),
                                qint64(1),
                                2.5,
                                -1.25,
                                true,
                                QDate(1999, 12, 31),
                                QTime(12, 0),
                                QDateTime(QDate(2000, 1, 1), QTime(1, 2), Qt::UTC),
                                bytes(17, 3),
                                bytes(4, 4),
                                QString("memo text that is longer than its leader"),
                                bytes(30, 5),
                                bytes(3000, 6)};
    written(out, "types.seed", all, {values, WriteRecord(all.size())});

    for (int cp : {437, 850, 852, 866, 1250, 1251}) {
        const bool latin = cp != 866 && cp != 1251;
        const QString text = latin ? QString::fromUtf8("xé") : QString::fromUtf8("xЖ");
        written(out, QString("cp%1.seed").arg(cp),
                {{"Name", FieldType::Alpha, 12}, {"M", FieldType::Memo, 11}},
                {{text, text.repeated(8)}}, {cp, 1});
    }

    // Older versions, keyed, chained out of order.
    for (int version : {3, 4, 5, 10}) {
        RawTable raw;
        raw.version = version;
        raw.fileType = version % 2 ? 0 : 2;
        raw.keyFields = raw.fileType == 0 ? 1 : 0;
        raw.fields = {{"Num_D", 0x03, 2, 2}, {"Nom_D", 0x01, 6, 6}, {"B", 0x0D, 12, 12}};
        for (int i = 0; i < 12; ++i)
            raw.records.push_back(storedInt(i, 2) + padded("n", 6) +
                                  (i == 0 ? QByteArray("ab") + blobDescriptor(0x1000 | 0x3F, 20, 1)
                                          : QByteArray(12, '\0')));
        raw.perBlock = 5;
        raw.physical = {2, 3, 1};
        QByteArray mb = mbHeader() + subAllocBlock({{0x3F, 0x15, bytes(20, 7), 1}});
        save(out, QString("v%1.seed").arg(version), buildDb(raw), mb);
    }
    return 0;
}
