#include "app/StagedOpening.h"

#include "app/CatalogueAlias.h"
#include "catalogue/CatalogueDatasets.h"
#include "ui/ErrorBoundary.h"

#include <QCoreApplication>
#include <array>

namespace korvane::app {

namespace {

// A table is given its database, table and index names again just before it
// opens; queries open as designed.
struct Opening {
    const char* dataset;
    const char* table = nullptr;
    const char* index = nullptr;
};

struct Step {
    std::array<Opening, 2> openings;
    const char* percent;
};

const std::array<Step, 13> kSteps{{
    {{{{"Qcon"}}}, "10%"},
    {{{{"Qmthua"}}}, "20%"},
    {{{{"Qopp"}}}, "35%"},
    {{{{"Qhua"}}}, "40%"},
    {{{{"Qlg"}}}, "50%"},
    {{{{"Qmi"}}}, "65%"},
    {{{{"Qse"}}}, "70%"},
    {{{{"Qviv"}}}, "75%"},
    {{{{"Table1", "dev.DB", "Num_D"}, {"Table2", "dev_pin.DB", "Num_D;Nom_D"}}}, "80%"},
    {{{{"Table5", "dvc3.DB", "Num_D"}, {"Table6", "dvc3_p.DB", "Num_D;Nom_D"}}}, "85%"},
    {{{{"Query3"}}}, "90%"},
    {{{{"Query4"}}}, "95%"},
    {{{{"Query5"}}}, "100%"},
}};

} // namespace

StagedOpening::StagedOpening(catalogue::CatalogueDatasets& datasets, Hooks hooks)
    : m_datasets(datasets), m_hooks(std::move(hooks)) {}

QStringList StagedOpening::progressTexts() {
    QStringList texts;
    for (const Step& step : kSteps)
        texts << kInitializationText + QString::fromLatin1(step.percent);
    return texts;
}

void StagedOpening::pendingEvents() {
    if (m_hooks.processEvents)
        m_hooks.processEvents();
    else
        QCoreApplication::processEvents();
}

// Opening a non-empty dataset shows its first record's picture. An error once
// the dataset is open belongs to that record, not to the catalogue: it is
// shown and the opening goes on.
void StagedOpening::open(db::Dataset& dataset) {
    try {
        dataset.open();
    } catch (...) {
        if (!dataset.isActive())
            throw;
        if (ui::divertedFileChange())
            return;
        const QString message = ui::currentErrorMessage();
        if (m_reported.contains(message))
            return; // several datasets may stand on the same record
        m_reported << message;
        if (m_hooks.reportError)
            m_hooks.reportError(message);
        else
            ui::reportError(nullptr, message);
    }
}

void StagedOpening::run() {
    if (m_hooks.ensureAlias)
        m_hooks.ensureAlias();
    else
        EnsureCatalogueAlias();
    pendingEvents();
    if (m_hooks.setProgress)
        m_hooks.setProgress(kInitializationText);
    pendingEvents();
    for (const Step& step : kSteps) {
        for (const Opening& opening : step.openings) {
            if (!opening.dataset)
                continue;
            db::Dataset* dataset = m_datasets.byName(QString::fromLatin1(opening.dataset));
            Q_ASSERT(dataset);
            if (opening.table) {
                auto* table = qobject_cast<db::Table*>(dataset);
                Q_ASSERT(table);
                table->setDatabaseName(kCatalogueAlias);
                table->setTableName(QString::fromLatin1(opening.table));
                table->setIndexFieldNames(QString::fromLatin1(opening.index));
            }
            open(*dataset);
        }
        if (m_hooks.setProgress)
            m_hooks.setProgress(kInitializationText + QString::fromLatin1(step.percent));
        pendingEvents();
    }
}

} // namespace korvane::app
