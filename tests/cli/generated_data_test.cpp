// The pictures and the demo catalogue that the build draws: present, of the
// promised sizes, and exercising every route of the viewer.

#include "Check.h"
#include "KorvaneResources.h"
#include "catalogue/PictureDecoder.h"
#include "db/paradox/ParadoxTable.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <gtest/gtest.h>

namespace {

using korvane::catalogue::PictureKind;
using korvane::db::ParadoxTable;

TEST(LayoutPictures, EveryPictureIsCompiledInAtItsSize) {
    const QMap<QString, QSize> sizes = {
        {"notfound", {712, 426}}, {"strip", {753, 86}},      {"sep", {16, 73}},
        {"title", {753, 60}},     {"menu", {20, 20}},        {"search", {28, 25}},
        {"maker", {120, 60}},     {"radiocover", {25, 31}},  {"splash", {962, 532}},
        {"about", {957, 549}},    {"bootcable", {957, 549}}, {"edlcable", {957, 549}},
        {"info", {16, 16}},       {"icon", {256, 256}},
    };
    EXPECT_EQ(korvane::resources::layoutPictureNames().size(), sizes.size());
    for (const QString& name : korvane::resources::layoutPictureNames()) {
        const QImage image(korvane::resources::layoutPicture(name));
        ASSERT_FALSE(image.isNull()) << name.toStdString();
        EXPECT_EQ(image.size(), sizes.value(name)) << name.toStdString();
    }
    EXPECT_TRUE(QFile::exists(korvane::resources::applicationIconSvg()));
}

struct Row {
    QString nomD, model, type, format, chipset, fullname;
    bool pic = false, isp = false;
    QByteArray picBytes, ispBytes;
};

std::vector<Row> readModels(const QString& table) {
    const auto t = ParadoxTable::open(QDir(KORVANE_DEMO_DATA_DIR).filePath(table + ".DB"));
    std::vector<Row> rows;
    const auto text = [&](const korvane::db::Record& r, const char* field) {
        const auto* s = std::get_if<QString>(&r[size_t(t->fieldIndex(field))]);
        return s ? *s : QString();
    };
    const auto blob = [&](const korvane::db::Record& r, const char* field) {
        const auto* ref = std::get_if<korvane::db::BlobRef>(&r[size_t(t->fieldIndex(field))]);
        return ref ? t->readBlob(*ref) : QByteArray();
    };
    for (qint64 i = 0; i < t->recordCount(); ++i) {
        const auto r = t->record(i);
        Row row;
        row.nomD = text(r, "Nom_D");
        row.model = text(r, "Model");
        row.type = text(r, "Type");
        row.format = text(r, "Format");
        row.chipset = text(r, "Chipset");
        row.fullname = text(r, "Fullname");
        row.picBytes = blob(r, "Pic");
        row.ispBytes = blob(r, "ISP");
        row.pic = !row.picBytes.isEmpty();
        row.isp = !row.ispBytes.isEmpty();
        rows.push_back(row);
    }
    return rows;
}

std::map<qint64, QString> readBrands(const QString& table) {
    const auto t = ParadoxTable::open(QDir(KORVANE_DEMO_DATA_DIR).filePath(table + ".DB"));
    std::map<qint64, QString> brands;
    for (qint64 i = 0; i < t->recordCount(); ++i) {
        const auto r = t->record(i);
        brands[std::get<qint64>(r[0])] = std::get<QString>(r[1]);
    }
    return brands;
}

TEST(DemoCatalogue, HasTheBrandsEveryRouteNeeds) {
    const auto dev = readBrands("dev");
    const auto dvc3 = readBrands("dvc3");
    EXPECT_TRUE(dev.contains(0)); // chosen at start-up
    EXPECT_EQ(dvc3.at(1), "ASUS");
    QSet<QString> devNames, dvc3Names;
    for (const auto& [key, name] : dev)
        devNames << name;
    for (const auto& [key, name] : dvc3)
        dvc3Names << name;
    for (const char* name : {"CONDOR", "HUAWEI", "OPPO", "REALME", "LENOVO", "VIVO", "IRIS SAT"})
        EXPECT_TRUE(devNames.contains(name)) << name;
    for (const char* name : {"ASUS", "LG", "SONY", "HUAWEI", "XIAOMI", "SAMSUNG", "NOKIA"})
        EXPECT_TRUE(dvc3Names.contains(name)) << name;
    // One brand outside every brand set on each page.
    const QSet<QString> known = {"CONDOR", "HUAWEI",   "OPPO",  "REALME", "LENOVO",
                                 "VIVO",   "IRIS SAT", "ASUS",  "LG",     "SONY",
                                 "XIAOMI", "SAMSUNG",  "NOKIA", "COOLPAD"};
    EXPECT_FALSE((devNames - known).isEmpty());
    EXPECT_FALSE((dvc3Names - known).isEmpty());
}

TEST(DemoCatalogue, ModelsCoverEveryCodeAndEdgeCase) {
    const auto devPin = readModels("dev_pin");
    const auto dvc3p = readModels("dvc3_p");
    QSet<QString> types, formats, dvc3Formats;
    bool typeWithoutPic = false, formatWithoutType = false, caseDiffers = false;
    bool hisilicon = false, kirin = false, blinking = false, transparent = false;
    for (const auto* rows : {&devPin, &dvc3p}) {
        for (const Row& row : *rows) {
            if (row.pic)
                types << row.type;
            if (row.isp)
                (rows == &dvc3p ? dvc3Formats : formats) << row.format;
            typeWithoutPic |= !row.type.isEmpty() && !row.pic;
            formatWithoutType |= !row.format.isEmpty() && row.type.isEmpty();
            caseDiffers |= row.nomD != row.nomD.toUpper();
            hisilicon |= row.chipset.contains("HiSilicon");
            kirin |= row.chipset.contains("Kirin");
            EXPECT_TRUE(row.fullname.startsWith(row.nomD, Qt::CaseInsensitive))
                << row.fullname.toStdString();
            if (row.type == "G" && row.pic) {
                const auto picture =
                    korvane::catalogue::decodePicture(row.picBytes, PictureKind::Gif);
                blinking |= picture.frames.size() == 2 && picture.frames[0] != picture.frames[1];
            }
            if (row.type == "P" && row.pic) {
                const QImage image = QImage::fromData(row.picBytes, "PNG");
                transparent |= image.hasAlphaChannel() && image.pixelColor(0, 0).alpha() == 0;
            }
        }
    }
    EXPECT_EQ(types, (QSet<QString>{"B", "G", "J", "P"}));
    EXPECT_TRUE((formats + dvc3Formats).contains(QSet<QString>{"BMP", "GIF", "JPG", "PNG"}));
    EXPECT_TRUE(dvc3Formats.contains("JPEG"));
    EXPECT_TRUE(typeWithoutPic);
    EXPECT_TRUE(formatWithoutType);
    EXPECT_TRUE(caseDiffers);
    EXPECT_TRUE(hisilicon);
    EXPECT_TRUE(kirin);
    EXPECT_TRUE(blinking);
    EXPECT_TRUE(transparent);

    const auto hasFullname = [&](const char* name) {
        return std::any_of(dvc3p.begin(), dvc3p.end(),
                           [&](const Row& r) { return r.fullname == name; });
    };
    EXPECT_TRUE(hasFullname("HUAWEI P9"));
    EXPECT_TRUE(hasFullname("HUAWEI ASCEND Y560"));
    EXPECT_TRUE(hasFullname("HUAWEI Y6 II"));
}

TEST(DemoCatalogue, OnlyThePlantedOdditiesAreProblems) {
    // Every picture decodes by its code; what check reports is what the demo
    // plants on purpose: a code without picture and a brand in another case.
    const auto problems = korvane::cataloguetool::checkCatalogue(KORVANE_DEMO_DATA_DIR);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_TRUE(problems[0].reason.contains("without picture"));
    EXPECT_TRUE(problems[1].reason.contains("not in the brand table"));
}

} // namespace
