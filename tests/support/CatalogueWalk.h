#pragma once
// Visits every brand and model of both pages of the assembled program through
// its controls, as a user would: the page tab, the brand box (each brand
// picked from its drop-down list), a click on each row of the model list, and
// the TP/ISP switch where the brand offers it. Each
// record move is reported once its picture has been shown, deferred ISP
// decodes included.

#include "ListClicks.h"
#include "catalogue/CatalogueDatasets.h"
#include "db/dataset/Dataset.h"
#include "forms/MainWindow.h"
#include "ui/ClickPanel.h"
#include "ui/LookupComboBox.h"
#include "ui/LookupListBox.h"
#include "ui/RadioButton.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <limits>

namespace korvane::test {

struct WalkStep {
    bool qualcomm = false;         // page
    qint64 brandRow = -1;          // row of the brand box's list
    bool isp = false;              // the page's ISP switch is on
    bool rowClick = false;         // a click on a model row (else a brand or switch choice)
    db::Dataset* models = nullptr; // the model list's dataset, on the record shown
};

struct WalkLimits {
    qint64 brands = std::numeric_limits<qint64>::max();
    qint64 models = std::numeric_limits<qint64>::max();
};

class CatalogueWalk {
public:
    using Visit = std::function<void(const WalkStep&)>;

    CatalogueWalk(forms::MainWindow& form, WalkLimits limits = {}) : m_f(form), m_limits(limits) {}

    void run(const Visit& visit) {
        page(false, visit);
        page(true, visit);
    }

    // Lets the deferred ISP decodes of the last move run.
    void settle() {
        const auto idle = [this] {
            for (QTimer* t : {m_f.pictureTableIspTimer, m_f.mediatekModelsIspTimer,
                              m_f.condorIspTimer, m_f.oppoIspTimer, m_f.mediatekHuaweiIspTimer,
                              m_f.qualcommPictureTableIspTimer, m_f.qualcommModelsIspTimer})
                if (t->isActive())
                    return false;
            return true;
        };
        QCoreApplication::processEvents();
        (void)QTest::qWaitFor(idle, 2000);
    }

private:
    void page(bool qualcomm, const Visit& visit) {
        QTest::mouseClick(qualcomm ? m_f.qualcommTab : m_f.mediatekTab, Qt::LeftButton);
        settle();
        ui::LookupComboBox* box = qualcomm ? m_f.qualcomm.brandBox : m_f.mediatek.brandBox;
        db::Dataset* brands =
            qualcomm ? m_f.datasets->qualcommBrands : m_f.datasets->mediatekBrands;
        const qint64 n = std::min(brands->isActive() ? brands->recordCount() : 0, m_limits.brands);
        for (qint64 row = 0; row < n; ++row) {
            box->pickRow(row);
            settle();
            WalkStep step{qualcomm, row, false, false, nullptr};
            models(step, visit);
            // The switch is covered for brands without ISP pictures.
            if ((qualcomm ? m_f.qualcomm.ispCover : m_f.mediatek.ispCover)->isVisibleTo(&m_f))
                continue;
            ui::RadioButton* isp = qualcomm ? m_f.qualcomm.ispRadio : m_f.mediatek.ispRadio;
            isp->click();
            settle();
            step.isp = true;
            models(step, visit);
            (qualcomm ? m_f.qualcomm.tpRadio : m_f.mediatek.tpRadio)->click();
            settle();
        }
    }

    // The brand choice or switch has shown a model; each row is clicked next.
    void models(WalkStep step, const Visit& visit) {
        ui::LookupListBox* list = step.qualcomm ? m_f.qualcomm.modelList : m_f.mediatek.modelList;
        step.models = list->listSource() ? list->listSource()->dataset() : nullptr;
        if (!step.models || !step.models->isActive())
            return;
        visit(step);
        step.rowClick = true;
        const qint64 n = std::min(step.models->recordCount(), m_limits.models);
        for (qint64 row = 0; row < n; ++row) {
            clickListRow(list, row);
            settle();
            visit(step);
        }
    }

    forms::MainWindow& m_f;
    WalkLimits m_limits;
};

} // namespace korvane::test
