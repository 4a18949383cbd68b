#include "pages/ModelSearch.h"

#include "catalogue/CatalogueDatasets.h"
#include "pages/MediatekPage.h"
#include "pages/QualcommPage.h"
#include "ui/DbImage.h"
#include "ui/DbText.h"
#include "ui/ErrorBoundary.h"
#include "ui/LookupComboBox.h"
#include "ui/LookupListBox.h"
#include "ui/PictureBox.h"
#include "ui/PictureViewer.h"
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

QString upperAscii(QString text) {
    for (QChar& c : text) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    }
    return text;
}

ModelSearch::ModelSearch(const ModelSearchComponents& components, QObject* parent)
    : QObject(parent), m_c(components) {}

void ModelSearch::onSearchButtonItemClicked(QObject* sender) {
    // Either item's click toggles once; the two items end equal.
    auto* item = qobject_cast<QAction*>(sender);
    const bool on = (item == m_c.searchButtonItem || item == m_c.viewerSearchButtonItem)
                        ? item->isChecked()
                        : !m_c.searchButtonItem->isChecked();
    m_c.searchButtonItem->setChecked(on);
    m_c.searchButtonPanel->setVisible(on);
    m_c.viewerSearchButtonItem->setChecked(m_c.searchButtonItem->isChecked());
}

QString ModelSearch::ask(const QString& caption) const {
    return m_c.inputBox(m_c.mainWindow, caption, QStringLiteral("Enter Model"), QString());
}

void ModelSearch::onSearchButtonClicked(QObject* sender) {
    const auto hint = [this] { return m_c.pageMarker ? m_c.pageMarker() : kMediatekHint; };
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

    for (ui::DbText* t : {p.mediatek.brandText, p.mediatek.modelText, p.mediatek.chipsetText,
                          p.mediatek.fullNameText})
        t->setDataSource(d.mediatekModelSource);
    d.mediatekModels->close();
    p.mediatek.logo->setDataSource(d.mediatekBrandSource);
    // The default cursor comes back on every path, an error's included.
    WaitCursor wait(true);
    // The text is bound, so quotes, percent signs and backslashes match
    // themselves and never break the statement.
    d.mediatekModels->setStatement(
        catalogue::modelSearchStatement(QStringLiteral("dev_pin"), upperAscii(typed)));
    d.mediatekModels->open();
    p.processMessages();
    p.mediatek.tpRadio->setChecked(true); // runs onTpChosen when ISP was on
    p.processMessages();
    if (p.mediatek.tpRadio->isChecked())
        d.mediatekModels->setFilter(kTpFilter);
    if (p.mediatek.ispRadio->isChecked())
        d.mediatekModels->setFilter(kIspFilter);
    p.processMessages();
    p.mediatek.modelList->setListSource(d.mediatekModelSource);
    p.processMessages();
    p.mediatek.tpRadio->setChecked(true);
    p.mediatek.ispCover->hide();
    p.mediatek.modeSwitch->setEnabled(true);
    p.mediatek.modelList->setFocus();
    m_c.mediatek->onModelClicked(sender);
    p.mediatek.viewer->repaint();
    // The brand box follows the found records until it is entered again.
    p.mediatek.brandBox->setListSource(d.mediatekModelSource);
    return true;
}

bool ModelSearch::searchQualcomm(QObject* sender) {
    const QString typed = ask(QStringLiteral("Search in [Qualcomm tab]"));
    if (typed.isEmpty())
        return false;
    const QualcommComponents& p = m_c.qualcomm->components();
    catalogue::CatalogueDatasets& d = *p.datasets;

    for (ui::DbText* t : {p.qualcomm.brandText, p.qualcomm.modelText, p.qualcomm.chipsetText,
                          p.qualcomm.fullNameText})
        t->setDataSource(d.qualcommModelSource);
    d.qualcommModels->close();
    WaitCursor wait(true);
    // The whole table, "LG" and "SONY" models included.
    d.qualcommModels->setStatement(
        catalogue::modelSearchStatement(QStringLiteral("dvc3_p"), upperAscii(typed)));
    d.qualcommModels->open();
    p.processMessages();
    p.qualcomm.tpRadio->setChecked(true); // runs onTpChosen when ISP was on
    p.processMessages();
    if (p.qualcomm.tpRadio->isChecked())
        d.qualcommModels->setFilter(kTpFilter);
    if (p.qualcomm.ispRadio->isChecked())
        d.qualcommModels->setFilter(kIspFilter);
    p.processMessages();
    p.qualcomm.modelList->setListSource(d.qualcommModelSource);
    p.processMessages();
    p.qualcomm.tpRadio->setChecked(true);
    p.qualcomm.ispCover->hide();
    p.qualcomm.modeSwitch->setEnabled(true);
    p.qualcomm.modelList->setFocus();
    m_c.qualcomm->onModelClicked(sender);
    p.qualcomm.viewer->repaint();
    // No brand has an empty key: the box shows none.
    p.qualcomm.brandBox->setKeyValue(QString());
    return true;
}

void ModelSearch::connect() {
    QWidget* parent = m_c.mainWindow;
    for (QAction* item : {m_c.searchButtonItem, m_c.viewerSearchButtonItem}) {
        QObject::connect(item, &QAction::triggered, this,
                         ui::guarded(parent, [this, item] { onSearchButtonItemClicked(item); }));
    }
    if (auto* button = qobject_cast<ui::PictureBox*>(m_c.searchButton)) {
        QObject::connect(button, &ui::PictureBox::clicked, this,
                         ui::guarded(parent, [this, button] { onSearchButtonClicked(button); }));
    }
}

} // namespace korvane::pages
