// The window's menus, timers and tray icon, as the design leaves them: every
// item with its caption, state and name; every timer stopped.

#include "forms/Form1.h"
#include "forms/MenuStyle.h"
#include "ui/PictureBox.h"
#include "ui/PictureViewer.h"

#include <QAction>
#include <QFont>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

namespace korvane::forms {
namespace {

enum ItemState { Plain = 0, Disabled = 1, Ticked = 2, Tickable = 4 };

QAction* addItem(QMenu* menu, const char* name, const QString& caption, int state = Plain) {
    auto* item = new QAction(caption, menu);
    item->setObjectName(QLatin1String(name));
    if (state & (Ticked | Tickable)) {
        item->setCheckable(true);
        item->setChecked(state & Ticked);
    }
    item->setEnabled(!(state & Disabled));
    menu->addAction(item);
    return item;
}

QAction* addSeparator(QMenu* menu, const char* name) {
    QAction* separator = menu->addSeparator();
    separator->setObjectName(QLatin1String(name));
    return separator;
}

// An item that opens `submenu`.
QAction* addSubmenu(QMenu* menu, QMenu* submenu, const char* name, const QString& caption) {
    submenu->setTitle(caption);
    QAction* item = menu->addMenu(submenu);
    item->setObjectName(QLatin1String(name));
    return item;
}

const QString kDashes = QStringLiteral("----------");

} // namespace

void MainWindow::buildMenus() {
    mainMenu = new QMenu(this);
    mainMenu->setObjectName(QStringLiteral("PopupMenu1"));
    aboutItem = addItem(mainMenu, "About1", QStringLiteral("&About"));
    dashesAfterAbout = addItem(mainMenu, "N2", kDashes);
    bootCableItem =
        addItem(mainMenu, "BootcableMTKSPD1", QStringLiteral("Boot cable (MTK, SPD .. )"));
    edlCableItem = addItem(mainMenu, "edlcable1", QStringLiteral("&Edl cable (QLM)"));
    FlashToolsMenu = new QMenu(mainMenu);
    flashToolsItem =
        addSubmenu(mainMenu, FlashToolsMenu, "FlashTools1", QStringLiteral("&Flash/Unlock Tools"));
    flashToolsItem->setEnabled(false);
    dashesAfterTools = addItem(mainMenu, "N1", kDashes);
    OptionMenu = new QMenu(mainMenu);
    optionItem = addSubmenu(mainMenu, OptionMenu, "Option1", QStringLiteral("&Option"));
    magnifierItem =
        addItem(OptionMenu, "Magnifier1", QStringLiteral("&Enable Magnifier"), Tickable);
    searchButtonItem =
        addItem(OptionMenu, "SearchButton1", QStringLiteral("&Search Button"), Disabled | Tickable);
    blinkItem = addItem(OptionMenu, "animate", QStringLiteral("&Blink TP/EDL Point(s)"), Ticked);
    dashesBeforeExit = addItem(mainMenu, "N3", kDashes);
    exitItem = addItem(mainMenu, "Exit1", QStringLiteral("&Exit"));

    trayMenu = new QMenu(this);
    trayMenu->setObjectName(QStringLiteral("PopupMenu2"));
    trayExitItem = addItem(trayMenu, "MenuItem1", QStringLiteral("Exit"));

    viewerMenu = new QMenu(this);
    viewerMenu->setObjectName(QStringLiteral("PopupMenu3"));
    savePictureItem = addItem(viewerMenu, "Savepicture1", QStringLiteral("&Save as Bitmap"));
    separatorAfterSave = addSeparator(viewerMenu, "N5");
    blinkCaptionItem = addItem(viewerMenu, "blank", QString(), Disabled);
    viewerBlinkItem = addItem(viewerMenu, "Animation1", QStringLiteral("&Blink Point(s)"), Ticked);
    viewerMagnifierItem =
        addItem(viewerMenu, "Magnifier2", QStringLiteral("&Enable Magnifier"), Tickable);
    showModelChipsetItem =
        addItem(viewerMenu, "ShowModelChipset1", QStringLiteral("&Show Model/Chipset "), Tickable);
    viewerSearchButtonItem =
        addItem(viewerMenu, "SearchButton2", QStringLiteral("&Search Button"), Tickable);
    separatorBeforeTicker = addSeparator(viewerMenu, "N6");
    unnamedItem = addItem(viewerMenu, "", QString(), Disabled);
    scrollingTextItem =
        addItem(viewerMenu, "ScrollingText1", QStringLiteral("&Scrolling Text"), Ticked);
    WindowSizeMenu = new QMenu(viewerMenu);
    windowSizeItem = addSubmenu(viewerMenu, WindowSizeMenu, "FS1", QStringLiteral("&Window Size"));
    size1Item = addItem(WindowSizeMenu, "FS11", QStringLiteral("&Size 1"), Ticked);
    size2Item = addItem(WindowSizeMenu, "FS21", QStringLiteral("&Size 2"), Tickable);
    size3Item = addItem(WindowSizeMenu, "FS31", QStringLiteral("&Size 3"), Tickable);
    separatorBeforeDefault = addSeparator(WindowSizeMenu, "N4");
    defaultSizeItem = addItem(WindowSizeMenu, "Default1", QStringLiteral("&Default"));
    WindowSizeMenu->setDefaultAction(defaultSizeItem);
    unnamedSizeItem = addItem(WindowSizeMenu, "", QString());

    auto* style = new MenuStyle();
    style->setParent(this);
    for (QMenu* menu : {mainMenu, FlashToolsMenu, OptionMenu, trayMenu, viewerMenu, WindowSizeMenu})
        menu->setStyle(style);

    mediatek.viewer->setPopupMenu(viewerMenu);
    qualcomm.viewer->setPopupMenu(viewerMenu);
}

void MainWindow::buildTimers() {
    const struct {
        QTimer** member;
        const char* name;
        int interval;
        bool singleShot;
    } timers[] = {
        {&openingTimer, "Timer1", 100, true},
        {&blinkTimer, "Timer2", 100, false},
        {&tickerTimer, "Timer3", 200, false},
        {&pictureTableIspTimer, "tm1", 10, true},
        {&mediatekModelsIspTimer, "tm2", 10, true},
        {&condorIspTimer, "tm3", 10, true},
        {&oppoIspTimer, "tm4", 10, true},
        {&mediatekHuaweiIspTimer, "tm5", 10, true},
        {&qualcommPictureTableIspTimer, "tmtbl6", 10, true},
        {&qualcommModelsIspTimer, "tmq3", 10, true},
    };
    for (const auto& t : timers) {
        auto* timer = new QTimer(this);
        timer->setObjectName(QLatin1String(t.name));
        timer->setInterval(t.interval);
        timer->setSingleShot(t.singleShot);
        *t.member = timer;
    }
}

void MainWindow::buildTrayIcon() {
    trayIcon = new QSystemTrayIcon(this);
    trayIcon->setObjectName(QStringLiteral("TextTrayIcon1"));
    trayIcon->setIcon(QIcon(QPixmap::fromImage(ui::layoutPicture(QStringLiteral("icon")))));
    trayIcon->setContextMenu(trayMenu);
    if (QSystemTrayIcon::isSystemTrayAvailable())
        trayIcon->show();
}

} // namespace korvane::forms
