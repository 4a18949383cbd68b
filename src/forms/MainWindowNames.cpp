// The designer names of the main window's components, in one table: whoever
// knows a component by its designer name finds the member here, and the
// window's objectNames (which the hint window's look-up and tests rely on)
// come from nowhere else.

#include "forms/MainWindow.h"
#include "ui/ChipsetPageWidgets.h"
#include "ui/ClickPanel.h"
#include "ui/DbImage.h"
#include "ui/DbText.h"
#include "ui/LookupComboBox.h"
#include "ui/LookupListBox.h"
#include "ui/PictureBox.h"
#include "ui/PictureViewer.h"
#include "ui/RadioButton.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSystemTrayIcon>
#include <QTextEdit>
#include <QTimer>
#include <utility>

namespace korvane::forms {

// Called last in the constructor because every member in the table must already exist:
// setObjectName is called through each pointer without a null check. A component added to the
// window gets its objectName only by a row here; without one, it keeps an empty name.
void MainWindow::setDesignerNames() {
    // Members without a row keep an empty objectName. These are the three take-along items,
    // unnamedItem and unnamedSizeItem, plus the submenus FlashToolsMenu, OptionMenu and
    // WindowSizeMenu, whose items flashToolsItem, optionItem and windowSizeItem are named instead.
    // The rows for mediatek and qualcomm reach into both built pages, so the pages must be
    // complete, logos included, when this runs.
    const std::pair<QObject*, const char*> names[] = {
        {this, "Form1"},
        {splashPanel, "Panel10"},
        {splashPicture, "Image12"},
        {openingStatus, "Label27"},
        {bottomBar, "Panel2"},
        {mediatekTab, "Panel7"},
        {tabDivider, "Bevel1"},
        {qualcommTab, "Panel9"},
        {searchButtonPanel, "psearch"},
        {searchButton, "Iscan"},
        {menuButton, "Image11"},
        {aliasListText, "Memo1"},
        {diagramPanel, "Panel5"},
        {captionTicker, "lblcap"},
        {bootCableDiagram, "Image13"},
        {edlCableDiagram, "Image14"},
        {aboutDiagram, "Image15"},
        {mainMenu, "PopupMenu1"},
        {trayMenu, "PopupMenu2"},
        {viewerMenu, "PopupMenu3"},
        {trayIcon, "TextTrayIcon1"},
        {aboutItem, "About1"},
        {dashesAfterAbout, "N2"},
        {bootCableItem, "BootcableMTKSPD1"},
        {edlCableItem, "edlcable1"},
        {dashesAfterTools, "N1"},
        {magnifierItem, "Magnifier1"},
        {searchButtonItem, "SearchButton1"},
        {blinkItem, "animate"},
        {dashesBeforeExit, "N3"},
        {exitItem, "Exit1"},
        {trayExitItem, "MenuItem1"},
        {savePictureItem, "Savepicture1"},
        {blinkCaptionItem, "blank"},
        {viewerBlinkItem, "Animation1"},
        {viewerMagnifierItem, "Magnifier2"},
        {showModelChipsetItem, "ShowModelChipset1"},
        {viewerSearchButtonItem, "SearchButton2"},
        {scrollingTextItem, "ScrollingText1"},
        {size1Item, "FS11"},
        {size2Item, "FS21"},
        {size3Item, "FS31"},
        {defaultSizeItem, "Default1"},
        {separatorAfterSave, "N5"},
        {separatorBeforeTicker, "N6"},
        {separatorBeforeDefault, "N4"},
        {flashToolsItem, "FlashTools1"},
        {optionItem, "Option1"},
        {windowSizeItem, "FS1"},
        {openingTimer, "Timer1"},
        {blinkTimer, "Timer2"},
        {tickerTimer, "Timer3"},
        {pictureTableIspTimer, "tm1"},
        {mediatekModelsIspTimer, "tm2"},
        {condorIspTimer, "tm3"},
        {oppoIspTimer, "tm4"},
        {mediatekHuaweiIspTimer, "tm5"},
        {qualcommPictureTableIspTimer, "tmtbl6"},
        {qualcommModelsIspTimer, "tmq3"},
        {makerPicture, "Image16"},
        {versionPanel, "mtpnl"},
        {versionTitle, "Image4"},
        {versionHistory, "RichEdit1"},
        {versionButtonPanel, "pver"},
        {versionButton, "Image17"},
        {mediatek.page, "Panel1"},
        {mediatek.brandBox, "DBLookupComboBox1"},
        {mediatek.modelLabel, "Label3"},
        {mediatek.modelList, "DBLookupListBox1"},
        {mediatek.modeSwitch, "Panel14"},
        {mediatek.tpRadio, "rtp"},
        {mediatek.ispRadio, "risp"},
        {mediatek.ispCover, "rpnl"},
        {mediatek.ispCoverPicture, "Image7"},
        {mediatek.pictureArea, "Panel3"},
        {mediatek.notFoundPicture, "Image1"},
        {mediatek.stripPicture, "Image3"},
        {mediatek.brandText, "DBText1"},
        {mediatek.modelText, "DBText2"},
        {mediatek.nearSeparator, "sep2"},
        {mediatek.farSeparator, "sep1"},
        {mediatek.stripBevel, "Bevel4"},
        {mediatek.viewer, "mtpic"},
        {mediatek.titlePanel, "Panel12"},
        {mediatek.titleName, "Label6"},
        {mediatek.titleMode, "Label15"},
        {mediatek.titleRest, "Label18"},
        {mediatek.infoPanel, "mtinf"},
        {mediatek.fullNameText, "DBText10"},
        {mediatek.chipsetText, "DBText9"},
        {mediatek.modelCaption, "Label26"},
        {mediatek.chipsetCaption, "Label25"},
        {mediatek.aliasPanel, "mptp"},
        {mediatek.aliasButton, "Image19"},
        {mediatek.logo, "Mlogo"},
        {qualcomm.page, "Panel6"},
        {qualcomm.brandBox, "DBLookupComboBox3"},
        {qualcomm.modelLabel, "Label8"},
        {qualcomm.modelList, "DBLookupListBox3"},
        {qualcomm.modeSwitch, "Panel15"},
        {qualcomm.tpRadio, "redl"},
        {qualcomm.ispRadio, "rqisp"},
        {qualcomm.ispCover, "rpnl2"},
        {qualcomm.ispCoverPicture, "Image10"},
        {qualcomm.pictureArea, "Panel11"},
        {qualcomm.notFoundPicture, "Image8"},
        {qualcomm.stripPicture, "Image9"},
        {qualcomm.brandText, "DBText5"},
        {qualcomm.modelText, "DBText6"},
        {qualcomm.nearSeparator, "sep4"},
        {qualcomm.farSeparator, "sep3"},
        {qualcomm.stripBevel, "Bevel3"},
        {qualcomm.viewer, "qpic"},
        {qualcomm.titlePanel, "Panel13"},
        {qualcomm.titleName, "Label20"},
        {qualcomm.titleMode, "Label21"},
        {qualcomm.titleRest, "Label22"},
        {qualcomm.infoPanel, "pinfo"},
        {qualcomm.fullNameText, "DBText8"},
        {qualcomm.chipsetText, "DBText7"},
        {qualcomm.modelCaption, "Label24"},
        {qualcomm.chipsetCaption, "Label23"},
        {qualcomm.aliasPanel, "ptp"},
        {qualcomm.aliasButton, "Image18"},
        {qualcomm.logo, "DBImage2"},
    };
    // Each name is ASCII text passed through QLatin1String. The order of the rows has no effect,
    // since naming neither reparents nor restacks anything.
    for (const auto& [object, name] : names)
        object->setObjectName(QLatin1String(name));
}

} // namespace korvane::forms
