#include "pages/MediatekPage.h"

#include "catalogue/CatalogueDatasets.h"
#include "ui/DbImage.h"
#include "ui/DbText.h"
#include "ui/LookupComboBox.h"
#include "ui/LookupListBox.h"
#include "ui/PictureViewer.h"
#include "ui/RadioButton.h"

namespace korvane::pages {

namespace {

const QString kCondor = QStringLiteral("CONDOR");

// Key value 0 stands for no brand chosen yet.
bool isNoBrand(const db::Value& key) {
    if (const auto* i = std::get_if<qint64>(&key))
        return *i == 0;
    if (const auto* f = std::get_if<double>(&key))
        return *f == 0.0;
    return false;
}

struct ModeLook {
    QColor list;
    QString label6;
    int label6Left;
    QString label15;
    int label15Left;
    QString filter;
};

const ModeLook& look(bool isp) {
    static const ModeLook tp{kTpLime,  QStringLiteral("Mediatek"), 40, QStringLiteral("TP"), 112,
                             kTpFilter};
    static const ModeLook ispLook{
        kIspYellow, QStringLiteral("UFS/eMMC"), 30, QStringLiteral("ISP"), 120, kIspFilter};
    return isp ? ispLook : tp;
}

} // namespace

QString MediatekPage::brand() const {
    return m_c.mediatek.brandBox->text();
}

void MediatekPage::writeModelCaption() {
    m_c.mediatek.modelText->setText(
        modelCaption(m_c.mediatek.fullNameText->text(), m_c.mediatek.brandText->text()));
}

void MediatekPage::onBrandPicked(QObject*) {
    catalogue::CatalogueDatasets& d = *m_c.datasets;
    for (ui::DbText* t : {m_c.mediatek.brandText, m_c.mediatek.modelText, m_c.mediatek.chipsetText,
                          m_c.mediatek.fullNameText})
        t->setDataSource(d.mediatekModelSource);
    d.mediatekModels->close();
    m_c.mediatek.logo->setDataSource(d.mediatekBrandSource);
    WaitCursor wait(true);
    // The brand is bound, not spliced into text: a name with a quote still
    // finds its exact matches.
    d.mediatekModels->setStatement(
        catalogue::brandModelsStatement(QStringLiteral("dev_pin"), brand()));
    d.mediatekModels->open();
    m_c.processMessages();
    m_c.mediatek.tpRadio->setChecked(true); // back to TP: runs onTpChosen when ISP was on
    m_c.processMessages();
    if (m_c.mediatek.tpRadio->isChecked())
        d.mediatekModels->setFilter(kTpFilter);
    if (m_c.mediatek.ispRadio->isChecked())
        d.mediatekModels->setFilter(kIspFilter);
    m_c.processMessages();
    m_c.mediatek.modelList->setListSource(d.mediatekModelSource);
    m_c.processMessages();
    if (MediatekIspBrands().contains(brand())) {
        m_c.mediatek.ispCover->hide();
    } else {
        m_c.mediatek.tpRadio->setChecked(true);
        m_c.mediatek.ispCover->show();
    }
    // Locked until a model is chosen.
    m_c.mediatek.modeSwitch->setEnabled(false);
    m_c.mediatek.viewer->repaint();
}

void MediatekPage::onBrandListClosed(QObject*) {
    catalogue::CatalogueDatasets& d = *m_c.datasets;
    m_c.mediatek.logo->setDataSource(nullptr);
    if (isNoBrand(m_c.mediatek.brandBox->keyValue()))
        return;
    m_c.mediatek.chipsetCaption->show();
    m_c.mediatek.modelCaption->show();
    m_c.mediatek.logo->setDataSource(d.mediatekBrandSource);
    m_c.makerPicture->hide();
    m_c.mediatek.logo->show();
    // Reopening makes the brand box find its key again, so the logo shows the
    // chosen brand's picture.
    d.mediatekBrands->close();
    d.mediatekBrands->open();
    m_c.mediatek.modelList->setFocus();
    if (shown(m_c.versionPanel)) {
        m_c.versionPanel->hide();
        m_c.versionButtonPanel->hide();
        m_c.mediatek.infoPanel->hide();
    }
    writeModelCaption();
    if (!shown(m_c.mediatek.brandText))
        m_c.mediatek.brandText->show();
    if (!shown(m_c.mediatek.modelText))
        m_c.mediatek.modelText->show();
    if (shown(m_c.mediatek.aliasPanel))
        m_c.mediatek.aliasPanel->hide();
}

void MediatekPage::onBrandBoxEntered(QObject*) {
    // Undoes the rebinding made by the model search.
    m_c.mediatek.brandBox->setListSource(m_c.datasets->mediatekBrandSource);
}

void MediatekPage::onModelClicked(QObject*) {
    m_c.mediatek.modeSwitch->setEnabled(true);
    writeModelCaption();
    if (MediatekAliasBrands().contains(brand()))
        scanAliases(*m_c.aliasLines, m_c.mediatek.fullNameText->text(), m_c.mediatek.aliasPanel);
}

void MediatekPage::onModelListPressed(QObject*) {
    pages::onModelListPressed(m_c.hintWindow);
}

void MediatekPage::onTpChosen(QObject* sender) {
    switchMode(false, sender);
}

void MediatekPage::onIspChosen(QObject* sender) {
    if (shown(m_c.mediatek.ispCover)) {
        // ISP is not offered for this brand: straight back to TP.
        m_c.mediatek.ispRadio->setChecked(false);
        m_c.mediatek.tpRadio->setChecked(true);
        return;
    }
    switchMode(true, sender);
}

void MediatekPage::switchMode(bool isp, QObject* sender) {
    catalogue::CatalogueDatasets& d = *m_c.datasets;
    const ModeLook& l = look(isp);
    const QString remembered = m_c.mediatek.modelList->selectedItem();
    m_c.mediatek.modelList->setTextColor(l.list);
    m_c.mediatek.tpRadio->setTextColor(isp ? kSwitchOff : kSwitchOn);
    m_c.mediatek.ispRadio->setTextColor(isp ? kSwitchOn : kSwitchOff);
    clearActiveControl(m_c.mainWindow);
    if ((isp ? m_c.mediatek.ispRadio : m_c.mediatek.tpRadio)->isChecked()) {
        placeCaption(m_c.mediatek.titleName, l.label6, l.label6Left);
        placeCaption(m_c.mediatek.titleMode, l.label15, l.label15Left);
    }
    if (brand() == kCondor) {
        d.condorModels->setFilter(l.filter);
        m_c.processMessages();
        m_c.showCondorModel();
        return;
    }
    d.mediatekModels->setFilter(l.filter);
    m_c.processMessages();
    m_c.showMediatekModel();
    if (reselect(*d.mediatekModels, QStringLiteral("Model"), remembered, m_c.reselect))
        onModelClicked(sender);
}

void connectMediatekPage(MediatekPage& page) {
    const MediatekComponents& c = page.components();
    QObject* ctx = c.mainWindow ? static_cast<QObject*>(c.mainWindow) : c.mediatek.modelList;
    ui::LookupComboBox* box = c.mediatek.brandBox;
    ui::LookupListBox* list = c.mediatek.modelList;
    QObject::connect(box, &ui::LookupComboBox::clicked, ctx,
                     [&page, box] { page.onBrandPicked(box); });
    QObject::connect(box, &ui::LookupComboBox::closeUp, ctx,
                     [&page, box] { page.onBrandListClosed(box); });
    QObject::connect(box, &ui::LookupComboBox::entered, ctx,
                     [&page, box] { page.onBrandBoxEntered(box); });
    QObject::connect(list, &ui::LookupListBox::clicked, ctx,
                     [&page, list] { page.onModelClicked(list); });
    QObject::connect(list, &ui::LookupListBox::mousePressed, ctx,
                     [&page, list] { page.onModelListPressed(list); });
    QObject::connect(
        c.mediatek.tpRadio, &ui::RadioButton::chosen, ctx,
        [&page, mediatekTpRadio = c.mediatek.tpRadio] { page.onTpChosen(mediatekTpRadio); });
    QObject::connect(
        c.mediatek.ispRadio, &ui::RadioButton::chosen, ctx,
        [&page, mediatekIspRadio = c.mediatek.ispRadio] { page.onIspChosen(mediatekIspRadio); });
}

} // namespace korvane::pages
