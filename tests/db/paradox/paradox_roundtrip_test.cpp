// Round trips through our writer and reader: every field type, NULLs, BLOB
// sizes around each storage boundary, code pages and block sizes.

#include "db/paradox/ParadoxTable.h"
#include "db/paradox/ParadoxWriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

using namespace korvane::db;

namespace {

// Same n and seed give the same bytes on every run.
QByteArray pattern(qsizetype n, unsigned seed) {
    QByteArray b(n, Qt::Uninitialized);
    std::mt19937 rng(seed);
    for (qsizetype i = 0; i < n; ++i)
        b[i] = static_cast<char>(rng());
    return b;
}

// Readable form of a Value for failure messages; the last branch covers the date and time kinds.
std::string show(const Value& v) {
    return std::visit(
        [](const auto& x) -> std::string {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return "NULL";
            else if constexpr (std::is_same_v<T, QString>)
                return "'" + x.toStdString() + "'";
            else if constexpr (std::is_same_v<T, qint64> || std::is_same_v<T, double>)
                return std::to_string(x);
            else if constexpr (std::is_same_v<T, bool>)
                return x ? "true" : "false";
            else if constexpr (std::is_same_v<T, QByteArray>)
                return "bytes(" + std::to_string(x.size()) + ")";
            else if constexpr (std::is_same_v<T, BlobRef>)
                return "blob(" + std::to_string(x.length) + ")";
            else
                return x.toString(Qt::ISODateWithMs).toStdString();
        },
        v);
}

// Each test gets its own temporary directory, removed afterwards.
class ParadoxRoundTrip : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
};

} // namespace

TEST_F(ParadoxRoundTrip, EveryScalarTypeAndNull) {
    const std::vector<FieldDef> fields = {
        {"Name", FieldType::Alpha, 20}, {"Small", FieldType::Short},
        {"Big", FieldType::Long},       {"Id", FieldType::AutoIncrement},
        {"Num", FieldType::Number},     {"Money", FieldType::Currency},
        {"Flag", FieldType::Logical},   {"Day", FieldType::Date},
        {"Clock", FieldType::Time},     {"Stamp", FieldType::Timestamp},
        {"Dec", FieldType::Bcd, 17, 2}, {"Raw", FieldType::Bytes, 6},
    };
    // 17 random bytes for the Bcd field, expected back byte for byte.
    const QByteArray bcd = pattern(17, 1);
    // The second and third records hold edge values: ±32767, ±2147483647, the years 100 and 9999,
    // and doubles near 1e±300; the last record is all NULL.
    const std::vector<WriteRecord> records = {
        {QString("Widget"), qint64(1), qint64(-7), qint64(1), 3.25, -12.5, true, QDate(1996, 5, 4),
         QTime(13, 45, 6, 789), QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6, 7), Qt::UTC), bcd,
         QByteArray("\x01\x02\x03\x04\x05\x06", 6)},
        {QString("x").repeated(20), qint64(32767), qint64(2147483647), qint64(2), 0.0, 0.0, false,
         QDate(100, 1, 1), QTime(0, 0), QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC), bcd,
         QByteArray("\xff", 1)},
        {qint64(0), qint64(-32767), qint64(-2147483647), qint64(3), -1e300, 1e-300, false,
         QDate(9999, 12, 31), QTime(23, 59, 59, 999),
         QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC), bcd, QByteArray()},
        WriteRecord(fields.size()), // all NULL
    };
    // qint64(0) above is deliberately the wrong kind for an alpha field
    EXPECT_THROW(writeParadoxTable(path("bad.db"), fields, {records[2]}), DbError);

    // Record 2 with an empty string in the alpha field, which the reader gives back as NULL.
    std::vector<WriteRecord> good = records;
    good[2][0] = QString();
    writeParadoxTable(path("t.db"), fields, good);
    auto t = ParadoxTable::open(path("t.db"));
    ASSERT_EQ(t->recordCount(), 4);
    ASSERT_EQ(t->fields().size(), fields.size());
    for (size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(t->fields()[i].name, fields[i].name);
        EXPECT_EQ(t->fields()[i].type, fields[i].type);
    }
    // The Bcd field's decimals come from the fourth FieldDef value.
    EXPECT_EQ(t->fields()[10].decimals, 2);
    for (qint64 r = 0; r < 4; ++r) {
        const Record rec = t->record(r);
        for (size_t f = 0; f < fields.size(); ++f) {
            Value want = good[r][f];
            // Bytes come back padded with zeros to the field size, and all-zero as NULL: "\xff"
            // reads as ff 00 00 00 00 00, the empty value as NULL.
            if (fields[f].type == FieldType::Bytes && std::holds_alternative<QByteArray>(want)) {
                QByteArray b = std::get<QByteArray>(want);
                b.resize(fields[f].size, '\0');
                want = b.count('\0') == b.size() ? Value{} : Value{b};
            }
            if (const auto* s = std::get_if<QString>(&want); s && s->isEmpty())
                want = std::monostate{};
            // show gives a readable difference; == then checks the exact kind and value.
            EXPECT_EQ(show(rec[f]), show(want)) << "record " << r << " field " << f;
            EXPECT_TRUE(rec[f] == want) << "record " << r << " field " << f;
        }
    }
}

TEST_F(ParadoxRoundTrip, BlobSizesAroundEveryStorageBoundary) {
    // Blob and Memo fields are 40 bytes: 10 for the descriptor and 30 for the leader kept in the
    // record; Pic and Ole, at 10, keep none, and Fmt keeps 1.
    constexpr int kLeader = 30;
    const std::vector<FieldDef> fields = {
        {"Num_D", FieldType::Long},      {"Blob", FieldType::Blob, kLeader + 10},
        {"Pic", FieldType::Graphic, 10}, {"Note", FieldType::Memo, kLeader + 10},
        {"Ole", FieldType::Ole, 10},     {"Fmt", FieldType::FormattedMemo, 11},
    };
    // 0 is NULL; leader-sized ones stay in the record; below 2 KB sub-allocated;
    // larger ones get blocks of their own, filling exactly 4 KB at 4096 - 9.
    const std::vector<qsizetype> sizes = {
        0,    1,    kLeader - 1, kLeader, kLeader + 1, 100,  2039,       2040,
        2047, 2048, 4087,        4088,    4095,        4096, 200 * 1024, 3 * 1024 * 1024 + 5};
    std::vector<WriteRecord> records;
    for (size_t i = 0; i < sizes.size(); ++i) {
        const qsizetype n = sizes[i];
        const auto seed = static_cast<unsigned>(i);
        // Each field has its own seed offset, so bytes swapped between fields would show.
        records.push_back({qint64(i), pattern(n, seed), pattern(n, seed + 100),
                           pattern(n, seed + 200), pattern(n, seed + 300), pattern(n, seed + 400)});
    }
    writeParadoxTable(path("blobs.db"), fields, records);
    QFile mb(path("blobs.MB"));
    ASSERT_TRUE(mb.exists());
    // The BLOB file grows in whole 4 KB blocks, even where a BLOB ends mid-block.
    EXPECT_EQ(mb.size() % 4096, 0);

    auto t = ParadoxTable::open(path("blobs.db"));
    ASSERT_EQ(t->recordCount(), qint64(sizes.size()));
    for (qint64 r = 0; r < t->recordCount(); ++r) {
        const Record rec = t->record(r);
        EXPECT_EQ(rec[0], Value(r));
        for (int f = 1; f < 6; ++f) {
            // Index 0 is the NULL alternative, taken as no bytes.
            const QByteArray want =
                records[r][f].index() == 0 ? QByteArray() : std::get<QByteArray>(records[r][f]);
            // Size 0 was written as an empty value and must read as NULL.
            if (want.isEmpty()) {
                EXPECT_TRUE(isNull(rec[f])) << "record " << r << " field " << f;
                continue;
            }
            ASSERT_TRUE(std::holds_alternative<BlobRef>(rec[f]))
                << "record " << r << " field " << f;
            const BlobRef& ref = std::get<BlobRef>(rec[f]);
            // Each reference carries its field's type: Blob, Graphic, Memo, Ole or FormattedMemo.
            EXPECT_EQ(ref.type, fields[f].type);
            const QByteArray got = t->readBlob(ref);
            EXPECT_EQ(got.size(), want.size()) << "record " << r << " field " << f;
            // Checked through EXPECT_TRUE so a mismatch does not print values of up to 3 MB.
            EXPECT_TRUE(got == want) << "record " << r << " field " << f;
            // Read again against what was read: the same memory comes back.
            // Against anything else, the stored value does.
            EXPECT_EQ(t->readBlobSharing(ref, got).constData(), got.constData())
                << "record " << r << " field " << f;
            // A copy of want with the lowest bit of one byte flipped.
            const auto flipped = [&](qsizetype at) {
                QByteArray b = want;
                b[at] = static_cast<char>(b[at] ^ 1);
                return b;
            };
            // Candidates differing at the first, middle or last byte, one byte short or one byte
            // long; for a 1-byte BLOB the three flips coincide.
            for (const QByteArray& other :
                 {flipped(0), flipped(want.size() / 2), flipped(want.size() - 1),
                  want.left(want.size() - 1), want + 'x'})
                EXPECT_TRUE(t->readBlobSharing(ref, other) == want)
                    << "record " << r << " field " << f << " against " << other.size() << " bytes";
        }
    }
}

TEST_F(ParadoxRoundTrip, MemoTextAndAlphaInTheTablesCodePage) {
    struct Case {
        int codePage;
        QString text;
    };
    const std::vector<Case> cases = {
        {437, QString::fromUtf8("Größe ½ ░▒▓ ñ")},
        {850, QString::fromUtf8("Façade ÆØÅ ¤ é")},
        {852, QString::fromUtf8("Łódź Žluťoučký kůň")},
        {866, QString::fromUtf8("Привет, мир ё Ё")},
        {1250, QString::fromUtf8("Příliš žluťoučký kůň úpěl")},
        {1251, QString::fromUtf8("Съешь же ещё этих булок")},
        {1252, QString::fromUtf8("Crème brûlée € „quoted“ …")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        // The first six characters, trimmed, so the field name also goes through the code page:
        // "Größe ½ …" gives "Größe".
        const QString fieldName = c.text.left(6).trimmed();
        const std::vector<FieldDef> fields = {{fieldName, FieldType::Alpha, 60},
                                              {"Memo", FieldType::Memo, 11}};
        const QString file = path(QString("cp%1.db").arg(c.codePage));
        // The options name the table's code page; the memo holds the text ten times.
        writeParadoxTable(file, fields, {{c.text, c.text.repeated(10)}}, {c.codePage});
        auto t = ParadoxTable::open(file);
        EXPECT_EQ(t->info().codePage, c.codePage);
        EXPECT_EQ(t->fields()[0].name, fieldName);
        const Record rec = t->record(0);
        EXPECT_EQ(rec[0], Value(c.text));
        // readBlob returns the stored bytes; decodeText turns them into text in the table's code
        // page.
        EXPECT_EQ(t->decodeText(t->readBlob(std::get<BlobRef>(rec[1]))), c.text.repeated(10));
    }
    // A character the code page lacks is refused, not silently replaced.
    EXPECT_THROW(writeParadoxTable(path("bad.db"), {{"A", FieldType::Alpha, 10}},
                                   {{QString::fromUtf8("Ж")}}, {1252}),
                 DbError);
}

TEST_F(ParadoxRoundTrip, ManyRecordsAcrossBlocksOfEverySize) {
    for (int kb : {1, 2, 4, 8, 16, 32}) {
        SCOPED_TRACE(kb);
        const std::vector<FieldDef> fields = {{"N", FieldType::Long}, {"S", FieldType::Alpha, 40}};
        const QString file = path(QString("many%1.db").arg(kb));
        // Blocks of kb KB, checked below as blockSize kb * 1024.
        ParadoxWriter w(file, fields, {1252, kb});
        for (qint64 i = 0; i < 3000; ++i)
            w.append({i, QString("row %1").arg(i)});
        w.finish();
        auto t = ParadoxTable::open(file);
        EXPECT_EQ(t->info().blockSize, kb * 1024);
        ASSERT_EQ(t->recordCount(), 3000);
        Record rec;
        // Every 7th record, read into one reused Record.
        for (qint64 i = 0; i < 3000; i += 7) {
            t->readRecord(i, rec);
            ASSERT_EQ(rec[0], Value(i));
            ASSERT_EQ(rec[1], Value(QString("row %1").arg(i)));
        }
    }
}

TEST_F(ParadoxRoundTrip, EmptyTableAndDroppedWriterLeaveNoHalfFiles) {
    writeParadoxTable(path("empty.db"), {{"A", FieldType::Alpha, 5}, {"B", FieldType::Blob, 10}},
                      {});
    auto t = ParadoxTable::open(path("empty.db"));
    EXPECT_EQ(t->recordCount(), 0);
    // An empty table has no record 0.
    EXPECT_THROW(t->record(0), DbError);
    {
        // Dropped without finish() after a 5000-byte BLOB was appended; neither file may remain.
        ParadoxWriter w(path("dropped.db"), {{"B", FieldType::Blob, 10}});
        w.append({pattern(5000, 1)});
    }
    EXPECT_FALSE(QFile::exists(path("dropped.db")));
    EXPECT_FALSE(QFile::exists(path("dropped.MB")));
}

TEST_F(ParadoxRoundTrip, TextOfEveryLengthThroughOneReusedRecord) {
    // Lengths around the 4-, 8- and 16-byte steps of the text decoding, ASCII
    // and not, NULLs between them, all read into the same Record.
    const std::vector<FieldDef> fields = {{"T", FieldType::Alpha, 40}, {"S", FieldType::Alpha, 3}};
    std::vector<WriteRecord> records;
    std::vector<QString> want;
    // Accent positions: -1 for none, then first, middle and last; for length 1 the last three
    // coincide.
    for (int len = 1; len <= 40; ++len)
        for (int accent : {-1, 0, len / 2, len - 1}) {
            QString s;
            for (int i = 0; i < len; ++i)
                s += QChar(i == accent ? u'é' : char16_t(u'a' + (i * 7 + len) % 26));
            want.push_back(s);
            // Field S holds 3 characters, so it gets the first three.
            records.push_back({s, QString(s.left(3))});
            // A NULL record after each text one, 40 * 4 * 2 = 320 records in all.
            want.push_back(QString());
            records.push_back({Value{}, Value{}});
        }
    writeParadoxTable(path("text.db"), fields, records);
    auto t = ParadoxTable::open(path("text.db"));
    ASSERT_EQ(t->recordCount(), qint64(want.size()));
    Record rec;
    for (qint64 i = t->recordCount() - 1; i >= 0; --i) { // backwards: lengths shrink and grow
        // One Record for all reads, so each decode overwrites the previous row's values.
        t->readRecord(i, rec);
        if (want[i].isEmpty()) {
            EXPECT_TRUE(isNull(rec[0]) && isNull(rec[1])) << i;
            continue;
        }
        EXPECT_EQ(rec[0], Value(want[i])) << i;
        EXPECT_EQ(rec[1], Value(want[i].left(3))) << i;
    }
}
