// The window's menus, timers and tray icon, as the design leaves them: every
// item with its caption, state and name; every timer stopped.

#include "forms/Form1.h"
#include "forms/MenuStyle.h"
#include "forms/PictureBox.h"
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

void TForm1::buildMenus() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    About1 = addItem(PopupMenu1, "About1", QStringLiteral("&About"));
    N2 = addItem(PopupMenu1, "N2", kDashes);
    BootcableMTKSPD1 =
        addItem(PopupMenu1, "BootcableMTKSPD1", QStringLiteral("Boot cable (MTK, SPD .. )"));
    edlcable1 = addItem(PopupMenu1, "edlcable1", QStringLiteral("&Edl cable (QLM)"));
    FlashToolsMenu = new QMenu(PopupMenu1);
    FlashTools1 = addSubmenu(PopupMenu1, FlashToolsMenu, "FlashTools1",
                             QStringLiteral("&Flash/Unlock Tools"));
    FlashTools1->setEnabled(false);
    N1 = addItem(PopupMenu1, "N1", kDashes);
    OptionMenu = new QMenu(PopupMenu1);
    Option1 = addSubmenu(PopupMenu1, OptionMenu, "Option1", QStringLiteral("&Option"));
    Magnifier1 = addItem(OptionMenu, "Magnifier1", QStringLiteral("&Enable Magnifier"), Tickable);
    SearchButton1 =
        addItem(OptionMenu, "SearchButton1", QStringLiteral("&Search Button"), Disabled | Tickable);
    animate = addItem(OptionMenu, "animate", QStringLiteral("&Blink TP/EDL Point(s)"), Ticked);
    N3 = addItem(PopupMenu1, "N3", kDashes);
    Exit1 = addItem(PopupMenu1, "Exit1", QStringLiteral("&Exit"));

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    MenuItem1 = addItem(PopupMenu2, "MenuItem1", QStringLiteral("Exit"));

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Savepicture1 = addItem(PopupMenu3, "Savepicture1", QStringLiteral("&Save as Bitmap"));
    N5 = addSeparator(PopupMenu3, "N5");
    blank = addItem(PopupMenu3, "blank", QString(), Disabled);
    Animation1 = addItem(PopupMenu3, "Animation1", QStringLiteral("&Blink Point(s)"), Ticked);
    Magnifier2 = addItem(PopupMenu3, "Magnifier2", QStringLiteral("&Enable Magnifier"), Tickable);
    ShowModelChipset1 =
        addItem(PopupMenu3, "ShowModelChipset1", QStringLiteral("&Show Model/Chipset "), Tickable);
    SearchButton2 =
        addItem(PopupMenu3, "SearchButton2", QStringLiteral("&Search Button"), Tickable);
    N6 = addSeparator(PopupMenu3, "N6");
    unnamedItem = addItem(PopupMenu3, "", QString(), Disabled);
    ScrollingText1 =
        addItem(PopupMenu3, "ScrollingText1", QStringLiteral("&Scrolling Text"), Ticked);
    WindowSizeMenu = new QMenu(PopupMenu3);
    FS1 = addSubmenu(PopupMenu3, WindowSizeMenu, "FS1", QStringLiteral("&Window Size"));
    FS11 = addItem(WindowSizeMenu, "FS11", QStringLiteral("&Size 1"), Ticked);
    FS21 = addItem(WindowSizeMenu, "FS21", QStringLiteral("&Size 2"), Tickable);
    FS31 = addItem(WindowSizeMenu, "FS31", QStringLiteral("&Size 3"), Tickable);
    N4 = addSeparator(WindowSizeMenu, "N4");
    Default1 = addItem(WindowSizeMenu, "Default1", QStringLiteral("&Default"));
    WindowSizeMenu->setDefaultAction(Default1);
    unnamedSizeItem = addItem(WindowSizeMenu, "", QString());

    auto* style = new MenuStyle();
    style->setParent(this);
    for (QMenu* menu :
         {PopupMenu1, FlashToolsMenu, OptionMenu, PopupMenu2, PopupMenu3, WindowSizeMenu})
        menu->setStyle(style);

    mtpic->setPopupMenu(PopupMenu3);
    qpic->setPopupMenu(PopupMenu3);
}

void TForm1::buildTimers() {
    const struct {
        QTimer** member;
        const char* name;
        int interval;
        bool singleShot;
    } timers[] = {
        {&Timer1, "Timer1", 100, true},  {&Timer2, "Timer2", 100, false},
        {&Timer3, "Timer3", 200, false}, {&tm1, "tm1", 10, true},
        {&tm2, "tm2", 10, true},         {&tm3, "tm3", 10, true},
        {&tm4, "tm4", 10, true},         {&tm5, "tm5", 10, true},
        {&tmtbl6, "tmtbl6", 10, true},   {&tmq3, "tmq3", 10, true},
    };
    for (const auto& t : timers) {
        auto* timer = new QTimer(this);
        timer->setObjectName(QLatin1String(t.name));
        timer->setInterval(t.interval);
        timer->setSingleShot(t.singleShot);
        *t.member = timer;
    }
}

void TForm1::buildTrayIcon() {
    TextTrayIcon1 = new QSystemTrayIcon(this);
    TextTrayIcon1->setObjectName(QStringLiteral("TextTrayIcon1"));
    TextTrayIcon1->setIcon(QIcon(QPixmap::fromImage(layoutPicture(QStringLiteral("icon")))));
    TextTrayIcon1->setContextMenu(PopupMenu2);
    if (QSystemTrayIcon::isSystemTrayAvailable())
        TextTrayIcon1->show();
}

} // namespace korvane::forms
