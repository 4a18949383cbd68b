// An independent reading of the .DB files our writer produces, by Debian's
// pxlib: header, field list, block chain and every non-BLOB value must agree
// with what our reader sees. pxlib is given no .MB (it cannot read real ones).

#include "db/paradox/ParadoxTable.h"
#include "db/paradox/ParadoxWriter.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

extern "C" {
#include <paradox.h>
}

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <tuple>

using namespace korvane::db;

namespace {

// Installed as pxlib's error handler: any error pxlib reports fails the current test with its
// text.
void quiet(pxdoc_t*, int, const char* msg, void*) {
    ADD_FAILURE() << "pxlib: " << msg;
}

// Boots pxlib and opens the file in the constructor; the destructor closes, deletes and shuts down
// in reverse order.
struct Px {
    pxdoc_t* doc = nullptr;
    explicit Px(const QString& path) {
        PX_boot();
        doc = PX_new3(quiet, nullptr, nullptr, nullptr, nullptr);
        // A failed open is recorded as a test failure; construction still completes.
        if (PX_open_file(doc, path.toLocal8Bit().constData()) < 0)
            ADD_FAILURE() << "pxlib cannot open " << path.toStdString();
        // UTF-8 is requested only when pxlib can recode; otherwise Alpha strings are decoded by
        // our reader's decodeText below.
        if (PX_has_recode_support() > 0)
            PX_set_targetencoding(doc, "UTF-8");
    }
    ~Px() {
        PX_close(doc);
        PX_delete(doc);
        PX_shutdown();
    }
};

} // namespace

TEST(ParadoxPxlibCrossCheck, HeaderFieldsAndValuesAgree) {
    QTemporaryDir dir;
    const QString file = dir.filePath("dvc3_p.db");
    // One field of each scalar kind pxlib reads, plus a Graphic and a Blob field.
    const std::vector<FieldDef> fields = {
        {"Num_D", FieldType::Long},        {"Nom_D", FieldType::Alpha, 20},
        {"Model", FieldType::Alpha, 40},   {"Pic", FieldType::Graphic, 10},
        {"Type", FieldType::Alpha, 2},     {"Rank", FieldType::Short},
        {"Weight", FieldType::Number},     {"Price", FieldType::Currency},
        {"Listed", FieldType::Logical},    {"Added", FieldType::Date},
        {"Id", FieldType::AutoIncrement},  {"ISP", FieldType::Blob, 20},
        {"Chipset", FieldType::Alpha, 30},
    };
    std::vector<WriteRecord> records;
    // Periods of 4, 5, 6 and 7 put NULLs in different fields on different records.
    for (qint64 i = 0; i < 700; ++i) {
        WriteRecord r(fields.size());
        r[0] = i % 50;
        r[1] = QString::fromUtf8(i % 3 ? "SAMSUNG" : "HÜAWEI Ç");
        r[2] = QString("SM-G%1 rev. é").arg(900 + i);
        if (i % 4)
            r[3] = QByteArray(static_cast<qsizetype>(50 + i), 'g');
        if (i % 5)
            r[4] = QString("B");
        r[5] = qint64(i % 2 ? -i : i);
        r[6] = i * 1.25 - 100;
        r[7] = i * 0.01;
        if (i % 7)
            r[8] = i % 2 == 0;
        r[9] = QDate(2020, 1, 1).addDays(i);
        r[10] = i + 1;
        // ISP length is 13 * i, so record 0 writes an empty BLOB.
        r[11] = QByteArray(static_cast<qsizetype>(i * 13), 'x');
        if (i % 6)
            r[12] = QString("Kirin %1").arg(i);
        records.push_back(r);
    }
    writeParadoxTable(file, fields, records);

    auto ours = ParadoxTable::open(file);
    Px px(file);
    // Record count, field count and record size must match before any value is compared.
    ASSERT_EQ(PX_get_num_records(px.doc), ours->recordCount());
    ASSERT_EQ(PX_get_num_fields(px.doc), int(fields.size()));
    ASSERT_EQ(PX_get_recordsize(px.doc), ours->info().recordSize);
    std::vector<int> offsets;
    int offset = 0;
    // Offsets sum pxlib's field lengths: Num_D at 0, Nom_D at 4, Model at 24, Pic at 64, and so
    // on.
    for (int f = 0; f < int(fields.size()); ++f) {
        const pxfield_t* pf = PX_get_field(px.doc, f);
        EXPECT_EQ(QString::fromLatin1(pf->px_fname), ours->fields()[f].name);
        // px_ftype is a char; the cast keeps codes above 0x7F from comparing as negative.
        EXPECT_EQ(static_cast<unsigned char>(pf->px_ftype),
                  static_cast<int>(ours->fields()[f].type));
        EXPECT_EQ(pf->px_flen, ours->fields()[f].size);
        offsets.push_back(offset);
        offset += pf->px_flen;
    }

    // Sized by our record size, which pxlib's was just asserted to equal.
    QByteArray raw(ours->info().recordSize, '\0');
    for (int r = 0; r < PX_get_num_records(px.doc); ++r) {
        ASSERT_TRUE(PX_get_record(px.doc, r, raw.data())) << r;
        const Record rec = ours->record(r);
        for (int f = 0; f < int(fields.size()); ++f) {
            SCOPED_TRACE(testing::Message() << "record " << r << " field " << f);
            char* data = raw.data() + offsets[f];
            // Fields defined without a size, such as Long, take the size our reader reports.
            const int len = fields[f].size ? fields[f].size : ours->fields()[f].size;
            switch (fields[f].type) {
            case FieldType::Alpha: {
                char* s = nullptr;
                const int got = PX_get_data_alpha(px.doc, data, len, &s);
                // A non-positive result means no value, which our reader must give as NULL; the
                // string pxlib allocates is released with the document's own free.
                if (got > 0) {
                    EXPECT_EQ(rec[f], Value(PX_has_recode_support() > 0 ? QString::fromUtf8(s)
                                                                        : ours->decodeText(s)));
                    px.doc->free(px.doc, s);
                } else {
                    EXPECT_TRUE(isNull(rec[f]));
                }
                break;
            }
            case FieldType::Short: {
                short v = 0;
                ASSERT_GT(PX_get_data_short(px.doc, data, len, &v), 0);
                EXPECT_EQ(rec[f], Value(qint64(v)));
                break;
            }
            case FieldType::Long:
            case FieldType::AutoIncrement:
            case FieldType::Date: {
                long v = 0;
                ASSERT_GT(PX_get_data_long(px.doc, data, len, &v), 0);
                // A stored day number plus 1721425 is the Julian day: 728783 + 1721425 = 2450208,
                // which is 4 May 1996.
                EXPECT_EQ(rec[f], fields[f].type == FieldType::Date
                                      ? Value(QDate::fromJulianDay(v + 1721425))
                                      : Value(qint64(v)));
                break;
            }
            case FieldType::Number:
            case FieldType::Currency: {
                double v = 0;
                ASSERT_GT(PX_get_data_double(px.doc, data, len, &v), 0);
                EXPECT_EQ(rec[f], Value(v));
                break;
            }
            case FieldType::Logical: {
                char v = 0;
                const int got = PX_get_data_byte(px.doc, data, len, &v);
                // A result above 0 gives a bool, anything else NULL, so false and a missing value
                // stay apart.
                EXPECT_EQ(got > 0 ? Value(v != 0) : Value(), rec[f]);
                break;
            }
            default: // BLOB kinds: pxlib only sees the length in the record
                if (const auto* ref = std::get_if<BlobRef>(&rec[f])) {
                    // Graphic lengths count 8 bytes more than the picture written, for the prefix
                    // stored before it.
                    EXPECT_EQ(ref->length, std::get<QByteArray>(records[r][f]).size() +
                                               (fields[f].type == FieldType::Graphic ? 8 : 0));
                } else if (const auto* b = std::get_if<QByteArray>(&records[r][f])) {
                    EXPECT_TRUE(b->isEmpty());
                }
            }
        }
    }
}

// The other way round: tables and BLOB files written by pxlib, whose BLOB
// file does not end on a whole block, read back value for value and byte for
// byte. BLOB sizes cover the inline leader, sub-allocation and single blocks.
TEST(ParadoxPxlibCrossCheck, TablesPxlibWritesReadBack) {
    QTemporaryDir dir;
    // pxlib takes 8-bit local paths.
    const QByteArray db = dir.filePath("px.db").toLocal8Bit();
    const QByteArray mb = dir.filePath("px.mb").toLocal8Bit();
    // pxlib owns the field list once the file is created and frees it.
    auto* fields = static_cast<pxfield_t*>(std::malloc(4 * sizeof(pxfield_t)));
    // 4 + 30 + 10 + 20 = 64 bytes per record, the size of rec below, with fields at 0, 4, 34 and
    // 44.
    const std::tuple<const char*, char, int> defs[] = {{"Num_D", pxfLong, 4},
                                                       {"Model", pxfAlpha, 30},
                                                       {"ISP", pxfBLOb, 10},
                                                       {"Notes", pxfMemoBLOb, 20}};
    for (int f = 0; f < 4; ++f)
        fields[f] = {strdup(std::get<0>(defs[f])), std::get<1>(defs[f]), std::get<2>(defs[f]), 0};
    // Six sizes cycle over the records; 0 writes no BLOB at all.
    const int sizes[] = {6, 100, 1500, 5000, 70000, 0};
    // Content follows from seed and position alone, so the expected bytes are rebuilt when
    // reading.
    const auto bytes = [](int record, int size) {
        QByteArray b(size, Qt::Uninitialized);
        for (int k = 0; k < size; ++k)
            b[k] = static_cast<char>(record * 7 + k * 13);
        return b;
    };
    constexpr int kRecords = 40;
    {
        PX_boot();
        pxdoc_t* doc = PX_new3(quiet, nullptr, nullptr, nullptr, nullptr);
        // A non-indexed table, so no key fields.
        ASSERT_EQ(PX_create_file(doc, fields, 4, db.constData(), pxfFileTypNonIndexDB), 0);
        ASSERT_EQ(PX_set_blob_file(doc, mb.constData()), 0);
        for (int i = 0; i < kRecords; ++i) {
            char rec[64] = {};
            PX_put_data_long(doc, rec, 4, i);
            QByteArray model = QByteArray("SM-A") + QByteArray::number(100 + i);
            PX_put_data_alpha(doc, rec + 4, 30, model.data());
            QByteArray isp = bytes(i, sizes[i % 6]);
            // Notes is shifted three sizes and one seed from ISP, so the two fields of a record
            // differ.
            QByteArray notes = bytes(i + 1, sizes[(i + 3) % 6]);
            // Empty values are skipped, leaving the zeroed field that must read as NULL.
            if (!isp.isEmpty())
                PX_put_data_blob(doc, rec + 34, 10, isp.data(), int(isp.size()));
            if (!notes.isEmpty())
                PX_put_data_blob(doc, rec + 44, 20, notes.data(), int(notes.size()));
            ASSERT_GE(PX_put_record(doc, rec), 0);
        }
        // Closed and shut down before our reader opens the files.
        PX_close(doc);
        PX_delete(doc);
        PX_shutdown();
    }

    auto t = ParadoxTable::open(QString::fromLocal8Bit(db));
    ASSERT_EQ(t->recordCount(), kRecords);
    for (int i = 0; i < kRecords; ++i) {
        SCOPED_TRACE(i);
        const Record r = t->record(i);
        EXPECT_EQ(r[0], Value(qint64(i)));
        EXPECT_EQ(r[1], Value(QString("SM-A%1").arg(100 + i)));
        // The same size and seed pairs as when writing, per field.
        for (const auto& [field, size, seed] :
             {std::tuple{2, sizes[i % 6], i}, std::tuple{3, sizes[(i + 3) % 6], i + 1}}) {
            if (size == 0) {
                EXPECT_TRUE(isNull(r[field]));
                continue;
            }
            ASSERT_TRUE(std::holds_alternative<BlobRef>(r[field]));
            EXPECT_EQ(t->readBlob(std::get<BlobRef>(r[field])), bytes(seed, size));
        }
    }
}
