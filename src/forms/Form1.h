#pragma once
// The main window `Form1`: a page area in which the splash panel, the about
// panel and the two chipset pages lie stacked at full size (a page is shown by
// raising it, never by hiding the others), over a 50-pixel bottom bar with the
// page tabs, the caption ticker and the menu button. Components carry their
// designer names as objectNames and as the public members below, so the page,
// picture and tool code can act on them by name.
//
// Menu items that carry a tick are checkable QActions: Qt flips the tick
// before triggered() is emitted, so a handler sees the new state.

#include "app/Ticker.h"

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
}

namespace korvane::ui {
class ClickPanel;
class DbImage;
class DbText;
class LookupComboBox;
class LookupListBox;
class PictureViewer;
class RadioButton;
} // namespace korvane::ui

namespace korvane::forms {

class PictureBox;
class Tsmp;

// Colours of the page markers and of the layout.
inline const QColor clSilver{0xC0, 0xC0, 0xC0};
inline const QColor clGray{0x80, 0x80, 0x80};
inline const QColor clAqua{0x00, 0xFF, 0xFF};
inline const QColor clLime{0x00, 0xFF, 0x00};
inline const QColor clOrange{0xFF, 0x80, 0x00};
inline const QColor clBtnFace{0xF0, 0xF0, 0xF0};

inline constexpr int kClientWidth = 962;
inline constexpr int kClientHeight = 582;
inline constexpr int kBottomBarHeight = 50;

// The window's caption at start ("Korvane 1.5.1" and two blanks).
QString initialCaption();

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The hint window is created after this one; it carries the second page
    // marker and is hidden by a tab click.
    void setHintWindow(Tsmp* hintWindow);
    Tsmp* hintWindow() const;

    // Click of both page tabs; `sender` is `Panel7` or `Panel9`.
    void Panel7Click(QObject* sender);
    // The window became active: no control keeps the keyboard focus.
    void FormActivate();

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
    // navigation installs its `DBLookupComboBox3Click` here.
    std::function<void(QObject* sender)> qualcommBrandClick;

    // Caption ticker (`TickerText`, `TickerWidth`, `TickerPos`, `TickerShown`)
    // and whether the first tab click has yet to start it.
    app::Ticker ticker;
    bool TickerStartPending = true;

    // The catalogue's datasets and data sources; the window owns them.
    catalogue::CatalogueDatasets* datasets = nullptr;

    // Children of the window, back to front.
    QPlainTextEdit* Memo1 = nullptr;
    QFrame* Panel10 = nullptr;
    PictureBox* Image12 = nullptr;
    QLabel* Label27 = nullptr;
    ui::ClickPanel* Panel5 = nullptr;
    PictureBox *Image13 = nullptr, *Image14 = nullptr, *Image15 = nullptr;
    QFrame* Panel2 = nullptr;
    ui::ClickPanel* Panel7 = nullptr;
    QFrame* Bevel1 = nullptr;
    ui::ClickPanel* Panel9 = nullptr;
    ui::ClickPanel* lblcap = nullptr;
    QFrame* psearch = nullptr;
    PictureBox* Iscan = nullptr;
    PictureBox* Image11 = nullptr;

    // Qualcomm page.
    QFrame* Panel6 = nullptr;
    ui::LookupComboBox* DBLookupComboBox3 = nullptr;
    QLabel* Label8 = nullptr;
    ui::LookupListBox* DBLookupListBox3 = nullptr;
    ui::DbImage* DBImage2 = nullptr;
    QFrame* Panel15 = nullptr;
    ui::RadioButton *redl = nullptr, *rqisp = nullptr;
    QFrame* rpnl2 = nullptr;
    PictureBox* Image10 = nullptr;
    QFrame* Panel11 = nullptr;
    PictureBox *Image9 = nullptr, *Image8 = nullptr;
    ui::DbText *DBText5 = nullptr, *DBText6 = nullptr;
    PictureBox *sep4 = nullptr, *sep3 = nullptr;
    QFrame* Bevel3 = nullptr;
    QFrame* Panel13 = nullptr;
    QLabel *Label20 = nullptr, *Label21 = nullptr, *Label22 = nullptr;
    QFrame* pinfo = nullptr;
    ui::DbText *DBText8 = nullptr, *DBText7 = nullptr;
    QLabel *Label24 = nullptr, *Label23 = nullptr;
    QFrame* ptp = nullptr;
    PictureBox* Image18 = nullptr;
    ui::PictureViewer* qpic = nullptr;

    // Mediatek page.
    QFrame* Panel1 = nullptr;
    ui::LookupComboBox* DBLookupComboBox1 = nullptr;
    QLabel* Label3 = nullptr;
    ui::LookupListBox* DBLookupListBox1 = nullptr;
    PictureBox* Image16 = nullptr;
    ui::DbImage* Mlogo = nullptr;
    QFrame* Panel14 = nullptr;
    ui::RadioButton *rtp = nullptr, *risp = nullptr;
    QFrame* rpnl = nullptr;
    PictureBox* Image7 = nullptr;
    QFrame* Panel3 = nullptr;
    PictureBox *Image1 = nullptr, *Image3 = nullptr;
    ui::DbText *DBText1 = nullptr, *DBText2 = nullptr;
    PictureBox *sep2 = nullptr, *sep1 = nullptr;
    QFrame* Bevel4 = nullptr;
    ui::PictureViewer* mtpic = nullptr;
    QFrame* Panel12 = nullptr;
    QLabel *Label6 = nullptr, *Label15 = nullptr, *Label18 = nullptr;
    QFrame* mtinf = nullptr;
    ui::DbText *DBText10 = nullptr, *DBText9 = nullptr;
    QLabel *Label26 = nullptr, *Label25 = nullptr;
    QFrame* mtpnl = nullptr;
    PictureBox* Image4 = nullptr;
    QTextEdit* RichEdit1 = nullptr;
    QFrame* pver = nullptr;
    PictureBox* Image17 = nullptr;
    QFrame* mptp = nullptr;
    PictureBox* Image19 = nullptr;

    // Menus: PopupMenu1 (menu button), PopupMenu2 (tray icon), PopupMenu3
    // (both viewers).
    QMenu *PopupMenu1 = nullptr, *PopupMenu2 = nullptr, *PopupMenu3 = nullptr;
    QAction *About1 = nullptr, *N2 = nullptr, *BootcableMTKSPD1 = nullptr, *edlcable1 = nullptr,
            *FlashTools1 = nullptr, *N1 = nullptr, *Option1 = nullptr, *Magnifier1 = nullptr,
            *SearchButton1 = nullptr, *animate = nullptr, *N3 = nullptr, *Exit1 = nullptr;
    QAction* MenuItem1 = nullptr;
    QAction *Savepicture1 = nullptr, *N5 = nullptr, *blank = nullptr, *Animation1 = nullptr,
            *Magnifier2 = nullptr, *ShowModelChipset1 = nullptr, *SearchButton2 = nullptr,
            *N6 = nullptr, *unnamedItem = nullptr, *ScrollingText1 = nullptr, *FS1 = nullptr,
            *FS11 = nullptr, *FS21 = nullptr, *FS31 = nullptr, *N4 = nullptr, *Default1 = nullptr,
            *unnamedSizeItem = nullptr;
    QMenu *FlashToolsMenu = nullptr, *OptionMenu = nullptr, *WindowSizeMenu = nullptr;

    QSystemTrayIcon* TextTrayIcon1 = nullptr;

    // Timers, all stopped at start.
    QTimer *Timer1 = nullptr, *Timer2 = nullptr, *Timer3 = nullptr;
    QTimer *tm1 = nullptr, *tm2 = nullptr, *tm3 = nullptr, *tm4 = nullptr, *tm5 = nullptr,
           *tmtbl6 = nullptr, *tmq3 = nullptr;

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

    QPointer<Tsmp> smp;
    bool m_shownInFrame = false;
};

} // namespace korvane::forms
