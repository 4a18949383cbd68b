/*
 * Fills the loaders' Components from the catalogue's datasets and both pages' widgets, ready for
 * BasicPictureLoaders to build its loader and timer tables from.
 */
#include "catalogue/PictureLoaders.h"

#include "catalogue/CatalogueDatasets.h"

namespace korvane::catalogue {

PictureLoaders::Components pictureComponents(const CatalogueDatasets& d,
                                             const ui::ChipsetPageWidgets& mediatek,
                                             const ui::ChipsetPageWidgets& qualcomm,
                                             const std::function<QTimer*(LoaderId)>& ispTimer) {
    PictureLoaders::Components c;
    // The dataset pointers are copied as they are; a null one leaves its loader unwired, because
    // wire skips rows without a dataset.
    c.mediatekPictureTable = d.mediatekPictureTable;
    c.mediatekModels = d.mediatekModels;
    c.condorModels = d.condorModels;
    c.oppoModels = d.oppoModels;
    c.mediatekHuaweiModels = d.mediatekHuaweiModels;
    c.qualcommPictureTable = d.qualcommPictureTable;
    c.qualcommModels = d.qualcommModels;
    c.qualcommHuaweiModels = d.qualcommHuaweiModels;
    c.xiaomiModels = d.xiaomiModels;
    c.lgModels = d.lgModels;
    c.sonyModels = d.sonyModels;
    c.vivoModels = d.vivoModels;
    c.mediatek = mediatek;
    c.qualcomm = qualcomm;
    // ispTimer is asked once for each of the seven loaders that have an ISP timer; the five
    // without one are never asked, so nothing here sets a timer for them.
    c.pictureTableIspTimer = ispTimer(LoaderId::MediatekPictureTable);
    c.mediatekModelsIspTimer = ispTimer(LoaderId::MediatekModels);
    c.condorIspTimer = ispTimer(LoaderId::CondorModels);
    c.oppoIspTimer = ispTimer(LoaderId::OppoModels);
    c.mediatekHuaweiIspTimer = ispTimer(LoaderId::MediatekHuaweiModels);
    c.qualcommPictureTableIspTimer = ispTimer(LoaderId::QualcommPictureTable);
    c.qualcommModelsIspTimer = ispTimer(LoaderId::QualcommModels);
    return c;
}

} // namespace korvane::catalogue
