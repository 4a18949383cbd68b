/*
 * Builds an in-memory catalogue from a CatalogueSpec and opens it in the program's own main
 * window, with the picture loaders, both chipset pages and the model-info tool wired to that
 * window. replaceCatalogue turns each spec into four tables whose pictures are generated PNG bytes
 * held by a BlobStore, and hands them to the `tables` provider. The constructor points every
 * dataset at that provider, wires loaders, pages and tool, shows the window and opens the datasets
 * in staged order. activate routes global error reports into `errors`, and the destructor clears
 * those handlers before releasing members in a fixed order.
 */
#include "PageFixture.h"

#include "ListClicks.h"
#include "app/PageWiring.h"
#include "forms/HintWindow.h"
#include "forms/MainWindow.h"
#include "ui/DbImage.h"
#include "ui/DbText.h"
#include "ui/ErrorBoundary.h"
#include "ui/EventGuard.h"
#include "ui/LookupComboBox.h"
#include "ui/LookupListBox.h"
#include "ui/PictureBox.h"
#include "ui/PictureViewer.h"
#include "ui/RadioButton.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QTest>
#include <QTextEdit>

namespace korvane::test {

using db::FieldDef;
using db::FieldType;
using db::Record;
using db::Value;

namespace {

// Fixture pictures carry their colour in the top-left pixel; noisy ones get
// detail elsewhere so that they cost a real picture's decoding.
QByteArray png(const QColor& colour, QSize size, bool noisy, bool checker, quint32 seed) {
    // Format_RGB32 stores one QRgb per pixel, which is what makes the scanLine casts below address
    // single pixels.
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    // When both flags are set the checker pattern wins and noisy is ignored.
    if (checker) {
        for (int y = 0; y < size.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < size.width(); ++x)
                line[x] = ((x + y) & 1) ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        }
        // The pattern overwrote pixel (0,0) with black, since (0+0)&1 is 0, so the colour is put
        // back there for shownColour to read.
        image.setPixel(0, 0, colour.rgb());
    } else if (noisy) {
        // Detail everywhere, as a board photograph has, yet compressible.
        for (int y = 0; y < size.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < size.width(); ++x)
                line[x] = qRgb((x + static_cast<int>(seed)) & 0xFF, (y * 3) & 0xFF, (x ^ y) & 0xFF);
        }
        // The noise depends on seed, so pictures with the same colour still differ in content;
        // pixel (0,0) is restored as in the checker branch.
        image.setPixel(0, 0, colour.rgb());
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Hands out BLOB references whose offset is also the hash key of the stored bytes. The key counter
// survives take(), so tables filled from one store never share a key.
class BlobStore {
public:
    BlobStore(QSize size, bool noisy, bool checker)
        : m_size(size), m_noisy(noisy), m_checker(checker) {}
    Value picture(const QColor& colour) {
        // An invalid colour yields a null Value and consumes no key.
        if (!colour.isValid())
            return {};
        // Pre-increment makes the first key 1; the key also seeds the noise pattern.
        const quint32 key = ++m_next;
        // kDamaged gets a short fixed byte string instead of an encoded image, so decoding that
        // blob fails.
        const QByteArray bytes = colour == kDamaged ? QByteArray("\x89PNG\r\n\x1a\n broken")
                                                    : png(colour, m_size, m_noisy, m_checker, key);
        m_blobs.insert(key, bytes);
        db::BlobRef ref;
        ref.offset = key;
        ref.length = static_cast<quint32>(bytes.size());
        ref.type = FieldType::Graphic;
        return ref;
    }
    // Leaves the store empty, so each table receives only the blobs made since the previous take.
    QHash<quint32, QByteArray> take() { return std::exchange(m_blobs, {}); }

private:
    QSize m_size;
    bool m_noisy;
    bool m_checker;
    quint32 m_next = 0;
    QHash<quint32, QByteArray> m_blobs;
};

// Empty strings become null fields rather than empty text.
Value text(const QString& s) {
    if (s.isEmpty())
        return {};
    return s;
}

// Brand keys run 1..n in list order. Logo hues step by 30, so brand index 3 gets hue 90.
std::shared_ptr<db::MemoryTable> brandTable(const QString& name, const QString& logoField,
                                            const QStringList& brands, BlobStore& blobs) {
    const std::vector<FieldDef> fields = {{QStringLiteral("Num_D"), FieldType::Long, 4},
                                          {QStringLiteral("Nom_D"), FieldType::Alpha, 30},
                                          {logoField, FieldType::Graphic, 10}};
    std::vector<Record> rows;
    for (int i = 0; i < brands.size(); ++i)
        rows.push_back(
            {qint64(i + 1), brands[i], blobs.picture(QColor::fromHsv(i * 30, 200, 200))});
    // Taking here attaches exactly the logos just generated to this table.
    return std::make_shared<db::MemoryTable>(name, fields, std::move(rows), blobs.take());
}

// Model keys run 1..n in vector order. The picture and its marker field go together: Type is "P"
// only with a valid tp colour, and Format is "PNG" only with a valid isp colour.
std::shared_ptr<db::MemoryTable> modelTable(const QString& name,
                                            const std::vector<ModelRow>& models, BlobStore& blobs) {
    const std::vector<FieldDef> fields = {{QStringLiteral("Num_D"), FieldType::Long, 4},
                                          {QStringLiteral("Nom_D"), FieldType::Alpha, 30},
                                          {QStringLiteral("Model"), FieldType::Alpha, 40},
                                          {QStringLiteral("Pic"), FieldType::Graphic, 10},
                                          {QStringLiteral("Type"), FieldType::Alpha, 1},
                                          {QStringLiteral("ISP"), FieldType::Graphic, 10},
                                          {QStringLiteral("Format"), FieldType::Alpha, 4},
                                          {QStringLiteral("Chipset"), FieldType::Alpha, 40},
                                          {QStringLiteral("Fullname"), FieldType::Alpha, 60}};
    std::vector<Record> rows;
    qint64 key = 0;
    for (const ModelRow& m : models) {
        // The values must stay in the same order as `fields` above.
        rows.push_back({++key, text(m.brand), text(m.model), blobs.picture(m.tp),
                        m.tp.isValid() ? Value(QStringLiteral("P")) : Value(), blobs.picture(m.isp),
                        m.isp.isValid() ? Value(QStringLiteral("PNG")) : Value(), text(m.chipset),
                        text(m.fullName)});
    }
    return std::make_shared<db::MemoryTable>(name, fields, std::move(rows), blobs.take());
}

} // namespace

// Created on first call and never deleted. argc and argv are static because QApplication keeps
// referring to them for its whole life.
QApplication& app() {
    static int argc = 1;
    static char name[] = "pages_test";
    static char* argv[] = {name, nullptr};
    static auto* instance = new QApplication(argc, argv);
    return *instance;
}

// Reads pixel (0,0) of the first frame, which png() keeps equal to the drawing colour. It returns
// an invalid colour when the viewer is hidden or holds no wallpaper.
QColor shownColour(const ui::PictureViewer& viewer) {
    if (viewer.isHidden() || !viewer.hasWallpaper())
        return {};
    return QColor(viewer.wallpaper().frames.front().pixel(0, 0));
}

QStringList listedModels(ui::LookupListBox* list) {
    QStringList out;
    for (qint64 r = 0; r < list->count(); ++r)
        out << list->itemText(r);
    return out;
}

CatalogueSpec demoCatalogue() {
    CatalogueSpec s;
    s.mediatekBrands = {"CONDOR", "HUAWEI", "LENOVO", "OPPO", "REALME", "SAY \"HI\"", "TECNO"};
    s.qualcommBrands = {"ASUS", "HUAWEI", "LG", "MOTOROLA", "SONY", "XIAOMI"};
    const QColor none;
    // c(5) is (50, 205, 100). `none` is invalid, so a row given it has no picture of that kind.
    auto c = [](int i) { return QColor::fromRgb(10 * i, 255 - 10 * i, 100); };
    auto ic = [](int i) { return QColor::fromRgb(255 - 10 * i, 10 * i, 200); };
    s.mediatekModels = {
        {"CONDOR", "C8", c(1), ic(1), "MT6580", "CONDOR C8"},
        {"CONDOR", "PLUME P6", c(2), none, "MT6737", "CONDOR PLUME P6"},
        {"CONDOR", "P7", none, ic(3), "MT6750", "CONDOR P7"},
        {"HUAWEI", "ASCEND Y560", c(4), ic(4), "MT6582", "HUAWEI ASCEND Y560"},
        {"HUAWEI", "P9", c(5), ic(5), "MT6755", "Huawei P9"},
        {"HUAWEI", "Y6", c(6), none, "MT6735", "HUAWEI Y6"},
        {"HUAWEI", "NOVA X", none, ic(7), "MT6765", "HUAWEI NOVA X"},
        {"HUAWEI", "BARE", c(8), none, "MT6572", "HUAWEI"},
        {"HUAWEI", "MATE 99", c(19), none, "MT6799", "HUAWEI MATE 99"},
        {"huawei", "LOWER", c(9), ic(9), "MT6572", "huawei LOWER"},
        {"LENOVO", "A6000", c(10), none, "MT6582", "LENOVO A6000"},
        {"LENOVO", "K3", c(11), none, "MT6752", "LENOVO K3"},
        {"OPPO", "A37", c(12), ic(12), "MT6750", "OPPO A37"},
        {"OPPO", "F9", none, ic(13), "MT6771", "OPPO F9"},
        {"REALME", "C1", c(14), ic(14), "MT6765", "REALME C1"},
        {"REALME", "C2", c(15), ic(15), "MT6762", "REALME C2"},
        {"SAY \"HI\"", "Q1", c(16), none, "MT6580", "SAY \"HI\" Q1"},
        {"TECNO", "CAMON", c(17), none, "MT6761", "TECNO CAMON"},
        {"TECNO", "SPARK", c(18), none, "MT6762", "TECNO SPARK"},
    };
    s.qualcommModels = {
        {"ASUS", "ZB633KL", c(1), ic(1), "Snapdragon 632", "ASUS ZENFONE MAX M2"},
        {"ASUS", "ZB601KL", c(2), none, "Snapdragon 636", "ASUS ZENFONE MAX PRO M1"},
        {"HUAWEI", "P9 LITE", c(3), ic(3), "HiSilicon Kirin 650", "HUAWEI P9 LITE"},
        {"HUAWEI", "Y6 II", c(4), none, "Kirin 620", "HUAWEI Y6 II"},
        {"HUAWEI", "Y7", c(5), ic(5), "Snapdragon 435", "HUAWEI Y7"},
        {"LG", "G3", c(6), ic(6), "Snapdragon 801", "LG G3"},
        {"LG", "K10", c(7), none, "Snapdragon 410", "LG K10"},
        {"MOTOROLA", "G5", c(8), ic(8), "Snapdragon 430", "MOTOROLA G5"},
        {"SONY", "XPERIA XA", c(9), none, "Helio P10", "SONY XPERIA XA"},
        {"SONY", "Z3", c(10), ic(10), "Snapdragon 801", "SONY XPERIA Z3"},
        {"XIAOMI", "REDMI NOTE 4", c(11), ic(11), "Snapdragon 625", "XIAOMI REDMI NOTE 4"},
    };
    return s;
}

CatalogueSpec bulkCatalogue(int models, QSize pictureSize) {
    CatalogueSpec s;
    s.mediatekBrands = {"BULK"};
    s.qualcommBrands = {"ASUS"};
    s.pictureSize = pictureSize;
    s.noisyPictures = true;
    for (int i = 0; i < models; ++i) {
        // Names are zero-padded to three digits, so i = 7 gives "M007". Colours wrap at 256, so
        // model 256 repeats model 0's colours.
        s.mediatekModels.push_back({"BULK", QStringLiteral("M%1").arg(i, 3, 10, QLatin1Char('0')),
                                    QColor::fromRgb(i % 256, 100, 50),
                                    QColor::fromRgb(50, i % 256, 100), "MT6765",
                                    QStringLiteral("BULK M%1").arg(i, 3, 10, QLatin1Char('0'))});
    }
    // The Qualcomm side gets one model with one brand.
    s.qualcommModels = {{"ASUS", "ZB633KL", Qt::red, Qt::blue, "Snapdragon 632", "ASUS X"}};
    return s;
}

// The comma expression creates the application before the window. datasets, mediatek and qualcomm
// refer into the window, so `form` must stay declared before them.
PageFixture::PageFixture(const CatalogueSpec& recipe, pages::Reselect reselect)
    : form((app(), std::make_unique<forms::MainWindow>())), datasets(form->datasets),
      hintWindow(std::make_unique<forms::HintWindow>(form.get())), mediatek(form->mediatek),
      qualcomm(form->qualcomm) {
    // Errors raised during construction are recorded too; openCatalogue discards them at its end.
    activate();

    // The tables are filled before any dataset is given the provider and later opened.
    replaceCatalogue(recipe);
    for (db::Dataset* ds : datasets->all())
        ds->setTableProvider(&tables);
    form->setHintWindow(hintWindow.get());

    loaders = app::makePictureLoaders(*form, catalogue::SyncBlink{});
    // Every loader body runs inside ui::guard for the window.
    loaders->wire([this](const std::function<void()>& body) { ui::guard(form.get(), body); });

    pages::ChipsetPageOptions options;
    // Counting the calls lets tests check how often a page yields to the event loop.
    options.processMessages = [this] {
        ++processMessagesCalls;
        QCoreApplication::processEvents();
    };
    options.reselect = reselect;
    app::ChipsetPages pages = app::makeChipsetPages(
        *form, hintWindow.get(), [this](catalogue::LoaderId id) { loaders->run(id); }, options);
    mediatekPage = std::move(pages.mediatek);
    qualcommPage = std::move(pages.qualcomm);

    info = std::make_unique<tools::ModelInfo>(
        form.get(),
        tools::HintWindow{hintWindow.get(),
                          [this](const QString& t) { hintWindow->setLabelText(t); }},
        mediatek, qualcomm, tools::VersionHistory{form->versionHistory, form->versionTitle},
        form->showModelChipsetItem);
    tools::connectModelInfo<ui::DbImage, ui::DbImage>(
        *info, nullptr, nullptr, nullptr, qualcomm.logo, mediatek.logo, form->showModelChipsetItem);

    form->show();
    // Runs last, once the window is shown and every handler is wired.
    openCatalogue();
}

PageFixture::~PageFixture() {
    // Both handlers capture `this`, so they are cleared before this fixture goes.
    ui::setEventErrorHandler({});
    ui::setErrorReporter({});
    // Controls let go of the datasets before these go.
    qualcommPage.reset();
    mediatekPage.reset();
    info.reset();
    loaders.reset();
    hintWindow.reset();
    form.reset();
}

void PageFixture::replaceCatalogue(const CatalogueSpec& recipe) {
    // One store for all four tables keeps keys unique. In the demo catalogue the Mediatek logos
    // get keys 1..7, the Qualcomm logos 8..13, and the model pictures follow.
    BlobStore blobs(recipe.pictureSize, recipe.noisyPictures, recipe.checkerPictures);
    // The Mediatek brand table names its picture field "Pic", the Qualcomm one "Logo".
    tables.add("dev", brandTable("mem/dev.db", "Pic", recipe.mediatekBrands, blobs));
    tables.add("dvc3", brandTable("mem/dvc3.db", "Logo", recipe.qualcommBrands, blobs));
    tables.add("dev_pin", modelTable("mem/dev_pin.db", recipe.mediatekModels, blobs));
    tables.add("dvc3_p", modelTable("mem/dvc3_p.db", recipe.qualcommModels, blobs));
}

void PageFixture::openCatalogue() {
    auto& d = *datasets;
    // The staged opening's order; mediatekModels stays closed until a brand is chosen.
    for (db::Dataset* ds :
         {static_cast<db::Dataset*>(d.condorModels),
          static_cast<db::Dataset*>(d.mediatekHuaweiModels),
          static_cast<db::Dataset*>(d.oppoModels),
          static_cast<db::Dataset*>(d.qualcommHuaweiModels), static_cast<db::Dataset*>(d.lgModels),
          static_cast<db::Dataset*>(d.xiaomiModels), static_cast<db::Dataset*>(d.sonyModels),
          static_cast<db::Dataset*>(d.vivoModels), static_cast<db::Dataset*>(d.qualcommModels),
          static_cast<db::Dataset*>(d.mediatekBrands), static_cast<db::Dataset*>(d.qualcommBrands)})
        ds->open();
    // Brand keys start at 1, so key 0 matches no Mediatek brand, while key 1 is the first Qualcomm
    // brand.
    mediatek.brandBox->setKeyValue(qint64(0));
    qualcomm.brandBox->setKeyValue(qint64(1));
    settle();
    // Errors from the opening itself are not kept for the tests.
    errors.clear();
}

namespace {

// A linear scan that returns the first matching row, so duplicates resolve to the earliest; it
// returns -1 when nothing matches.
qint64 rowOf(db::Dataset& ds, const QString& field, const QString& value) {
    for (qint64 r = 0; r < ds.recordCount(); ++r) {
        if (ds.asStringAt(r, field) == value)
            return r;
    }
    return -1;
}

} // namespace

void PageFixture::chooseMediatekBrand(const QString& brand) {
    // An unknown brand name passes -1 to pickRow.
    mediatek.brandBox->pickRow(rowOf(*datasets->mediatekBrands, "Nom_D", brand));
}

void PageFixture::chooseQualcommBrand(const QString& brand) {
    qualcomm.brandBox->pickRow(rowOf(*datasets->qualcommBrands, "Nom_D", brand));
}

void PageFixture::clickModel(ui::LookupListBox* list, const QString& model) {
    // The row is looked up in the list's own dataset by its Model field.
    db::Dataset* ds = list->listSource()->dataset();
    clickModelRow(list, rowOf(*ds, "Model", model));
}

void PageFixture::clickModelRow(ui::LookupListBox* list, qint64 row) {
    test::clickListRow(list, row);
}

void PageFixture::activate() {
    // The handlers are global, so the fixture that called this most recently receives every
    // message.
    ui::setEventErrorHandler([this](QWidget*, const QString& m) { errors << m; });
    ui::setErrorReporter([this](QWidget*, const QString& m) { errors << m; });
}

void PageFixture::settle() {
    // qWait runs the event loop for 25 ms so short timers can fire, and processEvents then handles
    // whatever they posted.
    QTest::qWait(25);
    QCoreApplication::processEvents();
}

} // namespace korvane::test
