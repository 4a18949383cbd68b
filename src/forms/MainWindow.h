#pragma once
// The main window `mainWindow`: a page area in which the splash panel, the about
// panel and the two chipset pages lie stacked at full size (a page is shown by
// raising it, never by hiding the others), over a 50-pixel bottom bar with the
// page tabs, the caption ticker and the menu button. Components carry their
// designer names as objectNames and as the public members below, so the page,
// picture and tool code can act on them by name.
//
// Menu items that carry a tick are checkable QActions: Qt flips the tick
// before triggered() is emitted, so a handler sees the new state.

#include "tools/Ticker.h"
#include "ui/ChipsetPageWidgets.h"

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QSystemTrayIcon;
class QTextEdit;
class QTimer;

namespace korvane::catalogue {
class CatalogueDatasets;
enum class LoaderId;
} // namespace korvane::catalogue

namespace korvane::ui {
class ClickPanel;
class DbImage;
class DbText;
class LookupComboBox;
class LookupListBox;
class PictureBox;
class PictureViewer;
class RadioButton;
} // namespace korvane::ui

namespace korvane::forms {

using ui::PictureBox;
class HintWindow;

inline constexpr int kClientWidth = 962;
inline constexpr int kClientHeight = 582;
inline constexpr int kBottomBarHeight = 50;

// The window's caption at start ("Korvane 1.5.1" and two blanks).
QString initialCaption();

class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The hint window is created after this one; it carries the second page
    // marker and is hidden by a tab click.
    void setHintWindow(HintWindow* hintWindow);
    HintWindow* hintWindow() const;

    // Click of both page tabs; `sender` is `mediatekTab` or `qualcommTab`.
    void onPageTabClicked(QObject* sender);
    // The window became active: no control keeps the keyboard focus.
    void onActivated();

    // The deferred ISP timer of a picture loader; nullptr for a loader that
    // has no TP/ISP switch.
    QTimer* ispTimer(catalogue::LoaderId id) const;

    // Page markers.
    bool mediatekPageCurrent() const;
    bool qualcommPageCurrent() const;

    // Centres the window, frame included, in the work area of its screen;
    // returns the outer rectangle it is moved to.
    QRect centreOnScreen();
    // The window's outer rectangle on the screen, frame included, as the
    // window manager has drawn it (before the first show: without a frame).
    QRect outerRect() const;

    // Run by a tab click while the Qualcomm brand box shows "ASUS"; the page
    // navigation installs its `onBrandPicked` here.
    std::function<void(QObject* sender)> qualcommBrandPicked;

    // Caption ticker (`TickerText`, `TickerWidth`, `TickerPos`, `TickerShown`)
    // and whether the first tab click has yet to start it.
    tools::Ticker ticker;
    bool tickerStartPending = true;

    // The catalogue's datasets and data sources; the window owns them.
    catalogue::CatalogueDatasets* datasets = nullptr;

    // Children of the window, back to front.
    QPlainTextEdit* aliasListText = nullptr;
    QFrame* splashPanel = nullptr;
    PictureBox* splashPicture = nullptr;
    QLabel* openingStatus = nullptr;
    ui::ClickPanel* diagramPanel = nullptr;
    PictureBox *bootCableDiagram = nullptr, *edlCableDiagram = nullptr, *aboutDiagram = nullptr;
    QFrame* bottomBar = nullptr;
    ui::ClickPanel* mediatekTab = nullptr;
    QFrame* tabDivider = nullptr;
    ui::ClickPanel* qualcommTab = nullptr;
    ui::ClickPanel* captionTicker = nullptr;
    QFrame* searchButtonPanel = nullptr;
    PictureBox* searchButton = nullptr;
    PictureBox* menuButton = nullptr;

    // The two chipset pages.
    ui::ChipsetPageWidgets mediatek;
    ui::ChipsetPageWidgets qualcomm;
    // What only the Mediatek page has: the maker picture shown before a brand
    // is chosen, and the version history with its title and button.
    PictureBox* makerPicture = nullptr;
    QFrame* versionPanel = nullptr;
    PictureBox* versionTitle = nullptr;
    QTextEdit* versionHistory = nullptr;
    QFrame* versionButtonPanel = nullptr;
    PictureBox* versionButton = nullptr;

    // Menus: mainMenu (menu button), trayMenu (tray icon), viewerMenu
    // (both viewers).
    QMenu *mainMenu = nullptr, *trayMenu = nullptr, *viewerMenu = nullptr;
    QAction *aboutItem = nullptr, *dashesAfterAbout = nullptr, *bootCableItem = nullptr,
            *edlCableItem = nullptr, *flashToolsItem = nullptr, *dashesAfterTools = nullptr,
            *optionItem = nullptr, *magnifierItem = nullptr, *searchButtonItem = nullptr,
            *blinkItem = nullptr, *dashesBeforeExit = nullptr, *exitItem = nullptr;
    QAction* trayExitItem = nullptr;
    QAction *savePictureItem = nullptr, *separatorAfterSave = nullptr, *blinkCaptionItem = nullptr,
            *viewerBlinkItem = nullptr, *viewerMagnifierItem = nullptr,
            *showModelChipsetItem = nullptr, *viewerSearchButtonItem = nullptr,
            *separatorBeforeTicker = nullptr, *unnamedItem = nullptr, *scrollingTextItem = nullptr,
            *windowSizeItem = nullptr, *size1Item = nullptr, *size2Item = nullptr,
            *size3Item = nullptr, *separatorBeforeDefault = nullptr, *defaultSizeItem = nullptr,
            *unnamedSizeItem = nullptr;
    // Added after the designed items of viewerMenu: the picture taken along.
    QAction *separatorBeforeTakeAlong = nullptr, *copyPictureItem = nullptr,
            *savePictureAsItem = nullptr;
    QMenu *FlashToolsMenu = nullptr, *OptionMenu = nullptr, *WindowSizeMenu = nullptr;

    QSystemTrayIcon* trayIcon = nullptr;

    // Timers, all stopped at start.
    QTimer *openingTimer = nullptr, *blinkTimer = nullptr, *tickerTimer = nullptr;
    QTimer *pictureTableIspTimer = nullptr, *mediatekModelsIspTimer = nullptr,
           *condorIspTimer = nullptr, *oppoIspTimer = nullptr, *mediatekHuaweiIspTimer = nullptr,
           *qualcommPictureTableIspTimer = nullptr, *qualcommModelsIspTimer = nullptr;

signals:
    // The window is on the screen for the first time, in its frame, and is
    // being centred by its real outer size into `outer`.
    void firstShownInFrame(const QRect& outer);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildSplashAndAbout();
    void buildBottomBar();
    void buildMediatekPage();
    void buildQualcommPage();
    void bindDesignSources();
    void buildMenus();
    void buildTimers();
    void buildTrayIcon();
    // Every component's objectName, from the one table of designer names.
    void setDesignerNames();

    QPointer<HintWindow> m_hintWindow;
    bool m_shownInFrame = false;
};

} // namespace korvane::forms
