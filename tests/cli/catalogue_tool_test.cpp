// korvane-catalogue as its users run it: a process, its output and exit code.

#include "db/paradox/ParadoxWriter.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ToolRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

ToolRun runTool(const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral(KORVANE_CATALOGUE_EXE), args);
    EXPECT_TRUE(process.waitForFinished(60000)) << args.join(' ').toStdString();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

QByteArray encode(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The smallest valid GIF: one white pixel.
const QByteArray kGif = QByteArray::fromHex(
    "47494638396101000100800000ffffff00000021f90401000000002c00000000010001000002024401003b");

QString sha256(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QList<QJsonObject> jsonLines(const QByteArray& text) {
    QList<QJsonObject> rows;
    for (const QByteArray& line : text.split('\n')) {
        if (line.isEmpty())
            continue;
        QJsonParseError error{};
        const auto doc = QJsonDocument::fromJson(line, &error);
        EXPECT_TRUE(doc.isObject()) << line.toStdString() << error.errorString().toStdString();
        rows << doc.object();
    }
    return rows;
}

class CatalogueToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        pictures = {{"tp.png", encode(image, "PNG")},
                    {"tp.jpg", encode(image, "JPEG")},
                    {"tp.bmp", encode(image, "BMP")},
                    {"tp.gif", kGif},
                    {"broken.bin", QByteArray("not a picture at all")}};
        for (auto it = pictures.begin(); it != pictures.end(); ++it)
            write(it.key(), it.value());
    }

    void write(const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    static QJsonObject model(const char* brand, const char* name, QJsonValue pic, QJsonValue type,
                             QJsonValue isp = {}, QJsonValue format = {}) {
        return {
            {"Num_D", 1},
            {"Nom_D", brand},
            {"Model", name},
            {"Pic", pic},
            {"Type", type},
            {"ISP", isp},
            {"Format", format},
            {"Chipset", "HiSilicon Kirin 620"},
            {"Fullname", QStringLiteral("%1 %2").arg(QLatin1String(brand), QLatin1String(name))}};
    }

    // A catalogue with one problem of each kind planted in it.
    QString writeManifest(bool withProblems) {
        QJsonArray devPin = {model("CONDOR", "GOOD GIF", "tp.gif", "G")};
        QJsonArray dvc3p = {model("ASUS", "JPEG ISP", "tp.jpg", "J", "tp.jpg", "JPEG"),
                            model("ASUS", "ISP ONLY", {}, {}, "tp.png", "PNG"),
                            model("ASUS", "BITMAP", "tp.bmp", "B", "tp.gif", "GIF")};
        QJsonArray dev = {QJsonObject{{"Num_D", 0}, {"Nom_D", "CONDOR"}, {"Pic", "tp.png"}}};
        if (withProblems) {
            devPin.append(model("CONDOR", "PNG AS BMP", "tp.png", "B"));
            devPin.append(model("CONDOR", "LOWER CODE", "tp.jpg", "j"));
            devPin.append(model("CONDOR", "NO PIC", {}, "J"));
            devPin.append(model("CONDOR", "JPEG ON MTK", {}, {}, "tp.jpg", "JPEG"));
            devPin.append(model("Condor", "WRONG CASE", "tp.gif", "G"));
            dvc3p.append(model("ASUS", "NO CODE", {}, {}, "tp.png", {}));
            dev.append(QJsonObject{{"Num_D", 1}, {"Nom_D", "HUAWEI"}, {"Pic", "broken.bin"}});
        }
        const QJsonObject manifest{
            {"dev", dev},
            {"dvc3", QJsonArray{QJsonObject{{"Num_D", 1}, {"Nom_D", "ASUS"}, {"Logo", "tp.gif"}}}},
            {"dev_pin", devPin},
            {"dvc3_p", dvc3p}};
        write(QStringLiteral("manifest.json"), QJsonDocument(manifest).toJson());
        return dir.filePath(QStringLiteral("manifest.json"));
    }

    QString build(bool withProblems) {
        const QString out = dir.filePath(QStringLiteral("data"));
        const ToolRun run = runTool({"build", writeManifest(withProblems), out});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return out;
    }

    QTemporaryDir dir;
    QMap<QString, QByteArray> pictures;
};

TEST_F(CatalogueToolTest, BuildThenDumpGivesTheManifestBack) {
    const QString data = build(true);
    for (const char* name :
         {"dev.DB", "dev.MB", "dev_pin.DB", "dev_pin.MB", "dvc3.DB", "dvc3_p.DB"})
        EXPECT_TRUE(QFile::exists(data + "/" + name)) << name;

    const ToolRun run = runTool({"dump", data + "/dev_pin.DB"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Fields in stored order, not sorted.
    EXPECT_TRUE(
        run.out.startsWith(R"({"Num_D":1,"Nom_D":"CONDOR","Model":"GOOD GIF","Pic":{"size":)"))
        << run.out.left(120).toStdString();
    const auto rows = jsonLines(run.out);
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows[0]["Pic"].toObject()["size"].toInt(), kGif.size());
    EXPECT_EQ(rows[0]["Pic"].toObject()["sha256"].toString(), sha256(kGif));
    EXPECT_EQ(rows[0]["Type"].toString(), "G");
    EXPECT_TRUE(rows[0]["ISP"].isNull());
    EXPECT_TRUE(rows[0]["Format"].isNull());
    EXPECT_EQ(rows[0]["Chipset"].toString(), "HiSilicon Kirin 620");
    EXPECT_EQ(rows[1]["Model"].toString(), "PNG AS BMP"); // stored in manifest order
    EXPECT_EQ(rows[2]["Type"].toString(), "j");           // codes kept as given
    EXPECT_TRUE(rows[3]["Pic"].isNull());
    EXPECT_EQ(rows[5]["Nom_D"].toString(), "Condor");

    const auto brands = jsonLines(runTool({"dump", data + "/dev.DB"}).out);
    ASSERT_EQ(brands.size(), 2);
    EXPECT_EQ(brands[0]["Num_D"].toInt(), 0);
    EXPECT_EQ(brands[0]["Pic"].toObject()["sha256"].toString(), sha256(pictures["tp.png"]));
}

TEST_F(CatalogueToolTest, ExportWritesTheStoredBytes) {
    const QString data = build(true);
    const QString out = dir.filePath(QStringLiteral("out.bin"));
    struct Case {
        const char* table;
        const char* field;
        const char* recno;
        const char* picture;
    };
    for (const Case& c :
         {Case{"dev_pin.DB", "Pic", "1", "tp.gif"},
          Case{"dvc3_p.DB", "isp", "1", "tp.jpg"}, // field name in any case
          Case{"dvc3_p.DB", "Pic", "3", "tp.bmp"}, Case{"dvc3.DB", "Logo", "1", "tp.gif"}}) {
        QFile::remove(out);
        const ToolRun run = runTool({"export", data + "/" + c.table, c.field, c.recno, out});
        ASSERT_EQ(run.exitCode, 0) << c.table << " " << run.err.toStdString();
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), pictures[c.picture]) << c.table << " " << c.field;
    }
}

TEST_F(CatalogueToolTest, CheckListsEveryPlantedProblem) {
    const QString data = build(true);
    const ToolRun run = runTool({"check", data});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    const QStringList lines = QString::fromUtf8(run.out).split('\n', Qt::SkipEmptyParts);
    const QStringList expectedStarts = {
        "dev record 2 (HUAWEI): logo is not a BMP, GIF, JPEG or PNG picture",
        "dev_pin record 2 (PNG AS BMP): Pic does not decode as BMP (Type \"B\"): ",
        "dev_pin record 3 (LOWER CODE): unknown Type code \"j\"",
        "dev_pin record 4 (NO PIC): Type \"J\" without picture: Pic is null",
        "dev_pin record 5 (JPEG ON MTK): unknown Format code \"JPEG\"",
        "dev_pin record 6 (WRONG CASE): brand \"Condor\" is not in the brand table",
        "dvc3_p record 4 (NO CODE): ISP holds a picture but Format is null",
    };
    ASSERT_EQ(lines.size(), expectedStarts.size()) << run.out.toStdString();
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i].startsWith(expectedStarts[i])) << lines[i].toStdString();
}

TEST_F(CatalogueToolTest, CheckOfASoundCatalogueSucceeds) {
    const ToolRun run = runTool({"check", build(false)});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
}

TEST_F(CatalogueToolTest, CheckReportsMissingTables) {
    const ToolRun run = runTool({"check", dir.path()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(QString::fromUtf8(run.out).count(QStringLiteral("not found")), 4);
}

TEST_F(CatalogueToolTest, UsageAndInputErrorsExitWithTwo) {
    const QString data = build(false);
    write(
        QStringLiteral("typo.json"),
        R"({"dev":[{"Num_D":0,"Nom_D":"X","Picture":"tp.png"}],"dvc3":[],"dev_pin":[],"dvc3_p":[]})");
    write(
        QStringLiteral("missing.json"),
        R"({"dev":[{"Num_D":0,"Nom_D":"X","Pic":"nowhere.png"}],"dvc3":[],"dev_pin":[],"dvc3_p":[]})");
    write(QStringLiteral("badjson.json"), "{\"dev\": [");
    const QString fresh = dir.filePath(QStringLiteral("fresh"));
    const QList<QStringList> cases = {
        {},
        {"frobnicate"},
        {"build", "only-one"},
        {"dump"},
        {"dump", dir.filePath("absent.db")},
        {"dump", dir.filePath("broken.bin")},
        {"export", data + "/dev_pin.DB", "Pic", "0", dir.filePath("x")},
        {"export", data + "/dev_pin.DB", "Pic", "99", dir.filePath("x")},
        {"export", data + "/dev_pin.DB", "NoSuchField", "1", dir.filePath("x")},
        {"export", data + "/dev_pin.DB", "Model", "1", dir.filePath("x")}, // not a BLOB
        {"export", data + "/dev_pin.DB", "ISP", "1", dir.filePath("x")},   // null
        {"check", dir.filePath("no-such-folder")},
        {"build", dir.filePath("typo.json"), fresh},
        {"build", dir.filePath("missing.json"), fresh},
        {"build", dir.filePath("badjson.json"), fresh},
    };
    for (const QStringList& args : cases) {
        const ToolRun run = runTool(args);
        EXPECT_EQ(run.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_FALSE(run.err.isEmpty()) << args.join(' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << args.join(' ').toStdString();
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("x")));
    EXPECT_FALSE(QFile::exists(fresh)); // a faulty manifest writes nothing

    const ToolRun help = runTool({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith("Usage: korvane-catalogue"));
    EXPECT_TRUE(help.out.contains("numbered from 1"));
}

// dump serves any Paradox table, not only the catalogue's.
TEST(CatalogueToolDump, RendersEveryFieldKind) {
    using namespace korvane::db;
    QTemporaryDir dir;
    const std::vector<FieldDef> fields = {
        {"Text", FieldType::Alpha, 20},     {"Short", FieldType::Short, 2},
        {"Long", FieldType::Long, 4},       {"Number", FieldType::Number, 8},
        {"Money", FieldType::Currency, 8},  {"Flag", FieldType::Logical, 1},
        {"Day", FieldType::Date, 4},        {"At", FieldType::Time, 4},
        {"Stamp", FieldType::Timestamp, 8}, {"Raw", FieldType::Bytes, 3},
        {"Note", FieldType::Memo, 15},      {"Picture", FieldType::Graphic, 10},
    };
    const QByteArray picture(5000, 'x');
    const std::vector<WriteRecord> records = {
        {QString::fromUtf8("a\"b\\c\n\u00e9\x01"), qint64(-7), qint64(123456), 2.5, 10.25, true,
         QDate(2019, 3, 4), QTime(13, 5, 9), QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)),
         QByteArray("\x01\xab\xff", 3), QByteArray("a memo longer than its leader"), picture},
        {QString(), {}, {}, {}, {}, false, {}, {}, {}, {}, {}, {}},
    };
    const QString path = dir.filePath(QStringLiteral("kinds.db"));
    writeParadoxTable(path, fields, records);

    const ToolRun run = runTool({"dump", path});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QList<QByteArray> lines = run.out.split('\n');
    ASSERT_GE(lines.size(), 2);
    const QByteArray expectedFirst =
        R"({"Text":"a\"b\\c\n)" + QString::fromUtf8("\u00e9").toUtf8() +
        R"(\u0001","Short":-7,"Long":123456,"Number":2.5,"Money":10.25,"Flag":true,)"
        R"("Day":"2019-03-04","At":"13:05:09","Stamp":"2020-01-02T03:04:05","Raw":"01abff",)"
        R"("Note":{"size":29,"sha256":")" +
        QCryptographicHash::hash("a memo longer than its leader", QCryptographicHash::Sha256)
            .toHex() +
        R"("},"Picture":{"size":5000,"sha256":")" + sha256(picture).toLatin1() + R"("}})";
    EXPECT_EQ(lines[0], expectedFirst);
    EXPECT_EQ(lines[1], R"({"Text":null,"Short":null,"Long":null,"Number":null,"Money":null,)"
                        R"("Flag":false,"Day":null,"At":null,"Stamp":null,"Raw":null,)"
                        R"("Note":null,"Picture":null})");
}

} // namespace
