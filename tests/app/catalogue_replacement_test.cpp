// The catalogue replaced on disk while the assembled program shows it, in
// each way a user's copy does, with the user going on clicking meanwhile:
// every page always shows one version of each table (list, picture, chipset
// and logo agree), the page, brand and model are kept where the new version
// still has them (else the first brand, as at start-up), no error box shows
// but the one a damaged new catalogue gives.

#include "ListClicks.h"
#include "Manifest.h"
#include "app/CatalogueUpdates.h"
#include "app/KorvaneApp.h"
#include "catalogue/CatalogueWatch.h"
#include "db/paradox/ParadoxTable.h"
#include "forms/MainWindow.h"
#include "ui/ClickPanel.h"
#include "ui/DbImage.h"
#include "ui/DbText.h"
#include "ui/ErrorBoundary.h"
#include "ui/LookupComboBox.h"
#include "ui/LookupListBox.h"
#include "ui/PictureViewer.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <unistd.h>

using namespace korvane;

namespace {

// Two versions of a catalogue. Keys are shuffled between them and brands and
// models come and go, so a view that mixes them or keeps a brand by key shows.
struct Version {
    char name;
    std::map<QString, QStringList> mediatek; // brand (in key order) -> models
    std::map<QString, QStringList> qualcomm;
    QStringList mediatekKeys;
    QStringList qualcommKeys;
};

const Version kA{
    'A',
    {{"CONDOR", {"C8"}}, {"HUAWEI", {"ASCEND Y560", "P9", "Y6"}}, {"NOKIA", {"N1", "N2"}}},
    {{"ASUS", {"ZB601KL", "ZB633KL"}}, {"SONY", {"XA", "Z3"}}, {"XIAOMI", {"MI 8"}}},
    {"HUAWEI", "NOKIA", "CONDOR"},
    {"ASUS", "SONY", "XIAOMI"}};
const Version kB{'B',
                 {{"HUAWEI", {"MATE 20", "P9", "Y6"}}, {"TECNO", {"CAMON"}}},
                 {{"ASUS", {"ROG 2", "ZB633KL"}}, {"XIAOMI", {"MI 9"}}},
                 {"TECNO", "HUAWEI"},
                 {"XIAOMI", "ASUS"}};

const Version& version(char v) {
    return v == 'A' ? kA : kB;
}

// Every picture and logo has a colour of its own: which version, which row.
QColor colourOf(char v, const QString& what) {
    const uint h = qHash(QString(QChar(v)) + what) % 200;
    return v == 'A' ? QColor(250, int(h), 20) : QColor(20, int(h), 250);
}

QByteArray png(const QColor& colour) {
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void buildVersion(const Version& v, const QString& out) {
    QTemporaryDir src;
    ASSERT_TRUE(src.isValid());
    int files = 0;
    const auto picture = [&](const QString& what) {
        const QString name = QStringLiteral("p%1.png").arg(files++);
        QFile f(src.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(png(colourOf(v.name, what)));
        return name;
    };
    QJsonArray dev, pins, dvc3, dvc3p;
    const auto fill = [&](const std::map<QString, QStringList>& brands, const QStringList& keys,
                          const char* logoField, QJsonArray& brandRows, QJsonArray& modelRows) {
        int key = 1;
        for (const QString& brand : keys)
            brandRows.append(QJsonObject{
                {"Num_D", key++}, {"Nom_D", brand}, {logoField, picture("logo " + brand)}});
        for (const auto& [brand, models] : brands)
            for (const QString& model : models)
                modelRows.append(QJsonObject{{"Num_D", 1},
                                             {"Nom_D", brand},
                                             {"Model", model},
                                             {"Pic", picture(model)},
                                             {"Type", "P"},
                                             {"Chipset", QString(QChar(v.name)) + "-" + model},
                                             {"Fullname", brand + " " + model}});
    };
    fill(v.mediatek, v.mediatekKeys, "Pic", dev, pins);
    fill(v.qualcomm, v.qualcommKeys, "Logo", dvc3, dvc3p);
    const QJsonObject manifest{{"dev", dev}, {"dev_pin", pins}, {"dvc3", dvc3}, {"dvc3_p", dvc3p}};
    QFile m(src.filePath("manifest.json"));
    ASSERT_TRUE(m.open(QIODevice::WriteOnly));
    m.write(QJsonDocument(manifest).toJson());
    m.close();
    cataloguetool::buildCatalogue(m.fileName(), out);
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(path);
    return f.readAll();
}

// As `cp` does: the same file (inode), truncated and written again.
void writeInPlace(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// As a copy to a temporary name and a move over the old one does.
void writeByRename(const QString& path, const QByteArray& bytes) {
    const QString temporary = path + QStringLiteral(".part");
    writeInPlace(temporary, bytes);
    ASSERT_EQ(
        std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()),
        0);
}

const QStringList kTables = {"dev", "dev_pin", "dvc3", "dvc3_p"};

// The running program, what the user does to it and what it shows.
struct Session {
    app::KorvaneApp& program;
    const QStringList& errors; // the error boxes shown
    forms::MainWindow& f() { return program.mainWindow(); }
    catalogue::CatalogueWatch& watch() { return program.catalogueWatch(); }

    static qint64 rowOf(db::Dataset* ds, const QString& field, const QString& text) {
        for (qint64 r = 0; ds && ds->isActive() && r < ds->recordCount(); ++r)
            if (ds->asStringAt(r, field) == text)
                return r;
        return -1;
    }
    void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    // Picks a brand through the drop-down list, as the user does.
    void pickBrand(ui::ChipsetPageWidgets& page, const QString& brand) {
        QTest::keyClick(page.brandBox, Qt::Key_F4);
        auto* view = qobject_cast<QListView*>(page.brandBox->popupWidget());
        if (!view)
            return; // held while the catalogue is being updated
        const qint64 row = rowOf(page.brandBox->listSource()->dataset(), "Nom_D", brand);
        if (row < 0) {
            QTest::keyClick(view, Qt::Key_Escape);
            return;
        }
        const QModelIndex index = view->model()->index(int(row), 0);
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    }
    void clickModel(ui::ChipsetPageWidgets& page, const QString& model) {
        ui::LookupListBox* list = page.modelList;
        const qint64 row = rowOf(list->listSource()->dataset(), "Model", model);
        if (row < 0)
            return;
        test::clickListRow(list, row);
    }
    void settle(int ms) { QTest::qWait(ms); }
    bool waitUpdated() {
        return QTest::qWaitFor([&] { return !watch().updating() && !watch().reopening(); }, 10000);
    }
    bool messageShown() {
        auto* label = f().findChild<QLabel*>(QStringLiteral("catalogueUpdating"));
        return label && label->isVisible();
    }
};

// Descriptors still open on files of `folder` that were replaced by a move:
// an old version kept alive after the switch.
int heldReplacedFiles(const QString& folder) {
    int held = 0;
    const QString fds = QStringLiteral("/proc/self/fd/");
    for (const QString& fd : QDir(fds).entryList(QDir::AllEntries | QDir::System)) {
        char target[4096];
        const ssize_t n =
            ::readlink(QFile::encodeName(fds + fd).constData(), target, sizeof target - 1);
        if (n <= 0)
            continue;
        const QString link = QFile::decodeName(QByteArray(target, int(n)));
        if (link.startsWith(folder) && link.endsWith(QLatin1String(" (deleted)")))
            ++held;
    }
    return held;
}

struct Shown {
    QString brand;
    QStringList rows;
    QString current;
    QColor picture;
    QString chipset;
    QColor logo;
};

Shown shown(ui::ChipsetPageWidgets& page) {
    Shown s;
    s.brand = page.brandBox->text();
    ui::LookupListBox* list = page.modelList;
    for (qint64 r = 0; r < list->count(); ++r)
        s.rows << list->itemText(r);
    if (list->currentRow() >= 0)
        s.current = list->itemText(list->currentRow());
    if (!page.viewer->isHidden() && page.viewer->hasWallpaper())
        s.picture = QColor(page.viewer->wallpaper().frames.front().pixel(0, 0));
    s.chipset = page.chipsetText->text();
    if (page.logo->hasPicture())
        s.logo = QColor(page.logo->image().pixel(0, 0));
    return s;
}

// One version of the model table behind list, picture and chipset, one of
// the brand table behind box and logo. Returns the model table's version.
char expectOneVersion(ui::ChipsetPageWidgets& page, bool mediatek, const char* where) {
    SCOPED_TRACE(where);
    const Shown s = shown(page);
    char rowsVersion = 0;
    for (char v : {'A', 'B'}) {
        const auto& brands = mediatek ? version(v).mediatek : version(v).qualcomm;
        const auto it = brands.find(s.brand);
        if (it != brands.end() && it->second == s.rows)
            rowsVersion = v;
    }
    EXPECT_NE(rowsVersion, 0) << "brand " << s.brand.toStdString() << " over rows "
                              << s.rows.join(", ").toStdString();
    if (!rowsVersion)
        return 0;
    EXPECT_EQ(s.picture.name().toStdString(), colourOf(rowsVersion, s.current).name().toStdString())
        << "picture of " << s.current.toStdString();
    EXPECT_EQ(s.chipset.toStdString(),
              (QString(QChar(rowsVersion)) + "-" + s.current).toStdString());
    if (s.logo.isValid()) {
        const bool fromA = s.logo == colourOf('A', "logo " + s.brand);
        const bool fromB = s.logo == colourOf('B', "logo " + s.brand);
        EXPECT_TRUE(fromA || fromB) << "logo of another brand over " << s.brand.toStdString();
    }
    return rowsVersion;
}

void expectConsistent(Session& s, const char* where) {
    expectOneVersion(s.f().mediatek, true, where);
    expectOneVersion(s.f().qualcomm, false, where);
}

struct Way {
    const char* name;
    // Replaces version A in `data` by version B (from `next`), acting through
    // `act` where a user would go on clicking.
    std::function<void(const QString& data, const QString& next, Session& s,
                       const std::function<void()>& act)>
        replace;
    char finalVersion = 'B';
    QString error; // the one error box the replacement gives; empty: none
};

QString path(const QString& folder, const QString& table, const char* ext) {
    return folder + "/" + table + "." + ext;
}

void copyAll(const QString& from, const QString& to,
             const std::function<void(const QString&, const QByteArray&)>& write) {
    for (const QString& t : kTables)
        for (const char* ext : {"DB", "MB"})
            write(path(to, t, ext), bytesOf(path(from, t, ext)));
}

QString damagedTableMessage(const QString& file) {
    try {
        db::ParadoxTable::open(file);
    } catch (const db::DbError& e) {
        return e.message();
    }
    return {};
}

const std::vector<Way>& ways() {
    static const std::vector<Way> table = {
        {"in place, all files at once",
         [](const QString& data, const QString& next, Session& s, const auto& act) {
             copyAll(next, data, writeInPlace);
             act();
             EXPECT_TRUE(s.messageShown());
         },
         'B',
         {}},
        {"by rename, all files at once",
         [](const QString& data, const QString& next, Session& s, const auto& act) {
             copyAll(next, data, writeByRename);
             act();
             EXPECT_TRUE(s.messageShown());
         },
         'B',
         {}},
        {"one table at a time, the user clicking between",
         [](const QString& data, const QString& next, Session& s, const auto& act) {
             for (const QString& t : kTables) {
                 SCOPED_TRACE(t.toStdString());
                 for (const char* ext : {"DB", "MB"})
                     writeInPlace(path(data, t, ext), bytesOf(path(next, t, ext)));
                 act();
                 EXPECT_TRUE(s.waitUpdated());
                 act();
             }
         },
         'B',
         {}},
        {"a BLOB file half written for a while",
         [](const QString& data, const QString& next, Session& s, const auto& act) {
             const QByteArray mb = bytesOf(path(next, "dev_pin", "MB"));
             copyAll(next, data, writeInPlace);
             writeInPlace(path(data, "dev_pin", "MB"), mb.left(mb.size() / 2));
             act();
             s.settle(350); // stopped changing, yet its BLOBs are not all there
             EXPECT_TRUE(s.watch().updating());
             act();
             writeInPlace(path(data, "dev_pin", "MB"), mb);
         },
         'B',
         {}},
        {"a damaged table, then a sound copy",
         [](const QString& data, const QString& next, Session& s, const auto& act) {
             QByteArray db = bytesOf(path(next, "dev_pin", "DB"));
             qToLittleEndian<quint16>(qFromLittleEndian<quint16>(db.constData()) + 7, db.data());
             copyAll(next, data, writeInPlace);
             writeInPlace(path(data, "dev_pin", "DB"), db);
             act();
             EXPECT_TRUE(QTest::qWaitFor([&] { return !s.errors.isEmpty(); }, 5000));
             s.settle(300);
             act(); // no box per click
             act();
             copyAll(next, data, writeInPlace);
         },
         'B', "record size"},
        {"a damaged table moved in: the user goes on with the old one",
         [](const QString& data, const QString& next, Session& s, const auto& act) {
             QByteArray db = bytesOf(path(next, "dev_pin", "DB"));
             qToLittleEndian<quint16>(qFromLittleEndian<quint16>(db.constData()) + 7, db.data());
             copyAll(next, data, writeByRename);
             writeByRename(path(data, "dev_pin", "DB"), db);
             act();
             EXPECT_TRUE(QTest::qWaitFor([&] { return !s.errors.isEmpty(); }, 5000));
             // The old files are still whole: no message, clicks are served.
             EXPECT_FALSE(s.messageShown());
             s.clickModel(s.f().mediatek, "Y6");
             EXPECT_EQ(shown(s.f().mediatek).current, "Y6");
             EXPECT_EQ(expectOneVersion(s.f().mediatek, true, "on the old one"), 'A');
             act();
             copyAll(next, data, writeByRename);
         },
         'B', "record size"},
        {"the same catalogue copied again",
         [](const QString& data, const QString&, Session&, const auto& act) {
             QTemporaryDir same;
             copyAll(data, same.path(), writeInPlace);
             copyAll(same.path(), data, writeInPlace);
             act();
         },
         'A',
         {}},
    };
    return table;
}

TEST(CatalogueReplacement, EveryWayOfCopyingShowsOneVersionKeepsThePlaceAndGivesNoBoxPerClick) {
    int argc = 1;
    char arg0[] = "catalogue_replacement_test";
    char* argv[] = {arg0, nullptr};
    QApplication qapp(argc, argv);
    QStringList errors;
    ui::setErrorReporter([&errors](QWidget*, const QString& m) { errors << m; });
    ui::installErrorBoundary();

    QTemporaryDir a, b;
    buildVersion(kA, a.path());
    buildVersion(kB, b.path());
    const QString data = QCoreApplication::applicationDirPath() + "/data";

    int n = 0;
    for (const Way& way : ways()) {
        SCOPED_TRACE(way.name);
        QDir(data).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(data));
        copyAll(a.path(), data, writeInPlace);
        QTemporaryDir home;
        qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
        errors.clear();

        app::KorvaneApp program({QStringLiteral("korvane-replacement-%1-%2")
                                     .arg(QCoreApplication::applicationPid())
                                     .arg(n++),
                                 true});
        ASSERT_TRUE(program.shouldRun());
        program.catalogueWatch().setTiming({20, 150, 1500});
        ASSERT_TRUE(QTest::qWaitFor([&] { return program.ready(); }, 10000));
        Session s{program, errors};
        forms::MainWindow& f = s.f();

        // Where the user stands: SONY / Z3 on the Qualcomm page, HUAWEI / P9
        // on the Mediatek page, which is in front.
        s.click(f.qualcommTab);
        s.pickBrand(f.qualcomm, "SONY");
        s.clickModel(f.qualcomm, "Z3");
        s.click(f.mediatekTab);
        s.pickBrand(f.mediatek, "HUAWEI");
        s.clickModel(f.mediatek, "P9");
        ASSERT_EQ(shown(f.mediatek).current, "P9");
        ASSERT_EQ(shown(f.qualcomm).current, "Z3");
        ASSERT_TRUE(errors.isEmpty()) << errors.join(" | ").toStdString();

        // What the user goes on doing: the brand again, the model again;
        // checked after every step.
        const auto act = [&] {
            expectConsistent(s, "before the clicks");
            s.pickBrand(f.mediatek, "HUAWEI");
            expectConsistent(s, "after a brand pick");
            s.clickModel(f.mediatek, "P9");
            expectConsistent(s, "after a model click");
        };
        way.replace(data, b.path(), s, act);
        // The file system's notice of the last change, where nothing clicked
        // since; then every moment of the update shows one version.
        (void)QTest::qWaitFor([&] { return s.watch().updating(); }, 500);
        QElapsedTimer clock;
        clock.start();
        while ((s.watch().updating() || s.watch().reopening()) && clock.elapsed() < 10000) {
            QTest::qWait(15);
            expectConsistent(s, "while updating");
        }
        ASSERT_FALSE(s.watch().updating());
        act();
        EXPECT_FALSE(s.messageShown());

        EXPECT_EQ(heldReplacedFiles(data), 0);

        const Shown mediatek = shown(f.mediatek);
        const Shown qualcomm = shown(f.qualcomm);
        EXPECT_EQ(expectOneVersion(f.mediatek, true, "at the end"), way.finalVersion);
        EXPECT_EQ(expectOneVersion(f.qualcomm, false, "at the end"), way.finalVersion);
        EXPECT_TRUE(f.mediatekPageCurrent());
        EXPECT_EQ(mediatek.brand, "HUAWEI");
        EXPECT_EQ(mediatek.current, "P9");
        if (way.finalVersion == 'A') {
            EXPECT_EQ(qualcomm.brand, "SONY");
            EXPECT_EQ(qualcomm.current, "Z3");
        } else { // SONY is gone: the first brand and its first model
            EXPECT_EQ(qualcomm.brand, "ASUS");
            EXPECT_EQ(qualcomm.current, "ROG 2");
        }
        if (way.error.isEmpty()) {
            EXPECT_EQ(errors.join(" | ").toStdString(), "");
        } else {
            ASSERT_EQ(errors.size(), 1) << errors.join(" | ").toStdString();
            EXPECT_TRUE(errors.front().contains(way.error)) << errors.front().toStdString();
            // The message a start on that table gives.
            QTemporaryDir damaged;
            QByteArray db = bytesOf(path(b.path(), "dev_pin", "DB"));
            qToLittleEndian<quint16>(qFromLittleEndian<quint16>(db.constData()) + 7, db.data());
            writeInPlace(path(data, "dev_pin", "DB"), db);
            EXPECT_EQ(errors.front().toStdString(),
                      damagedTableMessage(path(data, "dev_pin", "DB")).toStdString());
        }
    }
    QDir(data).removeRecursively();
}

} // namespace
