#include "pages/QualcommPage.h"

#include "catalogue/CatalogueDatasets.h"
#include "ui/DbText.h"
#include "ui/LookupComboBox.h"
#include "ui/LookupListBox.h"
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
    return m_c.DBLookupComboBox3->text();
}

void QualcommPage::writeModelCaption() {
    m_c.DBText6->setText(modelCaption(m_c.DBText8->text(), m_c.DBText5->text()));
}

void QualcommPage::bindList(db::DataSource* source) {
    m_c.DBLookupListBox3->setListSource(source);
    for (ui::DbText* t : {m_c.DBText5, m_c.DBText6, m_c.DBText7, m_c.DBText8})
        t->setDataSource(source);
}

void QualcommPage::DBLookupComboBox3Click(QObject*) {
    catalogue::CatalogueDatasets& d = *m_c.datasets;
    const QString name = brand();
    if (name == kLg || name == kSony) {
        // Fixed queries of their own: no statement, no cursor.
        db::Query* q = name == kLg ? d.Qlg : d.Qse;
        db::DataSource* s = name == kLg ? d.dslg : d.dsse;
        m_c.redl->setChecked(true);
        m_c.redl->setTextColor(kSwitchOn);
        m_c.rpnl2->show();
        m_c.Panel15->setEnabled(false);
        q->setFilter(m_c.redl->isChecked() ? kTpFilter : kIspFilter);
        m_c.redl->setChecked(true);
        m_c.Panel15->setEnabled(false);
        bindList(s);
        m_c.qpic->repaint();
        m_c.qpic->update();
        return;
    }
    bindList(d.DataSourceQ3);
    if (QualcommIspBrands().contains(name)) {
        // The mode in force stays.
        m_c.rpnl2->hide();
        m_c.Panel15->setEnabled(true);
        d.Query3->setFilter(m_c.redl->isChecked() ? kTpFilter : kIspFilter);
    } else {
        m_c.redl->setChecked(true); // runs redlClick on the old models when ISP was on
        m_c.redl->setTextColor(kSwitchOn);
        m_c.Panel15->setEnabled(false);
    }
    d.Query3->close();
    WaitCursor wait(true);
    d.Query3->setStatement(catalogue::brandModelsStatement(QStringLiteral("dvc3_p"), brand()));
    d.Query3->open();
    m_c.qpic->repaint();
    m_c.qpic->update();
}

void QualcommPage::DBLookupComboBox3CloseUp(QObject*) {
    catalogue::CatalogueDatasets& d = *m_c.datasets;
    // Reopening makes the brand box find its key again and the logo follow.
    d.Query5->close();
    d.Query5->open();
    writeModelCaption();
    if (shown(m_c.ptp))
        m_c.ptp->hide();
    m_c.DBLookupListBox3->setFocus();
}

void QualcommPage::DBLookupListBox3Click(QObject*) {
    writeModelCaption();
    if (QualcommAliasBrands().contains(brand()))
        scanAliases(*m_c.aliasLines, m_c.DBText8->text(), m_c.ptp);
    if (m_c.rqisp->isChecked())
        return;
    const QString chipset = m_c.DBText7->text();
    if (chipset.contains(QStringLiteral("HiSilicon")) ||
        chipset.contains(QStringLiteral("Kirin"))) {
        m_c.Label21->hide();
        m_c.Label20->setText(QStringLiteral("HiSilicon Kirin"));
    } else {
        m_c.Label20->setText(QStringLiteral("Qualcomm"));
        m_c.Label21->show();
    }
}

void QualcommPage::redlClick(QObject* sender) {
    switchMode(false, sender);
}

void QualcommPage::rqispClick(QObject* sender) {
    if (shown(m_c.rpnl2)) {
        m_c.rqisp->setChecked(false);
        m_c.redl->setChecked(true);
        return;
    }
    switchMode(true, sender);
}

void QualcommPage::switchMode(bool isp, QObject* sender) {
    catalogue::CatalogueDatasets& d = *m_c.datasets;
    const ModeLook& l = look(isp);
    const QString remembered = m_c.DBLookupListBox3->selectedItem();
    m_c.DBLookupListBox3->setTextColor(l.list);
    m_c.redl->setTextColor(isp ? kSwitchOff : kSwitchOn);
    m_c.rqisp->setTextColor(isp ? kSwitchOn : kSwitchOff);
    clearActiveControl(m_c.Form1);
    if ((isp ? m_c.rqisp : m_c.redl)->isChecked()) {
        placeCaption(m_c.Label20, l.label20, l.label20Left);
        placeCaption(m_c.Label21, l.label21, l.label21Left);
    }
    const QString name = brand();
    if (name == kLg || name == kSony) {
        (name == kLg ? d.Qlg : d.Qse)->setFilter(l.filter);
        m_c.processMessages();
        (name == kLg ? m_c.QlgAfterScroll : m_c.QseAfterScroll)();
        return;
    }
    d.Query3->setFilter(l.filter);
    m_c.processMessages();
    m_c.Query3AfterScroll();
    if (reselect(*d.Query3, QStringLiteral("Model"), remembered, m_c.reselect))
        DBLookupListBox3Click(sender);
    // A shift of what is drawn, not of the rows.
    if (!isp)
        m_c.DBLookupListBox3->scrollContents(40);
}

void connectQualcommPage(QualcommPage& page) {
    const QualcommComponents& c = page.components();
    QObject* ctx = c.Form1 ? static_cast<QObject*>(c.Form1) : c.DBLookupListBox3;
    ui::LookupComboBox* box = c.DBLookupComboBox3;
    ui::LookupListBox* list = c.DBLookupListBox3;
    QObject::connect(box, &ui::LookupComboBox::clicked, ctx,
                     [&page, box] { page.DBLookupComboBox3Click(box); });
    QObject::connect(box, &ui::LookupComboBox::closeUp, ctx,
                     [&page, box] { page.DBLookupComboBox3CloseUp(box); });
    QObject::connect(list, &ui::LookupListBox::clicked, ctx,
                     [&page, list] { page.DBLookupListBox3Click(list); });
    QObject::connect(list, &ui::LookupListBox::mousePressed, ctx,
                     [smp = c.smp] { DBLookupListBox1MouseDown(smp); });
    QObject::connect(c.redl, &ui::RadioButton::chosen, ctx,
                     [&page, redl = c.redl] { page.redlClick(redl); });
    QObject::connect(c.rqisp, &ui::RadioButton::chosen, ctx,
                     [&page, rqisp = c.rqisp] { page.rqispClick(rqisp); });
}

} // namespace korvane::pages
