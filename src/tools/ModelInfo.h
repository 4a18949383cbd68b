#pragma once
// The small controls at the bottom right of each picture page that tell more
// about the model on show: the alias buttons (hint window with the model's
// alias line), the version-history switch, the model/chipset strips and the
// focus rule of the brand logos.

#include "app/ErrorBoundary.h"
#include "tools/AliasList.h"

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

// The main window's components the handlers act on, by their designer names.
struct ModelInfoComponents {
    QWidget* Form1 = nullptr;
    HintWindow smp;
    const QStringList* aliasLines = &tools::aliasLines(); // the list searched
    // Full-name texts of the two pages.
    const QLabel* DBText10 = nullptr;
    const QLabel* DBText8 = nullptr;
    // Version history and its title strip.
    QWidget *RichEdit1 = nullptr, *Image4 = nullptr;
    // Qualcomm strip and what it replaces.
    QWidget *pinfo = nullptr, *Panel13 = nullptr, *DBText5 = nullptr, *DBText6 = nullptr;
    // Mediatek strip and what it replaces.
    QWidget *mtinf = nullptr, *Panel12 = nullptr, *DBText1 = nullptr, *DBText2 = nullptr;
    QAction* ShowModelChipset1 = nullptr;
};

class ModelInfo {
public:
    explicit ModelInfo(const ModelInfoComponents& components) : m_c(components) {}

    void Image19Click(); // Mediatek alias button
    void Image18Click(); // Qualcomm alternative-names button
    void Image17Click(); // version history switch
    // Logo clicks and the menu item: the Qualcomm half, then MlogoClick.
    void DBImage2Click();
    void MlogoClick();
    void MlogoMouseDown();

    const ModelInfoComponents& components() const { return m_c; }

private:
    ModelInfoComponents m_c;
};

// Wires the handlers to their controls. `Picture` is any control with a
// clicked() signal (the icon buttons); `Logo` one with clicked() and
// mousePressed(Qt::MouseButton). Errors go to the error boundary.
template <class Picture, class Logo>
void connectModelInfo(ModelInfo& info, Picture* Image17, Picture* Image18, Picture* Image19,
                      Logo* DBImage2, Logo* Mlogo, QAction* ShowModelChipset1) {
    QWidget* parent = info.components().Form1;
    auto wire = [parent](auto* sender, auto signal, std::function<void()> handler) {
        if (sender)
            QObject::connect(sender, signal, parent ? static_cast<QObject*>(parent) : sender,
                             app::guarded(parent, [h = std::move(handler)](auto&&...) { h(); }));
    };
    wire(Image17, &Picture::clicked, [&info] { info.Image17Click(); });
    wire(Image18, &Picture::clicked, [&info] { info.Image18Click(); });
    wire(Image19, &Picture::clicked, [&info] { info.Image19Click(); });
    for (Logo* logo : {DBImage2, Mlogo}) {
        wire(logo, &Logo::clicked, [&info] { info.DBImage2Click(); });
        if (logo)
            QObject::connect(logo, &Logo::mousePressed, logo, [&info] { info.MlogoMouseDown(); });
    }
    wire(ShowModelChipset1, &QAction::triggered, [&info] { info.DBImage2Click(); });
}

} // namespace korvane::tools
