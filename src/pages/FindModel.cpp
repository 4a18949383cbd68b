#include "pages/FindModel.h"

#include "catalogue/CatalogueDatasets.h"
#include "pages/ChipsetPage.h"
#include "pages/ChipsetPageTraits.h"
#include "ui/LookupComboBox.h"
#include "ui/LookupListBox.h"
#include "ui/RadioButton.h"

#include <QHash>
#include <QLocale>
#include <algorithm>

namespace korvane::pages {

namespace {

// The alias list's first line holding a name, as FindAliasLine finds it, with
// one search over the joined lines instead of one per line.
class AliasLookup {
public:
    explicit AliasLookup(const QStringList& lines) : m_lines(lines) {
        for (const QString& line : lines) {
            m_starts.push_back(m_joined.size());
            m_joined += line;
            m_joined += QLatin1Char('\n');
        }
    }

    QString lineOf(const QString& fullName) {
        if (fullName.isEmpty())
            return {};
        const QString upper = m_locale.toUpper(fullName);
        if (upper.contains(QLatin1Char('\n')))
            return tools::FindAliasLine(m_lines, fullName).value_or(QString());
        const qsizetype at = m_joined.indexOf(upper);
        if (at < 0)
            return {};
        const auto line = std::upper_bound(m_starts.begin(), m_starts.end(), at) - 1;
        return m_lines[static_cast<qsizetype>(line - m_starts.begin())];
    }

private:
    const QStringList& m_lines;
    QString m_joined;
    std::vector<qsizetype> m_starts;
    QLocale m_locale;
};

qint64 rowWhere(const db::Dataset& ds, const QString& field, const QString& text) {
    for (qint64 r = 0; r < ds.recordCount(); ++r) {
        if (ds.asStringAt(r, field) == text)
            return r;
    }
    return -1;
}

// The list row showing `model`: the first of its name, unless another of that
// name has its full name and chipset too.
qint64 listedRow(const ui::LookupListBox& list, const catalogue::FindableModel& model) {
    const db::DataSource* source = list.listSource();
    const db::Dataset* ds = source ? source->dataset() : nullptr;
    if (!ds || !ds->isActive())
        return -1;
    qint64 first = -1;
    for (qint64 r = 0; r < ds->recordCount(); ++r) {
        if (ds->asStringAt(r, QStringLiteral("Model")) != model.model)
            continue;
        if (ds->asStringAt(r, QStringLiteral("Fullname")) == model.fullName &&
            ds->asStringAt(r, QStringLiteral("Chipset")) == model.chipset)
            return r;
        if (first < 0)
            first = r;
    }
    return first;
}

} // namespace

const ChipsetPageTraits& pageTraits(catalogue::FindPage page) {
    return page == catalogue::FindPage::Mediatek ? mediatekPageTraits() : qualcommPageTraits();
}

bool reachable(const catalogue::FindableModel& model) {
    if (model.tp)
        return true;
    const ChipsetPageTraits& t = pageTraits(model.page);
    const bool routed = std::any_of(t.routes.begin(), t.routes.end(),
                                    [&](const BrandRoute& r) { return r.brand == model.brand; });
    return model.isp && !routed && t.ispBrands.contains(model.brand);
}

catalogue::ModelIndex buildFindIndex(const catalogue::CatalogueDatasets& datasets,
                                     const QStringList& aliasLines) {
    std::vector<catalogue::FindableModel> models = catalogue::readFindableModels(datasets);
    std::erase_if(models, [](const catalogue::FindableModel& m) { return !reachable(m); });
    AliasLookup aliases(aliasLines);
    for (catalogue::FindableModel& m : models) {
        if (pageTraits(m.page).aliasBrands.contains(m.brand))
            m.aliases = aliases.lineOf(m.fullName);
    }
    return catalogue::ModelIndex(std::move(models));
}

bool ChipsetPage::showFound(const catalogue::FindableModel& model,
                            const std::function<void()>& betweenClicks) {
    const auto pause = [&] {
        if (betweenClicks)
            betweenClicks();
    };
    // Clicking the brand box enters it first, which gives it its brand list
    // back after a search.
    m_w.brandBox->setFocus(Qt::MouseFocusReason);
    if (m_t.searchedBrandBox == SearchedBrandBox::FollowsFound)
        onBrandBoxEntered(m_w.brandBox);
    const qint64 brandRow = rowWhere(*(m_d.*m_t.brands), QStringLiteral("Nom_D"), model.brand);
    if (brandRow < 0)
        return false;
    m_w.brandBox->pickRowClosed(brandRow);
    if (m_w.brandBox->text() != model.brand)
        return false; // the pick failed and said why
    pause();
    ui::LookupListBox* list = m_w.modelList;
    qint64 row = listedRow(*list, model);
    if (row < 0) {
        // Listed in the other mode only: choose it as the user would, after a
        // first model has unlocked the switch where the page locks it.
        ui::RadioButton* other = m_w.ispRadio->isChecked() ? m_w.tpRadio : m_w.ispRadio;
        if (!m_w.modeSwitch->isEnabled() && list->count() > 0) {
            list->clickRow(0);
            pause();
        }
        other->click();
        pause();
        row = listedRow(*list, model);
    }
    if (row < 0)
        return false;
    list->clickRow(row);
    return list->currentRow() == row;
}

} // namespace korvane::pages
