// libFuzzer target over the alias configuration file: an input is the whole
// file. It is read; when it reads, making sure of the catalogue alias must
// leave a file that reads back with the alias pointing at the catalogue
// folder and still holds every line of the input but the alias's PATH line,
// in order. A DbError is the only allowed failure.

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

// The input's lines, without the catalogue alias's PATH line: what a rewrite
// must keep. Read by a rule of its own rather than by the code under test.
QList<QByteArray> keptLines(const QByteArray& bytes) {
    QList<QByteArray> lines = bytes.split('\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    QList<QByteArray> kept;
    bool inAlias = false;
    for (const QByteArray& raw : lines) {
        // Past the file's start a byte order mark is a character of the
        // line (no heading, no PATH key); QString::fromUtf8 would drop it.
        if (raw.startsWith("\xEF\xBB\xBF")) {
            kept << raw;
            continue;
        }
        const QString line = QString::fromUtf8(raw).trimmed();
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (line.startsWith(QLatin1Char('['))) {
            inAlias = line.mid(1, line.size() - 2)
                          .trimmed()
                          .compare(app::kCatalogueAlias, Qt::CaseInsensitive) == 0;
        } else if (inAlias && !line.startsWith(QLatin1Char('#')) &&
                   !line.startsWith(QLatin1Char(';')) && eq > 0 &&
                   line.left(eq).trimmed().compare(QStringLiteral("PATH"), Qt::CaseInsensitive) ==
                       0) {
            continue;
        }
        kept << raw;
    }
    return kept;
}

QByteArray readFile() {
    QFile f(g_file);
    if (!f.open(QIODevice::ReadOnly))
        std::abort();
    return f.readAll();
}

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
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    writeFile(input);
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

    // A byte order mark stays, ahead of whatever comes first.
    const QByteArray saved = readFile();
    const QByteArray mark("\xEF\xBB\xBF");
    if (input.startsWith(mark) != saved.startsWith(mark))
        std::abort();
    if (saved != input) {
        const auto text = [&](const QByteArray& b) { return b.startsWith(mark) ? b.mid(3) : b; };
        const QList<QByteArray> want = keptLines(text(input));
        const QList<QByteArray> got = text(saved).split('\n');
        qsizetype at = 0;
        for (const QByteArray& line : got) {
            if (at < want.size() && line == want[at])
                ++at;
        }
        if (at != want.size())
            std::abort(); // a line of the user's was lost or moved
    }
    return 0;
}
