#include "pages/ChipsetPageTraits.h"

#include "catalogue/CatalogueDatasets.h"
#include "pages/PageCommon.h"
#include "ui/Colours.h"

namespace korvane::pages {

using catalogue::CatalogueDatasets;

const ChipsetPageTraits& mediatekPageTraits() {
    static const ChipsetPageTraits traits{
        .modelTable = QStringLiteral("dev_pin"),
        .brands = &CatalogueDatasets::mediatekBrands,
        .brandSource = &CatalogueDatasets::mediatekBrandSource,
        .models = &CatalogueDatasets::mediatekModels,
        .modelSource = &CatalogueDatasets::mediatekModelSource,
        .ispBrands = {"HUAWEI", "OPPO", "REALME"},
        .aliasBrands = {"HUAWEI", "LENOVO", "OPPO", "IRIS SAT", "VIVO", "CONDOR"},
        .routes = {{QStringLiteral("CONDOR"), &CatalogueDatasets::condorModels,
                    &ModelLoaders::condorModels}},
        .tp = {ui::colours::mediatekTpList, QStringLiteral("Mediatek"), 40, QStringLiteral("TP"),
               112, kTpFilter},
        .isp = {ui::colours::ispList, QStringLiteral("UFS/eMMC"), 30, QStringLiteral("ISP"), 120,
                kIspFilter},
        .brandPick = BrandPick::OpenThenBind,
        .bindsLogo = true,
        .modelUnlocksSwitch = true,
        .titlesKirinChipsets = false,
        .tpListShift = 0,
        .searchedBrandBox = SearchedBrandBox::FollowsFound,
    };
    return traits;
}

const ChipsetPageTraits& qualcommPageTraits() {
    static const ChipsetPageTraits traits{
        .modelTable = QStringLiteral("dvc3_p"),
        .brands = &CatalogueDatasets::qualcommBrands,
        .brandSource = &CatalogueDatasets::qualcommBrandSource,
        .models = &CatalogueDatasets::qualcommModels,
        .modelSource = &CatalogueDatasets::qualcommModelSource,
        .ispBrands = {"COOLPAD", "OPPO", "HUAWEI", "SAMSUNG", "VIVO", "ASUS", "NOKIA", "REALME",
                      "XIAOMI"},
        .aliasBrands = {"HUAWEI", "OPPO", "SONY", "ASUS", "VIVO", "SAMSUNG", "XIAOMI", "LG"},
        .routes = {{QStringLiteral("LG"), &CatalogueDatasets::lgModels, &ModelLoaders::lgModels,
                    &CatalogueDatasets::lgModelSource},
                   {QStringLiteral("SONY"), &CatalogueDatasets::sonyModels,
                    &ModelLoaders::sonyModels, &CatalogueDatasets::sonyModelSource}},
        .tp = {ui::colours::qualcommTpList, QStringLiteral("Qualcomm"), 32, QStringLiteral("TP"),
               116, kTpFilterQualcomm},
        .isp = {ui::colours::ispList, QStringLiteral("UFS/eMMC"), 30, QStringLiteral("ISP"), 118,
                kIspFilter},
        .brandPick = BrandPick::BindThenOpen,
        .bindsLogo = false,
        .modelUnlocksSwitch = false,
        .titlesKirinChipsets = true,
        .tpListShift = 40,
        .searchedBrandBox = SearchedBrandBox::Blank,
    };
    return traits;
}

} // namespace korvane::pages
