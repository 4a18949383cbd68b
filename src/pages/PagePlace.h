#pragma once
// Where a chipset page stands (brand, model, TP or ISP), noted before the
// catalogue is reopened on a new version and put back afterwards through the
// page's own steps, as the user would: pick the brand, choose the model,
// choose ISP. What the new version no longer has falls back as at start-up.

#include <QString>
#include <functional>

namespace korvane::ui {
struct ChipsetPageWidgets;
}

namespace korvane::pages {

class ChipsetPage;

struct PagePlace {
    QString brand; // as the brand box shows it; empty: none
    QString model; // the model chosen in the list; empty: none chosen
    bool isp = false;
};

PagePlace notePlace(const ui::ChipsetPageWidgets& widgets);

// The brand is picked again, or the first brand when it is gone; a page that
// showed no brand gets `noBrand` instead (the start-up's choice). The model
// is chosen again where the brand still lists it, and then the ISP view where
// the brand offers it. Errors of the steps pass out.
void restorePlace(ChipsetPage& page, ui::ChipsetPageWidgets& widgets, const PagePlace& place,
                  const std::function<void()>& noBrand);

} // namespace korvane::pages
