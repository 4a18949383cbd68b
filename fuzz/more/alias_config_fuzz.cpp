// libFuzzer target over the alias configuration file: an input is the whole
// file. It is read; when it reads, making sure of the catalogue alias must
// leave a file that reads back with the alias pointing at the catalogue
// folder. A DbError is the only allowed failure.

#include "app/CatalogueAlias.h"
#include "db/dataset/AliasConfig.h"
#include "db/paradox/ParadoxTypes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace korvane;

namespace {

QCoreApplication* g_app = nullptr;
QString g_file;

void writeFile(const QByteArray& bytes) {
    QFile f(g_file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Never destroyed: Qt's own globals may be gone by the time statics are.
    g_app = new QCoreApplication(*argc, *argv);
    static QTemporaryDir home;
    if (!home.isValid() || !QDir(home.path()).mkpath(QStringLiteral("korvane")))
        std::abort();
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    g_file = db::AliasConfig::defaultFilePath();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    writeFile(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    db::AliasConfig config(g_file);
    try {
        config.load();
    } catch (const db::DbError&) {
        return 0; // damaged: the program says so and touches nothing
    }
    const bool had = config.isAlias(app::kCatalogueAlias);
    (void)config.aliasParams(app::kCatalogueAlias);
    (void)config.driver(app::kCatalogueAlias);

    try {
        app::EnsureCatalogueAlias();
    } catch (const db::DbError&) {
        return 0;
    }
    db::AliasConfig after(g_file);
    after.load(); // what we saved must read back; a throw here is a finding
    if (!after.isAlias(app::kCatalogueAlias) ||
        after.paramValue(app::kCatalogueAlias, QStringLiteral("PATH")) != app::catalogueFolder())
        std::abort();
    if (!had &&
        after.driver(app::kCatalogueAlias).compare(app::kCatalogueDriver, Qt::CaseInsensitive) != 0)
        std::abort();
    return 0;
}
