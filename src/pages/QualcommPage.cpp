#include "pages/QualcommPage.h"

#include "catalogue/CatalogueDatasets.h"
#include "ui/DbText.h"
#include "ui/LookupComboBox.h"
#include "ui/LookupListBox.h"
#include "ui/PictureViewer.h"
#include "ui/RadioButton.h"

namespace korvane::pages {

namespace {

const QString kLg = QStringLiteral("LG");
const QString kSony = QStringLiteral("SONY");

struct ModeLook {
    QColor list;
    QString label20;
    int label20Left;
    QString label21;
    int label21Left;
    QString filter;
};

const ModeLook& look(bool isp) {
    static const ModeLook tp{kTpAqua, QStringLiteral("Qualcomm"), 32, QStringLiteral("TP"),
                             116,     kTpFilterQualcomm};
    static const ModeLook ispLook{
        kIspYellow, QStringLiteral("UFS/eMMC"), 30, QStringLiteral("ISP"), 118, kIspFilter};
    return isp ? ispLook : tp;
}

} // namespace

QString QualcommPage::brand() const {
    return m_c.qualcomm.brandBox->text();
}

void QualcommPage::writeModelCaption() {
    m_c.qualcomm.modelText->setText(
        modelCaption(m_c.qualcomm.fullNameText->text(), m_c.qualcomm.brandText->text()));
}

void QualcommPage::bindList(db::DataSource* source) {
    m_c.qualcomm.modelList->setListSource(source);
    for (ui::DbText* t : {m_c.qualcomm.brandText, m_c.qualcomm.modelText, m_c.qualcomm.chipsetText,
                          m_c.qualcomm.fullNameText})
        t->setDataSource(source);
}

void QualcommPage::onBrandPicked(QObject*) {
    catalogue::CatalogueDatasets& d = *m_c.datasets;
    const QString name = brand();
    if (name == kLg || name == kSony) {
        // Fixed queries of their own: no statement, no cursor.
        db::Query* q = name == kLg ? d.lgModels : d.sonyModels;
        db::DataSource* s = name == kLg ? d.lgModelSource : d.sonyModelSource;
        m_c.qualcomm.tpRadio->setChecked(true);
        m_c.qualcomm.tpRadio->setTextColor(kSwitchOn);
        m_c.qualcomm.ispCover->show();
        m_c.qualcomm.modeSwitch->setEnabled(false);
        q->setFilter(m_c.qualcomm.tpRadio->isChecked() ? kTpFilter : kIspFilter);
        m_c.qualcomm.tpRadio->setChecked(true);
        m_c.qualcomm.modeSwitch->setEnabled(false);
        bindList(s);
        m_c.qualcomm.viewer->repaint();
        m_c.qualcomm.viewer->update();
        return;
    }
    bindList(d.qualcommModelSource);
    if (QualcommIspBrands().contains(name)) {
        // The mode in force stays.
        m_c.qualcomm.ispCover->hide();
        m_c.qualcomm.modeSwitch->setEnabled(true);
        d.qualcommModels->setFilter(m_c.qualcomm.tpRadio->isChecked() ? kTpFilter : kIspFilter);
    } else {
        m_c.qualcomm.tpRadio->setChecked(true); // runs onTpChosen on the old models when ISP was on
        m_c.qualcomm.tpRadio->setTextColor(kSwitchOn);
        m_c.qualcomm.modeSwitch->setEnabled(false);
    }
    d.qualcommModels->close();
    WaitCursor wait(true);
    d.qualcommModels->setStatement(
        catalogue::brandModelsStatement(QStringLiteral("dvc3_p"), brand()));
    d.qualcommModels->open();
    m_c.qualcomm.viewer->repaint();
    m_c.qualcomm.viewer->update();
}

void QualcommPage::onBrandListClosed(QObject*) {
    catalogue::CatalogueDatasets& d = *m_c.datasets;
    // Reopening makes the brand box find its key again and the logo follow.
    d.qualcommBrands->close();
    d.qualcommBrands->open();
    writeModelCaption();
    if (shown(m_c.qualcomm.aliasPanel))
        m_c.qualcomm.aliasPanel->hide();
    m_c.qualcomm.modelList->setFocus();
}

void QualcommPage::onModelClicked(QObject*) {
    writeModelCaption();
    if (QualcommAliasBrands().contains(brand()))
        scanAliases(*m_c.aliasLines, m_c.qualcomm.fullNameText->text(), m_c.qualcomm.aliasPanel);
    if (m_c.qualcomm.ispRadio->isChecked())
        return;
    const QString chipset = m_c.qualcomm.chipsetText->text();
    if (chipset.contains(QStringLiteral("HiSilicon")) ||
        chipset.contains(QStringLiteral("Kirin"))) {
        m_c.qualcomm.titleMode->hide();
        m_c.qualcomm.titleName->setText(QStringLiteral("HiSilicon Kirin"));
    } else {
        m_c.qualcomm.titleName->setText(QStringLiteral("Qualcomm"));
        m_c.qualcomm.titleMode->show();
    }
}

void QualcommPage::onTpChosen(QObject* sender) {
    switchMode(false, sender);
}

void QualcommPage::onIspChosen(QObject* sender) {
    if (shown(m_c.qualcomm.ispCover)) {
        m_c.qualcomm.ispRadio->setChecked(false);
        m_c.qualcomm.tpRadio->setChecked(true);
        return;
    }
    switchMode(true, sender);
}

void QualcommPage::switchMode(bool isp, QObject* sender) {
    catalogue::CatalogueDatasets& d = *m_c.datasets;
    const ModeLook& l = look(isp);
    const QString remembered = m_c.qualcomm.modelList->selectedItem();
    m_c.qualcomm.modelList->setTextColor(l.list);
    m_c.qualcomm.tpRadio->setTextColor(isp ? kSwitchOff : kSwitchOn);
    m_c.qualcomm.ispRadio->setTextColor(isp ? kSwitchOn : kSwitchOff);
    clearActiveControl(m_c.mainWindow);
    if ((isp ? m_c.qualcomm.ispRadio : m_c.qualcomm.tpRadio)->isChecked()) {
        placeCaption(m_c.qualcomm.titleName, l.label20, l.label20Left);
        placeCaption(m_c.qualcomm.titleMode, l.label21, l.label21Left);
    }
    const QString name = brand();
    if (name == kLg || name == kSony) {
        (name == kLg ? d.lgModels : d.sonyModels)->setFilter(l.filter);
        m_c.processMessages();
        (name == kLg ? m_c.showLgModel : m_c.showSonyModel)();
        return;
    }
    d.qualcommModels->setFilter(l.filter);
    m_c.processMessages();
    m_c.showQualcommModel();
    if (reselect(*d.qualcommModels, QStringLiteral("Model"), remembered, m_c.reselect))
        onModelClicked(sender);
    // A shift of what is drawn, not of the rows.
    if (!isp)
        m_c.qualcomm.modelList->scrollContents(40);
}

void connectQualcommPage(QualcommPage& page) {
    const QualcommComponents& c = page.components();
    QObject* ctx = c.mainWindow ? static_cast<QObject*>(c.mainWindow) : c.qualcomm.modelList;
    ui::LookupComboBox* box = c.qualcomm.brandBox;
    ui::LookupListBox* list = c.qualcomm.modelList;
    QObject::connect(box, &ui::LookupComboBox::clicked, ctx,
                     [&page, box] { page.onBrandPicked(box); });
    QObject::connect(box, &ui::LookupComboBox::closeUp, ctx,
                     [&page, box] { page.onBrandListClosed(box); });
    QObject::connect(list, &ui::LookupListBox::clicked, ctx,
                     [&page, list] { page.onModelClicked(list); });
    QObject::connect(list, &ui::LookupListBox::mousePressed, ctx,
                     [hintWindow = c.hintWindow] { onModelListPressed(hintWindow); });
    QObject::connect(
        c.qualcomm.tpRadio, &ui::RadioButton::chosen, ctx,
        [&page, qualcommTpRadio = c.qualcomm.tpRadio] { page.onTpChosen(qualcommTpRadio); });
    QObject::connect(
        c.qualcomm.ispRadio, &ui::RadioButton::chosen, ctx,
        [&page, qualcommIspRadio = c.qualcomm.ispRadio] { page.onIspChosen(qualcommIspRadio); });
}

} // namespace korvane::pages
