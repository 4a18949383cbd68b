#include "PageFixture.h"

#include "app/ErrorBoundary.h"
#include "forms/Smp.h"
#include "ui/DbImage.h"
#include "ui/DbText.h"
#include "ui/EventGuard.h"
#include "ui/LookupComboBox.h"
#include "ui/LookupListBox.h"
#include "ui/PictureViewer.h"
#include "ui/RadioButton.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QTest>

namespace korvane::test {

using db::FieldDef;
using db::FieldType;
using db::Record;
using db::Value;

namespace {

// Fixture pictures carry their colour in the top-left pixel; noisy ones get
// detail elsewhere so that they cost a real picture's decoding.
QByteArray png(const QColor& colour, QSize size, bool noisy, quint32 seed) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    if (noisy) {
        // Detail everywhere, as a board photograph has, yet compressible.
        for (int y = 0; y < size.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < size.width(); ++x)
                line[x] = qRgb((x + static_cast<int>(seed)) & 0xFF, (y * 3) & 0xFF, (x ^ y) & 0xFF);
        }
        image.setPixel(0, 0, colour.rgb());
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class BlobStore {
public:
    BlobStore(QSize size, bool noisy) : m_size(size), m_noisy(noisy) {}
    Value picture(const QColor& colour) {
        if (!colour.isValid())
            return {};
        const quint32 key = ++m_next;
        const QByteArray bytes = colour == kDamaged ? QByteArray("\x89PNG\r\n\x1a\n broken")
                                                    : png(colour, m_size, m_noisy, key);
        m_blobs.insert(key, bytes);
        db::BlobRef ref;
        ref.offset = key;
        ref.length = static_cast<quint32>(bytes.size());
        ref.type = FieldType::Graphic;
        return ref;
    }
    QHash<quint32, QByteArray> take() { return std::exchange(m_blobs, {}); }

private:
    QSize m_size;
    bool m_noisy;
    quint32 m_next = 0;
    QHash<quint32, QByteArray> m_blobs;
};

Value text(const QString& s) {
    if (s.isEmpty())
        return {};
    return s;
}

std::shared_ptr<db::MemoryTable> brandTable(const QString& name, const QString& logoField,
                                            const QStringList& brands, BlobStore& blobs) {
    const std::vector<FieldDef> fields = {{QStringLiteral("Num_D"), FieldType::Long, 4},
                                          {QStringLiteral("Nom_D"), FieldType::Alpha, 30},
                                          {logoField, FieldType::Graphic, 10}};
    std::vector<Record> rows;
    for (int i = 0; i < brands.size(); ++i)
        rows.push_back(
            {qint64(i + 1), brands[i], blobs.picture(QColor::fromHsv(i * 30, 200, 200))});
    return std::make_shared<db::MemoryTable>(name, fields, std::move(rows), blobs.take());
}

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
        rows.push_back({++key, text(m.brand), text(m.model), blobs.picture(m.tp),
                        m.tp.isValid() ? Value(QStringLiteral("P")) : Value(), blobs.picture(m.isp),
                        m.isp.isValid() ? Value(QStringLiteral("PNG")) : Value(), text(m.chipset),
                        text(m.fullName)});
    }
    return std::make_shared<db::MemoryTable>(name, fields, std::move(rows), blobs.take());
}

template <class T> T* make(QWidget* parent, const char* name) {
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QLabel* label(QWidget* parent, const char* name, const QString& caption, QPoint at) {
    auto* l = make<QLabel>(parent, name);
    l->setText(caption);
    l->move(at);
    return l;
}

} // namespace

QApplication& app() {
    static int argc = 1;
    static char name[] = "pages_test";
    static char* argv[] = {name, nullptr};
    static auto* instance = new QApplication(argc, argv);
    return *instance;
}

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
        s.mediatekModels.push_back({"BULK", QStringLiteral("M%1").arg(i, 3, 10, QLatin1Char('0')),
                                    QColor::fromRgb(i % 256, 100, 50),
                                    QColor::fromRgb(50, i % 256, 100), "MT6765",
                                    QStringLiteral("BULK M%1").arg(i, 3, 10, QLatin1Char('0'))});
    }
    s.qualcommModels = {{"ASUS", "ZB633KL", Qt::red, Qt::blue, "Snapdragon 632", "ASUS X"}};
    return s;
}

PageFixture::PageFixture(const CatalogueSpec& recipe, pages::Reselect reselect) {
    app();
    activate();

    BlobStore blobs(recipe.pictureSize, recipe.noisyPictures);
    tables.add("dev", brandTable("mem/dev.db", "Pic", recipe.mediatekBrands, blobs));
    tables.add("dvc3", brandTable("mem/dvc3.db", "Logo", recipe.qualcommBrands, blobs));
    tables.add("dev_pin", modelTable("mem/dev_pin.db", recipe.mediatekModels, blobs));
    tables.add("dvc3_p", modelTable("mem/dvc3_p.db", recipe.qualcommModels, blobs));
    datasets = std::make_unique<catalogue::CatalogueDatasets>();
    for (db::Dataset* ds : datasets->all())
        ds->setTableProvider(&tables);

    buildWindow();

    catalogue::PictureComponents<db::Dataset> pc;
    auto& d = *datasets;
    pc.Table2 = d.Table2, pc.Query1 = d.Query1, pc.Qcon = d.Qcon, pc.Qopp = d.Qopp;
    pc.Qmthua = d.Qmthua, pc.Table6 = d.Table6, pc.Query3 = d.Query3, pc.Qhua = d.Qhua;
    pc.Qmi = d.Qmi, pc.Qlg = d.Qlg, pc.Qse = d.Qse, pc.Qviv = d.Qviv;
    pc.mtpic = mtpic, pc.qpic = qpic, pc.risp = risp, pc.rqisp = rqisp;
    pc.tm1 = tm1, pc.tm2 = tm2, pc.tm3 = tm3, pc.tm4 = tm4, pc.tm5 = tm5, pc.tmtbl6 = tmtbl6;
    pc.tmq3 = tmq3;
    loaders = std::make_unique<catalogue::PictureLoaders>(pc, catalogue::SyncBlink{});
    loaders->wire([this](const std::function<void()>& body) { app::guard(form.get(), body); });

    auto runLoader = [this](const char* name) {
        return [this, name] { loaders->run(QString::fromLatin1(name)); };
    };
    auto pm = [this] {
        ++processMessagesCalls;
        QCoreApplication::processEvents();
    };

    pages::MediatekComponents m;
    m.Form1 = form.get();
    m.datasets = datasets.get();
    m.DBLookupComboBox1 = DBLookupComboBox1, m.DBLookupListBox1 = DBLookupListBox1;
    m.DBText1 = DBText1, m.DBText2 = DBText2, m.DBText9 = DBText9, m.DBText10 = DBText10;
    m.Mlogo = Mlogo, m.Image16 = Image16, m.Label25 = Label25, m.Label26 = Label26;
    m.mtpnl = mtpnl, m.pver = pver, m.mtinf = mtinf, m.mptp = mptp;
    m.Panel14 = Panel14, m.rtp = rtp, m.risp = risp, m.rpnl = rpnl;
    m.Label6 = Label6, m.Label15 = Label15, m.mtpic = mtpic, m.smp = smp.get();
    m.Query1AfterScroll = runLoader("Query1AfterScroll");
    m.QconAfterScroll = runLoader("QconAfterScroll");
    m.processMessages = pm;
    m.reselect = reselect;
    mediatek = std::make_unique<pages::MediatekPage>(m);
    pages::connectMediatekPage(*mediatek);

    pages::QualcommComponents q;
    q.Form1 = form.get();
    q.datasets = datasets.get();
    q.DBLookupComboBox3 = DBLookupComboBox3, q.DBLookupListBox3 = DBLookupListBox3;
    q.DBText5 = DBText5, q.DBText6 = DBText6, q.DBText7 = DBText7, q.DBText8 = DBText8;
    q.ptp = ptp, q.Panel15 = Panel15, q.redl = redl, q.rqisp = rqisp, q.rpnl2 = rpnl2;
    q.Label20 = Label20, q.Label21 = Label21, q.qpic = qpic, q.smp = smp.get();
    q.Query3AfterScroll = runLoader("Query3AfterScroll");
    q.QlgAfterScroll = runLoader("QlgAfterScroll");
    q.QseAfterScroll = runLoader("QseAfterScroll");
    q.processMessages = pm;
    q.reselect = reselect;
    qualcomm = std::make_unique<pages::QualcommPage>(q);
    pages::connectQualcommPage(*qualcomm);

    tools::ModelInfoComponents i;
    i.Form1 = form.get();
    i.smp = {smp.get(), [this](const QString& t) { smp->setLabelText(t); }};
    i.DBText10 = DBText10, i.DBText8 = DBText8, i.RichEdit1 = RichEdit1, i.Image4 = Image4;
    i.pinfo = pinfo, i.Panel13 = Panel13, i.DBText5 = DBText5, i.DBText6 = DBText6;
    i.mtinf = mtinf, i.Panel12 = Panel12, i.DBText1 = DBText1, i.DBText2 = DBText2;
    i.ShowModelChipset1 = ShowModelChipset1;
    info = std::make_unique<tools::ModelInfo>(i);
    tools::connectModelInfo<ui::DbImage, ui::DbImage>(*info, nullptr, nullptr, nullptr, DBImage2,
                                                      Mlogo, ShowModelChipset1);

    form->show();
    openCatalogue();
}

PageFixture::~PageFixture() {
    ui::setEventErrorHandler({});
    app::setErrorReporter({});
    // Controls let go of the datasets before these go.
    qualcomm.reset();
    mediatek.reset();
    info.reset();
    loaders.reset();
    smp.reset();
    form.reset();
}

void PageFixture::buildWindow() {
    form = std::make_unique<QWidget>();
    form->setObjectName("Form1");
    form->resize(962, 582);
    auto& d = *datasets;

    // Mediatek page.
    DBLookupComboBox1 = make<ui::LookupComboBox>(form.get(), "DBLookupComboBox1");
    DBLookupComboBox1->setGeometry(0, 0, 150, 24);
    DBLookupComboBox1->setKeyField("Num_D");
    DBLookupComboBox1->setListField("Nom_D");
    DBLookupComboBox1->setListSource(d.DataSource7);
    DBLookupListBox1 = make<ui::LookupListBox>(form.get(), "DBLookupListBox1");
    DBLookupListBox1->setGeometry(0, 64, 150, 300);
    DBLookupListBox1->setKeyField("Num_D");
    DBLookupListBox1->setListField("Model");
    DBLookupListBox1->setTextColor(pages::kTpLime);
    DBLookupListBox1->setListSource(d.DataSourceQ1);
    Image16 = make<QWidget>(form.get(), "Image16");
    Mlogo = make<ui::DbImage>(form.get(), "Mlogo");
    Mlogo->setDataField("Pic");
    Mlogo->hide();
    Panel14 = make<QWidget>(form.get(), "Panel14");
    Panel14->setGeometry(0, 380, 150, 60);
    rtp = new ui::RadioButton("Testpoint", Panel14);
    rtp->setObjectName("rtp");
    rtp->setGeometry(4, 4, 90, 20);
    rtp->setChecked(true);
    risp = new ui::RadioButton("ISP Pinouts", Panel14);
    risp->setObjectName("risp");
    risp->setGeometry(4, 28, 90, 20);
    rpnl = make<QWidget>(Panel14, "rpnl");
    rpnl->setGeometry(96, 0, 25, 31);
    rpnl->hide();
    Panel14->setEnabled(false);
    auto* Panel3 = make<QWidget>(form.get(), "Panel3");
    Panel3->setGeometry(200, 0, 753, 582);
    mtpic = make<ui::PictureViewer>(Panel3, "mtpic");
    mtpic->setGeometry(0, 0, 712, 426);
    DBText1 = make<ui::DbText>(Panel3, "DBText1");
    DBText1->setDataField("Nom_D");
    DBText1->setDataSource(d.DataSourceQ1);
    DBText2 = make<ui::DbText>(Panel3, "DBText2");
    Panel12 = make<QWidget>(Panel3, "Panel12");
    Label6 = label(Panel12, "Label6", "Mediatek", {40, 2});
    Label15 = label(Panel12, "Label15", "TP", {112, 2});
    mtinf = make<QWidget>(Panel3, "mtinf");
    DBText10 = make<ui::DbText>(mtinf, "DBText10");
    DBText10->setDataField("Fullname");
    DBText10->setDataSource(d.DataSourceQ1);
    DBText9 = make<ui::DbText>(mtinf, "DBText9");
    DBText9->setDataField("Chipset");
    DBText9->setDataSource(d.DataSourceQ1);
    Label26 = label(mtinf, "Label26", "Model   :", {0, 0});
    Label25 = label(mtinf, "Label25", "Chipset :", {0, 20});
    Label26->hide();
    Label25->hide();
    mtpnl = make<QWidget>(Panel3, "mtpnl");
    Image4 = make<QWidget>(mtpnl, "Image4");
    RichEdit1 = make<QWidget>(mtpnl, "RichEdit1");
    pver = make<QWidget>(Panel3, "pver");
    mptp = make<QWidget>(Panel3, "mptp");
    mptp->hide();

    // Qualcomm page.
    DBLookupComboBox3 = make<ui::LookupComboBox>(form.get(), "DBLookupComboBox3");
    DBLookupComboBox3->setKeyField("Num_D");
    DBLookupComboBox3->setListField("Nom_D");
    DBLookupComboBox3->setListSource(d.DataSource8);
    DBLookupListBox3 = make<ui::LookupListBox>(form.get(), "DBLookupListBox3");
    DBLookupListBox3->setGeometry(0, 64, 150, 300);
    DBLookupListBox3->setKeyField("Num_D");
    DBLookupListBox3->setListField("Model");
    DBLookupListBox3->setTextColor(pages::kTpAqua);
    DBLookupListBox3->setListSource(d.DataSourceQ3);
    DBImage2 = make<ui::DbImage>(form.get(), "DBImage2");
    DBImage2->setDataField("Logo");
    DBImage2->setDataSource(d.DataSource8);
    Panel15 = make<QWidget>(form.get(), "Panel15");
    Panel15->setGeometry(0, 380, 150, 60);
    redl = new ui::RadioButton("Testpoint", Panel15);
    redl->setObjectName("redl");
    redl->setGeometry(4, 4, 90, 20);
    redl->setChecked(true);
    rqisp = new ui::RadioButton(" ISP Pinouts", Panel15);
    rqisp->setObjectName("rqisp");
    rqisp->setGeometry(4, 28, 90, 20);
    rpnl2 = make<QWidget>(Panel15, "rpnl2");
    rpnl2->setGeometry(96, 0, 25, 30);
    Panel15->setEnabled(false);
    auto* Panel11 = make<QWidget>(form.get(), "Panel11");
    qpic = make<ui::PictureViewer>(Panel11, "qpic");
    DBText5 = make<ui::DbText>(Panel11, "DBText5");
    DBText5->setDataField("Nom_D");
    DBText5->setDataSource(d.DataSourceQ3);
    DBText6 = make<ui::DbText>(Panel11, "DBText6");
    Panel13 = make<QWidget>(Panel11, "Panel13");
    Label20 = label(Panel13, "Label20", "Qualcomm", {32, 2});
    Label21 = label(Panel13, "Label21", "TP", {116, 2});
    pinfo = make<QWidget>(Panel11, "pinfo");
    pinfo->hide();
    DBText8 = make<ui::DbText>(pinfo, "DBText8");
    DBText8->setDataField("Fullname");
    DBText8->setDataSource(d.DataSourceQ3);
    DBText7 = make<ui::DbText>(pinfo, "DBText7");
    DBText7->setDataField("Chipset");
    DBText7->setDataSource(d.DataSourceQ3);
    ptp = make<QWidget>(Panel11, "ptp");
    ptp->hide();

    ShowModelChipset1 = new QAction("&Show Model/Chipset ", form.get());
    ShowModelChipset1->setObjectName("ShowModelChipset1");
    for (QTimer** t : {&tm1, &tm2, &tm3, &tm4, &tm5, &tmtbl6, &tmq3})
        *t = new QTimer(form.get());
    smp = std::make_unique<forms::Tsmp>(form.get());
}

void PageFixture::openCatalogue() {
    auto& d = *datasets;
    // The staged opening's order; Query1 stays closed until a brand is chosen.
    for (db::Dataset* ds :
         {static_cast<db::Dataset*>(d.Qcon), static_cast<db::Dataset*>(d.Qmthua),
          static_cast<db::Dataset*>(d.Qopp), static_cast<db::Dataset*>(d.Qhua),
          static_cast<db::Dataset*>(d.Qlg), static_cast<db::Dataset*>(d.Qmi),
          static_cast<db::Dataset*>(d.Qse), static_cast<db::Dataset*>(d.Qviv),
          static_cast<db::Dataset*>(d.Query3), static_cast<db::Dataset*>(d.Query4),
          static_cast<db::Dataset*>(d.Query5)})
        ds->open();
    DBLookupComboBox1->setKeyValue(qint64(0));
    DBLookupComboBox3->setKeyValue(qint64(1));
    settle();
    errors.clear();
}

namespace {

qint64 rowOf(db::Dataset& ds, const QString& field, const QString& value) {
    for (qint64 r = 0; r < ds.recordCount(); ++r) {
        if (ds.asStringAt(r, field) == value)
            return r;
    }
    return -1;
}

} // namespace

void PageFixture::chooseMediatekBrand(const QString& brand) {
    DBLookupComboBox1->pickRow(rowOf(*datasets->Query4, "Nom_D", brand));
}

void PageFixture::chooseQualcommBrand(const QString& brand) {
    DBLookupComboBox3->pickRow(rowOf(*datasets->Query5, "Nom_D", brand));
}

void PageFixture::clickModel(ui::LookupListBox* list, const QString& model) {
    db::Dataset* ds = list->listSource()->dataset();
    clickModelRow(list, rowOf(*ds, "Model", model));
}

void PageFixture::clickModelRow(ui::LookupListBox* list, qint64 row) {
    list->scrollToRow(row);
    const int h = list->rowHeight();
    const int y = static_cast<int>(row - list->topRow()) * h + h / 2;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, y));
}

void PageFixture::activate() {
    ui::setEventErrorHandler([this](QWidget*, const QString& m) { errors << m; });
    app::setErrorReporter([this](QWidget*, const QString& m) { errors << m; });
}

void PageFixture::settle() {
    QTest::qWait(25);
    QCoreApplication::processEvents();
}

} // namespace korvane::test
