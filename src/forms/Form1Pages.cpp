// The two chipset pages. They share one arrangement: brand box, model list,
// brand logo and TP/ISP switch in a left column, and a picture area with the
// viewer over a bottom strip of captions. One body builds both from a table
// of each page's names and values.

#include "forms/Anchors.h"
#include "forms/Form1.h"
#include "forms/LayoutKit.h"
#include "forms/PictureBox.h"
#include "ui/DbImage.h"
#include "ui/DbText.h"
#include "ui/LookupComboBox.h"
#include "ui/LookupListBox.h"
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

struct PageParts {
    QFrame* page;
    ui::LookupComboBox* combo;
    QLabel* modelLabel;
    ui::LookupListBox* list;
    QFrame* switchPanel;
    ui::RadioButton *tpRadio, *ispRadio;
    QFrame* cover;
    PictureBox* coverImage;
    QFrame* area;
    PictureBox *notFound, *strip;
    ui::DbText *brandText, *modelText;
    PictureBox *sepNear, *sepFar;
    QFrame* bevel;
    ui::PictureViewer* viewer;
    QFrame* titlePanel;
    QLabel *titleName, *titleMode, *titleRest;
    QFrame* infoPanel;
    ui::DbText *fullname, *chipset;
    QLabel *modelCaption, *chipsetCaption;
    QFrame* aliasPanel;
    PictureBox* aliasImage;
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

PageParts buildPage(QWidget* form, const PageSpec& s) {
    PageParts p{};
    p.page = makePanel(form, s.page, QRect(0, 0, kPageWidth, kPageHeight));
    dock(p.page, Dock::Fill);

    // Left column.
    p.combo = new ui::LookupComboBox(p.page);
    p.combo->setObjectName(QLatin1String(s.combo));
    p.combo->setGeometry(kColumnLeft, 10, kColumnWidth, 22);
    p.combo->setFont(uiFont(Face::Sans, 13, true));
    setColours(p.combo, Qt::white, Qt::black);
    p.combo->setDropDownRows(9);

    p.modelLabel = makeLabel(p.page, s.modelLabel, QStringLiteral("Model : "),
                             QPoint(kColumnLeft + 2, 44), uiFont(Face::Sans, 11), Qt::white);

    p.list = new ui::LookupListBox(p.page);
    p.list->setObjectName(QLatin1String(s.list));
    p.list->setFrameShape(QFrame::NoFrame);
    p.list->setFont(uiFont(Face::Arial, 13, true));
    setColours(p.list, s.listColour, Qt::black);
    p.list->setTextColor(s.listColour);
    p.list->setGeometry(kColumnLeft, kListTop, kColumnWidth, 0);
    p.list->setRowCount(kDesignRows);
    anchor(p.list, Edges(Edge::Left) | Edge::Top | Edge::Bottom);

    const int switchTop = p.list->geometry().bottom() + 1 + 8;
    p.switchPanel =
        makePanel(p.page, s.switchPanel, QRect(kColumnLeft, switchTop, kColumnWidth, 35), Qt::black,
                  Bevel::Lowered);
    p.switchPanel->setEnabled(false);
    anchor(p.switchPanel, Edges(Edge::Left) | Edge::Bottom);
    p.tpRadio =
        makeRadio(p.switchPanel, s.tpRadio, QStringLiteral("Testpoint"), QRect(8, 8, 86, 19), true);
    p.ispRadio = makeRadio(p.switchPanel, s.ispRadio, s.ispCaption, QRect(102, 8, 88, 19), false);
    p.cover = makePanel(p.switchPanel, s.cover, QRect(96, 2, 25, s.coverHeight));
    p.coverImage = makeImage(p.cover, s.coverImage, QRect(0, 0, 25, s.coverHeight),
                             QStringLiteral("radiocover"), true);
    p.cover->setVisible(s.coverShown);

    // Picture area.
    p.area = makePanel(p.page, s.area, QRect(kPageWidth - kAreaWidth, 0, kAreaWidth, kPageHeight));
    anchor(p.area, kAllEdges);
    p.notFound = makeImage(p.area, s.notFound, QRect(0, 0, kAreaWidth, kStripTop),
                           QStringLiteral("notfound"), true, true);
    p.strip = makeImage(p.area, s.strip, QRect(0, kStripTop, kAreaWidth, kStripHeight),
                        QStringLiteral("strip"), true);
    dock(p.strip, Dock::Bottom);
    dock(p.notFound, Dock::Fill);

    const Edges bottomRight = Edges(Edge::Right) | Edge::Bottom;
    p.brandText = makeDbText(p.area, s.brandText, QRect(206, kStripTop + 16, 470, 24),
                             uiFont(Face::Arial, 16, true), Qt::white, Qt::AlignHCenter);
    anchor(p.brandText, bottomRight);
    p.modelText = makeDbText(p.area, s.modelText, QRect(206, kStripTop + 44, 470, 20),
                             uiFont(Face::Arial, 13, true), clAqua, Qt::AlignHCenter);
    anchor(p.modelText, bottomRight);

    p.sepNear = makeImage(p.area, s.sepNear, QRect(184, kStripTop + 7, 16, 73),
                          QStringLiteral("sep"), true);
    anchor(p.sepNear, Edges(Edge::Left) | Edge::Bottom);
    p.sepFar =
        makeImage(p.area, s.sepFar, QRect(682, kStripTop + 7, 16, 73), QStringLiteral("sep"), true);
    p.sepFar->hide();
    anchor(p.sepFar, bottomRight);

    p.bevel = makeBevel(p.area, s.bevel, QRect(0, kStripTop, kAreaWidth, 2), Bevel::Lowered);
    anchor(p.bevel, Edges(Edge::Left) | Edge::Right | Edge::Bottom);

    p.viewer = new ui::PictureViewer(p.area);
    p.viewer->setObjectName(QLatin1String(s.viewer));
    p.viewer->setGeometry(20, 10, 712, 426);
    p.viewer->setBackground(s.viewerColour);
    anchor(p.viewer, kAllEdges);

    // Caption strip: page title, then the model information that can take
    // its place. Both let the strip picture show through.
    p.titlePanel = makePanel(p.area, s.titlePanel, QRect(4, kStripTop + 12, 178, 62), QColor());
    anchor(p.titlePanel, Edges(Edge::Left) | Edge::Bottom);
    p.titleName = makeLabel(p.titlePanel, s.titleName, s.titleText, QPoint(s.titleLeft, 6),
                            uiFont(Face::Arial, 16, true), Qt::white);
    p.titleMode = makeLabel(p.titlePanel, s.titleMode, QStringLiteral("TP"), QPoint(s.modeLeft, 6),
                            uiFont(Face::Arial, 16, true), clOrange);
    p.titleRest = makeLabel(p.titlePanel, s.titleRest, QStringLiteral(" Pinouts Collection"),
                            QPoint(s.titleLeft - 4, 32), uiFont(Face::Arial, 13), clGray);

    p.infoPanel =
        makePanel(p.area, s.infoPanel, QRect(kAreaWidth / 4, kStripTop + 12, 490, 62), QColor());
    anchor(p.infoPanel, Edge::Bottom);
    p.modelCaption = makeLabel(p.infoPanel, s.modelCaption, QStringLiteral("Model   :"),
                               QPoint(8, 9), uiFont(Face::Arial, 13), clGray);
    p.chipsetCaption = makeLabel(p.infoPanel, s.chipsetCaption, QStringLiteral("Chipset :"),
                                 QPoint(8, 36), uiFont(Face::Arial, 13), clGray);
    p.fullname = makeDbText(p.infoPanel, s.fullname, QRect(76, 6, 410, 22), uiFont(Face::Arial, 15),
                            Qt::white, Qt::AlignLeft);
    p.chipset = makeDbText(p.infoPanel, s.chipset, QRect(76, 33, 410, 22), uiFont(Face::Arial, 15),
                           QColor(0xA8, 0xA8, 0xA8), Qt::AlignLeft);
    p.modelCaption->setVisible(s.infoLabelsShown);
    p.chipsetCaption->setVisible(s.infoLabelsShown);
    p.infoPanel->setVisible(s.infoShown);

    p.aliasPanel = makeIconButton(p.area, s.aliasPanel, s.aliasImage, s.aliasHint, &p.aliasImage);
    p.aliasPanel->hide();
    return p;
}

// A brand logo in the left column's lower part.
QRect logoPlace() {
    return QRect(kColumnLeft, kPageHeight - 8 - 110, kColumnWidth, 110);
}

} // namespace

void TForm1::buildQualcommPage() {
    const PageParts p = buildPage(this, kQualcomm);
    Panel6 = p.page;
    DBLookupComboBox3 = p.combo;
    Label8 = p.modelLabel;
    DBLookupListBox3 = p.list;
    Panel15 = p.switchPanel;
    redl = p.tpRadio;
    rqisp = p.ispRadio;
    rpnl2 = p.cover;
    Image10 = p.coverImage;
    Panel11 = p.area;
    Image8 = p.notFound;
    Image9 = p.strip;
    DBText5 = p.brandText;
    DBText6 = p.modelText;
    sep4 = p.sepNear;
    sep3 = p.sepFar;
    Bevel3 = p.bevel;
    qpic = p.viewer;
    Panel13 = p.titlePanel;
    Label20 = p.titleName;
    Label21 = p.titleMode;
    Label22 = p.titleRest;
    pinfo = p.infoPanel;
    DBText8 = p.fullname;
    DBText7 = p.chipset;
    Label24 = p.modelCaption;
    Label23 = p.chipsetCaption;
    ptp = p.aliasPanel;
    Image18 = p.aliasImage;

    DBImage2 = new ui::DbImage(Panel6);
    DBImage2->setObjectName(QStringLiteral("DBImage2"));
    DBImage2->setGeometry(logoPlace());
    DBImage2->setCursor(Qt::PointingHandCursor);
    anchor(DBImage2, Edges(Edge::Left) | Edge::Bottom);
}

void TForm1::buildMediatekPage() {
    const PageParts p = buildPage(this, kMediatek);
    Panel1 = p.page;
    DBLookupComboBox1 = p.combo;
    Label3 = p.modelLabel;
    DBLookupListBox1 = p.list;
    Panel14 = p.switchPanel;
    rtp = p.tpRadio;
    risp = p.ispRadio;
    rpnl = p.cover;
    Image7 = p.coverImage;
    Panel3 = p.area;
    Image1 = p.notFound;
    Image3 = p.strip;
    DBText1 = p.brandText;
    DBText2 = p.modelText;
    sep2 = p.sepNear;
    sep1 = p.sepFar;
    Bevel4 = p.bevel;
    mtpic = p.viewer;
    Panel12 = p.titlePanel;
    Label6 = p.titleName;
    Label15 = p.titleMode;
    Label18 = p.titleRest;
    mtinf = p.infoPanel;
    DBText10 = p.fullname;
    DBText9 = p.chipset;
    Label26 = p.modelCaption;
    Label25 = p.chipsetCaption;
    mptp = p.aliasPanel;
    Image19 = p.aliasImage;

    Image16 = makeImage(Panel1, "Image16", logoPlace(), QStringLiteral("maker"), true, true);
    Image16->setCursor(Qt::PointingHandCursor);
    anchor(Image16, Edges(Edge::Left) | Edge::Bottom);
    Mlogo = new ui::DbImage(Panel1);
    Mlogo->setObjectName(QStringLiteral("Mlogo"));
    Mlogo->setGeometry(logoPlace());
    Mlogo->setCursor(Qt::PointingHandCursor);
    Mlogo->hide();
    anchor(Mlogo, Edges(Edge::Left) | Edge::Bottom);

    // Version history over the viewer, in front of the caption strip and
    // behind the two strip buttons.
    mtpnl = makePanel(Panel3, "mtpnl", QRect(0, 0, kAreaWidth, 444), Qt::black, Bevel::Lowered);
    Image4 =
        makeImage(mtpnl, "Image4", QRect(1, 1, kAreaWidth - 2, 44), QStringLiteral("title"), true);
    RichEdit1 = new QTextEdit(mtpnl);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setGeometry(1, 45, kAreaWidth - 2, 444 - 46);
    RichEdit1->setReadOnly(true);
    RichEdit1->setLineWrapMode(QTextEdit::NoWrap);
    RichEdit1->setFrameShape(QFrame::NoFrame);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setFont(uiFont(Face::Arial, 15));
    RichEdit1->setFocusPolicy(Qt::ClickFocus);
    RichEdit1->setContextMenuPolicy(Qt::NoContextMenu);
    setColours(RichEdit1, clSilver, Qt::black);
    dock(mtpnl, Dock::Top);
    dock(Image4, Dock::Top);
    dock(RichEdit1, Dock::Fill);
    mtpnl->stackUnder(mptp);

    pver = makeIconButton(Panel3, "pver", "Image17", QStringLiteral("Version History "), &Image17);
    pver->stackUnder(mptp);
}

} // namespace korvane::forms
