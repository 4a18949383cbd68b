#pragma once
// A small catalogue in memory and a window with both pages' components, their
// design-time settings, the picture loaders and the page handlers wired as the
// program wires them. Shared by the page tests and the page benchmarks.

#include "catalogue/CatalogueDatasets.h"
#include "catalogue/PictureLoaders.h"
#include "db/dataset/TableSource.h"
#include "pages/ChipsetPage.h"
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
class HintWindow;
class MainWindow;
} // namespace korvane::forms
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
    // One-pixel black and white checks (the colour stays in the top-left pixel).
    bool checkerPictures = false;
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
    // Serves `recipe`'s tables from now on; open datasets keep theirs.
    void replaceCatalogue(const CatalogueSpec& recipe);
    // Lets the deferred ISP timers tick.
    void settle();
    // Errors shown from now on are recorded in this fixture's `errors` (the
    // newest fixture records them until another is activated).
    void activate();

    QStringList errors; // messages the error display would have shown

    db::MemoryTableProvider tables;
    // The program's own main window: both pages are built as the program
    // builds them, on the window's own datasets.
    std::unique_ptr<forms::MainWindow> form;
    catalogue::CatalogueDatasets* datasets = nullptr;
    std::unique_ptr<forms::HintWindow> hintWindow;
    ui::ChipsetPageWidgets& mediatek;
    ui::ChipsetPageWidgets& qualcomm;

    std::unique_ptr<catalogue::PictureLoaders> loaders;
    std::unique_ptr<pages::ChipsetPage> mediatekPage;
    std::unique_ptr<pages::ChipsetPage> qualcommPage;
    std::unique_ptr<tools::ModelInfo> info;
    int processMessagesCalls = 0;

private:
    void openCatalogue();
};

} // namespace korvane::test
