// The two chipset pages. They share one arrangement: brand box, model list,
// brand logo and TP/ISP switch in a left column, and a picture area with the
// viewer over a bottom strip of captions. One body builds both from a table
// of what differs between the pages.

#include "forms/Anchors.h"
#include "forms/LayoutKit.h"
#include "forms/MainWindow.h"
#include "ui/Colours.h"
#include "ui/DbImage.h"
#include "ui/DbText.h"
#include "ui/LookupComboBox.h"
#include "ui/LookupListBox.h"
#include "ui/PictureBox.h"
#include "ui/PictureViewer.h"
#include "ui/RadioButton.h"

#include <QLabel>
#include <QTextEdit>

namespace korvane::forms {
namespace {

// Page geometry: pages are 962 x 532, the left column starts at x 8 and is 193 wide, and the
// 753-wide picture area on the right starts at x 962 - 753 = 209.
constexpr int kPageWidth = kClientWidth;
constexpr int kPageHeight = kClientHeight - kBottomBarHeight;
constexpr int kColumnLeft = 8;
constexpr int kColumnWidth = 193;
constexpr int kListTop = 64;
constexpr int kDesignRows = 17;
constexpr int kAreaWidth = 753;
constexpr int kStripHeight = 86;
// The caption strip is the bottom 86 pixels of the picture area, so it starts at y 532 - 86 = 446.
constexpr int kStripTop = kPageHeight - kStripHeight;

// What differs between the two pages; buildPage reads it, and everything else is shared.
struct PageSpec {
    QString ispCaption, titleText, aliasHint;
    int titleLeft, modeLeft, coverHeight;
    QColor listColour, viewerColour;
    bool coverShown, infoShown, infoLabelsShown;
};

// The mediatek page shows the info panel without its Model and Chipset captions and leaves the ISP
// cover hidden; the qualcomm spec below reverses all three flags.
const PageSpec kMediatek{
    .ispCaption = QStringLiteral("ISP Pinouts"),
    .titleText = QStringLiteral("Mediatek"),
    .aliasHint = QStringLiteral("Model alias  "),
    .titleLeft = 40,
    .modeLeft = 112,
    .coverHeight = 31,
    .listColour = ui::colours::mediatekTpList,
    .viewerColour = Qt::black,
    .coverShown = false,
    .infoShown = true,
    .infoLabelsShown = false,
};

const PageSpec kQualcomm{
    .ispCaption = QStringLiteral(" ISP Pinouts"),
    .titleText = QStringLiteral("Qualcomm"),
    .aliasHint = QStringLiteral("Alternative Name(s) "),
    .titleLeft = 32,
    .modeLeft = 116,
    .coverHeight = 30,
    .listColour = ui::colours::qualcommTpList,
    .viewerColour = ui::colours::lightViewer,
    .coverShown = true,
    .infoShown = false,
    .infoLabelsShown = true,
};

// AlignVCenter is always added, so callers pass only the horizontal alignment.
ui::DbText* makeDbText(QWidget* parent, const QRect& place, const QFont& font, const QColor& colour,
                       Qt::Alignment alignment) {
    auto* text = new ui::DbText(parent);
    text->setGeometry(place);
    text->setFont(font);
    text->setTextColor(colour);
    text->setAlignment(alignment | Qt::AlignVCenter);
    return text;
}

// The palette is set for all three colour groups because the mode switch is created disabled, and
// its radios then draw with the Disabled group.
ui::RadioButton* makeRadio(QWidget* parent, const QString& caption, const QRect& place,
                           bool checked) {
    auto* radio = new ui::RadioButton(caption, parent);
    radio->setGeometry(place);
    radio->setFont(uiFont(Face::Sans, 11));
    radio->setTextColor(ui::colours::unchosenMode);
    // The panel's black would hide the button's circle.
    QPalette pal = radio->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Base, QColor(0xE8, 0xE8, 0xE8));
        pal.setColor(group, QPalette::Text, QColor(0x20, 0x20, 0x20));
        pal.setColor(group, QPalette::Window, Qt::black);
    }
    radio->setPalette(pal);
    radio->setCursor(Qt::PointingHandCursor);
    radio->setChecked(checked);
    return radio;
}

// A 24 x 24 icon button of the bottom strip.
QFrame* makeIconButton(QWidget* parent, const QString& hint, PictureBox** image) {
    QFrame* panel = makePanel(parent, QRect(kAreaWidth - 32, kStripTop + 31, 24, 24));
    *image = makeImage(panel, QRect(0, 0, 24, 24), QStringLiteral("info"), false, true);
    (*image)->setToolTip(hint);
    (*image)->setCursor(Qt::PointingHandCursor);
    anchor(panel, Edges(Edge::Right) | Edge::Bottom);
    return panel;
}

// Builds one page into form and returns the widget pointers by value. p{} starts every pointer
// null, and the logo is left for the callers below. The widgets are made back to front, so later
// ones cover earlier ones where they overlap.
ui::ChipsetPageWidgets buildPage(QWidget* form, const PageSpec& s) {
    ui::ChipsetPageWidgets p{};
    p.page = makePanel(form, QRect(0, 0, kPageWidth, kPageHeight));
    dock(p.page, Dock::Fill);

    // Left column.
    p.brandBox = new ui::LookupComboBox(p.page);
    p.brandBox->setGeometry(kColumnLeft, 10, kColumnWidth, 22);
    p.brandBox->setFont(uiFont(Face::Sans, 13, true));
    setColours(p.brandBox, Qt::white, Qt::black);
    p.brandBox->setDropDownRows(9);

    p.modelLabel = makeLabel(p.page, QStringLiteral("Model : "), QPoint(kColumnLeft + 2, 44),
                             uiFont(Face::Sans, 11), Qt::white);

    p.modelList = new ui::LookupListBox(p.page);
    p.modelList->setFrameShape(QFrame::NoFrame);
    p.modelList->setFont(uiFont(Face::Arial, 13, true));
    setColours(p.modelList, s.listColour, Qt::black);
    p.modelList->setTextColor(s.listColour);
    p.modelList->setGeometry(kColumnLeft, kListTop, kColumnWidth, 0);
    p.modelList->setRowCount(kDesignRows);
    anchor(p.modelList, Edges(Edge::Left) | Edge::Top | Edge::Bottom);

    // The list is given height 0 and its geometry is read after setRowCount, so the switch follows
    // whatever height the rows give. QRect::bottom is top + height - 1, so + 1 reaches the list's
    // lower edge and + 8 leaves an 8-pixel gap: for a list of height H, the switch starts at y 72
    // + H.
    const int switchTop = p.modelList->geometry().bottom() + 1 + 8;
    p.modeSwitch = makePanel(p.page, QRect(kColumnLeft, switchTop, kColumnWidth, 35), Qt::black,
                             Bevel::Lowered);
    // Disabled at start, so its radios take no clicks until something enables the panel.
    p.modeSwitch->setEnabled(false);
    anchor(p.modeSwitch, Edges(Edge::Left) | Edge::Bottom);
    p.tpRadio = makeRadio(p.modeSwitch, QStringLiteral("Testpoint"), QRect(8, 8, 86, 19), true);
    p.ispRadio = makeRadio(p.modeSwitch, s.ispCaption, QRect(102, 8, 88, 19), false);
    // Created after the radios, so the cover lies over them at x 96 to 120, across the left end of
    // the ISP radio, which starts at x 102; only the qualcomm spec shows it.
    p.ispCover = makePanel(p.modeSwitch, QRect(96, 2, 25, s.coverHeight));
    p.ispCoverPicture =
        makeImage(p.ispCover, QRect(0, 0, 25, s.coverHeight), QStringLiteral("radiocover"), true);
    p.ispCover->setVisible(s.coverShown);

    // Picture area.
    p.pictureArea = makePanel(p.page, QRect(kPageWidth - kAreaWidth, 0, kAreaWidth, kPageHeight));
    anchor(p.pictureArea, kAllEdges);
    p.notFoundPicture = makeImage(p.pictureArea, QRect(0, 0, kAreaWidth, kStripTop),
                                  QStringLiteral("notfound"), true, true);
    p.stripPicture = makeImage(p.pictureArea, QRect(0, kStripTop, kAreaWidth, kStripHeight),
                               QStringLiteral("strip"), true);
    dock(p.stripPicture, Dock::Bottom);
    dock(p.notFoundPicture, Dock::Fill);

    const Edges bottomRight = Edges(Edge::Right) | Edge::Bottom;
    // Both strip texts span x 206 to 675, between the near separator, which ends at x 199, and the
    // far one, which starts at 682.
    p.brandText = makeDbText(p.pictureArea, QRect(206, kStripTop + 16, 470, 24),
                             uiFont(Face::Arial, 16, true), Qt::white, Qt::AlignHCenter);
    anchor(p.brandText, bottomRight);
    p.modelText =
        makeDbText(p.pictureArea, QRect(206, kStripTop + 44, 470, 20),
                   uiFont(Face::Arial, 13, true), ui::colours::modelText, Qt::AlignHCenter);
    anchor(p.modelText, bottomRight);

    p.nearSeparator =
        makeImage(p.pictureArea, QRect(184, kStripTop + 7, 16, 73), QStringLiteral("sep"), true);
    anchor(p.nearSeparator, Edges(Edge::Left) | Edge::Bottom);
    p.farSeparator =
        makeImage(p.pictureArea, QRect(682, kStripTop + 7, 16, 73), QStringLiteral("sep"), true);
    p.farSeparator->hide();
    anchor(p.farSeparator, bottomRight);

    p.stripBevel = makeBevel(p.pictureArea, QRect(0, kStripTop, kAreaWidth, 2), Bevel::Lowered);
    anchor(p.stripBevel, Edges(Edge::Left) | Edge::Right | Edge::Bottom);

    // Made after the area's pictures, so it lies over the not-found picture. Its 712 x 426
    // rectangle at (20, 10) ends at y 436, 10 pixels above the strip.
    p.viewer = new ui::PictureViewer(p.pictureArea);
    p.viewer->setGeometry(20, 10, 712, 426);
    p.viewer->setBackground(s.viewerColour);
    anchor(p.viewer, kAllEdges);

    // Caption strip: page title, then the model information that can take
    // its place. Both let the strip picture show through.
    p.titlePanel = makePanel(p.pictureArea, QRect(4, kStripTop + 12, 178, 62), QColor());
    anchor(p.titlePanel, Edges(Edge::Left) | Edge::Bottom);
    p.titleName = makeLabel(p.titlePanel, s.titleText, QPoint(s.titleLeft, 6),
                            uiFont(Face::Arial, 16, true), Qt::white);
    p.titleMode = makeLabel(p.titlePanel, QStringLiteral("TP"), QPoint(s.modeLeft, 6),
                            uiFont(Face::Arial, 16, true), ui::colours::modeTitle);
    // Indented 4 pixels left of the page name: x 36 on the mediatek page, 28 on the qualcomm page.
    p.titleRest =
        makeLabel(p.titlePanel, QStringLiteral(" Pinouts Collection"), QPoint(s.titleLeft - 4, 32),
                  uiFont(Face::Arial, 13), ui::colours::secondaryText);

    // Starts at x 753 / 4 = 188 (integer division), just right of the title panel, which ends at x
    // 181; at 490 pixels wide, it reaches x 677.
    p.infoPanel =
        makePanel(p.pictureArea, QRect(kAreaWidth / 4, kStripTop + 12, 490, 62), QColor());
    anchor(p.infoPanel, Edge::Bottom);
    p.modelCaption = makeLabel(p.infoPanel, QStringLiteral("Model   :"), QPoint(8, 9),
                               uiFont(Face::Arial, 13), ui::colours::secondaryText);
    p.chipsetCaption = makeLabel(p.infoPanel, QStringLiteral("Chipset :"), QPoint(8, 36),
                                 uiFont(Face::Arial, 13), ui::colours::secondaryText);
    p.fullNameText = makeDbText(p.infoPanel, QRect(76, 6, 410, 22), uiFont(Face::Arial, 15),
                                Qt::white, Qt::AlignLeft);
    p.chipsetText = makeDbText(p.infoPanel, QRect(76, 33, 410, 22), uiFont(Face::Arial, 15),
                               QColor(0xA8, 0xA8, 0xA8), Qt::AlignLeft);
    p.modelCaption->setVisible(s.infoLabelsShown);
    p.chipsetCaption->setVisible(s.infoLabelsShown);
    p.infoPanel->setVisible(s.infoShown);

    // Made last, so the alias button lies in front of everything else in the picture area; it
    // starts hidden.
    p.aliasPanel = makeIconButton(p.pictureArea, s.aliasHint, &p.aliasButton);
    p.aliasPanel->hide();
    return p;
}

// A brand logo in the left column's lower part.
QRect logoPlace() {
    // Bottom-aligned in the column at y 532 - 8 - 110 = 414, so the 110-pixel logo ends 8 pixels
    // above the page's bottom.
    return QRect(kColumnLeft, kPageHeight - 8 - 110, kColumnWidth, 110);
}

} // namespace

// The logo is added after buildPage, so it lies in front of the page's other widgets;
// bindDesignSources later gives it its field and source.
void MainWindow::buildQualcommPage() {
    qualcomm = buildPage(this, kQualcomm);

    qualcomm.logo = new ui::DbImage(qualcomm.page);
    qualcomm.logo->setGeometry(logoPlace());
    qualcomm.logo->setCursor(Qt::PointingHandCursor);
    anchor(qualcomm.logo, Edges(Edge::Left) | Edge::Bottom);
}

// The maker picture and the hidden logo share one rectangle; the logo, made later, covers the
// maker picture whenever it is shown.
void MainWindow::buildMediatekPage() {
    mediatek = buildPage(this, kMediatek);

    makerPicture = makeImage(mediatek.page, logoPlace(), QStringLiteral("maker"), true, true);
    makerPicture->setCursor(Qt::PointingHandCursor);
    anchor(makerPicture, Edges(Edge::Left) | Edge::Bottom);
    mediatek.logo = new ui::DbImage(mediatek.page);
    mediatek.logo->setGeometry(logoPlace());
    mediatek.logo->setCursor(Qt::PointingHandCursor);
    mediatek.logo->hide();
    anchor(mediatek.logo, Edges(Edge::Left) | Edge::Bottom);

    // Version history over the viewer, in front of the caption strip and
    // behind the two strip buttons.
    versionPanel =
        makePanel(mediatek.pictureArea, QRect(0, 0, kAreaWidth, 444), Qt::black, Bevel::Lowered);
    // The panel is 444 pixels high, 2 short of the strip top at 446, and the title fills its top
    // 44 pixels inside a 1-pixel border.
    versionTitle =
        makeImage(versionPanel, QRect(1, 1, kAreaWidth - 2, 44), QStringLiteral("title"), true);
    versionHistory = new QTextEdit(versionPanel);
    // Starts under the title at y 45 and is 444 - 46 = 398 pixels high, ending at y 442, inside
    // the panel's border.
    versionHistory->setGeometry(1, 45, kAreaWidth - 2, 444 - 46);
    versionHistory->setReadOnly(true);
    versionHistory->setLineWrapMode(QTextEdit::NoWrap);
    versionHistory->setFrameShape(QFrame::NoFrame);
    versionHistory->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    versionHistory->setFont(uiFont(Face::Arial, 15));
    versionHistory->setFocusPolicy(Qt::ClickFocus);
    versionHistory->setContextMenuPolicy(Qt::NoContextMenu);
    setColours(versionHistory, ui::colours::versionHistoryText, Qt::black);
    dock(versionPanel, Dock::Top);
    dock(versionTitle, Dock::Top);
    dock(versionHistory, Dock::Fill);
    // The panel was made after the alias panel and would cover it; stackUnder moves it to just
    // beneath that panel, still in front of the viewer and the captions.
    versionPanel->stackUnder(mediatek.aliasPanel);

    versionButtonPanel =
        makeIconButton(mediatek.pictureArea, QStringLiteral("Version History "), &versionButton);
    // This panel shares the alias button's place. After this call, the order runs version panel,
    // version button, alias panel, so the alias button covers the version button wherever both are
    // shown.
    versionButtonPanel->stackUnder(mediatek.aliasPanel);
}

} // namespace korvane::forms
