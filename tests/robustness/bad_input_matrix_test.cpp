// The bad-input matrix: each row prepares a catalogue, alias file or save
// folder, starts the assembled program on it and checks that the error box
// names the problem, the program keeps handling events and the catalogue's
// bytes stay as they were.

#include "Crc32.h"
#include "ListClicks.h"
#include "Manifest.h"
#include "app/KorvaneApp.h"
#include "catalogue/CatalogueDatasets.h"
#include "db/dataset/Dataset.h"
#include "forms/MainWindow.h"
#include "tools/SavePicture.h"
#include "ui/ClickPanel.h"
#include "ui/ErrorBoundary.h"
#include "ui/LookupComboBox.h"
#include "ui/LookupListBox.h"
#include "ui/PictureBox.h"
#include "ui/PictureViewer.h"

#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>
#include <map>

using namespace korvane;

namespace {

// Encodes a 16 x 12 picture filled with one colour as PNG bytes in memory, so every pixel of the
// picture on screen carries that colour and identifies it.
QByteArray png(QColor colour) {
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A PNG header announcing 60000 x 60000 over a few bytes of data.
QByteArray pngBomb() {
    // Starts from a genuine small PNG so the signature and IHDR chunk are real; in PNG the width
    // and height are big-endian 32-bit values at bytes 16 and 20.
    QByteArray bytes = png(Qt::black);
    qToBigEndian(quint32(60000), bytes.data() + 16);
    qToBigEndian(quint32(60000), bytes.data() + 20);
    // The header's checksum would flag the change before the size does.
    qToBigEndian(test::crc32(bytes.mid(12, 17)), bytes.data() + 29);
    return bytes;
}

// The colour of the only decodable picture; its name() is "#0ac81e" (10, 200, 30 in hex), the
// string shown() returns while this picture is on screen.
const QColor kGood{10, 200, 30};

// Brands and models whose names a statement built from text would break.
const QStringList kOddBrands = {QStringLiteral("O\"NEIL"), QStringLiteral("D'ARC"),
                                QStringLiteral("A%"), QStringLiteral("B\\C"),
                                QStringLiteral("\u00c9CLAIR \u017dIVA")};
// Near-misses that a pattern match or lost escape would also list.
const QStringList kDecoyBrands = {QStringLiteral("AB"), QStringLiteral("B\\\\C"),
                                  QStringLiteral("ECLAIR ZIVA")};
// Each brand gets one model named after it, e.g. "D'ARC" gets "M D'ARC", so a listed model tells
// which brand's rows the query returned.
QString oddModel(const QString& brand) {
    return QStringLiteral("M ") + brand;
}

// Writes the test catalogue through the catalogue tool into `out`.
void buildCatalogue(const QString& out) {
    // Holds the source pictures and manifest while the catalogue tool runs; the folder and its
    // files are removed when this function returns.
    QTemporaryDir src;
    ASSERT_TRUE(src.isValid());
    // Writes the bytes under a bare file name in the source folder and returns that name, which
    // the manifest rows then carry as their picture reference.
    const auto picture = [&](const QString& name, const QByteArray& bytes) {
        QFile f(src.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return name;
    };
    const QString good = picture("good.png", png(kGood));
    // 300 repeated filler bytes, for the model whose picture must fail to decode.
    const QString bad = picture("bad.png", QByteArray(300, '\x5a'));
    const QString bomb = picture("bomb.png", pngBomb());
    // One dev_pin or dvc3_p row; ISP always names the good picture with Format PNG, so between
    // TECNO's models only the Pic file and its Type code vary.
    const auto model = [&](const QString& brand, const QString& name, const QString& pic,
                           const QString& type) {
        return QJsonObject{
            {"Num_D", 1},      {"Nom_D", brand},      {"Model", name},
            {"Pic", pic},      {"Type", type},        {"ISP", good},
            {"Format", "PNG"}, {"Chipset", "MT6765"}, {"Fullname", brand + " " + name}};
    };
    QJsonArray dev, pins, dvc3, dvc3p;
    // Brand keys count up from 1 in list order: TECNO is 1, the odd brands follow and the decoys
    // come last.
    int key = 1;
    for (const QString& brand : QStringList{"TECNO"} + kOddBrands + kDecoyBrands)
        dev.append(QJsonObject{{"Num_D", key++}, {"Nom_D", brand}, {"Pic", good}});
    // TECNO carries the four picture cases; showModel always clicks A GOOD first, so the good
    // picture is on screen before each of the others.
    pins.append(model("TECNO", "A GOOD", good, "P"));
    pins.append(model("TECNO", "B DAMAGED", bad, "P"));
    pins.append(model("TECNO", "C BOMB", bomb, "P"));
    // Its Pic file is the good one, so an error or a change on screen in its row could only come
    // from the type code "Q".
    pins.append(model("TECNO", "D UNKNOWN CODE", good, "Q"));
    // Decoys get models too, so a query that also matched a decoy would list an extra model and
    // break the exact comparison in the odd-texts row.
    for (const QString& brand : kOddBrands + kDecoyBrands)
        pins.append(model(brand, oddModel(brand), good, "P"));
    // dvc3 and dvc3_p get one ASUS row each, so those tables exist and are not empty.
    dvc3.append(QJsonObject{{"Num_D", 1}, {"Nom_D", "ASUS"}, {"Logo", good}});
    dvc3p.append(model("ASUS", "Z00", good, "P"));
    const QJsonObject manifest{{"dev", dev}, {"dev_pin", pins}, {"dvc3", dvc3}, {"dvc3_p", dvc3p}};
    QFile m(src.filePath("manifest.json"));
    ASSERT_TRUE(m.open(QIODevice::WriteOnly));
    m.write(QJsonDocument(manifest).toJson());
    // Closed before the tool reads it, so the written JSON is on disk.
    m.close();
    cataloguetool::buildCatalogue(m.fileName(), out);
}

// A file's SHA-256 plus its modification time; the defaulted == lets whole snapshot maps be
// compared with EXPECT_EQ, and a rewrite with identical bytes still shows through the time.
struct FileState {
    QByteArray sha;
    QDateTime modified;
    bool operator==(const FileState&) const = default;
};

std::map<QString, FileState> snapshot(const QString& dir) {
    std::map<QString, FileState> files;
    // Hidden files count too, so any hidden file the program adds or changes in the folder also
    // makes the snapshots differ.
    for (const QFileInfo& info : QDir(dir).entryInfoList(QDir::Files | QDir::Hidden)) {
        QFile f(info.filePath());
        f.open(QIODevice::ReadOnly);
        files[info.fileName()] = {QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256),
                                  info.lastModified()};
    }
    return files;
}

void truncate(const QString& path, qint64 size) {
    // QFile::resize cuts the file to `size` bytes; the path is printed when that fails.
    ASSERT_TRUE(QFile::resize(path, size)) << qPrintable(path);
}

// Overwrites bytes in place from offset `at`; the file keeps its length unless the write runs past
// its end.
void patch(const QString& path, qint64 at, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(at);
    f.write(bytes);
}

// Two bytes, least significant first: 0x1234 becomes 34 12.
QByteArray le16(quint16 v) {
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// Reads a little-endian 16-bit value at `at`; a short read near the end yields 0.
quint16 read16(const QString& path, qint64 at) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    f.seek(at);
    const QByteArray b = f.read(2);
    return b.size() == 2 ? qFromLittleEndian<quint16>(b.constData()) : 0;
}

// The running program and what the user does to it.
struct Session {
    // A reference to the program of the current row, which outlives the session used in the row's
    // act.
    app::KorvaneApp& app;
    forms::MainWindow& f() { return app.mainWindow(); }

    // Linear scan for the first record whose field text equals `value`; -1 when none, which the
    // ASSERT_GE callers turn into a failure naming the value.
    static qint64 rowOf(db::Dataset& ds, const QString& field, const QString& value) {
        for (qint64 r = 0; r < ds.recordCount(); ++r)
            if (ds.asStringAt(r, field) == value)
                return r;
        return -1;
    }
    void mediatekTab() { QTest::mouseClick(f().mediatekTab, Qt::LeftButton); }
    // Picks the brand by its row in the brand dataset rather than by typed text, then processes
    // events so the model list follows the choice.
    void chooseBrand(const QString& brand) {
        const qint64 row = rowOf(*f().datasets->mediatekBrands, "Nom_D", brand);
        ASSERT_GE(row, 0) << qPrintable(brand);
        f().mediatek.brandBox->pickRow(row);
        QCoreApplication::processEvents();
    }
    // Reads the model list's own dataset, so the result is what the list offers after the brand
    // filter or a search.
    QStringList listedModels() {
        db::Dataset* ds = f().mediatek.modelList->listSource()->dataset();
        QStringList models;
        for (qint64 r = 0; r < ds->recordCount(); ++r)
            models << ds->asStringAt(r, "Model");
        return models;
    }
    // Finds the row in the list's dataset and clicks it; the 20 ms wait lets the picture load and
    // any error be reported before the caller checks.
    void clickModel(const QString& model) {
        ui::LookupListBox* list = f().mediatek.modelList;
        const qint64 row = rowOf(*list->listSource()->dataset(), "Model", model);
        ASSERT_GE(row, 0) << qPrintable(model);
        test::clickListRow(list, row);
        QTest::qWait(20);
    }
    // The model search, answering its input box with `text`.
    void search(const QString& text) {
        // The input box runs modally and blocks the trigger below, so the answer is queued first;
        // the timer finds the visible QInputDialog among top-level widgets, fills in `text` and
        // accepts it.
        QTimer::singleShot(50, [text] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QInputDialog*>(w); box && box->isVisible()) {
                    box->setTextValue(text);
                    box->accept();
                }
        });
        f().searchButtonItem->trigger();
        QTest::mouseClick(f().searchButton, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // The colour of the picture on the Mediatek page; empty when none.
    std::string shown() {
        // Pictures here are single-colour, so pixel (0, 0) of the first frame tells which picture
        // is on screen.
        const ui::Picture& p = f().mediatek.viewer->wallpaper();
        return p.isNull() ? std::string() : p.frames.front().pixelColor(0, 0).name().toStdString();
    }
};

struct Env {
    QString data;   // the catalogue folder the program reads
    QString config; // the alias file
};

// One matrix case; prepare changes the freshly copied catalogue or the alias file before the
// program starts.
struct Row {
    const char* name;
    std::function<void(const Env&)> prepare;
    // What the user does once the program is ready.
    std::function<void(Session&)> act;
    // A text the error box must contain; empty: no error may be shown.
    QString error;
    // The alias file must be left as it was.
    bool keepsConfig = false;
};

// For rows that run on the catalogue just as it was built.
void none(const Env&) {}

// Always opens A GOOD first, so a failing model clicked afterwards must leave the good picture in
// the viewer.
void showModel(Session& s, const QString& model) {
    s.mediatekTab();
    s.chooseBrand("TECNO");
    s.clickModel("A GOOD");
    if (model != "A GOOD")
        s.clickModel(model);
}

const std::vector<Row>& rows() {
    // Rows leave act empty when start-up alone must report the error.
    static const std::vector<Row> table = {
        {"sound catalogue",
         none,
         [](Session& s) {
             showModel(s, "A GOOD");
             EXPECT_EQ(s.shown(), kGood.name().toStdString());
         },
         {}},
        {"missing data folder",
         [](const Env& e) { QDir(e.data).removeRecursively(); },
         {},
         "does not exist"},
        {"one table missing",
         [](const Env& e) { QFile::remove(e.data + "/dvc3_p.DB"); },
         {},
         "dvc3_p"},
        {"BLOB file missing", [](const Env& e) { QFile::remove(e.data + "/dev_pin.MB"); },
         [](Session& s) { showModel(s, "A GOOD"); }, "dev_pin.MB is missing"},
        {"truncated table",
         [](const Env& e) {
             // Keeps a little over half the table, e.g. 8192 bytes become 4099, so the file ends
             // part-way through.
             truncate(e.data + "/dev_pin.DB", QFileInfo(e.data + "/dev_pin.DB").size() / 2 + 3);
         },
         [](Session& s) { showModel(s, "A GOOD"); }, "dev_pin.DB"},
        {"truncated BLOB file", [](const Env& e) { truncate(e.data + "/dev_pin.MB", 4096 + 100); },
         [](Session& s) { showModel(s, "A GOOD"); }, "dev_pin.MB"},
        {"header lies about record size",
         [](const Env& e) {
             const QString db = e.data + "/dev_pin.DB";
             // Writes back the 16-bit value at offset 0 plus 7, so the header's figure, which the
             // expected message ties to the record size, no longer fits the records.
             patch(db, 0, le16(static_cast<quint16>(read16(db, 0) + 7)));
         },
         {},
         "record size"},
        {"self-referencing block chain",
         [](const Env& e) {
             const QString db = e.data + "/dev_pin.DB";
             // The first data block's "next" names the block itself.
             const quint16 first = read16(db, 0x0e);
             // The low byte of the 16-bit value at 0x05 times 1024; e.g. a byte of 2 gives blocks
             // of 2048 bytes.
             const qint64 blockSize = qint64(static_cast<quint8>(read16(db, 0x05) & 0xff)) * 1024;
             // Block `first` counted from 1 after the offset read at 0x02: with 2048 there,
             // 2048-byte blocks and first = 3 this is 2048 + 2 * 2048 = 6144.
             const qint64 at = read16(db, 0x02) + qint64(first - 1) * blockSize;
             patch(db, at, le16(first));
         },
         {},
         "loops"},
        {"damaged picture", none,
         [](Session& s) {
             // Since showModel shows A GOOD first, the expected colour proves the failed decode
             // left the previous picture in place.
             showModel(s, "B DAMAGED");
             EXPECT_EQ(s.shown(), kGood.name().toStdString());
         },
         "Cannot read the PNG picture"},
        {"decompression bomb", none,
         [](Session& s) {
             // The bomb keeps a valid checksum, so the reported failure has to be the size the
             // message names.
             showModel(s, "C BOMB");
             EXPECT_EQ(s.shown(),
                       kGood.name().toStdString()); // the viewer keeps the last good picture
         },
         "too large"},
        {"unknown picture code",
         none,
         [](Session& s) {
             showModel(s, "D UNKNOWN CODE");
             EXPECT_EQ(s.shown(), kGood.name().toStdString());
         },
         {}},
        {"read-only catalogue folder",
         [](const Env& e) {
             // Owner and group may only read the files, and the folder allows listing but no new
             // entries; the program must still show pictures with no error.
             for (const QFileInfo& i : QDir(e.data).entryInfoList(QDir::Files))
                 QFile::setPermissions(i.filePath(), QFile::ReadOwner | QFile::ReadGroup);
             QFile::setPermissions(e.data, QFile::ReadOwner | QFile::ExeOwner);
         },
         [](Session& s) {
             showModel(s, "A GOOD");
             EXPECT_EQ(s.shown(), kGood.name().toStdString());
         },
         {}},
        {"corrupt alias file",
         [](const Env& e) {
             // Replaces the alias file with text that is not a valid configuration; keepsConfig
             // then requires the program to leave that content untouched.
             QFile f(e.config);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("[ZQR\nDRIVER=PARADOX\n\x01\x02 garbage\n");
         },
         {},
         "damaged",
         true},
        {"alias file is a folder",
         [](const Env& e) { ASSERT_TRUE(QDir().mkpath(e.config)); },
         {},
         "it is a folder",
         true},
        {"alias file cannot be written",
         [](const Env& e) {
             // Its folder is a file: nothing can be created under it.
             QDir(QFileInfo(e.config).path()).removeRecursively();
             // Creates an empty file at the path where the alias file's folder should be.
             QFile f(QFileInfo(e.config).path());
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         },
         {},
         "alias configuration file",
         true},
        {"unwritable save folder", none,
         [](Session& s) {
             // Answers the save tool's questions without dialogs: a file two missing folders deep,
             // and yes to any replacement, so only the missing folder can stop the save.
             struct Answer : tools::SavePictureUi {
                 std::optional<QString> chooseFile(const QString&) override {
                     return QDir::tempPath() + "/no such folder/deeper/shot";
                 }
                 bool confirmReplace(const QString&) override { return true; }
             } ui;
             QImage shot(8, 8, QImage::Format_RGB32);
             shot.fill(Qt::red);
             // ui::guard sends a thrown error to the reporter, so it lands in `errors`, where the
             // row looks for the folder name.
             ui::guard(&s.f(), [&] { tools::saveShot(shot, QDateTime::currentDateTime(), ui); });
             // The save must fail rather than create the missing folders.
             EXPECT_FALSE(QFileInfo::exists(QDir::tempPath() + "/no such folder"));
         },
         "no such folder"},
        {"odd brand and model texts",
         none,
         [](Session& s) {
             s.mediatekTab();
             // Each odd brand must list exactly its one model, so a decoy slipping into the list
             // changes the joined text.
             for (const QString& brand : kOddBrands) {
                 SCOPED_TRACE(brand.toStdString());
                 s.chooseBrand(brand);
                 EXPECT_EQ(s.listedModels().join(" | ").toStdString(),
                           oddModel(brand).toStdString());
                 s.clickModel(oddModel(brand));
                 EXPECT_EQ(s.shown(), kGood.name().toStdString());
             }
             // The search must find each odd model by its full name and list nothing else.
             for (const QString& brand : kOddBrands) {
                 SCOPED_TRACE(brand.toStdString());
                 s.search(oddModel(brand));
                 EXPECT_EQ(s.listedModels().join(" | ").toStdString(),
                           oddModel(brand).toStdString());
             }
         },
         {}},
    };
    return table;
}

TEST(BadInputMatrix, TheProgramNamesTheProblemKeepsRunningAndLeavesTheCatalogueAlone) {
    int argc = 1;
    char arg0[] = "bad_input_matrix_test";
    char* argv[] = {arg0, nullptr};
    // The program under test needs a live QApplication; this one serves every row of the matrix.
    QApplication qapp(argc, argv);
    QStringList errors;
    // Error boxes are collected into `errors` instead of shown, so rows can check their text and
    // no modal box blocks the run.
    ui::setErrorReporter([&errors](QWidget*, const QString& m) { errors << m; });
    ui::installErrorBoundary();

    // Built once; each row starts from a fresh copy, so one row's damage never reaches the next.
    QTemporaryDir pristine;
    buildCatalogue(pristine.path());
    // The program reads the data folder next to the test executable, so the copies go there.
    const QString data = QCoreApplication::applicationDirPath() + "/data";

    int n = 0;
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        QDir(data).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(data));
        for (const QFileInfo& i : QDir(pristine.path()).entryInfoList(QDir::Files))
            ASSERT_TRUE(QFile::copy(i.filePath(), data + "/" + i.fileName()));
        // Each row gets its own config home, so an alias file written in one run cannot affect the
        // next.
        QTemporaryDir home;
        qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
        QDir().mkpath(home.path() + "/korvane");
        const Env env{data, home.path() + "/korvane/aliases.conf"};
        row.prepare(env);
        // Taken after prepare, so only changes made by the program count.
        const auto before = snapshot(data);
        const auto configBefore = snapshot(home.path() + "/korvane");
        errors.clear();

        {
            // The name carries the process id and a row counter, so each run in this process has
            // its own name.
            app::KorvaneApp program({QStringLiteral("korvane-bad-input-%1-%2")
                                         .arg(QCoreApplication::applicationPid())
                                         .arg(n++),
                                     true});
            // Rows that fail at start-up never become ready, so the wait below stops at the first
            // error and its outcome is judged afterwards.
            ASSERT_TRUE(program.shouldRun());
            (void)QTest::qWaitFor([&] { return program.ready() || !errors.isEmpty(); }, 10000);
            if (row.act && program.ready()) {
                Session s{program};
                row.act(s);
            }
            // Empty expected text means start must succeed with nothing reported; otherwise the
            // last reported error must contain the text, ignoring case.
            if (row.error.isEmpty()) {
                EXPECT_TRUE(program.ready());
                EXPECT_EQ(errors.join(" | ").toStdString(), "");
            } else {
                ASSERT_FALSE(errors.isEmpty()) << "no error shown";
                EXPECT_TRUE(errors.last().contains(row.error, Qt::CaseInsensitive))
                    << errors.join(" | ").toStdString();
            }
            // Still handling events and painting.
            bool ticked = false;
            // A zero-delay timer fires only while the event loop still runs after the error;
            // repaint then makes the window paint once more.
            QTimer::singleShot(0, [&ticked] { ticked = true; });
            EXPECT_TRUE(QTest::qWaitFor([&] { return ticked; }, 2000));
            program.mainWindow().repaint();
        }
        // The program was destroyed at the end of the block above, so anything it wrote while
        // closing is compared too.
        EXPECT_EQ(snapshot(data), before) << "the catalogue changed";
        if (row.keepsConfig) {
            EXPECT_EQ(snapshot(home.path() + "/korvane"), configBefore) << "the alias file changed";
        }
        // Gives the owner write access back after the read-only row, so the next row's
        // removeRecursively can delete the folder.
        QFile::setPermissions(data, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QDir(data).removeRecursively();
}

} // namespace
