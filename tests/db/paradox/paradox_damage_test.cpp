// Damaged tables and BLOB files: each damage gives a DbError that names the
// file and what is wrong, never a crash, a hang or a huge allocation.

#include "db/paradox/ParadoxTable.h"
#include "db/paradox/ParadoxWriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <random>

using namespace korvane::db;

namespace {

// Layout of the table below, as our writer lays it out: 2 KB header, 1 KB
// blocks of 23 records of 44 bytes; record 0 has a sub-allocated picture
// (index 0x3F of the block at 0x1000) and a 10000-byte BLOB in a single
// block at 0x2000.
constexpr int kBlock1 = 0x800, kBlock2 = 0xC00, kBlock3 = 0x1000;
// Record 0 starts at 0x806, past 6 bytes of block header: the cases below patch the next block at
// +0 and, at +4, the value from which the record count follows.
constexpr int kRecord0 = kBlock1 + 6;
// Pic's descriptor follows 4 + 20 bytes, at 0x81E, and ISP's follows Pic's 10, at 0x828; the cases
// patch the place at +0, the length at +4 and a number at +8.
constexpr int kPicDesc = kRecord0 + 24, kIspDesc = kRecord0 + 34;
// Entries are 5 bytes each, from 12 bytes into the block at 0x1000, so entry 0x3F lies at 0x1000 +
// 12 + 315 = 0x1147.
constexpr int kSubEntry3F = 0x1000 + 12 + 5 * 0x3F;
// The single block's data start 9 bytes in, after a 32-bit length at +3.
constexpr int kSingle = 0x2000;

struct Files {
    QByteArray db, mb;
};

// Built once, on first call; only the bytes outlive the temporary directory. 60 records at 23 per
// block fill three blocks, 23 + 23 + 14, at 0x800, 0xC00 and 0x1000.
const Files& pristine() {
    static const Files files = [] {
        QTemporaryDir dir;
        // 4 + 20 + 10 + 10 = 44 bytes per record, as the layout above assumes.
        const std::vector<FieldDef> fields = {{"Num_D", FieldType::Long},
                                              {"Nom_D", FieldType::Alpha, 20},
                                              {"Pic", FieldType::Graphic, 10},
                                              {"ISP", FieldType::Blob, 10}};
        std::vector<WriteRecord> records;
        for (qint64 i = 0; i < 60; ++i)
            records.push_back({i, QString("Model %1").arg(i), Value{}, Value{}});
        records[0][2] = QByteArray(100, 'p');
        records[0][3] = QByteArray(10000, 'i');
        // Code page 1252 and 1 KB blocks, which give the 0x400 spacing of kBlock1 to kBlock3.
        writeParadoxTable(dir.filePath("t.db"), fields, records, {1252, 1});
        QFile db(dir.filePath("t.db")), mb(dir.filePath("t.MB"));
        db.open(QIODevice::ReadOnly);
        mb.open(QIODevice::ReadOnly);
        return Files{db.readAll(), mb.readAll()};
    }();
    return files;
}

// Little-endian: 0xF000 is stored as 0x00 then 0xF0; bits above 16 are dropped by the casts.
void put16(QByteArray& b, int at, unsigned v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
}
// Low half first: 0x10003F becomes 3F 00 10 00.
void put32(QByteArray& b, int at, std::uint32_t v) {
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

// Opens and reads every record and every BLOB; `againstPristine` reads each
// BLOB against its undamaged value, as a picture kept from before is read.
void readAll(const QByteArray& db, std::optional<QByteArray> mb, bool againstPristine = false) {
    // A nullopt mb means no BLOB file at all, as the missing-file case needs.
    auto t = ParadoxTable::openFromBytes("t.db", db, std::move(mb));
    Record rec;
    // Damage may surface at open, at a record or only when a BLOB is followed, so every step is
    // taken.
    for (qint64 i = 0; i < t->recordCount(); ++i) {
        t->readRecord(i, rec);
        for (size_t field = 0; field < rec.size(); ++field) {
            const auto* ref = std::get_if<BlobRef>(&rec[field]);
            if (!ref)
                continue;
            if (!againstPristine) {
                t->readBlob(*ref);
                continue;
            }
            // Field 2 is Pic and field 3 ISP; only record 0 has BLOBs, so the field alone picks
            // the value.
            const QByteArray pristineValue =
                field == 2 ? QByteArray(100, 'p') : QByteArray(10000, 'i');
            // This pass checks that damage is still reported when a candidate equal to the
            // undamaged value is offered.
            t->readBlobSharing(*ref, pristineValue);
        }
    }
}

// apply edits a copy, expected must appear in the message, and noMb drops the BLOB file instead of
// editing it.
struct Damage {
    const char* what;
    std::function<void(Files&)> apply;
    const char* expected; // part of the message
    bool noMb = false;
};

} // namespace

TEST(ParadoxDamage, PristineFixtureReads) {
    EXPECT_NO_THROW(readAll(pristine().db, pristine().mb));
    // After the header block and the sub-allocation block at 0x1000, the 9 + 10000 bytes from
    // 0x2000 round up to three 4 KB blocks, ending at 0x5000.
    EXPECT_EQ(pristine().mb.size(), 0x5000);
}

// Each case runs twice, plain and with BLOBs read against their pristine values, and must end in a
// DbError naming the table.
TEST(ParadoxDamage, EachDamageGivesANamedError) {
    // Worked numbers: 1320 = 30 * 44 at +4 of block 1 reads as 1320 / 44 + 1 = 31 records, while
    // (1024 - 6) / 44 leaves room for 23; 0x1800 lies inside the BLOB file but halfway into a 4 KB
    // block.
    const std::vector<Damage> cases = {
        {"truncated header", [](Files& f) { f.db.truncate(50); }, "too short"},
        {"header size beyond file", [](Files& f) { put16(f.db, 0x02, 0xF000); }, "header size"},
        {"huge field count", [](Files& f) { put16(f.db, 0x21, 30000); }, "field count"},
        {"negative field count", [](Files& f) { put16(f.db, 0x21, 0xFFFF); }, "field count"},
        {"field count beyond the fields", [](Files& f) { put16(f.db, 0x21, 255); }, "field"},
        {"record size 0", [](Files& f) { put16(f.db, 0x00, 0); }, "record size is 0"},
        {"record size not the fields' sum", [](Files& f) { put16(f.db, 0x00, 45); },
         "does not match"},
        {"record larger than a block", [](Files& f) { put16(f.db, 0x00, 1100); }, "does not"},
        {"unknown field type", [](Files& f) { f.db[0x78] = 0x07; }, "unknown type 0x07"},
        {"impossible field size", [](Files& f) { f.db[0x79] = 3; }, "impossible size"},
        {"block size code 0", [](Files& f) { f.db[0x05] = 0; }, "block size"},
        {"unsupported version", [](Files& f) { f.db[0x39] = 2; }, "unsupported file version"},
        {"an index file", [](Files& f) { f.db[0x04] = 1; }, "not a table data file"},
        {"unknown code page", [](Files& f) { put16(f.db, 0x6A, 9999); }, "code page 9999"},
        {"field names cut by the header size", [](Files& f) { put16(f.db, 0x02, 0x1A0); },
         "field names"},
        {"encrypted", [](Files& f) { put32(f.db, 0x5C, 0xDEADBEEF); }, "table is encrypted"},
        {"chain cycle", [](Files& f) { put16(f.db, kBlock3, 1); }, "loops back to block 1"},
        {"block pointing at itself", [](Files& f) { put16(f.db, kBlock2, 2); }, "loops back"},
        {"next block out of range", [](Files& f) { put16(f.db, kBlock1, 999); },
         "block 999 lies beyond the end"},
        {"first block out of range", [](Files& f) { put16(f.db, 0x0E, 50); }, "beyond the end"},
        {"last block cut short", [](Files& f) { f.db.chop(512); }, "beyond the end"},
        {"block claims too many records", [](Files& f) { put16(f.db, kBlock1 + 4, 30 * 44); },
         "claims 31 records, room for 23"},
        {"BLOB offset beyond the BLOB file",
         [](Files& f) { put32(f.db, kPicDesc, 0x100000 | 0x3F); }, "outside the BLOB file"},
        {"BLOB offset off a block boundary", [](Files& f) { put32(f.db, kPicDesc, 0x1800 | 0x3F); },
         "block boundary"},
        {"BLOB offset into the header block", [](Files& f) { put32(f.db, kPicDesc, 0x3F); },
         "outside the BLOB file"},
        {"wrong block type", [](Files& f) { put32(f.db, kIspDesc, 0x1000 | 0xFF); },
         "has type 3, expected 2"},
        {"record length overflow", [](Files& f) { put32(f.db, kIspDesc + 4, 0xFFFFFFFF); },
         "holds 10000 bytes, its record says 4294967295"},
        {"block length overflow", [](Files& f) { put32(f.mb, kSingle + 3, 0x7FFFFFFF); },
         "longer than its block"},
        {"block runs past the file", [](Files& f) { f.mb.truncate(kSingle + 5000); },
         "runs past the end"},
        {"sub-allocation index out of range",
         [](Files& f) { put32(f.db, kPicDesc, 0x1000 | 0x40); }, "index 64 out of range"},
        {"deleted sub-allocation", [](Files& f) { f.mb[kSubEntry3F] = 0; }, "was deleted"},
        {"sub-allocation past its block",
         [](Files& f) {
             f.mb[kSubEntry3F] = static_cast<char>(0xF0);
             f.mb[kSubEntry3F + 1] = static_cast<char>(0xFF);
         },
         "impossible place or length"},
        {"inline BLOB longer than its room", [](Files& f) { put32(f.db, kIspDesc, 0); },
         "neither a BLOB-file place"},
        {"BLOB file missing", [](Files&) {}, "BLOB file is missing", true},
        {"BLOB file too short", [](Files& f) { f.mb.truncate(100); }, "BLOB file too short"},
        {"not a BLOB file", [](Files& f) { f.mb[0] = 5; }, "not a BLOB file"},
    };
    for (const Damage& d : cases) {
        for (const bool againstPristine : {false, true}) {
            SCOPED_TRACE(std::string(d.what) + (againstPristine ? ", read against" : ""));
            // A fresh copy per pass, so no damage carries over to the next.
            Files f = pristine();
            d.apply(f);
            try {
                readAll(f.db, d.noMb ? std::nullopt : std::optional<QByteArray>(f.mb),
                        againstPristine);
                // Reached only if nothing threw.
                ADD_FAILURE() << "no error";
            } catch (const DbError& e) {
                EXPECT_TRUE(e.message().startsWith("t.db")) << e.message().toStdString();
                EXPECT_TRUE(e.message().contains(QLatin1String(d.expected)))
                    << e.message().toStdString();
            }
        }
    }
}

// Not damage, as long as the bytes are found by place and length: modification
// numbers that disagree between record and BLOB file, a block count larger
// than the file, and a last block that stops where its BLOB ends.
TEST(ParadoxDamage, LooseButReadableBlobFiles) {
    Files f = pristine();
    // Record-side modification numbers set to 9 and 7, which reading must not depend on.
    put16(f.db, kIspDesc + 8, 9);
    put16(f.db, kPicDesc + 8, 7);
    // The block count, here 0xFFFF, far beyond what the file holds.
    put16(f.mb, kSingle + 1, 0xFFFF);
    // Ends the file at 0x2000 + 9 + 10000 = 0x4719, where the BLOB ends, not at 0x5000.
    f.mb.truncate(kSingle + 9 + 10000);
    QTemporaryDir dir;
    // Written out because open takes a path and looks for t.MB beside t.db.
    for (const auto& [name, bytes] : {std::pair{"t.db", &f.db}, std::pair{"t.MB", &f.mb}}) {
        QFile out(dir.filePath(name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(*bytes);
    }
    auto t = ParadoxTable::open(dir.filePath("t.db"));
    const Record r = t->record(0);
    EXPECT_EQ(t->readBlob(std::get<BlobRef>(r[3])), QByteArray(10000, 'i'));
    EXPECT_EQ(t->readBlob(std::get<BlobRef>(r[2])), QByteArray(100, 'p'));
}

TEST(ParadoxDamage, FilesOnDiskNameThemselves) {
    QTemporaryDir dir;
    try {
        ParadoxTable::open(dir.filePath("absent.db"));
        ADD_FAILURE();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("absent.db: table file not found"));
    }
    QFile db(dir.filePath("T.DB")); // found whatever the letter case asked for
    db.open(QIODevice::WriteOnly);
    db.write(pristine().db);
    db.close();
    // Opening needs no BLOB file; its absence surfaces only at readBlob.
    auto t = ParadoxTable::open(dir.filePath("t.db"));
    try {
        t->readBlob(std::get<BlobRef>(t->record(0)[3]));
        ADD_FAILURE();
    } catch (const DbError& e) {
        // The message uses the names found on disk, T.DB and T.MB, not the t.db asked for.
        EXPECT_TRUE(e.message().endsWith("T.DB: BLOB file T.MB is missing"))
            << e.message().toStdString();
    }
    // The BLOB file appears after opening, in lower case, and the same table finds it, so it is
    // looked up at read time.
    QFile mb(dir.filePath("t.mb"));
    mb.open(QIODevice::WriteOnly);
    mb.write(pristine().mb);
    mb.close();
    EXPECT_EQ(t->readBlob(std::get<BlobRef>(t->record(0)[3])), QByteArray(10000, 'i'));
}

// Cheap stand-in for the fuzzer in every test run: truncations at every
// length and random byte changes must end in a value or a DbError.
TEST(ParadoxDamage, TruncationsAndRandomBytesNeverCrash) {
    const Files& p = pristine();
    int errors = 0;
    // Every 37th length, from 0 up, keeps the loop short.
    for (qsizetype n = 0; n < p.db.size(); n += 37) {
        try {
            readAll(p.db.left(n), p.mb);
        } catch (const DbError&) {
            ++errors;
        }
    }
    EXPECT_GT(errors, 0);
    // Fixed seed: a failing round repeats on every run.
    std::mt19937 rng(12345);
    for (int round = 0; round < 3000; ++round) {
        Files f = p;
        // Odd rounds damage the table, even rounds the BLOB file.
        QByteArray& target = round % 2 ? f.db : f.mb;
        // Every third round confines changes to the first 0x200 bytes, where most header values
        // patched above lie.
        const int hot = round % 3 == 0 ? 0x200 : static_cast<int>(target.size());
        // 1 to 4 bytes changed, cycling with the round.
        for (int k = 0; k < 1 + round % 4; ++k)
            target[static_cast<qsizetype>(rng() % static_cast<unsigned>(hot))] =
                static_cast<char>(rng());
        try {
            // Only DbError is caught; any other exception fails the test.
            readAll(f.db, f.mb);
        } catch (const DbError&) {
        }
    }
}
