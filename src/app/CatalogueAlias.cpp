#include "app/CatalogueAlias.h"

#include "db/dataset/AliasConfig.h"

#include <QCoreApplication>

namespace korvane::app {

QString catalogueFolder() {
    QString folder = QCoreApplication::applicationDirPath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + QStringLiteral("data");
}

void EnsureCatalogueAlias() {
    EnsureCatalogueAlias(db::AliasConfig::defaultFilePath(), catalogueFolder());
}

void EnsureCatalogueAlias(const QString& configFile, const QString& folder) {
    db::AliasConfig config(configFile);
    config.load();
    if (!config.isAlias(kCatalogueAlias)) {
        config.addStandardAlias(kCatalogueAlias, folder, kCatalogueDriver);
        config.save();
        return;
    }
    if (config.paramValue(kCatalogueAlias, QStringLiteral("PATH")) != folder)
        SetAliasPath(config, kCatalogueAlias, folder);
}

void SetAliasPath(const QString& alias, const QString& folder) {
    db::AliasConfig config;
    config.load();
    SetAliasPath(config, alias, folder);
}

void SetAliasPath(db::AliasConfig& config, const QString& alias, const QString& folder) {
    try {
        config.modifyAlias(alias, {QStringLiteral("PATH=") + folder});
    } catch (...) {
        config.save();
        throw;
    }
    config.save();
}

} // namespace korvane::app
