#pragma once
// The staged opening of the catalogue: makes sure of the alias, then opens the
// datasets one by one, setting the progress text and letting pending events
// run after each step so the splash repaints. A dataset that cannot be opened
// throws out of run() with the storage layer's message; the remaining steps do
// not run. A dataset that opened but whose first record's picture failed is
// only reported: one damaged picture must not leave the catalogue unusable.

#include <QString>
#include <QStringList>
#include <functional>

namespace korvane::catalogue {
class CatalogueDatasets;
}
namespace korvane::db {
class Dataset;
}

namespace korvane::app {

inline const QString kInitializationText = QStringLiteral("Initialization ... ");

class StagedOpening {
public:
    struct Hooks {
        std::function<void(const QString&)> setProgress;
        std::function<void()> processEvents; // empty: QCoreApplication::processEvents()
        std::function<void()> ensureAlias;   // empty: EnsureCatalogueAlias()
        // Shows the error of an opened dataset's first record; each distinct
        // message once per run. Empty: reportError() without a parent.
        std::function<void(const QString&)> reportError;
    };

    StagedOpening(catalogue::CatalogueDatasets& datasets, Hooks hooks);

    // The progress texts after each opening step, in order.
    static QStringList progressTexts();

    void run();

private:
    void pendingEvents();
    void open(db::Dataset& dataset);

    catalogue::CatalogueDatasets& m_datasets;
    Hooks m_hooks;
    QStringList m_reported;
};

} // namespace korvane::app
