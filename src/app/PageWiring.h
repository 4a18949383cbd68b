#pragma once
// The main window's picture loaders and its two chipset pages, built on the
// window's own controls and datasets. The program and the page tests build
// them here, so the tests run the pages exactly as the program wires them.

#include "catalogue/PictureLoaders.h"
#include "pages/ChipsetPage.h"

#include <functional>
#include <memory>

namespace korvane::forms {
class MainWindow;
}

namespace korvane::app {

// The loaders of the window's picture datasets and viewers, with their ISP
// timers; not yet bound to the datasets (see PictureLoaders::wire).
std::unique_ptr<catalogue::PictureLoaders> makePictureLoaders(forms::MainWindow& window,
                                                              catalogue::SyncBlink syncBlinkTimer);

struct ChipsetPages {
    std::unique_ptr<pages::ChipsetPage> mediatek;
    std::unique_ptr<pages::ChipsetPage> qualcomm;
};

// Both pages, bound to their controls. `runLoader` runs a picture loader as
// its dataset's move would.
ChipsetPages makeChipsetPages(forms::MainWindow& window, QWidget* hintWindow,
                              const std::function<void(catalogue::LoaderId)>& runLoader,
                              const pages::ChipsetPageOptions& options = {});

} // namespace korvane::app
