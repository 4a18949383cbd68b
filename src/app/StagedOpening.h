#pragma once
// The staged opening of the catalogue: makes sure of the alias, then opens the
// datasets one by one, setting the progress text and letting pending events
// run after each step so the splash repaints. A failure throws out of run()
// with the storage layer's message; the remaining steps do not run.

#include <QString>
#include <QStringList>
#include <functional>

namespace korvane::catalogue {
class CatalogueDatasets;
}

namespace korvane::app {

inline const QString kInitializationText = QStringLiteral("Initialization ... ");

class StagedOpening {
public:
    struct Hooks {
        std::function<void(const QString&)> setProgress;
        std::function<void()> processEvents; // empty: QCoreApplication::processEvents()
        std::function<void()> ensureAlias;   // empty: EnsureCatalogueAlias()
    };

    StagedOpening(catalogue::CatalogueDatasets& datasets, Hooks hooks);

    // The progress texts after each opening step, in order.
    static QStringList progressTexts();

    void run();

private:
    void pendingEvents();

    catalogue::CatalogueDatasets& m_datasets;
    Hooks m_hooks;
};

} // namespace korvane::app
