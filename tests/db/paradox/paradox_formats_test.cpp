// The reader against hand-built files: table versions 3.0 to 7.x, keyed and
// unkeyed, chains out of physical order, empty blocks, code pages stored by
// older versions, and BLOB blocks laid out as the format describes them.

#include "ParadoxFixture.h"
#include "db/paradox/ParadoxTable.h"

#include <gtest/gtest.h>

using namespace korvane::db;
using namespace korvane::fixture;

namespace {

RawTable smallTable(int version, int fileType) {
    RawTable t;
    t.version = version;
    t.fileType = fileType;
    t.keyFields = fileType == 0 ? 1 : 0;
    t.fields = {{"Num_D", 0x04, 4, 4},
                {"Nom_D", 0x01, 12, 12},
                {"Ok", 0x09, 1, 1},
                {"Price", 0x06, 8, 8},
                {"Born", 0x02, 4, 4}};
    for (int i = 0; i < 40; ++i) {
        QByteArray r = storedInt(i * 10 - 50, 4);
        r += padded(QByteArray("Brand ") + QByteArray::number(i), 12);
        r += QByteArray(1, static_cast<char>(i % 2 ? 0x81 : 0x80));
        r += QByteArray("\xC0\x59\x20\x00\x00\x00\x00\x00", 8); // 100.5 with the sign bit set
        r += storedInt(728783, 4);                              // 4 May 1996
        t.records.push_back(r);
    }
    t.perBlock = 7;
    return t;
}

} // namespace

TEST(ParadoxFormats, EveryVersionKeyedAndUnkeyed) {
    for (int version : {3, 4, 5, 9, 10, 11, 12}) {
        for (int fileType : {0, 2}) {
            SCOPED_TRACE(testing::Message() << "version " << version << " type " << fileType);
            const RawTable raw = smallTable(version, fileType);
            auto t = ParadoxTable::openFromBytes("t.db", buildDb(raw));
            EXPECT_EQ(t->info().fileVersion, version);
            EXPECT_EQ(t->info().keyed, fileType == 0);
            EXPECT_EQ(t->info().keyFields, raw.keyFields);
            EXPECT_EQ(t->info().codePage, version >= 5 ? 1252 : 437);
            EXPECT_EQ(t->info().sortOrder, "ascii");
            ASSERT_EQ(t->fields().size(), 5u);
            EXPECT_EQ(t->fields()[1].name, "Nom_D");
            EXPECT_EQ(t->fieldIndex("nom_d"), 1);
            ASSERT_EQ(t->recordCount(), 40);
            for (qint64 i = 0; i < 40; ++i) {
                const Record r = t->record(i);
                EXPECT_EQ(r[0], Value(qint64(i * 10 - 50)));
                EXPECT_EQ(r[1], Value(QString("Brand %1").arg(i)));
                EXPECT_EQ(r[2], Value(i % 2 == 1));
                EXPECT_EQ(r[3], Value(100.5));
                EXPECT_EQ(r[4], Value(QDate(1996, 5, 4)));
            }
        }
    }
}

TEST(ParadoxFormats, TableNameOfTheOtherVersionsLengthStillFindsTheNames) {
    // A 7.x header laid out with the older 79-byte table name, and the reverse.
    for (const auto& [version, asVersion] : {std::pair{12, 10}, std::pair{10, 12}}) {
        RawTable raw = smallTable(asVersion, 2);
        QByteArray db = buildDb(raw);
        db[0x39] = static_cast<char>(version);
        auto t = ParadoxTable::openFromBytes("t.db", db);
        EXPECT_EQ(t->fields()[1].name, "Nom_D") << version;
        EXPECT_EQ(t->info().sortOrder, "ascii");
    }
}

TEST(ParadoxFormats, ChainOrderNotFileOrderAndEmptyBlocksSkipped) {
    RawTable raw = smallTable(12, 0);
    raw.records.resize(20);      // 3 blocks of 7, 7, 6
    raw.physical = {3, 1, 4, 2}; // chain: 3 -> 1 -> 4 -> 2, with an empty block at its head
    raw.emptyBlockFirst = true;
    auto t = ParadoxTable::openFromBytes("t.db", buildDb(raw));
    ASSERT_EQ(t->recordCount(), 20);
    for (qint64 i = 0; i < 20; ++i)
        EXPECT_EQ(t->record(i)[0], Value(qint64(i * 10 - 50))) << i;
}

TEST(ParadoxFormats, OldTablesDecodeAlphaAndNamesInTheirCodePage) {
    RawTable raw;
    raw.version = 10;
    raw.codePage = 866;
    raw.fields = {{"\x88\xAC\xEF", 0x01, 10, 10}};          // "Имя"
    raw.records = {padded("\x8C\xAE\xA4\xA5\xAB\xEC", 10)}; // "Модель"
    auto t = ParadoxTable::openFromBytes("t.db", buildDb(raw));
    EXPECT_EQ(t->fields()[0].name, QString::fromUtf8("Имя"));
    EXPECT_EQ(t->record(0)[0], Value(QString::fromUtf8("Модель")));

    raw.version = 3; // 3.0 stores no code page: DOS 437
    raw.records = {padded("\x81\x9B", 10)};
    t = ParadoxTable::openFromBytes("t.db", buildDb(raw));
    EXPECT_EQ(t->record(0)[0], Value(QString::fromUtf8("ü¢")));
}

// Pages we have no table for, Chinese GBK (936) here, come through the system's
// converters: multi-byte text, ASCII beside it, and names.
TEST(ParadoxFormats, MultiByteCodePagesDecodeThroughTheSystem) {
    RawTable raw;
    raw.version = 12;
    raw.codePage = 936;
    raw.fields = {{"\xC3\xFB", 0x01, 12, 12}};                               // "名"
    raw.records = {padded("\xC4\xE3\xBA\xC3 A5", 12), padded("MT6765", 12)}; // "你好 A5"
    auto t = ParadoxTable::openFromBytes("t.db", buildDb(raw));
    EXPECT_EQ(t->info().codePage, 936);
    EXPECT_EQ(t->fields()[0].name, QString::fromUtf8("名"));
    Record r;
    t->readRecord(0, r);
    EXPECT_EQ(r[0], Value(QString::fromUtf8("你好 A5")));
    t->readRecord(1, r); // the same Record again: ASCII after multi-byte text
    EXPECT_EQ(r[0], Value(QStringLiteral("MT6765")));
}

TEST(ParadoxFormats, NullsOfEveryKindAndRawTypes) {
    RawTable raw;
    raw.fields = {{"A", 0x01, 5, 5},   {"S", 0x03, 2, 2},  {"I", 0x04, 4, 4},  {"N", 0x06, 8, 8},
                  {"L", 0x09, 1, 1},   {"D", 0x02, 4, 4},  {"T", 0x14, 4, 4},  {"@", 0x15, 8, 8},
                  {"+", 0x16, 4, 4},   {"$", 0x05, 8, 8},  {"#", 0x17, 4, 17}, {"Y", 0x18, 3, 3},
                  {"M", 0x0C, 11, 11}, {"G", 0x10, 10, 10}};
    int size = 0;
    for (const RawField& f : raw.fields)
        size += f.recordBytes;
    raw.records = {QByteArray(size, '\0')};
    QByteArray zeros; // zero values, which must not read as NULL
    zeros += padded("", 5) + storedInt(0, 2) + storedInt(0, 4);
    zeros += QByteArray("\x80\0\0\0\0\0\0\0", 8) + QByteArray(1, '\x80') + storedInt(0, 4);
    zeros += storedInt(0, 4) + QByteArray("\x80\0\0\0\0\0\0\0", 8) + storedInt(0, 4);
    zeros += QByteArray("\x80\0\0\0\0\0\0\0", 8) + padded("\x01", 17) + QByteArray("\0\x07\0", 3);
    zeros += QByteArray(11, '\0') + QByteArray(10, '\0');
    ASSERT_EQ(zeros.size(), size);
    raw.records.push_back(zeros);
    auto t = ParadoxTable::openFromBytes("t.db", buildDb(raw));
    for (const Value& v : t->record(0))
        EXPECT_TRUE(isNull(v));
    const Record r = t->record(1);
    EXPECT_TRUE(isNull(r[0])); // blank alpha is NULL
    EXPECT_EQ(r[1], Value(qint64(0)));
    EXPECT_EQ(r[2], Value(qint64(0)));
    EXPECT_EQ(r[3], Value(0.0));
    EXPECT_EQ(r[4], Value(false));
    EXPECT_EQ(r[5], Value(QDate::fromJulianDay(1721425)));
    EXPECT_EQ(r[6], Value(QTime(0, 0)));
    EXPECT_EQ(r[8], Value(qint64(0)));
    EXPECT_EQ(r[10], Value(padded("\x01", 17)));
    EXPECT_EQ(t->fields()[10].decimals, 4);
    EXPECT_EQ(t->fields()[10].size, 17);
    EXPECT_EQ(r[11], Value(QByteArray("\0\x07\0", 3)));
}

TEST(ParadoxFormats, BlobsFromHandBuiltBlobFile) {
    // Record 0: sub-allocated entry 0x25 0x03 0x0F00 0x07 -- 39 bytes at 0x250,
    // modification number 15. Record 1: a single block of 5000 bytes. Record 2:
    // all inline. Record 3: a graphic whose stored bytes carry the 8-byte prefix.
    // Record 4: a graphic stored as the bare picture file, and record 5 one
    // whose first bytes look like a prefix but whose size does not agree.
    const QByteArray small =
        QByteArray("sub-allocated blob, 39 bytes long: ").leftJustified(39, '#');
    QByteArray big(5000, '\0');
    for (int i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7);
    const QByteArray picture = "GIF89a-picture-bytes";
    const QByteArray graphic = QByteArray("\x01\0\0\x01\x14\0\0\0", 8) + picture;
    QByteArray mb = mbHeader();
    mb += subAllocBlock({{0x3F, 0x15, "other", 1}, {0x05, 0x25, small, 15}});
    mb += singleBlock(big, 3);
    const QByteArray bare = "\x89PNG-bare-picture";
    const QByteArray notPrefix = QByteArray("\x01\0\0\x01\x99\0\0\0", 8) + picture;
    mb += subAllocBlock(
        {{0x3F, 0x15, graphic, 2}, {0x3E, 0x18, bare, 1}, {0x3D, 0x1A, notPrefix, 1}});

    RawTable raw;
    raw.fields = {{"B", 0x0D, 14, 14}, {"G", 0x10, 10, 10}};
    const QByteArray noGraphic(10, '\0');
    raw.records = {small.left(4) + blobDescriptor(0x1000 | 0x05, 39, 15) + noGraphic,
                   big.left(4) + blobDescriptor(0x2000 | 0xFF, 5000, 3) + noGraphic,
                   QByteArray("abc\0", 4) + blobDescriptor(0, 3, 0) + noGraphic,
                   QByteArray(14, '\0') + blobDescriptor(0x4000 | 0x3F, 28, 2),
                   QByteArray(14, '\0') + blobDescriptor(0x4000 | 0x3E, int(bare.size()), 1),
                   QByteArray(14, '\0') + blobDescriptor(0x4000 | 0x3D, 28, 1)};
    auto t = ParadoxTable::openFromBytes("t.db", buildDb(raw), mb);
    const auto blob = [&](qint64 r, int f) {
        return t->readBlob(std::get<BlobRef>(t->record(r)[f]));
    };
    EXPECT_EQ(blob(0, 0), small);
    EXPECT_EQ(std::get<BlobRef>(t->record(0)[0]).inlineLeader, small.left(4));
    EXPECT_EQ(blob(1, 0), big);
    EXPECT_EQ(blob(2, 0), QByteArray("abc"));
    EXPECT_EQ(blob(3, 1), picture);
    EXPECT_EQ(blob(4, 1), bare);
    EXPECT_EQ(blob(5, 1), notPrefix);
}

TEST(ParadoxFormats, EncryptedTablesAreReportedAsSuch) {
    for (int version : {3, 4, 12}) {
        RawTable raw = smallTable(version, 2);
        raw.encryption = 0x12345678;
        try {
            ParadoxTable::openFromBytes("secret.db", buildDb(raw));
            ADD_FAILURE() << "opened an encrypted table";
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), "secret.db: table is encrypted");
        }
    }
}
