// libFuzzer target over a whole catalogue folder: the four tables and their
// BLOB files (see DataFolderPack.h), mutated together, read by the program's
// own start-up and then walked through the controls over every brand and
// model of both pages, test-point and ISP pictures. Errors go to the error
// box as always; anything else (a crash, a hang, a leak, an exception that
// escapes) is a finding.
//
// The windows are built once per process (their pictures cost most of a
// build); each input closes every dataset, puts the datasets and the
// controls the start-up and the walk touch back to their design state, and
// runs the start-up again over the new files.

#include "CatalogueWalk.h"
#include "DataFolderPack.h"
#include "app/ErrorBoundary.h"
#include "catalogue/CatalogueDatasets.h"
#include "db/dataset/TableSource.h"
#include "db/paradox/ParadoxTable.h"
#include "forms/Form1.h"
#include "forms/KorvaneApp.h"
#include "forms/PictureBox.h"
#include "forms/Smp.h"
#include "ui/DbImage.h"
#include "ui/DbText.h"
#include "ui/LookupComboBox.h"
#include "ui/LookupListBox.h"
#include "ui/PictureViewer.h"
#include "ui/RadioButton.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QSignalBlocker>
#include <QTimer>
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

// Built once, in LLVMFuzzerInitialize.
forms::KorvaneApp* program = nullptr;

// A damaged table may hold any number of records; the walk stays short.
constexpr test::WalkLimits kLimits{24, 24};

// The datasets, controls and timers that the start-up and the walk read or
// change, as the window was built: what one input did must not steer the
// next.
void restoreDesign(forms::TForm1& f) {
    for (QTimer* t :
         {f.Timer1, f.Timer2, f.Timer3, f.tm1, f.tm2, f.tm3, f.tm4, f.tm5, f.tmtbl6, f.tmq3})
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
    for (ui::RadioButton* r : {f.rtp, f.risp, f.redl, f.rqisp}) {
        const QSignalBlocker silent(r);
        r->setChecked(r == f.rtp || r == f.redl);
        r->setTextColor(forms::clGray);
    }
    f.rpnl->hide();
    f.rpnl2->show();
    f.Panel14->setEnabled(false);
    f.Panel15->setEnabled(false);
    f.DBLookupComboBox1->setListSource(d.DataSource7);
    f.DBLookupComboBox3->setListSource(d.DataSource8);
    f.DBLookupComboBox1->setKeyValue(db::Value());
    f.DBLookupComboBox3->setKeyValue(db::Value());
    f.DBLookupListBox1->setListSource(d.DataSourceQ1);
    f.DBLookupListBox3->setListSource(d.DataSourceQ3);
    for (ui::DbText* t : {f.DBText1, f.DBText9, f.DBText10})
        t->setDataSource(d.DataSourceQ1);
    for (ui::DbText* t : {f.DBText5, f.DBText7, f.DBText8})
        t->setDataSource(d.DataSourceQ3);
    for (ui::DbText* t : {f.DBText2, f.DBText6}) {
        t->setDataSource(nullptr);
        t->setText(QString());
    }
    f.Mlogo->setDataSource(nullptr);
    f.Mlogo->hide();
    f.Image16->show();
    for (QWidget* w : {static_cast<QWidget*>(f.mtpnl), static_cast<QWidget*>(f.pver),
                       static_cast<QWidget*>(f.mtinf)})
        w->show();
    for (QWidget* w : {static_cast<QWidget*>(f.Label25), static_cast<QWidget*>(f.Label26),
                       static_cast<QWidget*>(f.mptp), static_cast<QWidget*>(f.ptp)})
        w->hide();
    f.mtpic->setWallpaper({});
    f.qpic->setWallpaper({});

    // The splash in front, the tabs hidden, the Mediatek page marked.
    f.Panel10->show();
    f.Panel10->raise();
    for (QWidget* w : {static_cast<QWidget*>(f.Panel7), static_cast<QWidget*>(f.Panel9),
                       static_cast<QWidget*>(f.Bevel1), static_cast<QWidget*>(f.Image11)})
        w->hide();
    f.Panel7->setTextColor(forms::clGray);
    f.Panel9->setTextColor(forms::clGray);
    if (forms::Tsmp* smp = f.hintWindow()) {
        smp->hide();
        smp->setHint(QStringLiteral("MTK TP"));
    }
    f.TickerStartPending = true;
}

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
    // Never destroyed either.
    program = new forms::KorvaneApp({QStringLiteral("korvane-data-folder-fuzz"), false});
    if (!program->shouldRun())
        std::abort(); // another copy holds the guard
    // The ISP decodes need no real wait here.
    forms::TForm1& f = program->form();
    for (QTimer* t : {f.tm1, f.tm2, f.tm3, f.tm4, f.tm5, f.tmtbl6, f.tmq3})
        t->setInterval(0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    forms::TForm1& f = program->form();
    const fuzz::DataFolder files = fuzz::unpackDataFolder(data, size);
    PackedFolder folder(files);
    db::setDefaultTableProvider(&folder);
    restoreDesign(f);
    app::guard(&f, [&] { program->Timer1Timer(); });
    if (f.Panel10->isHidden()) // the start-up reached its end
        test::CatalogueWalk(f, kLimits).run([](const test::WalkStep&) {});
    // Nothing may keep this input's tables once it is done.
    for (db::Dataset* ds : f.datasets->all())
        ds->close();
    db::setDefaultTableProvider(nullptr);
    return 0;
}
