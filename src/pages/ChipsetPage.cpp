#include "pages/ChipsetPage.h"

#include "catalogue/CatalogueDatasets.h"
#include "ui/Colours.h"
#include "ui/DbImage.h"
#include "ui/DbText.h"
#include "ui/LookupComboBox.h"
#include "ui/LookupListBox.h"
#include "ui/PictureViewer.h"
#include "ui/RadioButton.h"

namespace korvane::pages {

namespace {

// Key value 0 stands for no brand chosen yet.
bool isNoBrand(const db::Value& key) {
    if (const auto* i = std::get_if<qint64>(&key))
        return *i == 0;
    if (const auto* f = std::get_if<double>(&key))
        return *f == 0.0;
    return false;
}

} // namespace

ChipsetPage::ChipsetPage(const ChipsetPageTraits& traits, ui::ChipsetPageWidgets& widgets,
                         catalogue::CatalogueDatasets& datasets, QWidget* hintWindow,
                         ModelLoaders loaders, MakerPanels maker, ChipsetPageOptions options)
    : m_t(traits), m_w(widgets), m_d(datasets), m_hintWindow(hintWindow),
      m_loaders(std::move(loaders)), m_maker(maker), m_options(std::move(options)) {
    Q_ASSERT(!m_t.bindsLogo || (m_maker.makerPicture && m_maker.versionPanel));
}

QString ChipsetPage::brand() const {
    return m_w.brandBox->text();
}

const BrandRoute* ChipsetPage::route(const QString& name) const {
    for (const BrandRoute& r : m_t.routes) {
        if (r.brand == name)
            return &r;
    }
    return nullptr;
}

void ChipsetPage::writeModelCaption() {
    m_w.modelText->setText(modelCaption(m_w.fullNameText->text(), m_w.brandText->text()));
}

void ChipsetPage::bindList(db::DataSource* source) {
    m_w.modelList->setListSource(source);
    for (ui::DbText* t : {m_w.brandText, m_w.modelText, m_w.chipsetText, m_w.fullNameText})
        t->setDataSource(source);
}

void ChipsetPage::openModels(const std::function<db::Statement()>& statement, WaitCursor& wait) {
    db::Query* models = m_d.*m_t.models;
    for (ui::DbText* t : {m_w.brandText, m_w.modelText, m_w.chipsetText, m_w.fullNameText})
        t->setDataSource(m_d.*m_t.modelSource);
    models->close();
    if (m_t.bindsLogo)
        m_w.logo->setDataSource(m_d.*m_t.brandSource);
    // The default cursor comes back on every path, an error's included.
    wait.start();
    models->setStatement(statement());
    models->open();
    m_options.processMessages();
    m_w.tpRadio->setChecked(true); // back to TP: runs onTpChosen when ISP was on
    m_options.processMessages();
    if (m_w.tpRadio->isChecked())
        models->setFilter(kTpFilter);
    if (m_w.ispRadio->isChecked())
        models->setFilter(kIspFilter);
    m_options.processMessages();
    m_w.modelList->setListSource(m_d.*m_t.modelSource);
    m_options.processMessages();
}

void ChipsetPage::onBrandPicked(QObject*) {
    const QString name = brand();
    if (const BrandRoute* r = route(name); r && r->listSource) {
        pickRouteBrand(*r);
        return;
    }
    switch (m_t.brandPick) {
    case BrandPick::OpenThenBind:
        pickBrandOpeningFirst();
        return;
    case BrandPick::BindThenOpen:
        pickBrandBindingFirst(name);
        return;
    }
}

void ChipsetPage::pickBrandOpeningFirst() {
    WaitCursor wait;
    // The brand is bound, not spliced into text: a name with a quote still
    // finds its exact matches. It is read once the query is closed, as the
    // brand box follows that query after a search.
    openModels([this] { return catalogue::brandModelsStatement(m_t.modelTable, brand()); }, wait);
    if (m_t.ispBrands.contains(brand())) {
        m_w.ispCover->hide();
    } else {
        m_w.tpRadio->setChecked(true);
        m_w.ispCover->show();
    }
    // Locked until a model is chosen.
    m_w.modeSwitch->setEnabled(false);
    m_w.viewer->repaint();
}

void ChipsetPage::pickBrandBindingFirst(const QString& name) {
    db::Query* models = m_d.*m_t.models;
    bindList(m_d.*m_t.modelSource);
    if (m_t.ispBrands.contains(name)) {
        // The mode in force stays.
        m_w.ispCover->hide();
        m_w.modeSwitch->setEnabled(true);
        models->setFilter(m_w.tpRadio->isChecked() ? kTpFilter : kIspFilter);
    } else {
        m_w.tpRadio->setChecked(true); // runs onTpChosen on the old models when ISP was on
        m_w.tpRadio->setTextColor(ui::colours::chosenMode);
        m_w.modeSwitch->setEnabled(false);
    }
    models->close();
    WaitCursor wait(true);
    models->setStatement(catalogue::brandModelsStatement(m_t.modelTable, brand()));
    models->open();
    m_w.viewer->repaint();
    m_w.viewer->update();
}

void ChipsetPage::pickRouteBrand(const BrandRoute& route) {
    db::Query* models = m_d.*route.models;
    m_w.tpRadio->setChecked(true);
    m_w.tpRadio->setTextColor(ui::colours::chosenMode);
    m_w.ispCover->show();
    m_w.modeSwitch->setEnabled(false);
    models->setFilter(m_w.tpRadio->isChecked() ? kTpFilter : kIspFilter);
    m_w.tpRadio->setChecked(true);
    m_w.modeSwitch->setEnabled(false);
    bindList(m_d.*route.listSource);
    m_w.viewer->repaint();
    m_w.viewer->update();
}

bool ChipsetPage::showBrandLogo() {
    m_w.logo->setDataSource(nullptr);
    if (isNoBrand(m_w.brandBox->keyValue()))
        return false;
    m_w.chipsetCaption->show();
    m_w.modelCaption->show();
    m_w.logo->setDataSource(m_d.*m_t.brandSource);
    m_maker.makerPicture->hide();
    m_w.logo->show();
    return true;
}

void ChipsetPage::onBrandListClosed(QObject*) {
    if (m_t.bindsLogo && !showBrandLogo())
        return;
    // Reopening makes the brand box find its key again, so the logo shows the
    // chosen brand's picture.
    db::Query* brands = m_d.*m_t.brands;
    brands->close();
    brands->open();
    if (m_t.bindsLogo) {
        m_w.modelList->setFocus();
        if (shown(m_maker.versionPanel)) {
            m_maker.versionPanel->hide();
            m_maker.versionButtonPanel->hide();
            m_w.infoPanel->hide();
        }
    }
    writeModelCaption();
    if (m_t.bindsLogo) {
        if (!shown(m_w.brandText))
            m_w.brandText->show();
        if (!shown(m_w.modelText))
            m_w.modelText->show();
    }
    if (shown(m_w.aliasPanel))
        m_w.aliasPanel->hide();
    if (!m_t.bindsLogo)
        m_w.modelList->setFocus();
}

void ChipsetPage::onBrandBoxEntered(QObject*) {
    // Undoes the rebinding made by the model search.
    m_w.brandBox->setListSource(m_d.*m_t.brandSource);
}

void ChipsetPage::onModelClicked(QObject*) {
    if (m_t.modelUnlocksSwitch)
        m_w.modeSwitch->setEnabled(true);
    writeModelCaption();
    if (m_t.aliasBrands.contains(brand()))
        scanAliases(*m_options.aliasLines, m_w.fullNameText->text(), m_w.aliasPanel);
    if (!m_t.titlesKirinChipsets || m_w.ispRadio->isChecked())
        return;
    const QString chipset = m_w.chipsetText->text();
    if (chipset.contains(QStringLiteral("HiSilicon")) ||
        chipset.contains(QStringLiteral("Kirin"))) {
        m_w.titleMode->hide();
        m_w.titleName->setText(QStringLiteral("HiSilicon Kirin"));
    } else {
        m_w.titleName->setText(m_t.tp.title);
        m_w.titleMode->show();
    }
}

void ChipsetPage::onModelListPressed(QObject*) {
    // Pressing a mouse button in the model list closes the hint window.
    if (m_hintWindow && m_hintWindow->isVisible())
        m_hintWindow->close();
}

void ChipsetPage::onTpChosen(QObject* sender) {
    switchMode(false, sender);
}

void ChipsetPage::onIspChosen(QObject* sender) {
    if (shown(m_w.ispCover)) {
        // ISP is not offered for this brand: straight back to TP.
        m_w.ispRadio->setChecked(false);
        m_w.tpRadio->setChecked(true);
        return;
    }
    switchMode(true, sender);
}

void ChipsetPage::switchMode(bool isp, QObject* sender) {
    const ModeLook& l = isp ? m_t.isp : m_t.tp;
    const QString remembered = m_w.modelList->selectedItem();
    m_w.modelList->setTextColor(l.listColour);
    m_w.tpRadio->setTextColor(isp ? ui::colours::unchosenMode : ui::colours::chosenMode);
    m_w.ispRadio->setTextColor(isp ? ui::colours::chosenMode : ui::colours::unchosenMode);
    clearActiveControl(m_w.modelList);
    if ((isp ? m_w.ispRadio : m_w.tpRadio)->isChecked()) {
        placeCaption(m_w.titleName, l.title, l.titleLeft);
        placeCaption(m_w.titleMode, l.mode, l.modeLeft);
    }
    if (const BrandRoute* r = route(brand())) {
        (m_d.*r->models)->setFilter(l.filter);
        m_options.processMessages();
        (m_loaders.*r->loader)();
        return;
    }
    db::Query* models = m_d.*m_t.models;
    models->setFilter(l.filter);
    m_options.processMessages();
    m_loaders.brandModels();
    if (reselect(*models, QStringLiteral("Model"), remembered, m_options.reselect))
        onModelClicked(sender);
    // A shift of what is drawn, not of the rows.
    if (m_t.tpListShift != 0 && !isp)
        m_w.modelList->scrollContents(m_t.tpListShift);
}

void ChipsetPage::showSearchResults(const QString& upperText, QObject* sender) {
    WaitCursor wait;
    // The text is bound, so quotes, percent signs and backslashes match
    // themselves and never break the statement. The whole table is searched,
    // the models of brands with queries of their own included.
    openModels([&] { return catalogue::modelSearchStatement(m_t.modelTable, upperText); }, wait);
    m_w.tpRadio->setChecked(true);
    m_w.ispCover->hide();
    m_w.modeSwitch->setEnabled(true);
    m_w.modelList->setFocus();
    onModelClicked(sender);
    m_w.viewer->repaint();
    switch (m_t.searchedBrandBox) {
    case SearchedBrandBox::FollowsFound:
        m_w.brandBox->setListSource(m_d.*m_t.modelSource);
        break;
    case SearchedBrandBox::Blank:
        // No brand has an empty key: the box shows none.
        m_w.brandBox->setKeyValue(QString());
        break;
    }
}

void ChipsetPage::connect() {
    // The main window: the connections go with it.
    QObject* ctx = m_w.modelList->window();
    ui::LookupComboBox* box = m_w.brandBox;
    ui::LookupListBox* list = m_w.modelList;
    ui::RadioButton* tp = m_w.tpRadio;
    ui::RadioButton* isp = m_w.ispRadio;
    QObject::connect(box, &ui::LookupComboBox::clicked, ctx, [this, box] { onBrandPicked(box); });
    QObject::connect(box, &ui::LookupComboBox::closeUp, ctx,
                     [this, box] { onBrandListClosed(box); });
    if (m_t.searchedBrandBox == SearchedBrandBox::FollowsFound)
        QObject::connect(box, &ui::LookupComboBox::entered, ctx,
                         [this, box] { onBrandBoxEntered(box); });
    QObject::connect(list, &ui::LookupListBox::clicked, ctx,
                     [this, list] { onModelClicked(list); });
    QObject::connect(list, &ui::LookupListBox::mousePressed, ctx,
                     [this, list] { onModelListPressed(list); });
    QObject::connect(tp, &ui::RadioButton::chosen, ctx, [this, tp] { onTpChosen(tp); });
    QObject::connect(isp, &ui::RadioButton::chosen, ctx, [this, isp] { onIspChosen(isp); });
}

} // namespace korvane::pages
