#include "app/CatalogueAlias.h"
#include "db/dataset/AliasConfig.h"
#include "db/dataset/TableSource.h"
#include "db/paradox/ParadoxTypes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace korvane;

namespace {

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Identity of the file on disk: a save replaces the file, so a new inode.
ino_t inodeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

class AliasTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        oldConfigHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
        file = dir.path() + QStringLiteral("/korvane/aliases.conf");
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", oldConfigHome); }

    QTemporaryDir dir;
    QByteArray oldConfigHome;
    QString file;
};

TEST_F(AliasTest, ConfigurationFileLivesUnderTheUsersConfigFolder) {
    EXPECT_EQ(db::AliasConfig::defaultFilePath(), file);
    qputenv("XDG_CONFIG_HOME", "relative/dir");
    EXPECT_EQ(db::AliasConfig::defaultFilePath(),
              QDir::homePath() + QStringLiteral("/.config/korvane/aliases.conf"));
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(db::AliasConfig::defaultFilePath(),
              QDir::homePath() + QStringLiteral("/.config/korvane/aliases.conf"));
}

// Each start: created when absent, rewritten only when PATH differs as text.
// A rewrite changes the PATH line of ZQR and nothing else: the user's comments,
// blank lines, other aliases and their order stay as they were.
TEST_F(AliasTest, EnsureCatalogueAliasCases) {
    const QString folder = QStringLiteral("/opt/Korvane Viewer/Ünïcode ÄÖ/data");
    struct Case {
        const char* name;
        const char* before; // nullptr: no file
        const char* after;  // nullptr: not written
    };
    const auto fill = [&](const char* t) { return QByteArray(t).replace("%1", folder.toUtf8()); };
    const Case cases[] = {
        {"absent file", nullptr, "# Korvane database aliases\n\n[ZQR]\nDRIVER=PARADOX\nPATH=%1\n"},
        {"equal", "[ZQR]\nDRIVER=PARADOX\nPATH=%1\n", nullptr},
        {"equal, alias name in other case", "[zqr]\nPATH=%1\n", nullptr},
        {"equal, with comments", "# mine\n[ZQR]\n; note\nPATH=%1\n", nullptr},
        {"points elsewhere", "[ZQR]\nDRIVER=PARADOX\nPATH=/elsewhere/data\n",
         "[ZQR]\nDRIVER=PARADOX\nPATH=%1\n"},
        {"differs only in letter case",
         "[ZQR]\nDRIVER=PARADOX\nPATH=/OPT/Korvane Viewer/Ünïcode ÄÖ/DATA\n",
         "[ZQR]\nDRIVER=PARADOX\nPATH=%1\n"},
        {"trailing separator", "[ZQR]\nDRIVER=PARADOX\nPATH=%1/\n",
         "[ZQR]\nDRIVER=PARADOX\nPATH=%1\n"},
        {"comments before, inside and after the alias, blank lines",
         "# my aliases\n\n; keep this\n[ZQR]\n# the catalogue:\nDRIVER=PARADOX\n\n"
         "# was on the NAS\nPATH=/mnt/nas/data\n# end of ZQR\n\n# trailing words\n",
         "# my aliases\n\n; keep this\n[ZQR]\n# the catalogue:\nDRIVER=PARADOX\n\n"
         "# was on the NAS\nPATH=%1\n# end of ZQR\n\n# trailing words\n"},
        {"other aliases before and after keep their keys and order",
         "[WORK]\nPATH=/w\nDRIVER=PARADOX\n# work comment\n[ZQR]\nPATH=/old\nLANGDRIVER=ascii\n"
         "[LAST]\nDRIVER=DBASE\nPATH=/l\n",
         "[WORK]\nPATH=/w\nDRIVER=PARADOX\n# work comment\n[ZQR]\nPATH=%1\nLANGDRIVER=ascii\n"
         "[LAST]\nDRIVER=DBASE\nPATH=/l\n"},
        {"no ZQR: added at the end, the rest untouched",
         "# shared with other tools\n[OTHER]\nDRIVER=PARADOX\nPATH=/x\n# bye\n",
         "# shared with other tools\n[OTHER]\nDRIVER=PARADOX\nPATH=/x\n# bye\n\n"
         "[ZQR]\nDRIVER=PARADOX\nPATH=%1\n"},
        {"no ZQR, file of comments only, no final line end", "# just a note",
         "# just a note\n\n[ZQR]\nDRIVER=PARADOX\nPATH=%1\n"},
        {"empty file", "", "# Korvane database aliases\n\n[ZQR]\nDRIVER=PARADOX\nPATH=%1\n"},
        {"no PATH: added after the alias's last key, comments stay",
         "[ZQR]\nDRIVER=OTHER\n# lang\nLANGDRIVER=ascii\n# next one\n[B]\nPATH=/b\n",
         "[ZQR]\nDRIVER=OTHER\n# lang\nLANGDRIVER=ascii\nPATH=%1\n# next one\n[B]\nPATH=/b\n"},
        {"no keys at all under the heading", "[ZQR]\n# empty\n", "[ZQR]\nPATH=%1\n# empty\n"},
        {"key spelt with blanks and other case", "[ zqr ]\n  path = /old\n",
         "[ zqr ]\n  path =%1\n"},
        {"CR LF line ends", "# c\r\n[ZQR]\r\nDRIVER=PARADOX\r\nPATH=/old\r\n",
         "# c\r\n[ZQR]\r\nDRIVER=PARADOX\r\nPATH=%1\r\n"},
        {"CR LF, PATH missing", "[ZQR]\r\nDRIVER=PARADOX\r\n",
         "[ZQR]\r\nDRIVER=PARADOX\r\nPATH=%1\r\n"},
        {"last line without its end", "# c\n[ZQR]\nPATH=/old", "# c\n[ZQR]\nPATH=%1\n"},
        {"byte order mark", "\xEF\xBB\xBF# c\n[ZQR]\nPATH=/old\n",
         "\xEF\xBB\xBF# c\n[ZQR]\nPATH=%1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(file);
        if (c.before)
            writeFile(file, fill(c.before));
        const QByteArray before = readFile(file);
        const ino_t inode = inodeOf(file);

        app::EnsureCatalogueAlias(file, folder);

        if (c.after) {
            EXPECT_EQ(readFile(file).toStdString(), fill(c.after).toStdString());
            EXPECT_NE(inodeOf(file), inode);
        } else {
            EXPECT_EQ(readFile(file), before);
            EXPECT_EQ(inodeOf(file), inode);
        }
        // The next start finds it equal and writes nothing.
        const ino_t settled = inodeOf(file);
        app::EnsureCatalogueAlias(file, folder);
        EXPECT_EQ(inodeOf(file), settled);
        EXPECT_EQ(db::FileTableProvider::resolveFolder(QStringLiteral("ZQR")).isEmpty(), false);
    }
}

TEST_F(AliasTest, DatasetsReachTheFolderThroughTheAlias) {
    app::EnsureCatalogueAlias(file, QStringLiteral("/srv/cat alog/data"));
    EXPECT_EQ(db::FileTableProvider::resolveFolder(QStringLiteral("ZQR")),
              QStringLiteral("/srv/cat alog/data"));
    try {
        db::FileTableProvider::resolveFolder(QStringLiteral("NOPE"));
        FAIL();
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains(file)) << e.message().toStdString();
    }
}

TEST_F(AliasTest, TheProgramFoldersDataFolderIsTheCatalogue) {
    int argc = 1;
    char name[] = "alias_test";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    const QString expected = QCoreApplication::applicationDirPath() + QStringLiteral("/data");
    EXPECT_EQ(app::catalogueFolder(), expected);
    app::EnsureCatalogueAlias();
    db::AliasConfig config;
    config.load();
    EXPECT_EQ(config.paramValue(QStringLiteral("ZQR"), QStringLiteral("PATH")), expected);
    EXPECT_EQ(config.driver(QStringLiteral("ZQR")), QStringLiteral("PARADOX"));
}

TEST_F(AliasTest, DamagedOrUnwritableConfigurationIsAnErrorNamingTheFile) {
    const char* damaged[] = {
        "PATH=/x\n",        // outside an alias
        "[ZQR]\nPATH /x\n", // no '='
        "[ZQR\nPATH=/x\n",  // broken heading
        "[ZQR]\nPATH=/a\nPATH=/b\n",
        "[ZQR]\n[zqr]\n",
        "[ZQR]\nPATH=\xff\xfe\n", // not UTF-8
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        writeFile(file, text);
        try {
            app::EnsureCatalogueAlias(file, QStringLiteral("/d"));
            FAIL() << "accepted";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.message().contains(file)) << e.message().toStdString();
        }
        EXPECT_EQ(readFile(file), QByteArray(text)) << "a damaged file is left as it is";
    }

    // The configuration folder cannot be created: a file stands in its way.
    QFile::remove(file);
    QDir(dir.path()).rmdir(QStringLiteral("korvane"));
    writeFile(dir.path() + QStringLiteral("/korvane"), "not a folder");
    try {
        app::EnsureCatalogueAlias(file, QStringLiteral("/d"));
        FAIL() << "accepted";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains(file)) << e.message().toStdString();
    }
}

TEST_F(AliasTest, SetAliasPathSavesEvenWhenTheChangeFails) {
    db::AliasConfig config(file);
    EXPECT_THROW(app::SetAliasPath(config, QStringLiteral("ZQR"), QStringLiteral("/d")),
                 db::DbError);
    EXPECT_TRUE(QFile::exists(file));
    // A folder that cannot be one line of the file is refused, not stored broken.
    config.addStandardAlias(QStringLiteral("ZQR"), QStringLiteral("/a"), QStringLiteral("PARADOX"));
    EXPECT_THROW(app::SetAliasPath(config, QStringLiteral("ZQR"), QStringLiteral("/a\nPATH=/b")),
                 db::DbError);
    db::AliasConfig reread(file);
    reread.load();
    EXPECT_EQ(reread.paramValue(QStringLiteral("ZQR"), QStringLiteral("PATH")),
              QStringLiteral("/a"));
}

} // namespace
