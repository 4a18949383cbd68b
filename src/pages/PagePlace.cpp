#include "pages/PagePlace.h"

#include "pages/ChipsetPage.h"
#include "ui/LookupComboBox.h"
#include "ui/LookupListBox.h"
#include "ui/RadioButton.h"

namespace korvane::pages {

namespace {

const QString kModel = QStringLiteral("Model");

qint64 rowOf(const db::Dataset* ds, const QString& field, const QString& text) {
    if (!ds || !ds->isActive() || text.isEmpty())
        return -1;
    for (qint64 r = 0; r < ds->recordCount(); ++r) {
        if (ds->asStringAt(r, field) == text)
            return r;
    }
    return -1;
}

db::Dataset* datasetOf(db::DataSource* source) {
    return source ? source->dataset() : nullptr;
}

} // namespace

PagePlace notePlace(const ui::ChipsetPageWidgets& w) {
    PagePlace place;
    place.brand = w.brandBox->text();
    // The row the user chose, not the first row a brand pick stands on.
    const db::Dataset* models = datasetOf(w.modelList->listSource());
    const qint64 row = w.modelList->currentRow();
    if (models && models->isActive() && row >= 0) {
        const QString current = models->asStringAt(row, kModel);
        if (!current.isEmpty() && current == w.modelList->selectedItem())
            place.model = current;
    }
    place.isp = w.ispRadio->isChecked();
    return place;
}

void restorePlace(ChipsetPage& page, ui::ChipsetPageWidgets& w, const PagePlace& place,
                  const std::function<void()>& noBrand) {
    if (place.brand.isEmpty() && noBrand) {
        noBrand();
        return;
    }
    db::Dataset* brands = datasetOf(w.brandBox->listSource());
    qint64 brandRow = rowOf(brands, w.brandBox->listField(), place.brand);
    const bool sameBrand = brandRow >= 0;
    if (!sameBrand)
        brandRow = brands && brands->isActive() && brands->recordCount() > 0 ? 0 : -1;
    if (brandRow < 0)
        return;
    w.brandBox->pickRow(brandRow);
    if (!sameBrand)
        return;
    db::Dataset* models = datasetOf(w.modelList->listSource());
    const qint64 modelRow = rowOf(models, kModel, place.model);
    if (modelRow < 0)
        return;
    w.modelList->scrollToRow(modelRow);
    models->moveTo(modelRow);
    page.onModelClicked(w.modelList);
    if (place.isp && w.ispCover->isHidden() && w.modeSwitch->isEnabled())
        w.ispRadio->setChecked(true);
}

} // namespace korvane::pages
