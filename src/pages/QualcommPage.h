#pragma once
// Navigation of the Qualcomm page (Qualcomm and the other chipset families):
// brand choice with its "LG" and "SONY" routes, model choice with the chipset
// caption, and the TP/ISP switch.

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
class DbText;
class LookupComboBox;
class LookupListBox;
class RadioButton;
} // namespace korvane::ui

namespace korvane::pages {

struct QualcommComponents {
    QWidget* mainWindow = nullptr;
    catalogue::CatalogueDatasets* datasets = nullptr;
    ui::ChipsetPageWidgets qualcomm;
    QWidget* hintWindow = nullptr; // hint window
    // The after-scroll loaders the switch runs directly.
    std::function<void()> showQualcommModel;
    std::function<void()> showLgModel;
    std::function<void()> showSonyModel;
    const QStringList* aliasLines = &tools::aliasLines();
    std::function<void()> processMessages = [] { QCoreApplication::processEvents(); };
    Reselect reselect = Reselect::TargetOnly;
};

class QualcommPage {
public:
    explicit QualcommPage(const QualcommComponents& components) : m_c(components) {}

    void onBrandPicked(QObject* sender);
    void onBrandListClosed(QObject* sender);
    void onModelClicked(QObject* sender);
    void onTpChosen(QObject* sender);
    void onIspChosen(QObject* sender);

    const QualcommComponents& components() const { return m_c; }

private:
    void switchMode(bool isp, QObject* sender);
    void bindList(db::DataSource* source);
    QString brand() const;
    void writeModelCaption();

    QualcommComponents m_c;
};

// Binds the handlers to the controls' events (the mouse-down of the list runs
// the handler shared with the Mediatek list).
void connectQualcommPage(QualcommPage& page);

} // namespace korvane::pages
