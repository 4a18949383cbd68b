// Tables held as they were read while their files are replaced: a copy over
// the files in place, a move over their names, a BLOB file alone.

#include "db/dataset/TableSnapshot.h"
#include "db/paradox/ParadoxWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

using namespace korvane;
using db::FieldType;
using db::Value;

namespace {

const std::vector<db::FieldDef> kFields = {
    {QStringLiteral("Model"), FieldType::Alpha, 20},
    {QStringLiteral("Pic"), FieldType::Graphic, 10},
};

// A table whose one record's picture is `picture`, in `folder` as pics.DB/MB.
void writeVersion(const QString& folder, const QString& model, const QByteArray& picture) {
    db::writeParadoxTable(folder + QStringLiteral("/pics.DB"), kFields, {{model, picture}});
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

void overwrite(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

void moveOver(const QString& path, const QByteArray& bytes) {
    overwrite(path + QStringLiteral(".new"), bytes);
    ASSERT_EQ(std::rename(QFile::encodeName(path + QStringLiteral(".new")).constData(),
                          QFile::encodeName(path).constData()),
              0);
}

struct Replacement {
    const char* name;
    std::function<void(const QString& path, const QByteArray& bytes)> write;
    bool blobFileOnly;
    bool stillIntact; // the held BLOB file still reads the old bytes
};

TEST(TableSnapshot, ServesTheVersionReadAndTellsHowTheFilesChanged) {
    const QByteArray oldPicture = QByteArray("\x89PNG old ") + QByteArray(6000, 'o');
    const QByteArray newPicture = QByteArray("\x89PNG new ") + QByteArray(9000, 'n');
    const Replacement cases[] = {
        {"copy in place", overwrite, false, false},
        {"move over the names", moveOver, false, true},
        {"BLOB file alone, in place", overwrite, true, false},
    };
    for (const Replacement& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir, next;
        writeVersion(dir.path(), QStringLiteral("OLD"), oldPicture);
        writeVersion(next.path(), QStringLiteral("NEW"), newPicture);

        db::TableSnapshot snapshot;
        const auto table = snapshot.table(dir.path(), QStringLiteral("pics"));
        EXPECT_EQ(snapshot.table(dir.path(), QStringLiteral("PICS.db")), table); // read once
        EXPECT_EQ(snapshot.paths(),
                  QStringList({dir.filePath("pics.DB"), dir.filePath("pics.MB")}));
        EXPECT_FALSE(snapshot.changedOnDisk());
        EXPECT_TRUE(snapshot.intact());
        snapshot.checkBlobPlaces();

        // Times on disk move in steps of a few milliseconds.
        QThread::msleep(20);
        if (!c.blobFileOnly)
            c.write(dir.filePath("pics.DB"), readAll(next.filePath("pics.DB")));
        c.write(dir.filePath("pics.MB"), readAll(next.filePath("pics.MB")));

        EXPECT_TRUE(snapshot.changedOnDisk());
        EXPECT_EQ(snapshot.intact(), c.stillIntact);
        // The rows stay those read; the BLOB is the old one or none at all,
        // never the new file's bytes at the old place.
        EXPECT_EQ(std::get<QString>(table->row(0)[0]), QStringLiteral("OLD"));
        const auto ref = std::get<db::BlobRef>(table->row(0)[1]);
        if (c.stillIntact) {
            EXPECT_EQ(table->readBlob(ref), oldPicture);
        } else {
            EXPECT_THROW(table->readBlob(ref), db::FileChangedError);
            EXPECT_THROW(table->readBlobSharing(ref, oldPicture), db::FileChangedError);
            EXPECT_THROW(snapshot.checkBlobPlaces(), db::FileChangedError);
        }
        // A new snapshot reads the new version.
        db::TableSnapshot again;
        const auto fresh = again.table(dir.path(), QStringLiteral("pics"));
        if (!c.blobFileOnly) {
            EXPECT_EQ(std::get<QString>(fresh->row(0)[0]), QStringLiteral("NEW"));
            EXPECT_EQ(fresh->readBlob(std::get<db::BlobRef>(fresh->row(0)[1])), newPicture);
        }
    }
}

TEST(TableSnapshot, ABlobFileCutShortFailsTheCheckAndAMissingOneIsSeenComing) {
    QTemporaryDir dir;
    const QByteArray picture = QByteArray("\x89PNG ") + QByteArray(20000, 'x');
    writeVersion(dir.path(), QStringLiteral("M"), picture);
    const QByteArray mb = readAll(dir.filePath("pics.MB"));

    overwrite(dir.filePath("pics.MB"), mb.left(mb.size() / 2));
    db::TableSnapshot half;
    half.table(dir.path(), QStringLiteral("pics"));
    EXPECT_THROW(half.checkBlobPlaces(), db::DbError);

    QFile::remove(dir.filePath("pics.MB"));
    db::TableSnapshot missing;
    const auto table = missing.table(dir.path(), QStringLiteral("pics"));
    // As when the file is opened on the first read: the read names it.
    try {
        table->readBlob(std::get<db::BlobRef>(table->row(0)[1]));
        ADD_FAILURE() << "no error";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("pics.MB is missing")))
            << e.message().toStdString();
    }
    EXPECT_FALSE(missing.changedOnDisk());
    overwrite(dir.filePath("pics.MB"), mb);
    EXPECT_TRUE(missing.changedOnDisk());
}

} // namespace
