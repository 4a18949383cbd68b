#include "catalogue/PictureLoaders.h"

#include "catalogue/CatalogueDatasets.h"

namespace korvane::catalogue {

PictureLoaders::Components pictureComponents(const CatalogueDatasets& d,
                                             const ui::ChipsetPageWidgets& mediatek,
                                             const ui::ChipsetPageWidgets& qualcomm,
                                             const std::function<QTimer*(IspTimerId)>& ispTimer) {
    PictureLoaders::Components c;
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
    c.pictureTableIspTimer = ispTimer(IspTimerId::MediatekPictureTable);
    c.mediatekModelsIspTimer = ispTimer(IspTimerId::MediatekModels);
    c.condorIspTimer = ispTimer(IspTimerId::CondorModels);
    c.oppoIspTimer = ispTimer(IspTimerId::OppoModels);
    c.mediatekHuaweiIspTimer = ispTimer(IspTimerId::MediatekHuaweiModels);
    c.qualcommPictureTableIspTimer = ispTimer(IspTimerId::QualcommPictureTable);
    c.qualcommModelsIspTimer = ispTimer(IspTimerId::QualcommModels);
    return c;
}

} // namespace korvane::catalogue
