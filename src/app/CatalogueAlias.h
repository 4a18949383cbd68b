#pragma once
// Makes sure, once per start and before any catalogue dataset opens, that the
// alias "ZQR" exists with the Paradox driver and points at the `data` folder
// beside the program file. The configuration is written only when the alias
// is created or its PATH text differs (exact, letter case counts).

#include <QString>

namespace korvane::db {
class AliasConfig;
}

namespace korvane::app {

inline const QString kCatalogueAlias = QStringLiteral("ZQR");
inline const QString kCatalogueDriver = QStringLiteral("PARADOX");

// The program file's folder + separator + "data", spelt as the program's own
// path gives it.
QString catalogueFolder();

// Throws DbError naming the configuration file when it is damaged or cannot
// be written.
void EnsureCatalogueAlias();
void EnsureCatalogueAlias(const QString& configFile, const QString& folder);

// Rewrites the alias's PATH and saves the configuration; the configuration is
// saved even when the change fails, and the failure then goes on to the caller.
void SetAliasPath(const QString& alias, const QString& folder);
void SetAliasPath(db::AliasConfig& config, const QString& alias, const QString& folder);

} // namespace korvane::app
