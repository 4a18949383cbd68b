#pragma once
// The small controls at the bottom right of each picture page that tell more
// about the model on show: the alias buttons (hint window with the model's
// alias line), the version-history switch, the model/chipset strips and the
// focus rule of the brand logos.

#include "tools/AliasList.h"
#include "ui/ChipsetPageWidgets.h"
#include "ui/ErrorBoundary.h"

#include <QAction>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace korvane::tools {

// The hint window as these handlers use it: shown, closed, tested for
// visibility, and its text line set.
struct HintWindow {
    QWidget* window = nullptr;
    std::function<void(const QString&)> setText;
};

// The version history over the Mediatek viewer and its title strip.
struct VersionHistory {
    QWidget* text = nullptr;
    QWidget* title = nullptr;
};

class ModelInfo {
public:
    // `window` is the main window; the two pages' strips, texts and alias
    // buttons are read from their page controls.
    ModelInfo(QWidget* window, HintWindow hintWindow, const ui::ChipsetPageWidgets& mediatek,
              const ui::ChipsetPageWidgets& qualcomm, VersionHistory versionHistory,
              QAction* showModelChipsetItem, const QStringList& aliasLines = tools::aliasLines())
        : m_window(window), m_hintWindow(std::move(hintWindow)), m_mediatek(mediatek),
          m_qualcomm(qualcomm), m_versionHistory(versionHistory),
          m_showModelChipsetItem(showModelChipsetItem), m_aliasLines(&aliasLines) {}

    void onMediatekAliasClicked(); // Mediatek alias button
    void onQualcommAliasClicked(); // Qualcomm alternative-names button
    void onVersionButtonClicked(); // version history switch
    // Logo clicks and the menu item: the Qualcomm half, then showModelChipset.
    void onLogoClicked();
    void showModelChipset();
    void onLogoPressed();

    QWidget* window() const { return m_window; }

private:
    QWidget* m_window;
    HintWindow m_hintWindow;
    const ui::ChipsetPageWidgets& m_mediatek;
    const ui::ChipsetPageWidgets& m_qualcomm;
    VersionHistory m_versionHistory;
    QAction* m_showModelChipsetItem;
    const QStringList* m_aliasLines; // the list searched
};

// Wires the handlers to their controls. `Picture` is any control with a
// clicked() signal (the icon buttons); `Logo` one with clicked() and
// mousePressed(Qt::MouseButton). Errors go to the error boundary.
template <class Picture, class Logo>
void connectModelInfo(ModelInfo& info, Picture* versionButton, Picture* qualcommAliasButton,
                      Picture* mediatekAliasButton, Logo* qualcommLogo, Logo* mediatekLogo,
                      QAction* showModelChipsetItem) {
    QWidget* parent = info.window();
    auto wire = [parent](auto* sender, auto signal, std::function<void()> handler) {
        if (sender)
            QObject::connect(sender, signal, parent ? static_cast<QObject*>(parent) : sender,
                             ui::guarded(parent, [h = std::move(handler)](auto&&...) { h(); }));
    };
    wire(versionButton, &Picture::clicked, [&info] { info.onVersionButtonClicked(); });
    wire(qualcommAliasButton, &Picture::clicked, [&info] { info.onQualcommAliasClicked(); });
    wire(mediatekAliasButton, &Picture::clicked, [&info] { info.onMediatekAliasClicked(); });
    for (Logo* logo : {qualcommLogo, mediatekLogo}) {
        wire(logo, &Logo::clicked, [&info] { info.onLogoClicked(); });
        if (logo)
            QObject::connect(logo, &Logo::mousePressed, logo, [&info] { info.onLogoPressed(); });
    }
    wire(showModelChipsetItem, &QAction::triggered, [&info] { info.onLogoClicked(); });
}

} // namespace korvane::tools
