// The two chipset pages. They share one arrangement: brand box, model list,
// brand logo and TP/ISP switch in a left column, and a picture area with the
// viewer over a bottom strip of captions. One body builds both from a table
// of each page's names and values.

#include "forms/Anchors.h"
#include "forms/Form1.h"
#include "forms/LayoutKit.h"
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

constexpr int kPageWidth = kClientWidth;
constexpr int kPageHeight = kClientHeight - kBottomBarHeight;
constexpr int kColumnLeft = 8;
constexpr int kColumnWidth = 193;
constexpr int kListTop = 64;
constexpr int kDesignRows = 17;
constexpr int kAreaWidth = 753;
constexpr int kStripHeight = 86;
constexpr int kStripTop = kPageHeight - kStripHeight;

struct PageSpec {
    const char *page, *combo, *modelLabel, *list, *switchPanel, *tpRadio, *ispRadio, *cover,
        *coverImage, *area, *notFound, *strip, *brandText, *modelText, *sepNear, *sepFar, *bevel,
        *viewer, *titlePanel, *titleName, *titleMode, *titleRest, *infoPanel, *fullname, *chipset,
        *modelCaption, *chipsetCaption, *aliasPanel, *aliasImage;
    QString ispCaption, titleText, aliasHint;
    int titleLeft, modeLeft, coverHeight;
    QColor listColour, viewerColour;
    bool coverShown, infoShown, infoLabelsShown;
};

const PageSpec kMediatek{
    .page = "Panel1",
    .combo = "DBLookupComboBox1",
    .modelLabel = "Label3",
    .list = "DBLookupListBox1",
    .switchPanel = "Panel14",
    .tpRadio = "rtp",
    .ispRadio = "risp",
    .cover = "rpnl",
    .coverImage = "Image7",
    .area = "Panel3",
    .notFound = "Image1",
    .strip = "Image3",
    .brandText = "DBText1",
    .modelText = "DBText2",
    .sepNear = "sep2",
    .sepFar = "sep1",
    .bevel = "Bevel4",
    .viewer = "mtpic",
    .titlePanel = "Panel12",
    .titleName = "Label6",
    .titleMode = "Label15",
    .titleRest = "Label18",
    .infoPanel = "mtinf",
    .fullname = "DBText10",
    .chipset = "DBText9",
    .modelCaption = "Label26",
    .chipsetCaption = "Label25",
    .aliasPanel = "mptp",
    .aliasImage = "Image19",
    .ispCaption = QStringLiteral("ISP Pinouts"),
    .titleText = QStringLiteral("Mediatek"),
    .aliasHint = QStringLiteral("Model alias  "),
    .titleLeft = 40,
    .modeLeft = 112,
    .coverHeight = 31,
    .listColour = clLime,
    .viewerColour = Qt::black,
    .coverShown = false,
    .infoShown = true,
    .infoLabelsShown = false,
};

const PageSpec kQualcomm{
    .page = "Panel6",
    .combo = "DBLookupComboBox3",
    .modelLabel = "Label8",
    .list = "DBLookupListBox3",
    .switchPanel = "Panel15",
    .tpRadio = "redl",
    .ispRadio = "rqisp",
    .cover = "rpnl2",
    .coverImage = "Image10",
    .area = "Panel11",
    .notFound = "Image8",
    .strip = "Image9",
    .brandText = "DBText5",
    .modelText = "DBText6",
    .sepNear = "sep4",
    .sepFar = "sep3",
    .bevel = "Bevel3",
    .viewer = "qpic",
    .titlePanel = "Panel13",
    .titleName = "Label20",
    .titleMode = "Label21",
    .titleRest = "Label22",
    .infoPanel = "pinfo",
    .fullname = "DBText8",
    .chipset = "DBText7",
    .modelCaption = "Label24",
    .chipsetCaption = "Label23",
    .aliasPanel = "ptp",
    .aliasImage = "Image18",
    .ispCaption = QStringLiteral(" ISP Pinouts"),
    .titleText = QStringLiteral("Qualcomm"),
    .aliasHint = QStringLiteral("Alternative Name(s) "),
    .titleLeft = 32,
    .modeLeft = 116,
    .coverHeight = 30,
    .listColour = clAqua,
    .viewerColour = clBtnFace,
    .coverShown = true,
    .infoShown = false,
    .infoLabelsShown = true,
};

ui::DbText* makeDbText(QWidget* parent, const char* name, const QRect& place, const QFont& font,
                       const QColor& colour, Qt::Alignment alignment) {
    auto* text = new ui::DbText(parent);
    text->setObjectName(QLatin1String(name));
    text->setGeometry(place);
    text->setFont(font);
    text->setTextColor(colour);
    text->setAlignment(alignment | Qt::AlignVCenter);
    return text;
}

ui::RadioButton* makeRadio(QWidget* parent, const char* name, const QString& caption,
                           const QRect& place, bool checked) {
    auto* radio = new ui::RadioButton(caption, parent);
    radio->setObjectName(QLatin1String(name));
    radio->setGeometry(place);
    radio->setFont(uiFont(Face::Sans, 11));
    radio->setTextColor(clGray);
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
QFrame* makeIconButton(QWidget* parent, const char* panelName, const char* imageName,
                       const QString& hint, PictureBox** image) {
    QFrame* panel = makePanel(parent, panelName, QRect(kAreaWidth - 32, kStripTop + 31, 24, 24));
    *image = makeImage(panel, imageName, QRect(0, 0, 24, 24), QStringLiteral("info"), false, true);
    (*image)->setToolTip(hint);
    (*image)->setCursor(Qt::PointingHandCursor);
    anchor(panel, Edges(Edge::Right) | Edge::Bottom);
    return panel;
}

ui::ChipsetPageWidgets buildPage(QWidget* form, const PageSpec& s) {
    ui::ChipsetPageWidgets p{};
    p.page = makePanel(form, s.page, QRect(0, 0, kPageWidth, kPageHeight));
    dock(p.page, Dock::Fill);

    // Left column.
    p.brandBox = new ui::LookupComboBox(p.page);
    p.brandBox->setObjectName(QLatin1String(s.combo));
    p.brandBox->setGeometry(kColumnLeft, 10, kColumnWidth, 22);
    p.brandBox->setFont(uiFont(Face::Sans, 13, true));
    setColours(p.brandBox, Qt::white, Qt::black);
    p.brandBox->setDropDownRows(9);

    p.modelLabel = makeLabel(p.page, s.modelLabel, QStringLiteral("Model : "),
                             QPoint(kColumnLeft + 2, 44), uiFont(Face::Sans, 11), Qt::white);

    p.modelList = new ui::LookupListBox(p.page);
    p.modelList->setObjectName(QLatin1String(s.list));
    p.modelList->setFrameShape(QFrame::NoFrame);
    p.modelList->setFont(uiFont(Face::Arial, 13, true));
    setColours(p.modelList, s.listColour, Qt::black);
    p.modelList->setTextColor(s.listColour);
    p.modelList->setGeometry(kColumnLeft, kListTop, kColumnWidth, 0);
    p.modelList->setRowCount(kDesignRows);
    anchor(p.modelList, Edges(Edge::Left) | Edge::Top | Edge::Bottom);

    const int switchTop = p.modelList->geometry().bottom() + 1 + 8;
    p.modeSwitch = makePanel(p.page, s.switchPanel, QRect(kColumnLeft, switchTop, kColumnWidth, 35),
                             Qt::black, Bevel::Lowered);
    p.modeSwitch->setEnabled(false);
    anchor(p.modeSwitch, Edges(Edge::Left) | Edge::Bottom);
    p.tpRadio =
        makeRadio(p.modeSwitch, s.tpRadio, QStringLiteral("Testpoint"), QRect(8, 8, 86, 19), true);
    p.ispRadio = makeRadio(p.modeSwitch, s.ispRadio, s.ispCaption, QRect(102, 8, 88, 19), false);
    p.ispCover = makePanel(p.modeSwitch, s.cover, QRect(96, 2, 25, s.coverHeight));
    p.ispCoverPicture = makeImage(p.ispCover, s.coverImage, QRect(0, 0, 25, s.coverHeight),
                                  QStringLiteral("radiocover"), true);
    p.ispCover->setVisible(s.coverShown);

    // Picture area.
    p.pictureArea =
        makePanel(p.page, s.area, QRect(kPageWidth - kAreaWidth, 0, kAreaWidth, kPageHeight));
    anchor(p.pictureArea, kAllEdges);
    p.notFoundPicture = makeImage(p.pictureArea, s.notFound, QRect(0, 0, kAreaWidth, kStripTop),
                                  QStringLiteral("notfound"), true, true);
    p.stripPicture =
        makeImage(p.pictureArea, s.strip, QRect(0, kStripTop, kAreaWidth, kStripHeight),
                  QStringLiteral("strip"), true);
    dock(p.stripPicture, Dock::Bottom);
    dock(p.notFoundPicture, Dock::Fill);

    const Edges bottomRight = Edges(Edge::Right) | Edge::Bottom;
    p.brandText = makeDbText(p.pictureArea, s.brandText, QRect(206, kStripTop + 16, 470, 24),
                             uiFont(Face::Arial, 16, true), Qt::white, Qt::AlignHCenter);
    anchor(p.brandText, bottomRight);
    p.modelText = makeDbText(p.pictureArea, s.modelText, QRect(206, kStripTop + 44, 470, 20),
                             uiFont(Face::Arial, 13, true), clAqua, Qt::AlignHCenter);
    anchor(p.modelText, bottomRight);

    p.nearSeparator = makeImage(p.pictureArea, s.sepNear, QRect(184, kStripTop + 7, 16, 73),
                                QStringLiteral("sep"), true);
    anchor(p.nearSeparator, Edges(Edge::Left) | Edge::Bottom);
    p.farSeparator = makeImage(p.pictureArea, s.sepFar, QRect(682, kStripTop + 7, 16, 73),
                               QStringLiteral("sep"), true);
    p.farSeparator->hide();
    anchor(p.farSeparator, bottomRight);

    p.stripBevel =
        makeBevel(p.pictureArea, s.bevel, QRect(0, kStripTop, kAreaWidth, 2), Bevel::Lowered);
    anchor(p.stripBevel, Edges(Edge::Left) | Edge::Right | Edge::Bottom);

    p.viewer = new ui::PictureViewer(p.pictureArea);
    p.viewer->setObjectName(QLatin1String(s.viewer));
    p.viewer->setGeometry(20, 10, 712, 426);
    p.viewer->setBackground(s.viewerColour);
    anchor(p.viewer, kAllEdges);

    // Caption strip: page title, then the model information that can take
    // its place. Both let the strip picture show through.
    p.titlePanel =
        makePanel(p.pictureArea, s.titlePanel, QRect(4, kStripTop + 12, 178, 62), QColor());
    anchor(p.titlePanel, Edges(Edge::Left) | Edge::Bottom);
    p.titleName = makeLabel(p.titlePanel, s.titleName, s.titleText, QPoint(s.titleLeft, 6),
                            uiFont(Face::Arial, 16, true), Qt::white);
    p.titleMode = makeLabel(p.titlePanel, s.titleMode, QStringLiteral("TP"), QPoint(s.modeLeft, 6),
                            uiFont(Face::Arial, 16, true), clOrange);
    p.titleRest = makeLabel(p.titlePanel, s.titleRest, QStringLiteral(" Pinouts Collection"),
                            QPoint(s.titleLeft - 4, 32), uiFont(Face::Arial, 13), clGray);

    p.infoPanel = makePanel(p.pictureArea, s.infoPanel,
                            QRect(kAreaWidth / 4, kStripTop + 12, 490, 62), QColor());
    anchor(p.infoPanel, Edge::Bottom);
    p.modelCaption = makeLabel(p.infoPanel, s.modelCaption, QStringLiteral("Model   :"),
                               QPoint(8, 9), uiFont(Face::Arial, 13), clGray);
    p.chipsetCaption = makeLabel(p.infoPanel, s.chipsetCaption, QStringLiteral("Chipset :"),
                                 QPoint(8, 36), uiFont(Face::Arial, 13), clGray);
    p.fullNameText = makeDbText(p.infoPanel, s.fullname, QRect(76, 6, 410, 22),
                                uiFont(Face::Arial, 15), Qt::white, Qt::AlignLeft);
    p.chipsetText = makeDbText(p.infoPanel, s.chipset, QRect(76, 33, 410, 22),
                               uiFont(Face::Arial, 15), QColor(0xA8, 0xA8, 0xA8), Qt::AlignLeft);
    p.modelCaption->setVisible(s.infoLabelsShown);
    p.chipsetCaption->setVisible(s.infoLabelsShown);
    p.infoPanel->setVisible(s.infoShown);

    p.aliasPanel =
        makeIconButton(p.pictureArea, s.aliasPanel, s.aliasImage, s.aliasHint, &p.aliasButton);
    p.aliasPanel->hide();
    return p;
}

// A brand logo in the left column's lower part.
QRect logoPlace() {
    return QRect(kColumnLeft, kPageHeight - 8 - 110, kColumnWidth, 110);
}

} // namespace

void MainWindow::buildQualcommPage() {
    qualcomm = buildPage(this, kQualcomm);

    qualcomm.logo = new ui::DbImage(qualcomm.page);
    qualcomm.logo->setObjectName(QStringLiteral("DBImage2"));
    qualcomm.logo->setGeometry(logoPlace());
    qualcomm.logo->setCursor(Qt::PointingHandCursor);
    anchor(qualcomm.logo, Edges(Edge::Left) | Edge::Bottom);
}

void MainWindow::buildMediatekPage() {
    mediatek = buildPage(this, kMediatek);

    makerPicture =
        makeImage(mediatek.page, "Image16", logoPlace(), QStringLiteral("maker"), true, true);
    makerPicture->setCursor(Qt::PointingHandCursor);
    anchor(makerPicture, Edges(Edge::Left) | Edge::Bottom);
    mediatek.logo = new ui::DbImage(mediatek.page);
    mediatek.logo->setObjectName(QStringLiteral("Mlogo"));
    mediatek.logo->setGeometry(logoPlace());
    mediatek.logo->setCursor(Qt::PointingHandCursor);
    mediatek.logo->hide();
    anchor(mediatek.logo, Edges(Edge::Left) | Edge::Bottom);

    // Version history over the viewer, in front of the caption strip and
    // behind the two strip buttons.
    versionPanel = makePanel(mediatek.pictureArea, "mtpnl", QRect(0, 0, kAreaWidth, 444), Qt::black,
                             Bevel::Lowered);
    versionTitle = makeImage(versionPanel, "Image4", QRect(1, 1, kAreaWidth - 2, 44),
                             QStringLiteral("title"), true);
    versionHistory = new QTextEdit(versionPanel);
    versionHistory->setObjectName(QStringLiteral("RichEdit1"));
    versionHistory->setGeometry(1, 45, kAreaWidth - 2, 444 - 46);
    versionHistory->setReadOnly(true);
    versionHistory->setLineWrapMode(QTextEdit::NoWrap);
    versionHistory->setFrameShape(QFrame::NoFrame);
    versionHistory->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    versionHistory->setFont(uiFont(Face::Arial, 15));
    versionHistory->setFocusPolicy(Qt::ClickFocus);
    versionHistory->setContextMenuPolicy(Qt::NoContextMenu);
    setColours(versionHistory, clSilver, Qt::black);
    dock(versionPanel, Dock::Top);
    dock(versionTitle, Dock::Top);
    dock(versionHistory, Dock::Fill);
    versionPanel->stackUnder(mediatek.aliasPanel);

    versionButtonPanel = makeIconButton(mediatek.pictureArea, "pver", "Image17",
                                        QStringLiteral("Version History "), &versionButton);
    versionButtonPanel->stackUnder(mediatek.aliasPanel);
}

} // namespace korvane::forms
