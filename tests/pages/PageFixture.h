#pragma once
// A small catalogue in memory and a window with both pages' components, their
// design-time settings, the picture loaders and the page handlers wired as the
// program wires them. Shared by the page tests and the page benchmarks.

#include "catalogue/CatalogueDatasets.h"
#include "catalogue/PictureLoaders.h"
#include "db/dataset/TableSource.h"
#include "pages/MediatekPage.h"
#include "pages/QualcommPage.h"
#include "tools/ModelInfo.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QHash>
#include <QLabel>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace korvane::forms {
class Tsmp;
}
namespace korvane::ui {
class DbImage;
class DbText;
class LookupComboBox;
class LookupListBox;
class PictureViewer;
class RadioButton;
} // namespace korvane::ui

namespace korvane::test {

// A picture of this colour is stored as bytes no decoder accepts.
inline const QColor kDamaged{1, 2, 3};

// One model record; a picture is a solid PNG of its colour, none when invalid.
struct ModelRow {
    QString brand;
    QString model;
    QColor tp;  // Pic with Type "P"
    QColor isp; // ISP with Format "PNG"
    QString chipset;
    QString fullName;
};

struct CatalogueSpec {
    QStringList mediatekBrands; // dev, keys 1..n in this order
    QStringList qualcommBrands; // dvc3, keys 1..n
    std::vector<ModelRow> mediatekModels;
    std::vector<ModelRow> qualcommModels;
    QSize pictureSize{16, 12};
    bool noisyPictures = false; // pictures that cost what real ones cost to decode
};

// The catalogue most tests use.
CatalogueSpec demoCatalogue();
// One brand "BULK" with `models` models named "M000"... on the Mediatek page.
CatalogueSpec bulkCatalogue(int models, QSize pictureSize);

// The application every fixture needs (created on first use, offscreen).
QApplication& app();

// The colour a fixture picture was drawn with; invalid when the viewer shows none.
QColor shownColour(const ui::PictureViewer& viewer);

// The rows a model list shows, top to bottom.
QStringList listedModels(ui::LookupListBox* list);

class PageFixture {
public:
    explicit PageFixture(const CatalogueSpec& recipe = demoCatalogue(),
                         pages::Reselect reselect = pages::Reselect::TargetOnly);
    ~PageFixture();

    // What the user does.
    void chooseMediatekBrand(const QString& brand);
    void chooseQualcommBrand(const QString& brand);
    void clickModel(ui::LookupListBox* list, const QString& model);
    void clickModelRow(ui::LookupListBox* list, qint64 row);
    // Lets the deferred ISP timers tick.
    void settle();
    // Errors shown from now on are recorded in this fixture's `errors` (the
    // newest fixture records them until another is activated).
    void activate();

    QStringList errors; // messages the error display would have shown

    db::MemoryTableProvider tables;
    std::unique_ptr<catalogue::CatalogueDatasets> datasets;
    std::unique_ptr<QWidget> form;
    std::unique_ptr<forms::Tsmp> smp;

    ui::LookupComboBox *DBLookupComboBox1 = nullptr, *DBLookupComboBox3 = nullptr;
    ui::LookupListBox *DBLookupListBox1 = nullptr, *DBLookupListBox3 = nullptr;
    ui::DbText *DBText1 = nullptr, *DBText2 = nullptr, *DBText9 = nullptr, *DBText10 = nullptr;
    ui::DbText *DBText5 = nullptr, *DBText6 = nullptr, *DBText7 = nullptr, *DBText8 = nullptr;
    ui::DbImage *Mlogo = nullptr, *DBImage2 = nullptr;
    QWidget *Image16 = nullptr, *Label25 = nullptr, *Label26 = nullptr;
    QWidget *mtpnl = nullptr, *pver = nullptr, *mtinf = nullptr, *mptp = nullptr;
    QWidget *RichEdit1 = nullptr, *Image4 = nullptr, *Panel12 = nullptr;
    QWidget *pinfo = nullptr, *ptp = nullptr, *Panel13 = nullptr;
    QWidget *Panel14 = nullptr, *rpnl = nullptr, *Panel15 = nullptr, *rpnl2 = nullptr;
    ui::RadioButton *rtp = nullptr, *risp = nullptr, *redl = nullptr, *rqisp = nullptr;
    QLabel *Label6 = nullptr, *Label15 = nullptr, *Label20 = nullptr, *Label21 = nullptr;
    ui::PictureViewer *mtpic = nullptr, *qpic = nullptr;
    QAction* ShowModelChipset1 = nullptr;
    QTimer *tm1, *tm2, *tm3, *tm4, *tm5, *tmtbl6, *tmq3;

    std::unique_ptr<catalogue::PictureLoaders> loaders;
    std::unique_ptr<pages::MediatekPage> mediatek;
    std::unique_ptr<pages::QualcommPage> qualcomm;
    std::unique_ptr<tools::ModelInfo> info;
    int processMessagesCalls = 0;

private:
    void buildWindow();
    void openCatalogue();
};

} // namespace korvane::test
