// The window's frame around the pages: the alias store, the splash panel, the
// about and cable picture panel and the bottom bar with the page tabs.

#include "forms/Anchors.h"
#include "forms/LayoutKit.h"
#include "forms/MainWindow.h"
#include "ui/ClickPanel.h"
#include "ui/Colours.h"
#include "ui/PictureBox.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace korvane::forms {
namespace {

// The area above the bottom bar, 582 - 50 = 532 pixels high.
constexpr int kPageHeight = kClientHeight - kBottomBarHeight;

// Tabs start hidden and in the otherTab colour, which is what makes both page markers read false
// until a tab is clicked.
ui::ClickPanel* makeTab(QWidget* bar, const QString& caption, const QRect& place) {
    auto* tab = new ui::ClickPanel(caption, bar);
    tab->setGeometry(place);
    tab->setFont(uiFont(Face::Sans, 13, true));
    tab->setBackgroundColor(Qt::black);
    tab->setTextColor(ui::colours::otherTab);
    tab->setCursor(Qt::PointingHandCursor);
    tab->hide();
    return tab;
}

} // namespace

// Created first, these lie at the back of the window: the alias text, then the splash panel, then
// the diagram panel. Each fills the 962 x 532 page area, and the pages built later stack over
// them.
void MainWindow::buildSplashAndAbout() {
    aliasListText = new QPlainTextEdit(this);
    aliasListText->setGeometry(0, 0, kClientWidth, kPageHeight);
    aliasListText->setLineWrapMode(QPlainTextEdit::NoWrap);
    aliasListText->setReadOnly(true);
    aliasListText->setContextMenuPolicy(Qt::NoContextMenu);
    aliasListText->hide();
    dock(aliasListText, Dock::Fill);

    splashPanel = makePanel(this, QRect(0, 0, kClientWidth, kPageHeight));
    dock(splashPanel, Dock::Fill);
    splashPicture =
        makeImage(splashPanel, splashPanel->rect(), QStringLiteral("splash"), true, true);
    dock(splashPicture, Dock::Fill);
    openingStatus = makeLabel(splashPanel, QStringLiteral("Initialization ... "), QPoint(0, 0),
                              uiFont(Face::Sans, 11), ui::colours::secondaryText);
    // Placed at (786, 506), 160 pixels wide, keeping the label's own height; the right and bottom
    // anchor holds that distance to the corner.
    openingStatus->setGeometry(kClientWidth - 176, kPageHeight - 26, 160, openingStatus->height());
    openingStatus->hide();
    anchor(openingStatus, Edges(Edge::Right) | Edge::Bottom);

    diagramPanel = new ui::ClickPanel(this);
    diagramPanel->setGeometry(0, 0, kClientWidth, kPageHeight);
    diagramPanel->setBackgroundColor(Qt::black);
    diagramPanel->hide();
    dock(diagramPanel, Dock::Fill);
    const struct {
        PictureBox** member;
        const char* picture;
    } pictures[] = {
        {&bootCableDiagram, "bootcable"}, {&edlCableDiagram, "edlcable"}, {&aboutDiagram, "about"}};
    // The three pictures fill the diagram panel at full size, so later ones cover earlier ones;
    // aboutDiagram, created last, starts in front.
    for (const auto& p : pictures) {
        *p.member =
            makeImage(diagramPanel, diagramPanel->rect(), QLatin1String(p.picture), true, true);
        dock(*p.member, Dock::Fill);
    }
}

void MainWindow::buildBottomBar() {
    // Starts at y 532, right under the page area, and docks to the bottom.
    bottomBar = makePanel(this, QRect(0, kPageHeight, kClientWidth, kBottomBarHeight));
    dock(bottomBar, Dock::Bottom);

    mediatekTab = makeTab(bottomBar, QStringLiteral("Mediatek"), QRect(2, 9, 88, 33));
    // Sits in the gap between the two tabs, at x 91 to 92, and starts hidden.
    tabDivider = makeBevel(bottomBar, QRect(91, 15, 2, 21), Bevel::Raised);
    tabDivider->hide();
    qualcommTab = makeTab(bottomBar, QStringLiteral("Qualcomm"), QRect(95, 9, 85, 33));
    qualcommTab->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    qualcommTab->setIndent(4);
    qualcommTab->setToolTip(
        QStringLiteral("Qualcomm Snapdragon / Exynos / Hisilicon/Kirin / Unisoc and more .. "));

    captionTicker = new ui::ClickPanel(bottomBar);
    captionTicker->setGeometry(205, 17, 660, 17);
    captionTicker->setFont(uiFont(Face::Arial, 13));
    captionTicker->setTextColor(ui::colours::secondaryText);
    // Right-aligned, so the ticker text ends at the panel's right edge, at x 865.
    captionTicker->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    searchButtonPanel = makePanel(bottomBar, QRect(882, 13, 28, 25));
    searchButton =
        makeImage(searchButtonPanel, searchButtonPanel->rect(), QStringLiteral("search"), true);
    searchButton->setCursor(Qt::PointingHandCursor);
    searchButtonPanel->hide();
    // Keeps its distance to the menu button, which follows the right edge: at
    // the narrow sizes it would otherwise slide under it.
    anchor(searchButtonPanel, Edges(Edge::Right) | Edge::Bottom);

    // Anchored right and top, so it follows the right edge when the window narrows.
    menuButton = makeImage(bottomBar, QRect(930, 15, 20, 20), QStringLiteral("menu"), true);
    menuButton->setCursor(Qt::PointingHandCursor);
    menuButton->setToolTip(QStringLiteral("About !"));
    menuButton->hide();
    anchor(menuButton, Edges(Edge::Right) | Edge::Top);
}

} // namespace korvane::forms
