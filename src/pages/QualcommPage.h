#pragma once
// Navigation of the Qualcomm page (Qualcomm and the other chipset families):
// brand choice with its "LG" and "SONY" routes, model choice with the chipset
// caption, and the TP/ISP switch.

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
class DbText;
class LookupComboBox;
class LookupListBox;
class RadioButton;
} // namespace korvane::ui

namespace korvane::pages {

struct QualcommComponents {
    QWidget* Form1 = nullptr;
    catalogue::CatalogueDatasets* datasets = nullptr;
    ui::LookupComboBox* DBLookupComboBox3 = nullptr;
    ui::LookupListBox* DBLookupListBox3 = nullptr;
    ui::DbText *DBText5 = nullptr, *DBText6 = nullptr, *DBText7 = nullptr, *DBText8 = nullptr;
    QWidget* ptp = nullptr;
    QWidget* Panel15 = nullptr;
    ui::RadioButton *redl = nullptr, *rqisp = nullptr;
    QWidget* rpnl2 = nullptr;
    QLabel *Label20 = nullptr, *Label21 = nullptr;
    QWidget* qpic = nullptr;
    QWidget* smp = nullptr; // hint window
    // The after-scroll loaders the switch runs directly.
    std::function<void()> Query3AfterScroll;
    std::function<void()> QlgAfterScroll;
    std::function<void()> QseAfterScroll;
    const QStringList* aliasLines = &tools::aliasLines();
    std::function<void()> processMessages = [] { QCoreApplication::processEvents(); };
    Reselect reselect = Reselect::TargetOnly;
};

class QualcommPage {
public:
    explicit QualcommPage(const QualcommComponents& components) : m_c(components) {}

    void DBLookupComboBox3Click(QObject* sender);
    void DBLookupComboBox3CloseUp(QObject* sender);
    void DBLookupListBox3Click(QObject* sender);
    void redlClick(QObject* sender);
    void rqispClick(QObject* sender);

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
