// Datasets over real table files reached through the alias configuration.

#include "db/dataset/AliasConfig.h"
#include "db/dataset/Dataset.h"
#include "db/dataset/TableSource.h"
#include "db/paradox/ParadoxWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace korvane;
using db::DbError;
using db::FieldType;
using db::Value;

namespace {

// Layout of the dvc3_p table file: a Long key, two Alpha columns, a Graphic BLOB column and a
// one-character Type, with the sizes handed to the writer.
const std::vector<db::FieldDef> kModelFields = {
    {QStringLiteral("Num_D"), FieldType::Long, 4},
    {QStringLiteral("Nom_D"), FieldType::Alpha, 30},
    {QStringLiteral("Model"), FieldType::Alpha, 40},
    {QStringLiteral("Pic"), FieldType::Graphic, 10},
    {QStringLiteral("Type"), FieldType::Alpha, 1},
};

Value s(const char* text) {
    return QString::fromUtf8(text);
}

class ParadoxDatasetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        // The folder path holds a space and a non-ASCII letter, so alias paths with such
        // characters are covered.
        folder = root.path() + QStringLiteral("/Kat alog ü/data");
        ASSERT_TRUE(QDir().mkpath(folder));
        oldConfigHome = qgetenv("XDG_CONFIG_HOME");
        // The alias configuration is saved under this temporary root; the previous value is kept
        // and restored in TearDown.
        qputenv("XDG_CONFIG_HOME", root.path().toUtf8());
        db::AliasConfig aliases;
        aliases.addStandardAlias(QStringLiteral("ZQR"), folder, QStringLiteral("PARADOX"));
        aliases.save();
        // An 8-byte PNG signature followed by 5000 filler bytes, larger than one 4 KB block.
        picture = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(5000, 'p');
        // Lower-case file name, as one catalogue table is stored.
        db::writeParadoxTable(
            folder + QStringLiteral("/dvc3_p.db"), kModelFields,
            {
                {qint64(1), s("SONY"), s("Xperia Z"), picture, s("P")},
                {qint64(2), s("ASUS"), s("zenfone 5"), QByteArray(), s("J")},
                {qint64(3), s("ASUS"), s("ROG \"2\""), Value{}, Value{}},
                {qint64(4), s("ASUS"), s("ZenFone 5"), QByteArray("GIF89a"), s("G")},
                {qint64(5), s("ASUS \"X\""), s("Pad"), QByteArray(), s("J")},
            });
        // The file table provider is shared by the process, so it is cleared here to start
        // filesRead() at zero and keep tables from other tests out.
        db::fileTableProvider().clear();
    }
    void TearDown() override {
        qputenv("XDG_CONFIG_HOME", oldConfigHome);
        db::fileTableProvider().clear();
    }

    db::Query* query(const char* brand) {
        // Parented to owner, so each query is deleted with the fixture.
        auto* q = new db::Query(&owner);
        q->setDatabaseName(QStringLiteral("ZQR"));
        q->setStatement({QStringLiteral("dvc3_p"),
                         db::Condition{QStringLiteral("Nom_D"), false, s(brand)},
                         QStringLiteral("model")});
        return q;
    }

    QTemporaryDir root;
    QString folder;
    QByteArray oldConfigHome;
    QByteArray picture;
    QObject owner;
};

TEST_F(ParadoxDatasetTest, QueriesReadTheTableFileThroughTheAlias) {
    db::Query* asus = query("ASUS");
    // Of the ASUS rows, record 3 has a null Type. The two "zenfone 5" spellings remain, ordered
    // with "ZenFone 5" first by letter case.
    asus->setFilter(QStringLiteral("Type<>null"));
    asus->setFiltered(true);
    asus->open();
    ASSERT_EQ(asus->recordCount(), 2);
    EXPECT_EQ(asus->asStringAt(0, QStringLiteral("Model")), QStringLiteral("ZenFone 5"));
    EXPECT_EQ(asus->asStringAt(1, QStringLiteral("Model")), QStringLiteral("zenfone 5"));

    db::Query* quoted = query("ASUS \"X\"");
    quoted->open();
    ASSERT_EQ(quoted->recordCount(), 1);
    EXPECT_EQ(quoted->asString(QStringLiteral("Model")), QStringLiteral("Pad"));

    db::Table table(&owner);
    table.setDatabaseName(QStringLiteral("ZQR"));
    table.setTableName(QStringLiteral("dvc3_p.DB")); // letter case of the file differs
    // Ordered by Num_D, so the first record is SONY with the picture. The next record's empty Pic
    // bytes read as null.
    table.setIndexFieldNames(QStringLiteral("Num_D;Nom_D"));
    table.open();
    EXPECT_EQ(table.recordCount(), 5);
    EXPECT_EQ(table.asString(QStringLiteral("Nom_D")), QStringLiteral("SONY"));
    auto stream = table.createBlobStream(QStringLiteral("Pic"));
    EXPECT_EQ(stream->readAll(), picture);
    table.next();
    EXPECT_TRUE(table.isNull(QStringLiteral("Pic")));
    EXPECT_EQ(table.createBlobStream(QStringLiteral("Pic"))->readAll(), QByteArray());

    // One read of the file served all three datasets.
    EXPECT_EQ(db::fileTableProvider().filesRead(), 1);
}

TEST_F(ParadoxDatasetTest, ARewrittenFileIsReadAgain) {
    db::Query* sony = query("SONY");
    sony->open();
    EXPECT_EQ(sony->recordCount(), 1);
    // The query is closed before the file is rewritten; reopening detects the new file and reads
    // it, so two files have been read.
    sony->close();
    db::writeParadoxTable(folder + QStringLiteral("/dvc3_p.db"), kModelFields,
                          {{qint64(9), s("SONY"), s("A"), QByteArray(), s("J")},
                           {qint64(8), s("SONY"), s("B"), QByteArray(), s("J")}});
    sony->open();
    EXPECT_EQ(sony->recordCount(), 2);
    EXPECT_EQ(db::fileTableProvider().filesRead(), 2);
}

TEST_F(ParadoxDatasetTest, MissingOrDamagedTablesFailWithTheStorageMessage) {
    db::Query* missing = query("SONY");
    // There is no dev_pin file in the alias folder, so open() fails with a message naming both the
    // table and the folder.
    missing->setStatement({QStringLiteral("dev_pin"), std::nullopt, QString()});
    try {
        missing->open();
        FAIL();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("dev_pin"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(folder)) << e.message().toStdString();
    }
    EXPECT_FALSE(missing->isActive());

    QFile file(folder + QStringLiteral("/dvc3_p.db"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Truncated to 100 bytes, the file no longer holds a whole table, so opening it throws.
    file.resize(100);
    file.close();
    db::Query* damaged = query("SONY");
    EXPECT_THROW(damaged->open(), DbError);
    EXPECT_FALSE(damaged->isActive());

    ASSERT_TRUE(QDir(folder).removeRecursively());
    try {
        query("SONY")->open();
        FAIL();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(folder)) << e.message().toStdString();
    }
}

} // namespace
