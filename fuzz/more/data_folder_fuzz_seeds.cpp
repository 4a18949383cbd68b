// Writes the seed corpus of the data-folder fuzzer:
//   data_folder_fuzz_seeds MANIFEST.json OUTDIR
// One seed is the demo catalogue's manifest (its brands, models, codes, null
// fields and odd cases) built with every picture replaced by a tiny one of the
// same kind, so that a run decodes little; a second keeps only the first brand
// of each page and its models.

#include "../../resources/generator/GifWriter.h"
#include "DataFolderPack.h"
#include "Manifest.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>
#include <exception>

using namespace korvane;

namespace {

QImage drawn() {
    QImage image(8, 6, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.fillRect(0, 0, 4, 6, QColor(200, 30, 40));
    p.fillRect(4, 0, 4, 3, QColor(20, 180, 60, 128));
    return image;
}

// Writes a tiny picture of the kind `suffix` names; false on failure.
bool tinyPicture(const QString& path, const QString& suffix) {
    const QImage image = drawn();
    if (suffix == QLatin1String("gif"))
        return gen::writeGif(path, {image, image.mirrored(true, false)}, 5, true).isEmpty();
    if (suffix == QLatin1String("bmp"))
        return gen::toIndexed8(image).save(path, "BMP");
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return image.convertToFormat(QImage::Format_RGB32).save(path, "JPEG", 50);
    return image.save(path, "PNG");
}

// Points every picture field at a tiny picture of the same kind.
QJsonArray shrink(const QJsonArray& rows, const QDir& src, const QDir& out, bool& ok) {
    QJsonArray result;
    for (const QJsonValue& value : rows) {
        QJsonObject row = value.toObject();
        for (const char* field : {"Pic", "Logo", "ISP"}) {
            const QString key = QString::fromLatin1(field);
            if (!row.value(key).isString())
                continue;
            const QString suffix =
                QFileInfo(src.filePath(row.value(key).toString())).suffix().toLower();
            const QString name = QStringLiteral("tiny.") + suffix;
            if (!out.exists(name))
                ok = tinyPicture(out.filePath(name), suffix) && ok;
            row[key] = name;
        }
        result.append(row);
    }
    return result;
}

QByteArray packBuilt(const QJsonObject& manifest, const QString& dir, bool& ok) {
    QFile m(QDir(dir).filePath(QStringLiteral("manifest.json")));
    ok = m.open(QIODevice::WriteOnly) && m.write(QJsonDocument(manifest).toJson()) > 0 && ok;
    m.close();
    const QString data = QDir(dir).filePath(QStringLiteral("data"));
    cataloguetool::buildCatalogue(m.fileName(), data);
    fuzz::DataFolder files;
    for (std::size_t i = 0; i < files.size(); ++i) {
        QFile f(QDir(data).filePath(QString::fromLatin1(fuzz::kDataFolderFiles[i])));
        ok = f.open(QIODevice::ReadOnly) && ok;
        files[i] = f.readAll();
    }
    return fuzz::packDataFolder(files);
}

bool save(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: data_folder_fuzz_seeds MANIFEST.json OUTDIR\n");
        return 2;
    }
    const QString manifestPath = QString::fromLocal8Bit(argv[1]);
    const QDir out(QString::fromLocal8Bit(argv[2]));
    QFile m(manifestPath);
    if (!m.open(QIODevice::ReadOnly) || !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    const QJsonObject demo = QJsonDocument::fromJson(m.readAll()).object();
    const QDir src = QFileInfo(manifestPath).dir();
    bool ok = true;
    try {
        QTemporaryDir whole;
        QJsonObject tiny = demo;
        for (const char* table : {"dev", "dev_pin", "dvc3", "dvc3_p"})
            tiny[QString::fromLatin1(table)] = shrink(
                demo.value(QString::fromLatin1(table)).toArray(), src, QDir(whole.path()), ok);
        ok = save(out.filePath(QStringLiteral("demo-tiny")), packBuilt(tiny, whole.path(), ok)) &&
             ok;

        // The first brand of each page and its models only.
        QTemporaryDir small;
        QJsonObject few = tiny;
        for (const auto& [brands, models] : {std::pair{"dev", "dev_pin"}, {"dvc3", "dvc3_p"}}) {
            const QJsonObject first =
                tiny.value(QString::fromLatin1(brands)).toArray().first().toObject();
            QJsonArray kept;
            for (const QJsonValue& row : tiny.value(QString::fromLatin1(models)).toArray())
                if (row.toObject().value(QStringLiteral("Nom_D")) ==
                    first.value(QStringLiteral("Nom_D")))
                    kept.append(row);
            few[QString::fromLatin1(brands)] = QJsonArray{first};
            few[QString::fromLatin1(models)] = kept;
        }
        for (const QString& name : QDir(whole.path()).entryList({QStringLiteral("tiny.*")}))
            QFile::copy(QDir(whole.path()).filePath(name), QDir(small.path()).filePath(name));
        ok = save(out.filePath(QStringLiteral("demo-first-brands")),
                  packBuilt(few, small.path(), ok)) &&
             ok;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    if (!ok) {
        std::fprintf(stderr, "cannot write the seeds\n");
        return 1;
    }
    std::printf("2 seeds in %s\n", qPrintable(out.path()));
    return 0;
}
