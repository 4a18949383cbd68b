#include "app/KorvaneApp.h"

#include "app/SingleInstance.h"
#include "app/StagedOpening.h"
#include "catalogue/CatalogueDatasets.h"
#include "catalogue/OpeningAhead.h"
#include "catalogue/PictureLoaders.h"
#include "forms/Form1.h"
#include "forms/Form1Shell.h"
#include "forms/Formloup.h"
#include "forms/Smp.h"
#include "pages/ChipsetPage.h"
#include "pages/ModelSearch.h"
#include "tools/AliasList.h"
#include "tools/Blinker.h"
#include "tools/ModelInfo.h"
#include "tools/SavePicture.h"
#include "ui/ClickPanel.h"
#include "ui/DbImage.h"
#include "ui/DbText.h"
#include "ui/ErrorBoundary.h"
#include "ui/LookupComboBox.h"
#include "ui/LookupListBox.h"
#include "ui/PictureBox.h"
#include "ui/PictureViewer.h"
#include "ui/RadioButton.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSystemTrayIcon>
#include <QTextEdit>
#include <QTimer>
#include <utility>

namespace korvane::app {

using namespace forms;

namespace {

// The main window's search controls, with its two pages' handlers.
pages::ModelSearchComponents modelSearchComponents(MainWindow& form, pages::ChipsetPage& mediatek,
                                                   pages::ChipsetPage& qualcomm) {
    pages::ModelSearchComponents c;
    c.mainWindow = &form;
    c.mediatek = &mediatek;
    c.qualcomm = &qualcomm;
    c.pageMarker = [hint = form.hintWindow()] { return hint->hint(); };
    c.searchButtonItem = form.searchButtonItem;
    c.viewerSearchButtonItem = form.viewerSearchButtonItem;
    c.searchButtonPanel = form.searchButtonPanel;
    c.searchButton = form.searchButton;
    return c;
}

} // namespace

void setUpApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("Korvane"));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.korvane.Korvane"));
}

KorvaneApp::KorvaneApp() : KorvaneApp(Options{}) {}

KorvaneApp::KorvaneApp(const Options& options) {
    m_form = std::make_unique<MainWindow>();
    onCreated(options);
    // The magnifier places itself beside the main window, so it comes second;
    // the hint window, which carries a page marker, comes last.
    m_loupe = std::make_unique<MagnifierWindow>(m_form.get());
    m_smp = std::make_unique<HintWindow>(m_form.get());
    m_form->setHintWindow(m_smp.get());
    // The main window's frame is known only once it is on the screen.
    connect(m_form.get(), &MainWindow::firstShownInFrame, this, [this](const QRect& outer) {
        if (!m_loupe->isVisible())
            m_loupe->placeBeside(outer);
    });
    wireControllers();
    if (m_shouldRun && options.show)
        m_form->show();
}

KorvaneApp::~KorvaneApp() {
    // Controllers hold pointers into the windows: they go first.
    m_modelInfo.reset();
    m_search.reset();
    m_qualcomm.reset();
    m_mediatek.reset();
    m_loaders.reset();
    m_blinker.reset();
}

void KorvaneApp::onCreated(const Options& options) {
    MainWindow& f = *m_form;
    const QString name =
        options.instanceName.isEmpty() ? SingleInstanceGuard::programName() : options.instanceName;
    m_instance = std::make_unique<SingleInstanceGuard>(name);
    if (m_instance->alreadyRunning()) {
        if (f.trayIcon)
            f.trayIcon->hide();
        m_shouldRun = false;
        QMessageBox::critical(nullptr, QStringLiteral("Korvane"), kAlreadyRunningMessage);
    }
    f.splashPanel->raise();
    for (db::Dataset* table : {static_cast<db::Dataset*>(f.datasets->mediatekBrandTable),
                               static_cast<db::Dataset*>(f.datasets->mediatekPictureTable),
                               static_cast<db::Dataset*>(f.datasets->qualcommBrandTable),
                               static_cast<db::Dataset*>(f.datasets->qualcommPictureTable)})
        table->close();
    f.openingStatus->show();
    QCoreApplication::processEvents();
    f.datasets->mediatekModels->close();
    f.datasets->qualcommModels->close();
    f.ticker = tools::Ticker(tools::defaultTickerText(), 100);
    f.tickerStartPending = true;
    if (!m_shouldRun)
        return; // the loop ends at once; nothing is opened
    f.openingTimer->setSingleShot(true);
    f.openingTimer->setInterval(100);
    connect(f.openingTimer, &QTimer::timeout, this, &KorvaneApp::startOpening);
    f.openingTimer->start();
    // The opening need not wait longer than for the splash to be on screen.
    f.splashPanel->installEventFilter(this);
    // Its pictures are decoded meanwhile.
    m_openingAhead = std::make_unique<catalogue::OpeningAhead>();
}

void KorvaneApp::startOpening() {
    if (std::exchange(m_openingStarted, true))
        return;
    ui::guard(m_form.get(), [this] { runOpening(); });
    m_openingAhead.reset();
}

bool KorvaneApp::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && watched == m_form->splashPanel && !m_openingQueued &&
        m_form->openingTimer->isActive()) {
        m_openingQueued = true;
        m_form->splashPanel->removeEventFilter(this);
        // Runs once this paint has reached the screen.
        QTimer::singleShot(0, this, [this] {
            if (m_form->openingTimer->isActive())
                startOpening();
        });
    }
    return QObject::eventFilter(watched, event);
}

void KorvaneApp::runOpening() {
    MainWindow& f = *m_form;
    f.openingTimer->stop();
    StagedOpening opening(*f.datasets,
                          {[&f](const QString& text) { f.openingStatus->setText(text); },
                           {},
                           {},
                           [&f](const QString& message) { ui::reportError(&f, message); }});
    opening.run();

    f.mediatek.brandBox->setKeyValue(db::Value(qint64(0)));
    f.qualcomm.brandBox->setKeyValue(db::Value(qint64(1)));
    f.qualcomm.notFoundPicture->setPicture(f.mediatek.notFoundPicture->picture());
    f.qualcomm.stripPicture->setPicture(f.mediatek.stripPicture->picture());
    f.splashPanel->hide();
    f.mediatekTab->setTextColor(clSilver);
    f.mediatekTab->show();
    f.mediatek.modelList->setRowCount(17);
    f.qualcomm.modelList->setRowCount(17);
    f.qualcommTab->show();
    f.tabDivider->show();
    f.menuButton->show();
    m_ready = true;
    emit readyChanged();
}

void KorvaneApp::wireControllers() {
    MainWindow& f = *m_form;
    catalogue::CatalogueDatasets& d = *f.datasets;
    QWidget* window = m_form.get();

    f.versionHistory->setPlainText(tools::versionHistoryText());
    f.aliasListText->setPlainText(tools::aliasLines().join(QLatin1Char('\n')));

    tools::Blinker::Components blink;
    blink.viewerBlinkItem = f.viewerBlinkItem;
    blink.blinkItem = f.blinkItem;
    blink.blinkTimer = f.blinkTimer;
    blink.mediatekViewer = f.mediatek.viewer;
    blink.qualcommViewer = f.qualcomm.viewer;
    blink.pages = {[&f] { return f.mediatekPageCurrent(); },
                   [&f] { return f.qualcommPageCurrent(); }};
    m_blinker = std::make_unique<tools::Blinker>(blink);
    m_blinker->connectTimer();
    connect(f.viewerBlinkItem, &QAction::triggered, this,
            ui::guarded(window, [this] { m_blinker->onViewerBlinkItemClicked(); }));
    connect(f.blinkItem, &QAction::triggered, this,
            ui::guarded(window, [this] { m_blinker->onBlinkItemClicked(); }));
    connect(f.viewerMenu, &QMenu::aboutToShow, this,
            ui::guarded(window, [this] { m_blinker->onViewerMenuAboutToShow(); }));

    catalogue::PictureLoaders::Components pictures;
    pictures.mediatekPictureTable = d.mediatekPictureTable;
    pictures.mediatekModels = d.mediatekModels;
    pictures.condorModels = d.condorModels;
    pictures.oppoModels = d.oppoModels;
    pictures.mediatekHuaweiModels = d.mediatekHuaweiModels;
    pictures.qualcommPictureTable = d.qualcommPictureTable;
    pictures.qualcommModels = d.qualcommModels;
    pictures.qualcommHuaweiModels = d.qualcommHuaweiModels;
    pictures.xiaomiModels = d.xiaomiModels;
    pictures.lgModels = d.lgModels;
    pictures.sonyModels = d.sonyModels;
    pictures.vivoModels = d.vivoModels;
    pictures.mediatek.viewer = f.mediatek.viewer;
    pictures.qualcomm.viewer = f.qualcomm.viewer;
    pictures.mediatek.ispRadio = f.mediatek.ispRadio;
    pictures.qualcomm.ispRadio = f.qualcomm.ispRadio;
    pictures.pictureTableIspTimer = f.pictureTableIspTimer;
    pictures.mediatekModelsIspTimer = f.mediatekModelsIspTimer;
    pictures.condorIspTimer = f.condorIspTimer;
    pictures.oppoIspTimer = f.oppoIspTimer;
    pictures.mediatekHuaweiIspTimer = f.mediatekHuaweiIspTimer;
    pictures.qualcommPictureTableIspTimer = f.qualcommPictureTableIspTimer;
    pictures.qualcommModelsIspTimer = f.qualcommModelsIspTimer;
    m_loaders = std::make_unique<catalogue::PictureLoaders>(
        pictures, [this] { m_blinker->syncBlinkTimer(); });
    m_loaders->wire();
    auto loader = [this](const char* name) {
        return [this, name] { m_loaders->run(QString::fromLatin1(name)); };
    };

    m_mediatek = std::make_unique<pages::ChipsetPage>(
        pages::mediatekPageTraits(), f.mediatek, d, m_smp.get(),
        pages::ModelLoaders{.brandModels = loader("Query1AfterScroll"),
                            .condorModels = loader("QconAfterScroll")},
        pages::MakerPanels{f.makerPicture, f.versionPanel, f.versionButtonPanel});
    m_mediatek->connect();
    m_qualcomm = std::make_unique<pages::ChipsetPage>(
        pages::qualcommPageTraits(), f.qualcomm, d, m_smp.get(),
        pages::ModelLoaders{.brandModels = loader("Query3AfterScroll"),
                            .lgModels = loader("QlgAfterScroll"),
                            .sonyModels = loader("QseAfterScroll")});
    m_qualcomm->connect();
    f.qualcommBrandPicked = [this](QObject* sender) { m_qualcomm->onBrandPicked(sender); };

    m_search =
        std::make_unique<pages::ModelSearch>(modelSearchComponents(f, *m_mediatek, *m_qualcomm));
    m_search->connect();
    auto* shell = new ShellController(f); // a child of the form
    shell->connect();

    tools::ModelInfoComponents info;
    info.mainWindow = window;
    info.hintWindow = {m_smp.get(), [this](const QString& text) { m_smp->setLabelText(text); }};
    info.mediatek.fullNameText = f.mediatek.fullNameText;
    info.qualcomm.fullNameText = f.qualcomm.fullNameText;
    info.versionHistory = f.versionHistory;
    info.versionTitle = f.versionTitle;
    info.qualcomm.infoPanel = f.qualcomm.infoPanel;
    info.qualcomm.titlePanel = f.qualcomm.titlePanel;
    info.qualcomm.brandText = f.qualcomm.brandText;
    info.qualcomm.modelText = f.qualcomm.modelText;
    info.mediatek.infoPanel = f.mediatek.infoPanel;
    info.mediatek.titlePanel = f.mediatek.titlePanel;
    info.mediatek.brandText = f.mediatek.brandText;
    info.mediatek.modelText = f.mediatek.modelText;
    info.showModelChipsetItem = f.showModelChipsetItem;
    m_modelInfo = std::make_unique<tools::ModelInfo>(info);
    tools::connectModelInfo(*m_modelInfo, f.versionButton, f.qualcomm.aliasButton,
                            f.mediatek.aliasButton, f.qualcomm.logo, f.mediatek.logo,
                            f.showModelChipsetItem);

    m_magnifier =
        new MagnifierController(f.magnifierItem, f.viewerMagnifierItem, m_loupe.get(), this);
    for (ui::PictureViewer* viewer : {f.mediatek.viewer, f.qualcomm.viewer})
        connect(viewer, &ui::PictureViewer::clicked, this,
                ui::guarded(window, [this] { m_magnifier->onViewerClicked(); }));
    connect(f.savePictureItem, &QAction::triggered, this,
            ui::guarded(window, [window] { tools::savePicture(window); }));
}

} // namespace korvane::app
