// The window's menus and tray icon, as the design leaves them: every item
// with its caption, state and name.

#include "forms/MainWindow.h"
#include "forms/MenuStyle.h"
#include "ui/PictureBox.h"
#include "ui/PictureViewer.h"

#include <QAction>
#include <QFont>
#include <QMenu>
#include <QSystemTrayIcon>

namespace korvane::forms {
namespace {

// Bit flags, combined with the | operator. Disabled | Tickable is 5, which gives a checkable,
// unticked, disabled item, and Ticked alone already makes an item checkable.
enum ItemState { Plain = 0, Disabled = 1, Ticked = 2, Tickable = 4 };

// The menu is the item's parent, so each item is deleted with its menu; Plain gives an enabled
// item without a tick box.
QAction* addItem(QMenu* menu, const QString& caption, int state = Plain) {
    auto* item = new QAction(caption, menu);
    if (state & (Ticked | Tickable)) {
        item->setCheckable(true);
        // state & Ticked yields 0 or 2, which converts to false or true.
        item->setChecked(state & Ticked);
    }
    item->setEnabled(!(state & Disabled));
    menu->addAction(item);
    return item;
}

// Returns the separator's action so it can be kept and named.
QAction* addSeparator(QMenu* menu) {
    return menu->addSeparator();
}

// An item that opens `submenu`.
QAction* addSubmenu(QMenu* menu, QMenu* submenu, const QString& caption) {
    // addMenu takes the submenu's title as the item's text, so the title is set first.
    submenu->setTitle(caption);
    QAction* item = menu->addMenu(submenu);
    return item;
}

// The dashes rows are ordinary enabled items with this text, not separators.
const QString kDashes = QStringLiteral("----------");

} // namespace

void MainWindow::buildMenus() {
    mainMenu = new QMenu(this);
    aboutItem = addItem(mainMenu, QStringLiteral("&About"));
    dashesAfterAbout = addItem(mainMenu, kDashes);
    bootCableItem = addItem(mainMenu, QStringLiteral("Boot cable (MTK, SPD .. )"));
    edlCableItem = addItem(mainMenu, QStringLiteral("&Edl cable (QLM)"));
    FlashToolsMenu = new QMenu(mainMenu);
    flashToolsItem = addSubmenu(mainMenu, FlashToolsMenu, QStringLiteral("&Flash/Unlock Tools"));
    // The flash tools item starts disabled, and FlashToolsMenu gets no items here.
    flashToolsItem->setEnabled(false);
    dashesAfterTools = addItem(mainMenu, kDashes);
    OptionMenu = new QMenu(mainMenu);
    optionItem = addSubmenu(mainMenu, OptionMenu, QStringLiteral("&Option"));
    magnifierItem = addItem(OptionMenu, QStringLiteral("&Enable Magnifier"), Tickable);
    // Starts disabled; the first tab click in onPageTabClicked enables it.
    searchButtonItem = addItem(OptionMenu, QStringLiteral("&Search Button"), Disabled | Tickable);
    blinkItem = addItem(OptionMenu, QStringLiteral("&Blink TP/EDL Point(s)"), Ticked);
    dashesBeforeExit = addItem(mainMenu, kDashes);
    exitItem = addItem(mainMenu, QStringLiteral("&Exit"));

    trayMenu = new QMenu(this);
    trayExitItem = addItem(trayMenu, QStringLiteral("Exit"));

    viewerMenu = new QMenu(this);
    savePictureItem = addItem(viewerMenu, QStringLiteral("&Save as Bitmap"));
    separatorAfterSave = addSeparator(viewerMenu);
    // Two of the empty-caption items, this one and unnamedItem, are disabled so they cannot be
    // chosen; unnamedSizeItem below is the one empty item left enabled.
    blinkCaptionItem = addItem(viewerMenu, QString(), Disabled);
    viewerBlinkItem = addItem(viewerMenu, QStringLiteral("&Blink Point(s)"), Ticked);
    viewerMagnifierItem = addItem(viewerMenu, QStringLiteral("&Enable Magnifier"), Tickable);
    showModelChipsetItem = addItem(viewerMenu, QStringLiteral("&Show Model/Chipset "), Tickable);
    viewerSearchButtonItem = addItem(viewerMenu, QStringLiteral("&Search Button"), Tickable);
    separatorBeforeTicker = addSeparator(viewerMenu);
    unnamedItem = addItem(viewerMenu, QString(), Disabled);
    scrollingTextItem = addItem(viewerMenu, QStringLiteral("&Scrolling Text"), Ticked);
    WindowSizeMenu = new QMenu(viewerMenu);
    windowSizeItem = addSubmenu(viewerMenu, WindowSizeMenu, QStringLiteral("&Window Size"));
    // Size 1 starts ticked, and sizes 2 and 3 are tickable but unticked. The actions are not
    // grouped, so nothing here unticks one when another is chosen.
    size1Item = addItem(WindowSizeMenu, QStringLiteral("&Size 1"), Ticked);
    size2Item = addItem(WindowSizeMenu, QStringLiteral("&Size 2"), Tickable);
    size3Item = addItem(WindowSizeMenu, QStringLiteral("&Size 3"), Tickable);
    separatorBeforeDefault = addSeparator(WindowSizeMenu);
    defaultSizeItem = addItem(WindowSizeMenu, QStringLiteral("&Default"));
    WindowSizeMenu->setDefaultAction(defaultSizeItem);
    unnamedSizeItem = addItem(WindowSizeMenu, QString());
    separatorBeforeTakeAlong = addSeparator(viewerMenu);
    copyPictureItem = addItem(viewerMenu, QStringLiteral("&Copy Picture"));
    copyPictureItem->setShortcut(QKeySequence::Copy);
    savePictureAsItem = addItem(viewerMenu, QStringLiteral("Save &Picture As..."));

    // setStyle takes no ownership, so the one shared style is parented to the window and lives as
    // long as all six menus.
    auto* style = new MenuStyle();
    style->setParent(this);
    for (QMenu* menu : {mainMenu, FlashToolsMenu, OptionMenu, trayMenu, viewerMenu, WindowSizeMenu})
        menu->setStyle(style);

    // Both viewers share the one viewerMenu, so its ticks are the same QActions on both pages.
    mediatek.viewer->setPopupMenu(viewerMenu);
    qualcomm.viewer->setPopupMenu(viewerMenu);
}

void MainWindow::buildTrayIcon() {
    trayIcon = new QSystemTrayIcon(this);
    trayIcon->setIcon(QIcon(QPixmap::fromImage(ui::layoutPicture(QStringLiteral("icon")))));
    trayIcon->setContextMenu(trayMenu);
    // The icon and its menu are set either way; the icon is shown only if a system tray exists at
    // this point.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        trayIcon->show();
}

} // namespace korvane::forms
