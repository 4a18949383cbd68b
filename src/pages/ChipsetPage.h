#pragma once
// Navigation of one chipset page: brand choice, model choice, the switch
// between test-point and ISP pinout pictures with re-selection of the model,
// and the showing of a model search's results. What differs between the two
// pages comes from the page's table (ChipsetPageTraits).

#include "pages/ChipsetPageTraits.h"
#include "pages/PageCommon.h"
#include "tools/AliasList.h"
#include "ui/ChipsetPageWidgets.h"

#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace korvane::catalogue {
class CatalogueDatasets;
struct FindableModel;
} // namespace korvane::catalogue

namespace korvane::pages {

// The main window's panels beside the Mediatek page's left column: the maker
// picture the brand logo replaces, and the version panel with its button.
struct MakerPanels {
    QWidget* makerPicture = nullptr;
    QWidget* versionPanel = nullptr;
    QWidget* versionButtonPanel = nullptr;
};

struct ChipsetPageOptions {
    // Lets queued events and timer ticks run in the middle of a handler.
    std::function<void()> processMessages = [] { QCoreApplication::processEvents(); };
    Reselect reselect = Reselect::TargetOnly;
    const QStringList* aliasLines = &tools::aliasLines();
};

class ChipsetPage {
public:
    // `maker` is needed by a page whose table says it binds its logo.
    ChipsetPage(const ChipsetPageTraits& traits, ui::ChipsetPageWidgets& widgets,
                catalogue::CatalogueDatasets& datasets, QWidget* hintWindow, ModelLoaders loaders,
                MakerPanels maker = {}, ChipsetPageOptions options = {});

    void onBrandPicked(QObject* sender);
    void onBrandListClosed(QObject* sender);
    void onBrandBoxEntered(QObject* sender);
    void onModelClicked(QObject* sender);
    void onModelListPressed(QObject* sender);
    void onTpChosen(QObject* sender);
    void onIspChosen(QObject* sender);

    // Replaces the page's models by those whose upper-cased name equals
    // `upperText`, of every brand, in TP mode, and treats the first found as
    // clicked.
    void showSearchResults(const QString& upperText, QObject* sender);

    // Shows a found model of this page through its controls, as the user
    // would: the brand picked in the brand box, the other mode chosen when the
    // model is listed only there, the model's row clicked. The page's tab is
    // the caller's. `betweenClicks` runs between two of these clicks, as the
    // time between a user's clicks lets deferred pictures arrive. False when
    // no row shows the model.
    bool showFound(const catalogue::FindableModel& model,
                   const std::function<void()>& betweenClicks = {});

    // Binds the handlers to the controls' events. The controls report errors
    // of user events themselves; a handler run by code hands its error to the
    // code.
    void connect();

    const ChipsetPageTraits& traits() const { return m_t; }

private:
    void pickBrandOpeningFirst();
    void pickBrandBindingFirst(const QString& name);
    void pickRouteBrand(const BrandRoute& route);
    // The steps a brand pick and a search share: the texts follow the page's
    // query, which is closed and reopened on `statement`; back to TP; the
    // list follows.
    void openModels(const std::function<db::Statement()>& statement, WaitCursor& wait);
    void bindList(db::DataSource* source);
    bool showBrandLogo();
    void switchMode(bool isp, QObject* sender);
    const BrandRoute* route(const QString& name) const;
    QString brand() const;
    void writeModelCaption();

    const ChipsetPageTraits& m_t;
    ui::ChipsetPageWidgets& m_w;
    catalogue::CatalogueDatasets& m_d;
    QWidget* m_hintWindow;
    ModelLoaders m_loaders;
    MakerPanels m_maker;
    ChipsetPageOptions m_options;
};

} // namespace korvane::pages
