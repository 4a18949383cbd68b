#include "DemoCatalogue.h"

#include "Board.h"
#include "GifWriter.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>

namespace korvane::gen {

namespace {

struct Brand {
    int key;
    const char* name;
    QRgb colour;
    QRgb ink;
    char logoKind; // 'B', 'G', 'J', 'P': the file kind of the stored logo
};

// Mediatek page brands; key 0 is the brand chosen at start-up.
const Brand kDevBrands[] = {
    {0, "CONDOR", 0x0B4EA2, 0xFFFFFF, 'P'},   {1, "HUAWEI", 0xCF0A2C, 0xFFFFFF, 'B'},
    {2, "OPPO", 0x1BA784, 0xFFFFFF, 'J'},     {3, "REALME", 0xFFC915, 0x111111, 'G'},
    {4, "LENOVO", 0xE2231A, 0xFFFFFF, 'P'},   {5, "VIVO", 0x415FFF, 0xFFFFFF, 'J'},
    {6, "IRIS SAT", 0x5B2C83, 0xFFFFFF, 'B'}, {7, "TECNO", 0x0056A6, 0xFFFFFF, 'G'},
};
// Qualcomm page brands; key 1 is the brand chosen at start-up.
const Brand kDvc3Brands[] = {
    {1, "ASUS", 0x00539B, 0xFFFFFF, 'P'},   {2, "LG", 0xA50034, 0xFFFFFF, 'J'},
    {3, "SONY", 0x000000, 0xFFFFFF, 'B'},   {4, "HUAWEI", 0xCF0A2C, 0xFFFFFF, 'G'},
    {5, "XIAOMI", 0xFF6900, 0xFFFFFF, 'P'}, {6, "SAMSUNG", 0x1428A0, 0xFFFFFF, 'J'},
    {7, "NOKIA", 0x124191, 0xFFFFFF, 'B'},  {8, "MOTOROLA", 0x00233A, 0x5EC8E5, 'P'},
};

// One model record. `type`/`format` are stored as given (nullptr: NULL);
// `pic`/`isp` name the kind of bytes drawn (0: no picture).
struct Model {
    const char* brand; // Nom_D as stored
    const char* model;
    const char* chipset;
    const char* type;
    char pic;
    const char* format;
    char isp;
    const char* fullname = nullptr; // default: brand + " " + model
    int width = 800;
    int height = 600;
    bool transparent = false;
};

const Model kDevModels[] = {
    {"CONDOR", "GRIFFE T1", "Mediatek MT6580", "G", 'G', nullptr, 0},
    {"CONDOR", "ALLURE M1", "Mediatek MT6737", "P", 'P', nullptr, 0, nullptr, 800, 600, true},
    {"CONDOR", "PLUME P8 LITE", "Mediatek MT6580", "J", 0, nullptr, 0},
    {"CONDOR", "PLUME L1 PLUS", "Mediatek MT6739", "B", 'B', nullptr, 0, nullptr, 640, 480},
    {"HUAWEI", "Y5 2019", "Mediatek Helio A22 MT6761", "G", 'G', "PNG", 'P'},
    {"HUAWEI", "Y5 LITE 2018", "Mediatek MT6739", "J", 'J', "JPG", 'J', nullptr, 1024, 768},
    {"HUAWEI", "Y6 2019", "Mediatek Helio A22 MT6761", nullptr, 0, "PNG", 'P'},
    {"HUAWEI", "Y6 PRO 2019", "Mediatek Helio P22 MT6762", "P", 'P', "GIF", 'G'},
    {"OPPO", "A5S", "Mediatek Helio P35 MT6765", "G", 'G', "BMP", 'B', nullptr, 800, 600},
    {"OPPO", "A12", "Mediatek Helio P35 MT6765", "J", 'J', "JPG", 'J'},
    {"OPPO", "F9", "Mediatek Helio P60 MT6771", "P", 'P', nullptr, 0},
    {"Oppo", "A37", "Mediatek MT6750", "J", 'J', nullptr, 0, "OPPO A37"},
    {"REALME", "C2", "Mediatek Helio P22 MT6762", "G", 'G', "PNG", 'P'},
    {"REALME", "C11", "Mediatek Helio G35 MT6765G", "J", 'J', "JPG", 'J'},
    {"REALME", "NARZO 20", "Mediatek Helio G85 MT6769V", "P", 'P', nullptr, 0},
    {"LENOVO", "A6600", "Mediatek MT6735P", "J", 'J', nullptr, 0},
    {"LENOVO", "TAB M8 HD", "Mediatek Helio A22 MT8768", "G", 'G', nullptr, 0},
    {"VIVO", "Y91C", "Mediatek Helio P22 MT6762R", "P", 'P', nullptr, 0},
    {"VIVO", "Y15", "Mediatek Helio P35 MT6765", "G", 'G', nullptr, 0},
    {"VIVO", "Y1S", "Mediatek Helio P35 MT6765", "J", 'J', nullptr, 0},
    {"IRIS SAT", "I-S2", "Mediatek MT6580", "J", 'J', nullptr, 0},
    {"IRIS SAT", "I-S5", "Mediatek MT6737M", "G", 'G', nullptr, 0},
    {"TECNO", "SPARK 4", "Mediatek Helio A22 MT6762", "P", 'P', nullptr, 0},
    {"TECNO", "POP 2F", "Mediatek MT6580", "G", 'G', nullptr, 0},
};

const Model kDvc3Models[] = {
    {"ASUS", "ZENFONE MAX M2 (ZB633KL)", "Qualcomm Snapdragon 632 SDM632", "P", 'P', "PNG", 'P',
     nullptr, 800, 600, true},
    {"ASUS", "ZENFONE MAX PRO M1 (ZB601KL)", "Qualcomm Snapdragon 636 SDM636", "G", 'G', "BMP",
     'B'},
    {"ASUS", "ZENFONE 5 (ZE620KL)", "Qualcomm Snapdragon 636 SDM636", "J", 'J', "GIF", 'G'},
    {"LG", "G3", "Qualcomm Snapdragon 801 MSM8974AC", "J", 'J', "JPG", 'J'},
    {"LG", "Q6", "Qualcomm Snapdragon 435 MSM8940", "G", 'G', nullptr, 0},
    {"SONY", "XPERIA XA2", "Qualcomm Snapdragon 630 SDM630", "P", 'P', nullptr, 0},
    {"SONY", "XPERIA Z5", "Qualcomm Snapdragon 810 MSM8994", "J", 'J', nullptr, 0},
    {"HUAWEI", "Y6 II", "HiSilicon Kirin 620", "G", 'G', "PNG", 'P'},
    {"HUAWEI", "Y6", "Qualcomm Snapdragon 210 MSM8909", "J", 'J', nullptr, 0},
    {"HUAWEI", "P9", "HiSilicon Kirin 955", "J", 'J', "JPG", 'J', nullptr, 1600, 1200},
    {"HUAWEI", "P9 LITE", "HiSilicon Kirin 650", "B", 'B', "GIF", 'G', nullptr, 640, 480},
    {"HUAWEI", "ASCEND Y560", "Qualcomm Snapdragon 210 MSM8909", "P", 'P', nullptr, 0},
    {"HUAWEI", "MEDIAPAD M5 LITE", "HiSilicon Kirin 659", "G", 'G', "JPG", 'J',
     "Huawei Mediapad M5 Lite"},
    {"XIAOMI", "REDMI NOTE 8", "Qualcomm Snapdragon 665 SM6125", "G", 'G', "PNG", 'P'},
    {"XIAOMI", "REDMI 7", "Qualcomm Snapdragon 632 SDM632", "J", 'J', "JPG", 'J'},
    {"XIAOMI", "MI A2 LITE", "Qualcomm Snapdragon 625 MSM8953", "P", 'P', "BMP", 'B'},
    {"XIAOMI", "REDMI NOTE 9 PRO", "Qualcomm Snapdragon 720G SM7125", nullptr, 0, "PNG", 'P'},
    {"SAMSUNG", "GALAXY A01", "Qualcomm Snapdragon 439 SDM439", "G", 'G', "PNG", 'P'},
    {"SAMSUNG", "GALAXY A50", "Samsung Exynos 9610", "J", 'J', "JPEG", 'J'},
    {"NOKIA", "6.1", "Qualcomm Snapdragon 630 SDM630", "P", 'P', "JPG", 'J'},
    {"NOKIA", "7 PLUS", "Qualcomm Snapdragon 660 SDM660", "G", 'G', nullptr, 0},
    {"MOTOROLA", "MOTO G7 POWER", "Qualcomm Snapdragon 632 SDM632", "J", 'J', nullptr, 0},
    {"MOTOROLA", "MOTO E5 PLAY", "Qualcomm Snapdragon 425 MSM8917", "P", 'P', nullptr, 0},
};

std::uint32_t hashOf(const QString& text) {
    std::uint32_t h = 2166136261u; // FNV-1a
    for (const QChar c : text) {
        h ^= c.unicode();
        h *= 16777619u;
    }
    return h;
}

QString slug(const QString& text) {
    QString out;
    for (const QChar c : text.toLower())
        out += c.isLetterOrNumber() ? c : QLatin1Char('-');
    return out;
}

class Writer {
public:
    explicit Writer(const QString& outDir) : m_dir(outDir) {}

    QString run() {
        for (const char* sub : {"logos", "tp", "isp"}) {
            if (!m_dir.mkpath(QString::fromLatin1(sub)))
                return QStringLiteral("cannot create %1")
                    .arg(m_dir.filePath(QString::fromLatin1(sub)));
        }
        QJsonObject manifest;
        manifest[QStringLiteral("codePage")] = 1252;
        manifest[QStringLiteral("dev")] = brands(kDevBrands, QStringLiteral("Pic"), "dev");
        manifest[QStringLiteral("dvc3")] = brands(kDvc3Brands, QStringLiteral("Logo"), "dvc3");
        manifest[QStringLiteral("dev_pin")] = models(kDevModels, "mtk");
        manifest[QStringLiteral("dvc3_p")] = models(kDvc3Models, "qlm");
        if (!m_error.isEmpty())
            return m_error;
        QFile file(m_dir.filePath(QStringLiteral("manifest.json")));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(QJsonDocument(manifest).toJson()) < 0)
            return QStringLiteral("cannot write %1").arg(file.fileName());
        return {};
    }

private:
    // Saves `image` as `kind` under `path` (relative); GIF frames via giflib.
    QString save(const QString& path, char kind, const std::vector<QImage>& frames) {
        const QString full = m_dir.filePath(path);
        bool ok = true;
        switch (kind) {
        case 'G': {
            const bool alpha = frames.front().hasAlphaChannel() && frames.size() == 1 &&
                               frames.front().pixelColor(0, 0).alpha() == 0;
            const QString error = writeGif(full, frames, 50, alpha);
            if (!error.isEmpty())
                m_error = error;
            QFile::setPermissions(full,
                                  QFile::permissions(full) | QFile::ReadGroup | QFile::ReadOther);
            return path;
        }
        case 'B':
            ok = toIndexed8(frames.front()).save(full, "BMP");
            break;
        case 'J':
            ok = frames.front().convertToFormat(QImage::Format_RGB32).save(full, "JPEG", 75);
            break;
        default: // palette PNGs keep the catalogue small; transparent ones stay 32-bit
            ok = (frames.front().pixelColor(0, 0).alpha() == 0 ? frames.front()
                                                               : toIndexed8(frames.front()))
                     .save(full, "PNG");
            break;
        }
        if (!ok)
            m_error = QStringLiteral("cannot write %1").arg(full);
        return path;
    }

    static const char* extension(char kind) {
        switch (kind) {
        case 'B':
            return "bmp";
        case 'G':
            return "gif";
        case 'J':
            return "jpg";
        default:
            return "png";
        }
    }

    template <size_t N>
    QJsonArray brands(const Brand (&list)[N], const QString& logoField, const char* prefix) {
        QJsonArray rows;
        for (const Brand& b : list) {
            const QString name = QString::fromLatin1(b.name);
            const QString path = QStringLiteral("logos/%1-%2.%3")
                                     .arg(QString::fromLatin1(prefix), slug(name),
                                          QString::fromLatin1(extension(b.logoKind)));
            QJsonObject row;
            row[QStringLiteral("Num_D")] = b.key;
            row[QStringLiteral("Nom_D")] = name;
            row[logoField] = save(path, b.logoKind, {drawLogo(name, b.colour, b.ink)});
            rows.append(row);
        }
        return rows;
    }

    template <size_t N> QJsonArray models(const Model (&list)[N], const char* prefix) {
        QJsonArray rows;
        int key = 1;
        for (const Model& m : list) {
            const QString brand = QString::fromLatin1(m.brand);
            const QString fullname = m.fullname
                                         ? QString::fromLatin1(m.fullname)
                                         : brand + QLatin1Char(' ') + QString::fromLatin1(m.model);
            const QString chipset = QString::fromLatin1(m.chipset);
            const bool qualcomm = chipset.startsWith(QLatin1String("Qualcomm"));
            BoardSpec recipe;
            recipe.title = fullname.toUpper();
            // The chip's marking: vendor, then the part ("MT6761", "KIRIN 955").
            const QString last = chipset.section(' ', -1);
            const bool numeric = last.front().isDigit();
            recipe.soc = chipset.section(' ', 0, 0).toUpper() + QLatin1Char(' ') +
                         (numeric ? chipset.section(' ', -2) : last).toUpper();
            recipe.ufs =
                chipset.contains(QLatin1String("SM")) || chipset.contains(QLatin1String("955"));
            recipe.storage =
                recipe.ufs ? QStringLiteral("KLUCG4J1ED") : QStringLiteral("KMGX6001BM");
            recipe.pmic =
                qualcomm                                         ? QStringLiteral("PM8953")
                : chipset.startsWith(QLatin1String("HiSilicon")) ? QStringLiteral("HI6421V5")
                : chipset.startsWith(QLatin1String("Samsung"))   ? QStringLiteral("S2MPU09")
                                                                 : QStringLiteral("MT6357CRV");
            recipe.seed = hashOf(fullname);
            recipe.points = qualcomm ? QStringList{QStringLiteral("EDL"), QStringLiteral("GND")}
                            : (recipe.seed % 3 == 0)
                                ? QStringList{QStringLiteral("CLK"), QStringLiteral("GND")}
                                : QStringList{QStringLiteral("TP"), QStringLiteral("GND")};
            recipe.transparentSurround = m.transparent;

            QJsonObject row;
            row[QStringLiteral("Num_D")] = key++;
            row[QStringLiteral("Nom_D")] = brand;
            row[QStringLiteral("Model")] = QString::fromLatin1(m.model);
            row[QStringLiteral("Chipset")] = chipset;
            row[QStringLiteral("Fullname")] = fullname;
            row[QStringLiteral("Type")] =
                m.type ? QJsonValue(QString::fromLatin1(m.type)) : QJsonValue();
            row[QStringLiteral("Format")] =
                m.format ? QJsonValue(QString::fromLatin1(m.format)) : QJsonValue();
            const QString base =
                QStringLiteral("%1-%2").arg(QString::fromLatin1(prefix), slug(fullname));
            if (m.pic) {
                std::vector<QImage> frames{drawTestPoints(recipe, m.width, m.height, true)};
                if (m.pic == 'G') // the points blink: lit, then bare
                    frames.push_back(drawTestPoints(recipe, m.width, m.height, false));
                row[QStringLiteral("Pic")] = save(
                    QStringLiteral("tp/%1.%2").arg(base, QString::fromLatin1(extension(m.pic))),
                    m.pic, frames);
            } else {
                row[QStringLiteral("Pic")] = QJsonValue();
            }
            if (m.isp) {
                row[QStringLiteral("ISP")] = save(
                    QStringLiteral("isp/%1.%2").arg(base, QString::fromLatin1(extension(m.isp))),
                    m.isp,
                    {m.isp == 'B' ? drawIspPinout(recipe, 640, 480)
                                  : drawIspPinout(recipe, 800, 600)});
            }
            rows.append(row);
        }
        return rows;
    }

    static QImage drawLogo(const QString& name, QRgb colour, QRgb ink) {
        QImage image(180, 60, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor c = QColor::fromRgb(colour);
        QLinearGradient g(0, 0, 0, 60);
        g.setColorAt(0, c.lighter(125));
        g.setColorAt(1, c);
        p.setPen(QPen(c.lighter(160), 1.5));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(3, 5, 174, 50), 10, 10);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setBold(true);
        f.setPixelSize(name.size() > 6 ? 22 : 28);
        f.setLetterSpacing(QFont::PercentageSpacing, 106);
        p.setFont(f);
        p.setPen(QColor::fromRgb(ink));
        p.drawText(QRectF(3, 5, 174, 50), Qt::AlignCenter, name);
        return image;
    }

    QDir m_dir;
    QString m_error;
};

} // namespace

QString writeDemoCatalogue(const QString& outDir) {
    if (!QDir().mkpath(outDir))
        return QStringLiteral("cannot create %1").arg(outDir);
    return Writer(outDir).run();
}

} // namespace korvane::gen
