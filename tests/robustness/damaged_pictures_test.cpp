// No single damaged picture makes the catalogue unusable. The demo catalogue
// is built again with its picture BLOBs replaced, a batch at a time, by
// damaged bytes and then by decompression bombs (a header announcing a huge
// picture over the real data); every picture and brand logo is replaced in
// one batch of each kind. Each time the program starts to Ready, showing
// each distinct error of the pictures the start-up decodes once, and a walk
// through the controls reaches every brand and model of both pages, test
// point and ISP, where each click on a damaged model gives exactly one error
// box with the decoder's message and a sound one gives none.

#include "CatalogueWalk.h"
#include "Crc32.h"
#include "Manifest.h"
#include "app/KorvaneApp.h"
#include "catalogue/CatalogueDatasets.h"
#include "catalogue/PictureCodes.h"
#include "catalogue/PictureDecoder.h"
#include "forms/MainWindow.h"
#include "ui/ErrorBoundary.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace korvane;
using catalogue::PictureCodes;
using catalogue::PictureKind;

namespace {

using korvane::test::crc32;

// Pictures are split four ways in manifest order: the n-th picture, counting from 0, goes to batch
// n % 4.
constexpr int kBatches = 4;

// The suffix decides the decoder; any suffix other than bmp, gif or png is treated as JPEG.
PictureKind kindOfFile(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("bmp"))
        return PictureKind::Bitmap;
    if (suffix == QLatin1String("gif"))
        return PictureKind::Gif;
    if (suffix == QLatin1String("png"))
        return PictureKind::Png;
    return PictureKind::Jpeg;
}

// The file's signature, then bytes no decoder makes a picture of.
QByteArray damaged(const QByteArray& bytes) {
    // For an input of at least 8 bytes the result is always 300 bytes: the original first 8
    // followed by 292 filler bytes.
    return bytes.left(8) + QByteArray(292, '\x5a');
}

// The real picture with its header announcing 60000 x 60000 pixels.
QByteArray bomb(QByteArray b, PictureKind kind) {
    // Only the size fields change; the pixel data stays, so the header alone announces the
    // oversized picture.
    switch (kind) {
    case PictureKind::Png:
        // PNG width and height are big-endian 32-bit at 16 and 20; the IHDR CRC over the 17 bytes
        // from 12 is rewritten at 29 so the chunk stays consistent.
        qToBigEndian(quint32(60000), b.data() + 16);
        qToBigEndian(quint32(60000), b.data() + 20);
        qToBigEndian(crc32(b.mid(12, 17)), b.data() + 29);
        break;
    case PictureKind::Gif:
        // GIF logical screen width and height are little-endian 16-bit values at 6 and 8; GIF has
        // no checksum to update.
        qToLittleEndian(quint16(60000), b.data() + 6);
        qToLittleEndian(quint16(60000), b.data() + 8);
        break;
    case PictureKind::Bitmap:
        // In a BMP info header width and height are signed little-endian 32-bit values at 18 and
        // 22.
        qToLittleEndian(qint32(60000), b.data() + 18);
        qToLittleEndian(qint32(60000), b.data() + 22);
        break;
    case PictureKind::Jpeg:
        // Finds the first SOF0 or SOF2 marker; after FF Cx come a 2-byte length and a 1-byte
        // precision, so height is at i + 5 and width at i + 7, and the i + 9 bound keeps both
        // writes inside the buffer.
        for (qsizetype i = 2; i + 9 < b.size(); ++i) {
            const auto marker = quint8(b[i + 1]);
            if (quint8(b[i]) == 0xFF && (marker == 0xC0 || marker == 0xC2)) {
                qToBigEndian(quint16(60000), b.data() + i + 5);
                qToBigEndian(quint16(60000), b.data() + i + 7);
                break;
            }
        }
        break;
    }
    return b;
}

struct Pass {
    const char* name;
    // A plain function pointer; the capture-less lambdas in kPasses convert to it.
    QByteArray (*replace)(const QByteArray&, PictureKind);
    const char* messagePart; // every error of the pass says this
};

const Pass kPasses[] = {
    {"damaged bytes", [](const QByteArray& b, PictureKind) { return damaged(b); }, "Cannot read"},
    {"decompression bomb", [](const QByteArray& b, PictureKind k) { return bomb(b, k); },
     "too large"},
};

// One picture BLOB of the manifest.
struct Slot {
    // Table, field name, brand, model, code value and the picture file named in the manifest.
    QString table, field, brand, model, code, file;
};

// (table, brand, model, field) of a model picture; logos have no model.
using SlotKey = std::tuple<QString, QString, QString, QString>;

// Every picture BLOB of the manifest; the final check multiplies this count by the number of
// passes.
std::vector<Slot> slotsOf(const QJsonObject& manifest) {
    std::vector<Slot> found;
    for (const char* table : {"dev", "dvc3", "dev_pin", "dvc3_p"}) {
        for (const QJsonValue& v : manifest.value(QString::fromLatin1(table)).toArray()) {
            const QJsonObject row = v.toObject();
            for (const auto& [field, code] :
                 {std::pair{"Pic", "Type"}, {"Logo", ""}, {"ISP", "Format"}}) {
                if (!row.value(QString::fromLatin1(field)).isString())
                    continue;
                found.push_back({QString::fromLatin1(table), QString::fromLatin1(field),
                                 row.value("Nom_D").toString(), row.value("Model").toString(),
                                 row.value(QString::fromLatin1(code)).toString(),
                                 row.value(QString::fromLatin1(field)).toString()});
            }
        }
    }
    return found;
}

// The catalogue of one batch: the manifest's pictures read from the demo
// folder, those of the batch replaced.
class Batch {
public:
    // Walks the same tables and fields in the same order as slotsOf, so n numbers the pictures as
    // slotsOf lists them.
    Batch(const QJsonObject& manifest, const QDir& demo, const Pass& pass, int batch) {
        int n = 0;
        QJsonObject out = manifest;
        for (const char* table : {"dev", "dvc3", "dev_pin", "dvc3_p"}) {
            QJsonArray rows;
            for (const QJsonValue& v : manifest.value(QString::fromLatin1(table)).toArray()) {
                QJsonObject row = v.toObject();
                for (const char* field : {"Pic", "Logo", "ISP"}) {
                    const QString f = QString::fromLatin1(field);
                    if (!row.value(f).isString())
                        continue;
                    const QString path = demo.filePath(row.value(f).toString());
                    // Each picture path is made absolute into the demo folder, so the rewritten
                    // manifest in the temporary folder still finds the untouched pictures.
                    row[f] = path;
                    // n is compared before it counts up: batch 1 takes pictures 1, 5, 9 and so on
                    // from 0, and picture 1 is written as 2.png because n is 2 by then.
                    if (n++ % kBatches != batch)
                        continue;
                    QFile in(path);
                    EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << qPrintable(path);
                    const PictureKind kind = kindOfFile(path);
                    const QByteArray bytes = pass.replace(in.readAll(), kind);
                    const QString name = m_dir.filePath(QString::number(n) + QLatin1Char('.') +
                                                        QFileInfo(path).suffix());
                    QFile o(name);
                    EXPECT_TRUE(o.open(QIODevice::WriteOnly));
                    o.write(bytes);
                    row[f] = name;
                    // The replaced bytes are kept under table, brand, model and field, so errorOf
                    // decodes exactly what the catalogue holds.
                    m_bytes[{QString::fromLatin1(table), row.value("Nom_D").toString(),
                             row.value("Model").toString(), f}] = bytes;
                }
                rows.append(row);
            }
            out[QString::fromLatin1(table)] = rows;
        }
        QFile m(m_dir.filePath("manifest.json"));
        EXPECT_TRUE(m.open(QIODevice::WriteOnly));
        m.write(QJsonDocument(out).toJson());
        m_manifest = m.fileName();
    }

    void build(const QString& data) const {
        // Starts from an empty folder so no table of the previous batch survives.
        QDir(data).removeRecursively();
        cataloguetool::buildCatalogue(m_manifest, data);
    }

    // The error box a picture shown with `kind` gives; empty for a sound one.
    QString errorOf(const SlotKey& key, std::optional<PictureKind> kind) const {
        // No entry means the picture was not replaced; no kind means its code matched none, so
        // nothing is decoded and no error is expected.
        const auto it = m_bytes.find(key);
        if (it == m_bytes.end() || !kind)
            return {};
        try {
            (void)catalogue::decodePicture(it->second, *kind);
        } catch (const catalogue::PictureError& e) {
            return e.message();
        }
        // Each replaced picture must fail to decode; reaching here reports the model whose picture
        // did not.
        ADD_FAILURE() << "a replaced picture decodes: " << std::get<2>(key).toStdString();
        return {};
    }

    int replaced() const { return int(m_bytes.size()); }

private:
    // Owns the replaced files and the manifest, which must still exist when build runs.
    QTemporaryDir m_dir;
    QString m_manifest;
    std::map<SlotKey, QByteArray> m_bytes;
};

// The five Mediatek datasets read dev_pin; any other dataset maps to dvc3_p.
QString tableOf(const catalogue::CatalogueDatasets& d, const db::Dataset* ds) {
    const bool mediatek = ds == d.mediatekPictureTable || ds == d.mediatekModels ||
                          ds == d.condorModels || ds == d.oppoModels ||
                          ds == d.mediatekHuaweiModels;
    return mediatek ? QStringLiteral("dev_pin") : QStringLiteral("dvc3_p");
}

// The field pair and codes a dataset's loader or ISP tick decodes.
std::pair<QString, const PictureCodes*> decodedBy(const catalogue::CatalogueDatasets& d,
                                                  const db::Dataset* ds, bool isp) {
    // Only these seven datasets switch to ISP; for any other, or with isp false, the picture is
    // Pic decoded by its Type code.
    const bool hasTimer = ds == d.mediatekPictureTable || ds == d.mediatekModels ||
                          ds == d.condorModels || ds == d.oppoModels ||
                          ds == d.mediatekHuaweiModels || ds == d.qualcommPictureTable ||
                          ds == d.qualcommModels;
    if (!isp || !hasTimer)
        return {QStringLiteral("Pic"), &PictureCodes::typeCodes()};
    // ISP pictures of qualcommModels use the code list that also includes JPEG.
    return {QStringLiteral("ISP"), ds == d.qualcommModels ? &PictureCodes::formatCodesWithJpeg()
                                                          : &PictureCodes::formatCodes()};
}

QString expectedError(const Batch& batch, const catalogue::CatalogueDatasets& d, db::Dataset* ds,
                      bool isp) {
    // A closed or empty dataset has no current record and so decodes no picture.
    if (!ds->isActive() || ds->recordCount() == 0)
        return {};
    const auto [field, codes] = decodedBy(d, ds, isp);
    // The code comes from Type for Pic and from Format for ISP; match gives no kind for an unknown
    // code.
    const QString code = ds->asString(field == QLatin1String("Pic") ? "Type" : "Format");
    return batch.errorOf({tableOf(d, ds), ds->asString("Nom_D"), ds->asString("Model"), field},
                         codes->match(code));
}

TEST(DamagedPictures, EveryBrandAndModelStaysReachableAndEachDamagedOneSaysSoOnce) {
    int argc = 1;
    char arg0[] = "damaged_pictures_test";
    char* argv[] = {arg0, nullptr};
    QApplication qapp(argc, argv);
    QStringList errors;
    // Collects messages instead of showing boxes, so the walk can count them click by click.
    ui::setErrorReporter([&errors](QWidget*, const QString& m) { errors << m; });
    ui::installErrorBoundary();
    QTemporaryDir home;
    // Keeps the programs' alias files out of the real config folder.
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());

    // KORVANE_DEMO_MANIFEST is the build-time path of the demo manifest; its folder holds the
    // pictures it names.
    QFile m(QStringLiteral(KORVANE_DEMO_MANIFEST));
    ASSERT_TRUE(m.open(QIODevice::ReadOnly));
    const QJsonObject manifest = QJsonDocument::fromJson(m.readAll()).object();
    const QDir demo = QFileInfo(m.fileName()).dir();
    const std::vector<Slot> pictures = slotsOf(manifest);
    // Fails early when the manifest lists 60 pictures or fewer.
    ASSERT_GT(pictures.size(), 60u);

    // The models each page lists in the TP view: those whose brand name is
    // one of the page's brands, exactly.
    std::set<std::tuple<bool, QString, QString>> tpModels;
    // Brand names must match exactly and the row must carry a Type; the walk's TP clicks are
    // compared with this set.
    for (const bool qualcomm : {false, true}) {
        QSet<QString> brands;
        for (const QJsonValue& b : manifest.value(qualcomm ? "dvc3" : "dev").toArray())
            brands << b.toObject().value("Nom_D").toString();
        for (const QJsonValue& v : manifest.value(qualcomm ? "dvc3_p" : "dev_pin").toArray()) {
            const QJsonObject row = v.toObject();
            if (brands.contains(row.value("Nom_D").toString()) && row.value("Type").isString())
                tpModels.insert(
                    {qualcomm, row.value("Nom_D").toString(), row.value("Model").toString()});
        }
    }

    const QString data = QCoreApplication::applicationDirPath() + "/data";
    int run = 0, replaced = 0;
    for (const Pass& pass : kPasses) {
        // Eight runs in all, two passes times four batches, each on a freshly built catalogue.
        for (int b = 0; b < kBatches; ++b) {
            SCOPED_TRACE(std::string(pass.name) + ", batch " + std::to_string(b));
            const Batch batch(manifest, demo, pass, b);
            replaced += batch.replaced();
            batch.build(data);
            errors.clear();

            app::KorvaneApp program({QStringLiteral("korvane-damaged-%1-%2")
                                         .arg(QCoreApplication::applicationPid())
                                         .arg(run++),
                                     true});
            ASSERT_TRUE(program.shouldRun());
            // Up to 30 s to reach Ready; on failure the message shows where start-up stopped and
            // what was reported.
            ASSERT_TRUE(QTest::qWaitFor([&] { return program.ready(); }, 30000))
                << "start-up stopped at "
                << program.mainWindow().openingStatus->text().toStdString() << ": "
                << errors.join(" | ").toStdString();
            forms::MainWindow& f = program.mainWindow();
            const catalogue::CatalogueDatasets& d = *f.datasets;

            // Each distinct error of the pictures the start-up showed, once, in
            // the order of opening.
            QStringList atStart;
            // The expected list follows the order start-up opens these datasets, so it matches the
            // reported one item for item; a message repeated by several datasets is expected once.
            for (db::Dataset* ds :
                 {static_cast<db::Dataset*>(d.condorModels),
                  static_cast<db::Dataset*>(d.mediatekHuaweiModels),
                  static_cast<db::Dataset*>(d.oppoModels),
                  static_cast<db::Dataset*>(d.qualcommHuaweiModels),
                  static_cast<db::Dataset*>(d.lgModels), static_cast<db::Dataset*>(d.xiaomiModels),
                  static_cast<db::Dataset*>(d.sonyModels), static_cast<db::Dataset*>(d.vivoModels),
                  static_cast<db::Dataset*>(d.mediatekPictureTable),
                  static_cast<db::Dataset*>(d.qualcommPictureTable),
                  static_cast<db::Dataset*>(d.qualcommModels)}) {
                // With isp false this is the test-point picture of each dataset's current record,
                // the one decoded at start-up.
                const QString e = expectedError(batch, d, ds, false);
                if (!e.isEmpty() && !atStart.contains(e))
                    atStart << e;
            }
            EXPECT_EQ(errors.join(" | ").toStdString(), atStart.join(" | ").toStdString());

            std::set<std::tuple<bool, QString, QString>> visited;
            int ispClicks = 0;
            // Messages already checked at start-up are skipped, so each step sees only its own new
            // ones.
            qsizetype seen = errors.size();
            test::CatalogueWalk(f).run([&](const test::WalkStep& step) {
                const QStringList fresh = errors.mid(seen);
                seen = errors.size();
                const QString model = step.models->asString("Model");
                SCOPED_TRACE(step.models->asString("Nom_D").toStdString() + " / " +
                             model.toStdString() + (step.isp ? " (ISP)" : " (TP)"));
                for (const QString& e : fresh)
                    EXPECT_TRUE(e.contains(pass.messagePart)) << e.toStdString();
                // Brand and switch steps may pass through several records, so only their message
                // text is checked, not their count.
                if (!step.rowClick)
                    return; // a brand or switch choice may pass several records
                // A row click must report exactly the expected message once, or nothing for a
                // sound picture.
                const QString expected = expectedError(batch, d, step.models, step.isp);
                EXPECT_EQ(fresh.join(" | ").toStdString(), expected.toStdString());
                // ISP clicks are counted only; the TP models reached are compared with the
                // manifest below.
                if (step.isp)
                    ++ispClicks;
                else
                    visited.insert({step.qualcomm, step.models->asString("Nom_D"), model});
            });
            QStringList missing, extra;
            const auto name = [](const std::tuple<bool, QString, QString>& t) {
                return (std::get<0>(t) ? QStringLiteral("Qualcomm ")
                                       : QStringLiteral("Mediatek ")) +
                       std::get<1>(t) + QStringLiteral(" / ") + std::get<2>(t);
            };
            // Models listed but never reached, and models reached but not listed; both joins must
            // be empty.
            for (const auto& t : tpModels)
                if (!visited.count(t))
                    missing << name(t);
            for (const auto& t : visited)
                if (!tpModels.count(t))
                    extra << name(t);
            EXPECT_EQ(missing.join(", ").toStdString(), "");
            EXPECT_EQ(extra.join(", ").toStdString(), "");
            // More than 10 ISP clicks, so the walk went through the ISP view.
            EXPECT_GT(ispClicks, 10);
        }
    }
    // Every picture and logo replaced once by each pass.
    EXPECT_EQ(replaced, int(pictures.size()) * int(std::size(kPasses)));
    // Leaves no catalogue beside the executable once the test ends.
    QDir(data).removeRecursively();
}

} // namespace
