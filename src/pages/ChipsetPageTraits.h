#pragma once
// What differs between the Mediatek page and the Qualcomm page (Qualcomm and
// the other chipset families): one table per page, read by the one chipset
// page navigation.

#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace korvane::db {
class DataSource;
class Query;
} // namespace korvane::db

namespace korvane::catalogue {
class CatalogueDatasets;
}

namespace korvane::pages {

// A query or data source of the catalogue, named by its member.
using QueryMember = db::Query* const catalogue::CatalogueDatasets::*;
using SourceMember = db::DataSource* const catalogue::CatalogueDatasets::*;

// The after-scroll loaders a page runs itself after a TP/ISP switch, one per
// model query the switch may filter. A page fills the ones its table names.
struct ModelLoaders {
    std::function<void()> brandModels; // the page's query of one brand's models
    std::function<void()> condorModels;
    std::function<void()> lgModels;
    std::function<void()> sonyModels;
};

// The look of a page in one mode, and the filter the switch puts on the models.
struct ModeLook {
    QColor listColour;
    QString title; // the caption strip's page title
    int titleLeft;
    QString mode; // "TP" / "ISP"
    int modeLeft;
    QString filter;
};

// A brand whose models come from a fixed query of its own when the TP/ISP
// switch runs.
struct BrandRoute {
    QString brand;
    QueryMember models;
    std::function<void()> ModelLoaders::*loader;
    // Set when picking the brand shows that query in the list too (no
    // statement, no cursor); unset when the brand's models are listed from
    // the page's own query.
    SourceMember listSource = nullptr;
};

// How picking a brand in the brand box fills the model list.
enum class BrandPick {
    // Opens the brand's models, goes back to TP, then binds the list; ISP is
    // offered to the ISP brands only, and the switch stays locked until a
    // model is clicked.
    OpenThenBind,
    // Binds the list, then opens the brand's models; an ISP brand keeps the
    // mode in force and unlocks the switch, any other goes back to TP.
    BindThenOpen,
};

// What the brand box shows after a model search.
enum class SearchedBrandBox {
    // The found models' brands, until the box is entered again.
    FollowsFound,
    // No brand.
    Blank,
};

struct ChipsetPageTraits {
    QString modelTable; // the table the page's model query reads
    QueryMember brands;
    SourceMember brandSource;
    QueryMember models;
    SourceMember modelSource;

    // Brands compared with the brand box's text exactly and case-sensitively.
    QStringList ispBrands;   // offer ISP pictures
    QStringList aliasBrands; // have their models looked up in the alias list
    std::vector<BrandRoute> routes;

    ModeLook tp;
    ModeLook isp;

    BrandPick brandPick;
    // The page binds its brand logo itself: opening models binds it to the
    // brands, and closing the brand list shows it over the maker picture,
    // hides the version panel and brings the caption texts back.
    bool bindsLogo;
    // Clicking a model unlocks the TP/ISP switch.
    bool modelUnlocksSwitch;
    // Clicking a model in TP mode titles the page "HiSilicon Kirin" for those
    // chipsets.
    bool titlesKirinChipsets;
    // How far the list's drawing shifts after a switch back to TP (0: none).
    int tpListShift;
    SearchedBrandBox searchedBrandBox;
};

const ChipsetPageTraits& mediatekPageTraits();
const ChipsetPageTraits& qualcommPageTraits();

} // namespace korvane::pages
