#include "pages/MediatekPage.h"

#include "catalogue/CatalogueDatasets.h"
#include "ui/DbImage.h"
#include "ui/DbText.h"
#include "ui/LookupComboBox.h"
#include "ui/LookupListBox.h"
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
    return m_c.DBLookupComboBox1->text();
}

void MediatekPage::writeModelCaption() {
    m_c.DBText2->setText(modelCaption(m_c.DBText10->text(), m_c.DBText1->text()));
}

void MediatekPage::DBLookupComboBox1Click(QObject*) {
    catalogue::CatalogueDatasets& d = *m_c.datasets;
    for (ui::DbText* t : {m_c.DBText1, m_c.DBText2, m_c.DBText9, m_c.DBText10})
        t->setDataSource(d.DataSourceQ1);
    d.Query1->close();
    m_c.Mlogo->setDataSource(d.DataSource7);
    WaitCursor wait(true);
    // The brand is bound, not spliced into text: a name with a quote still
    // finds its exact matches.
    d.Query1->setStatement(catalogue::brandModelsStatement(QStringLiteral("dev_pin"), brand()));
    d.Query1->open();
    m_c.processMessages();
    m_c.rtp->setChecked(true); // back to TP: runs rtpClick when ISP was on
    m_c.processMessages();
    if (m_c.rtp->isChecked())
        d.Query1->setFilter(kTpFilter);
    if (m_c.risp->isChecked())
        d.Query1->setFilter(kIspFilter);
    m_c.processMessages();
    m_c.DBLookupListBox1->setListSource(d.DataSourceQ1);
    m_c.processMessages();
    if (MediatekIspBrands().contains(brand())) {
        m_c.rpnl->hide();
    } else {
        m_c.rtp->setChecked(true);
        m_c.rpnl->show();
    }
    // Locked until a model is chosen.
    m_c.Panel14->setEnabled(false);
    m_c.mtpic->repaint();
}

void MediatekPage::DBLookupComboBox1CloseUp(QObject*) {
    catalogue::CatalogueDatasets& d = *m_c.datasets;
    m_c.Mlogo->setDataSource(nullptr);
    if (isNoBrand(m_c.DBLookupComboBox1->keyValue()))
        return;
    m_c.Label25->show();
    m_c.Label26->show();
    m_c.Mlogo->setDataSource(d.DataSource7);
    m_c.Image16->hide();
    m_c.Mlogo->show();
    // Reopening makes the brand box find its key again, so the logo shows the
    // chosen brand's picture.
    d.Query4->close();
    d.Query4->open();
    m_c.DBLookupListBox1->setFocus();
    if (shown(m_c.mtpnl)) {
        m_c.mtpnl->hide();
        m_c.pver->hide();
        m_c.mtinf->hide();
    }
    writeModelCaption();
    if (!shown(m_c.DBText1))
        m_c.DBText1->show();
    if (!shown(m_c.DBText2))
        m_c.DBText2->show();
    if (shown(m_c.mptp))
        m_c.mptp->hide();
}

void MediatekPage::DBLookupComboBox1Enter(QObject*) {
    // Undoes the rebinding made by the model search.
    m_c.DBLookupComboBox1->setListSource(m_c.datasets->DataSource7);
}

void MediatekPage::DBLookupListBox1Click(QObject*) {
    m_c.Panel14->setEnabled(true);
    writeModelCaption();
    if (MediatekAliasBrands().contains(brand()))
        scanAliases(*m_c.aliasLines, m_c.DBText10->text(), m_c.mptp);
}

void MediatekPage::DBLookupListBox1MouseDown(QObject*) {
    pages::DBLookupListBox1MouseDown(m_c.smp);
}

void MediatekPage::rtpClick(QObject* sender) {
    switchMode(false, sender);
}

void MediatekPage::rispClick(QObject* sender) {
    if (shown(m_c.rpnl)) {
        // ISP is not offered for this brand: straight back to TP.
        m_c.risp->setChecked(false);
        m_c.rtp->setChecked(true);
        return;
    }
    switchMode(true, sender);
}

void MediatekPage::switchMode(bool isp, QObject* sender) {
    catalogue::CatalogueDatasets& d = *m_c.datasets;
    const ModeLook& l = look(isp);
    const QString remembered = m_c.DBLookupListBox1->selectedItem();
    m_c.DBLookupListBox1->setTextColor(l.list);
    m_c.rtp->setTextColor(isp ? kSwitchOff : kSwitchOn);
    m_c.risp->setTextColor(isp ? kSwitchOn : kSwitchOff);
    clearActiveControl(m_c.Form1);
    if ((isp ? m_c.risp : m_c.rtp)->isChecked()) {
        placeCaption(m_c.Label6, l.label6, l.label6Left);
        placeCaption(m_c.Label15, l.label15, l.label15Left);
    }
    if (brand() == kCondor) {
        d.Qcon->setFilter(l.filter);
        m_c.processMessages();
        m_c.QconAfterScroll();
        return;
    }
    d.Query1->setFilter(l.filter);
    m_c.processMessages();
    m_c.Query1AfterScroll();
    if (reselect(*d.Query1, QStringLiteral("Model"), remembered, m_c.reselect))
        DBLookupListBox1Click(sender);
}

void connectMediatekPage(MediatekPage& page) {
    const MediatekComponents& c = page.components();
    QObject* ctx = c.Form1 ? static_cast<QObject*>(c.Form1) : c.DBLookupListBox1;
    ui::LookupComboBox* box = c.DBLookupComboBox1;
    ui::LookupListBox* list = c.DBLookupListBox1;
    QObject::connect(box, &ui::LookupComboBox::clicked, ctx,
                     [&page, box] { page.DBLookupComboBox1Click(box); });
    QObject::connect(box, &ui::LookupComboBox::closeUp, ctx,
                     [&page, box] { page.DBLookupComboBox1CloseUp(box); });
    QObject::connect(box, &ui::LookupComboBox::entered, ctx,
                     [&page, box] { page.DBLookupComboBox1Enter(box); });
    QObject::connect(list, &ui::LookupListBox::clicked, ctx,
                     [&page, list] { page.DBLookupListBox1Click(list); });
    QObject::connect(list, &ui::LookupListBox::mousePressed, ctx,
                     [&page, list] { page.DBLookupListBox1MouseDown(list); });
    QObject::connect(c.rtp, &ui::RadioButton::chosen, ctx,
                     [&page, rtp = c.rtp] { page.rtpClick(rtp); });
    QObject::connect(c.risp, &ui::RadioButton::chosen, ctx,
                     [&page, risp = c.risp] { page.rispClick(risp); });
}

} // namespace korvane::pages
