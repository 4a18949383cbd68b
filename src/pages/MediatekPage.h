#pragma once
// Navigation of the Mediatek page: brand choice, model choice, and the switch
// between test-point and ISP pinout pictures with re-selection of the model.

#include "pages/PageCommon.h"
#include "tools/AliasList.h"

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
    QWidget* Form1 = nullptr;
    catalogue::CatalogueDatasets* datasets = nullptr;
    ui::LookupComboBox* DBLookupComboBox1 = nullptr;
    ui::LookupListBox* DBLookupListBox1 = nullptr;
    ui::DbText *DBText1 = nullptr, *DBText2 = nullptr, *DBText9 = nullptr, *DBText10 = nullptr;
    ui::DbImage* Mlogo = nullptr;
    QWidget* Image16 = nullptr;
    QWidget *Label25 = nullptr, *Label26 = nullptr;
    QWidget *mtpnl = nullptr, *pver = nullptr, *mtinf = nullptr, *mptp = nullptr;
    QWidget* Panel14 = nullptr;
    ui::RadioButton *rtp = nullptr, *risp = nullptr;
    QWidget* rpnl = nullptr;
    QLabel *Label6 = nullptr, *Label15 = nullptr;
    QWidget* mtpic = nullptr;
    QWidget* smp = nullptr; // hint window
    // The after-scroll loaders the switch runs directly.
    std::function<void()> Query1AfterScroll;
    std::function<void()> QconAfterScroll;
    const QStringList* aliasLines = &tools::aliasLines();
    // Lets queued events and timer ticks run in the middle of a handler.
    std::function<void()> processMessages = [] { QCoreApplication::processEvents(); };
    Reselect reselect = Reselect::TargetOnly;
};

class MediatekPage {
public:
    explicit MediatekPage(const MediatekComponents& components) : m_c(components) {}

    void DBLookupComboBox1Click(QObject* sender);
    void DBLookupComboBox1CloseUp(QObject* sender);
    void DBLookupComboBox1Enter(QObject* sender);
    void DBLookupListBox1Click(QObject* sender);
    void DBLookupListBox1MouseDown(QObject* sender);
    void rtpClick(QObject* sender);
    void rispClick(QObject* sender);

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
