// libFuzzer target over a whole catalogue folder: the four tables and their
// BLOB files (see DataFolderPack.h), mutated together, read by the program's
// own start-up and then walked through the controls over every brand and
// model of both pages, test-point and ISP pictures. Errors go to the error
// box as always; anything else (a crash, a hang, a leak, an exception that
// escapes) is a finding.
//
// With DATA_FOLDER_SWAP=1 in the environment, an input is two such folders,
// one after the other (the second, when absent, is the first again): half-way
// through the walk, once the Mediatek page is done, the second is swapped in
// as a catalogue replaced on disk is, and the walk goes on over it.
//
// The windows are built once per process (their pictures cost most of a
// build); each input closes every dataset, puts the datasets and the
// controls the start-up and the walk touch back to their design state, and
// runs the start-up again over the new files.

#include "CatalogueWalk.h"
#include "DataFolderPack.h"
#include "app/KorvaneApp.h"
#include "catalogue/CatalogueDatasets.h"
#include "catalogue/CatalogueWatch.h"
#include "db/dataset/TableSource.h"
#include "db/paradox/ParadoxTable.h"
#include "forms/HintWindow.h"
#include "forms/MainWindow.h"
#include "ui/Colours.h"
#include "ui/DbImage.h"
#include "ui/DbText.h"
#include "ui/ErrorBoundary.h"
#include "ui/LookupComboBox.h"
#include "ui/LookupListBox.h"
#include "ui/PictureBox.h"
#include "ui/PictureViewer.h"
#include "ui/RadioButton.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QSignalBlocker>
#include <QTimer>
#include <cstddef>
#include <cstdint>
#include <cstdio>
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

// Built once, in LLVMFuzzerInitialize.
app::KorvaneApp* program = nullptr;

// A damaged table may hold any number of records; the walk stays short.
constexpr test::WalkLimits kLimits{24, 24};

// The datasets, controls and timers that the start-up and the walk read or
// change, as the window was built: what one input did must not steer the
// next.
void restoreDesign(forms::MainWindow& f) {
    for (QTimer* t :
         {f.openingTimer, f.blinkTimer, f.tickerTimer, f.pictureTableIspTimer,
          f.mediatekModelsIspTimer, f.condorIspTimer, f.oppoIspTimer, f.mediatekHuaweiIspTimer,
          f.qualcommPictureTableIspTimer, f.qualcommModelsIspTimer})
        t->stop();
    catalogue::CatalogueDatasets& d = *f.datasets;
    const catalogue::CatalogueDatasets design;
    const std::vector<db::Dataset*> built = design.all();
    for (db::Dataset* ds : d.all()) {
        ds->close();
        for (const db::Dataset* original : built) {
            if (original->objectName() != ds->objectName())
                continue;
            ds->setFilter(original->filter());
            ds->setFiltered(original->filtered());
            auto* query = qobject_cast<db::Query*>(ds);
            if (const auto* q = qobject_cast<const db::Query*>(original); q && query)
                query->setStatement(q->statement());
        }
    }

    // Radio buttons without their handlers: every dataset is closed.
    for (ui::RadioButton* r :
         {f.mediatek.tpRadio, f.mediatek.ispRadio, f.qualcomm.tpRadio, f.qualcomm.ispRadio}) {
        const QSignalBlocker silent(r);
        r->setChecked(r == f.mediatek.tpRadio || r == f.qualcomm.tpRadio);
        r->setTextColor(ui::colours::unchosenMode);
    }
    f.mediatek.ispCover->hide();
    f.qualcomm.ispCover->show();
    f.mediatek.modeSwitch->setEnabled(false);
    f.qualcomm.modeSwitch->setEnabled(false);
    f.mediatek.brandBox->setListSource(d.mediatekBrandSource);
    f.qualcomm.brandBox->setListSource(d.qualcommBrandSource);
    f.mediatek.brandBox->setKeyValue(db::Value());
    f.qualcomm.brandBox->setKeyValue(db::Value());
    f.mediatek.modelList->setListSource(d.mediatekModelSource);
    f.qualcomm.modelList->setListSource(d.qualcommModelSource);
    for (ui::DbText* t : {f.mediatek.brandText, f.mediatek.chipsetText, f.mediatek.fullNameText})
        t->setDataSource(d.mediatekModelSource);
    for (ui::DbText* t : {f.qualcomm.brandText, f.qualcomm.chipsetText, f.qualcomm.fullNameText})
        t->setDataSource(d.qualcommModelSource);
    for (ui::DbText* t : {f.mediatek.modelText, f.qualcomm.modelText}) {
        t->setDataSource(nullptr);
        t->setText(QString());
    }
    f.mediatek.logo->setDataSource(nullptr);
    f.mediatek.logo->hide();
    f.makerPicture->show();
    for (QWidget* w :
         {static_cast<QWidget*>(f.versionPanel), static_cast<QWidget*>(f.versionButtonPanel),
          static_cast<QWidget*>(f.mediatek.infoPanel)})
        w->show();
    for (QWidget* w : {static_cast<QWidget*>(f.mediatek.chipsetCaption),
                       static_cast<QWidget*>(f.mediatek.modelCaption),
                       static_cast<QWidget*>(f.mediatek.aliasPanel),
                       static_cast<QWidget*>(f.qualcomm.aliasPanel)})
        w->hide();
    f.mediatek.viewer->setWallpaper({});
    f.qualcomm.viewer->setWallpaper({});

    // The splash in front, the tabs hidden, the Mediatek page marked.
    f.splashPanel->show();
    f.splashPanel->raise();
    for (QWidget* w : {static_cast<QWidget*>(f.mediatekTab), static_cast<QWidget*>(f.qualcommTab),
                       static_cast<QWidget*>(f.tabDivider), static_cast<QWidget*>(f.menuButton)})
        w->hide();
    f.mediatekTab->setTextColor(ui::colours::otherTab);
    f.qualcommTab->setTextColor(ui::colours::otherTab);
    if (forms::HintWindow* hintWindow = f.hintWindow()) {
        hintWindow->hide();
        hintWindow->setHint(QStringLiteral("MTK TP"));
    }
    f.tickerStartPending = true;
}

bool swapMode = false;
// How many second catalogues were swapped in, and refused for not opening
// as a set; told at exit, so that a run shows it swapped at all.
int swapsDone = 0;
int swapsRefused = 0;

// As the program does when the files change: the new tables must open as a
// set, or the old ones stay; then every open dataset is reopened on them and
// the pages are put back.
void swapCatalogue(PackedFolder& next) {
    catalogue::CatalogueDatasets& d = *program->mainWindow().datasets;
    try {
        catalogue::openAsSet(d, next);
    } catch (const db::DbError&) {
        ++swapsRefused;
        return;
    }
    ++swapsDone;
    try {
        program->catalogueWatch().reopen([&next] { db::setDefaultTableProvider(&next); });
    } catch (const db::DbError&) {
        // The walk goes on over what did open.
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    swapMode = qgetenv("DATA_FOLDER_SWAP") == "1";
    if (swapMode)
        std::atexit([] {
            std::fprintf(stderr, "data_folder_fuzz: %d catalogues swapped in, %d refused\n",
                         swapsDone, swapsRefused);
        });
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
    ui::setErrorReporter([](QWidget*, const QString&) {});
    ui::installErrorBoundary();
    // Never destroyed either.
    program = new app::KorvaneApp({QStringLiteral("korvane-data-folder-fuzz"), false});
    if (!program->shouldRun())
        std::abort(); // another copy holds the guard
    // The ISP decodes need no real wait here.
    forms::MainWindow& f = program->mainWindow();
    for (QTimer* t :
         {f.pictureTableIspTimer, f.mediatekModelsIspTimer, f.condorIspTimer, f.oppoIspTimer,
          f.mediatekHuaweiIspTimer, f.qualcommPictureTableIspTimer, f.qualcommModelsIspTimer})
        t->setInterval(0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    forms::MainWindow& f = program->mainWindow();
    std::size_t used = 0;
    const fuzz::DataFolder files = fuzz::unpackDataFolder(data, size, &used);
    PackedFolder folder(files);
    const fuzz::DataFolder nextFiles =
        swapMode && used < size ? fuzz::unpackDataFolder(data + used, size - used) : files;
    PackedFolder next(nextFiles);
    db::setDefaultTableProvider(&folder);
    restoreDesign(f);
    ui::guard(&f, [&] { program->runOpening(); });
    bool swapped = !swapMode;
    if (f.splashPanel->isHidden()) { // the start-up reached its end
        test::CatalogueWalk(f, kLimits).run([&](const test::WalkStep& step) {
            if (swapped || !step.qualcomm)
                return;
            swapped = true;
            swapCatalogue(next);
        });
    }
    // Nothing may keep this input's tables once it is done.
    for (db::Dataset* ds : f.datasets->all())
        ds->close();
    db::setDefaultTableProvider(nullptr);
    return 0;
}
