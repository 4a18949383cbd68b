#include "pages/ModelSearch.h"

#include "app/ErrorBoundary.h"
#include "catalogue/CatalogueDatasets.h"
#include "forms/Form1.h"
#include "forms/PictureBox.h"
#include "forms/Smp.h"
#include "pages/MediatekPage.h"
#include "pages/QualcommPage.h"
#include "ui/DbImage.h"
#include "ui/DbText.h"
#include "ui/LookupComboBox.h"
#include "ui/LookupListBox.h"
#include "ui/RadioButton.h"

#include <QAction>
#include <QInputDialog>

namespace korvane::pages {

namespace {

const QString kMediatekHint = QStringLiteral("MTK TP");
const QString kQualcommHint = QStringLiteral("QLM TP");

} // namespace

InputBox platformInputBox() {
    return [](QWidget* parent, const QString& caption, const QString& prompt,
              const QString& defaultText) {
        bool ok = false;
        QString text =
            QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, defaultText, &ok);
        return ok ? text : QString();
    };
}

ModelSearchComponents modelSearchComponents(forms::TForm1& form, MediatekPage& mediatek,
                                            QualcommPage& qualcomm) {
    ModelSearchComponents c;
    c.Form1 = &form;
    c.mediatek = &mediatek;
    c.qualcomm = &qualcomm;
    c.smp = form.hintWindow();
    c.SearchButton1 = form.SearchButton1;
    c.SearchButton2 = form.SearchButton2;
    c.psearch = form.psearch;
    c.Iscan = form.Iscan;
    return c;
}

QString upperAscii(QString text) {
    for (QChar& c : text) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    }
    return text;
}

ModelSearch::ModelSearch(const ModelSearchComponents& components, QObject* parent)
    : QObject(parent), m_c(components) {}

void ModelSearch::SearchButton1Click(QObject* sender) {
    // Either item's click toggles once; the two items end equal.
    auto* item = qobject_cast<QAction*>(sender);
    const bool on = (item == m_c.SearchButton1 || item == m_c.SearchButton2)
                        ? item->isChecked()
                        : !m_c.SearchButton1->isChecked();
    m_c.SearchButton1->setChecked(on);
    m_c.psearch->setVisible(on);
    m_c.SearchButton2->setChecked(m_c.SearchButton1->isChecked());
}

QString ModelSearch::ask(const QString& caption) const {
    return m_c.inputBox(m_c.Form1, caption, QStringLiteral("Enter Model"), QString());
}

void ModelSearch::IscanClick(QObject* sender) {
    const auto hint = [this] { return m_c.smp ? m_c.smp->hint() : kMediatekHint; };
    if (hint() == kMediatekHint && !searchMediatek(sender))
        return;
    // Pending events ran during the Mediatek search: a tab click may have
    // changed the page since.
    if (hint() == kQualcommHint)
        searchQualcomm(sender);
}

bool ModelSearch::searchMediatek(QObject* sender) {
    const QString typed = ask(QStringLiteral("Search in [Mediatek tab]"));
    if (typed.isEmpty())
        return false;
    const MediatekComponents& p = m_c.mediatek->components();
    catalogue::CatalogueDatasets& d = *p.datasets;

    for (ui::DbText* t : {p.DBText1, p.DBText2, p.DBText9, p.DBText10})
        t->setDataSource(d.DataSourceQ1);
    d.Query1->close();
    p.Mlogo->setDataSource(d.DataSource7);
    // The default cursor comes back on every path, an error's included.
    WaitCursor wait(true);
    // The text is bound, so quotes, percent signs and backslashes match
    // themselves and never break the statement.
    d.Query1->setStatement(
        catalogue::modelSearchStatement(QStringLiteral("dev_pin"), upperAscii(typed)));
    d.Query1->open();
    p.processMessages();
    p.rtp->setChecked(true); // runs rtpClick when ISP was on
    p.processMessages();
    if (p.rtp->isChecked())
        d.Query1->setFilter(kTpFilter);
    if (p.risp->isChecked())
        d.Query1->setFilter(kIspFilter);
    p.processMessages();
    p.DBLookupListBox1->setListSource(d.DataSourceQ1);
    p.processMessages();
    p.rtp->setChecked(true);
    p.rpnl->hide();
    p.Panel14->setEnabled(true);
    p.DBLookupListBox1->setFocus();
    m_c.mediatek->DBLookupListBox1Click(sender);
    p.mtpic->repaint();
    // The brand box follows the found records until it is entered again.
    p.DBLookupComboBox1->setListSource(d.DataSourceQ1);
    return true;
}

bool ModelSearch::searchQualcomm(QObject* sender) {
    const QString typed = ask(QStringLiteral("Search in [Qualcomm tab]"));
    if (typed.isEmpty())
        return false;
    const QualcommComponents& p = m_c.qualcomm->components();
    catalogue::CatalogueDatasets& d = *p.datasets;

    for (ui::DbText* t : {p.DBText5, p.DBText6, p.DBText7, p.DBText8})
        t->setDataSource(d.DataSourceQ3);
    d.Query3->close();
    WaitCursor wait(true);
    // The whole table, "LG" and "SONY" models included.
    d.Query3->setStatement(
        catalogue::modelSearchStatement(QStringLiteral("dvc3_p"), upperAscii(typed)));
    d.Query3->open();
    p.processMessages();
    p.redl->setChecked(true); // runs redlClick when ISP was on
    p.processMessages();
    if (p.redl->isChecked())
        d.Query3->setFilter(kTpFilter);
    if (p.rqisp->isChecked())
        d.Query3->setFilter(kIspFilter);
    p.processMessages();
    p.DBLookupListBox3->setListSource(d.DataSourceQ3);
    p.processMessages();
    p.redl->setChecked(true);
    p.rpnl2->hide();
    p.Panel15->setEnabled(true);
    p.DBLookupListBox3->setFocus();
    m_c.qualcomm->DBLookupListBox3Click(sender);
    p.qpic->repaint();
    // No brand has an empty key: the box shows none.
    p.DBLookupComboBox3->setKeyValue(QString());
    return true;
}

void ModelSearch::connect() {
    QWidget* parent = m_c.Form1;
    for (QAction* item : {m_c.SearchButton1, m_c.SearchButton2}) {
        QObject::connect(item, &QAction::triggered, this,
                         app::guarded(parent, [this, item] { SearchButton1Click(item); }));
    }
    if (auto* button = qobject_cast<forms::PictureBox*>(m_c.Iscan)) {
        QObject::connect(button, &forms::PictureBox::clicked, this,
                         app::guarded(parent, [this, button] { IscanClick(button); }));
    }
}

} // namespace korvane::pages
