#pragma once
// Navigation of the Mediatek page: brand choice, model choice, and the switch
// between test-point and ISP pinout pictures with re-selection of the model.

#include "pages/PageCommon.h"
#include "tools/AliasList.h"
#include "ui/ChipsetPageWidgets.h"

#include <QCoreApplication>
#include <QLabel>
#include <QObject>
#include <QWidget>
#include <functional>

namespace korvane::catalogue {
class CatalogueDatasets;
}

namespace korvane::ui {
class DbImage;
class DbText;
class LookupComboBox;
class LookupListBox;
class RadioButton;
} // namespace korvane::ui

namespace korvane::pages {

// The main window's components the page acts on, by their designer names.
struct MediatekComponents {
    QWidget* mainWindow = nullptr;
    catalogue::CatalogueDatasets* datasets = nullptr;
    ui::ChipsetPageWidgets mediatek;
    QWidget* makerPicture = nullptr;
    QWidget *versionPanel = nullptr, *versionButtonPanel = nullptr;
    QWidget* hintWindow = nullptr; // hint window
    // The after-scroll loaders the switch runs directly.
    std::function<void()> showMediatekModel;
    std::function<void()> showCondorModel;
    const QStringList* aliasLines = &tools::aliasLines();
    // Lets queued events and timer ticks run in the middle of a handler.
    std::function<void()> processMessages = [] { QCoreApplication::processEvents(); };
    Reselect reselect = Reselect::TargetOnly;
};

class MediatekPage {
public:
    explicit MediatekPage(const MediatekComponents& components) : m_c(components) {}

    void onBrandPicked(QObject* sender);
    void onBrandListClosed(QObject* sender);
    void onBrandBoxEntered(QObject* sender);
    void onModelClicked(QObject* sender);
    void onModelListPressed(QObject* sender);
    void onTpChosen(QObject* sender);
    void onIspChosen(QObject* sender);

    const MediatekComponents& components() const { return m_c; }

private:
    void switchMode(bool isp, QObject* sender);
    QString brand() const;
    void writeModelCaption();

    MediatekComponents m_c;
};

// Binds the handlers to the controls' events. The controls report errors of
// user events themselves; a handler run by code hands its error to the code.
void connectMediatekPage(MediatekPage& page);

} // namespace korvane::pages
