// libFuzzer target over a whole catalogue folder: the four tables and their
// BLOB files (see DataFolderPack.h), mutated together, read by the program's
// own start-up and then walked through the controls over every brand and
// model of both pages, test-point and ISP pictures. Errors go to the error
// box as always; anything else (a crash, a hang, a leak, an exception that
// escapes) is a finding.

#include "CatalogueWalk.h"
#include "DataFolderPack.h"
#include "app/ErrorBoundary.h"
#include "db/dataset/TableSource.h"
#include "db/paradox/ParadoxTable.h"
#include "forms/KorvaneApp.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace korvane;

namespace {

// Serves the tables of one input the way the file provider serves a folder:
// each read once and shared by every dataset over it.
class PackedFolder : public db::TableProvider {
public:
    explicit PackedFolder(const fuzz::DataFolder& files) : m_files(files) {}

    std::shared_ptr<const db::TableSource> table(const QString&, const QString& name) override {
        const int index = fuzz::dataFolderTable(name);
        if (index < 0)
            throw db::DbError(QStringLiteral("no table ") + name);
        if (const auto it = m_open.constFind(index); it != m_open.constEnd())
            return *it;
        const QByteArray& db = m_files[std::size_t(index)];
        const QByteArray& mb = m_files[std::size_t(index) + 1];
        if (db.isEmpty())
            throw db::DbError(QStringLiteral("%1 does not exist").arg(name));
        auto table = std::make_shared<db::ParadoxTableSource>(db::ParadoxTable::openFromBytes(
            QString::fromLatin1(fuzz::kDataFolderFiles[std::size_t(index)]), db,
            mb.isEmpty() ? std::nullopt : std::optional<QByteArray>(mb)));
        m_open.insert(index, table);
        return table;
    }

private:
    const fuzz::DataFolder& m_files;
    QHash<int, std::shared_ptr<const db::TableSource>> m_open;
};

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// A damaged table may hold any number of records; the walk stays short.
constexpr test::WalkLimits kLimits{24, 24};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The alias file and the single-copy lock go to a folder of our own.
    const QString home = QDir::tempPath() + QStringLiteral("/korvane-data-folder-fuzz-") +
                         QString::number(QCoreApplication::applicationPid());
    QDir().mkpath(home);
    qputenv("XDG_CONFIG_HOME", home.toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", home.toLocal8Bit());
    qInstallMessageHandler(quiet);
    // Never destroyed: Qt's own globals may be gone by the time statics are.
    new QApplication(*argc, *argv);
    app::setErrorReporter([](QWidget*, const QString&) {});
    app::installErrorBoundary();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::DataFolder files = fuzz::unpackDataFolder(data, size);
    PackedFolder folder(files);
    db::setDefaultTableProvider(&folder);
    {
        forms::KorvaneApp program({QStringLiteral("korvane-data-folder-fuzz"), false});
        if (!program.shouldRun())
            std::abort(); // the previous input's program still holds the guard
        forms::TForm1& f = program.form();
        // The ISP decodes need no real wait here.
        for (QTimer* t : {f.tm1, f.tm2, f.tm3, f.tm4, f.tm5, f.tmtbl6, f.tmq3})
            t->setInterval(0);
        app::guard(&f, [&] { program.Timer1Timer(); });
        if (program.ready())
            test::CatalogueWalk(f, kLimits).run([](const test::WalkStep&) {});
    }
    db::setDefaultTableProvider(nullptr);
    return 0;
}
