#include "app/PageWiring.h"

#include "forms/MainWindow.h"
#include "pages/ChipsetPageTraits.h"
#include "ui/PictureBox.h"

namespace korvane::app {

std::unique_ptr<catalogue::PictureLoaders> makePictureLoaders(forms::MainWindow& window,
                                                              catalogue::SyncBlink syncBlinkTimer) {
    return std::make_unique<catalogue::PictureLoaders>(
        catalogue::pictureComponents(
            *window.datasets, window.mediatek, window.qualcomm,
            [&window](catalogue::LoaderId id) { return window.ispTimer(id); }),
        std::move(syncBlinkTimer));
}

ChipsetPages makeChipsetPages(forms::MainWindow& window, QWidget* hintWindow,
                              const std::function<void(catalogue::LoaderId)>& runLoader,
                              const pages::ChipsetPageOptions& options) {
    const auto loader = [runLoader](catalogue::LoaderId id) {
        return [runLoader, id] { runLoader(id); };
    };
    using catalogue::LoaderId;
    ChipsetPages made;
    made.mediatek = std::make_unique<pages::ChipsetPage>(
        pages::mediatekPageTraits(), window.mediatek, *window.datasets, hintWindow,
        pages::ModelLoaders{.brandModels = loader(LoaderId::MediatekModels),
                            .condorModels = loader(LoaderId::CondorModels),
                            .lgModels = {},
                            .sonyModels = {}},
        pages::MakerPanels{window.makerPicture, window.versionPanel, window.versionButtonPanel},
        options);
    made.mediatek->connect();
    made.qualcomm = std::make_unique<pages::ChipsetPage>(
        pages::qualcommPageTraits(), window.qualcomm, *window.datasets, hintWindow,
        pages::ModelLoaders{.brandModels = loader(LoaderId::QualcommModels),
                            .condorModels = {},
                            .lgModels = loader(LoaderId::LgModels),
                            .sonyModels = loader(LoaderId::SonyModels)},
        pages::MakerPanels{}, options);
    made.qualcomm->connect();
    return made;
}

} // namespace korvane::app
