#include "app/KorvaneApp.h"

#include "app/CatalogueAlias.h"
#include "app/CatalogueUpdates.h"
#include "app/InstanceMessenger.h"
#include "app/PageWiring.h"
#include "app/SingleInstance.h"
#include "app/StagedOpening.h"
#include "catalogue/CatalogueDatasets.h"
#include "catalogue/CatalogueWatch.h"
#include "catalogue/OpeningAhead.h"
#include "catalogue/PictureLoaders.h"
#include "db/dataset/TableSnapshot.h"
#include "forms/FindController.h"
#include "forms/HintWindow.h"
#include "forms/MagnifierWindow.h"
#include "forms/MainWindow.h"
#include "forms/PictureActions.h"
#include "forms/ShellController.h"
#include "pages/ChipsetPage.h"
#include "pages/ModelSearch.h"
#include "tools/AliasList.h"
#include "tools/Blinker.h"
#include "tools/ModelInfo.h"
#include "tools/SavePicture.h"
#include "ui/ClickPanel.h"
#include "ui/Colours.h"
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

void setUpApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("Korvane"));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.korvane.Korvane"));
}

KorvaneApp::KorvaneApp() : KorvaneApp(Options{}) {}

namespace {

std::shared_ptr<db::TableSnapshot> installed(std::shared_ptr<db::TableSnapshot> tables) {
    db::setDefaultTableProvider(tables.get());
    return tables;
}

} // namespace

KorvaneApp::KorvaneApp(const Options& options, const std::optional<QString>& find)
    : m_tables(installed(std::make_shared<db::TableSnapshot>())),
      // The first pictures of the opening are decoded while the window is built.
      m_openingAhead(std::make_unique<catalogue::OpeningAhead>()) {
    m_mainWindow = std::make_unique<MainWindow>();
    // The watch holds the tables from here on and lets them go for a new version.
    m_watch = std::make_unique<catalogue::CatalogueWatch>(*m_mainWindow->datasets,
                                                          std::move(m_tables), kCatalogueAlias);
    onCreated(options, find);
    // The magnifier places itself beside the main window, so it comes second;
    // the hint window, which carries a page marker, comes last.
    m_magnifierWindow = std::make_unique<MagnifierWindow>(m_mainWindow.get());
    m_hintWindow = std::make_unique<HintWindow>(m_mainWindow.get());
    m_mainWindow->setHintWindow(m_hintWindow.get());
    // The main window's frame is known only once it is on the screen.
    connect(m_mainWindow.get(), &MainWindow::firstShownInFrame, this, [this](const QRect& outer) {
        if (!m_magnifierWindow->isVisible())
            m_magnifierWindow->placeBeside(outer);
    });
    wireControllers();
    if (m_shouldRun && find)
        m_finder->showBestMatch(*find); // once the catalogue is open
    if (m_shouldRun && options.show)
        m_mainWindow->show();
}

void KorvaneApp::onFindRequested(const QString& text) {
    MainWindow& f = *m_mainWindow;
    if (f.isMinimized())
        f.showNormal();
    f.show();
    f.raise();
    f.activateWindow();
    m_finder->showBestMatch(text);
}

KorvaneApp::~KorvaneApp() {
    // Controllers hold pointers into the windows: they go first.
    m_updates.reset();
    m_modelInfo.reset();
    m_search.reset();
    m_qualcomm.reset();
    m_mediatek.reset();
    m_loaders.reset();
    m_blinker.reset();
}

void KorvaneApp::onCreated(const Options& options, const std::optional<QString>& find) {
    MainWindow& f = *m_mainWindow;
    const QString name =
        options.instanceName.isEmpty() ? SingleInstanceGuard::programName() : options.instanceName;
    m_instance = std::make_unique<SingleInstanceGuard>(name);
    const QString socket = InstanceMessenger::socketPath(m_instance->lockFilePath());
    if (m_instance->alreadyRunning()) {
        if (f.trayIcon)
            f.trayIcon->hide();
        m_shouldRun = false;
        // A --find goes to the running copy; only a plain start (or a copy
        // that does not answer) is told that one runs.
        m_handedOver = find && InstanceMessenger::sendFind(socket, *find);
        if (!m_handedOver)
            QMessageBox::critical(nullptr, QStringLiteral("Korvane"), kAlreadyRunningMessage);
    } else if (!m_instance->lockFilePath().isEmpty()) {
        m_messenger = new InstanceMessenger(this);
        m_messenger->listen(socket);
        connect(m_messenger, &InstanceMessenger::findRequested, this,
                ui::guarded(m_mainWindow.get(),
                            [this](const QString& text) { onFindRequested(text); }));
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
    if (!m_shouldRun) {
        m_openingAhead.reset();
        return; // the loop ends at once; nothing is opened
    }
    f.openingTimer->setSingleShot(true);
    f.openingTimer->setInterval(100);
    connect(f.openingTimer, &QTimer::timeout, this, &KorvaneApp::startOpening);
    f.openingTimer->start();
    // The opening need not wait longer than for the splash to be on screen.
    f.splashPanel->installEventFilter(this);
}

void KorvaneApp::startOpening() {
    if (std::exchange(m_openingStarted, true))
        return;
    ui::guard(m_mainWindow.get(), [this] { runOpening(); });
    m_openingAhead.reset();
}

bool KorvaneApp::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && watched == m_mainWindow->splashPanel &&
        !m_openingQueued && m_mainWindow->openingTimer->isActive()) {
        m_openingQueued = true;
        m_mainWindow->splashPanel->removeEventFilter(this);
        // Runs once this paint has reached the screen.
        QTimer::singleShot(0, this, [this] {
            if (m_mainWindow->openingTimer->isActive())
                startOpening();
        });
    }
    return QObject::eventFilter(watched, event);
}

void KorvaneApp::runOpening() {
    MainWindow& f = *m_mainWindow;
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
    f.mediatekTab->setTextColor(ui::colours::currentTab);
    f.mediatekTab->show();
    f.mediatek.modelList->setRowCount(17);
    f.qualcomm.modelList->setRowCount(17);
    f.qualcommTab->show();
    f.tabDivider->show();
    f.menuButton->show();
    m_watch->start();
    m_ready = true;
    m_finder->catalogueOpened();
    emit readyChanged();
}

void KorvaneApp::wireControllers() {
    MainWindow& f = *m_mainWindow;
    QWidget* window = m_mainWindow.get();

    f.versionHistory->setPlainText(tools::versionHistoryText());
    f.aliasListText->setPlainText(tools::aliasLines().join(QLatin1Char('\n')));

    m_blinker = std::make_unique<tools::Blinker>(
        *f.viewerBlinkItem, *f.blinkItem, *f.blinkTimer, *f.mediatek.viewer, *f.qualcomm.viewer,
        tools::PageMarkers{[&f] { return f.mediatekPageCurrent(); },
                           [&f] { return f.qualcommPageCurrent(); }});
    m_blinker->connectTimer();
    connect(f.viewerBlinkItem, &QAction::triggered, this,
            ui::guarded(window, [this] { m_blinker->onViewerBlinkItemClicked(); }));
    connect(f.blinkItem, &QAction::triggered, this,
            ui::guarded(window, [this] { m_blinker->onBlinkItemClicked(); }));
    connect(f.viewerMenu, &QMenu::aboutToShow, this,
            ui::guarded(window, [this] { m_blinker->onViewerMenuAboutToShow(); }));

    m_loaders = makePictureLoaders(f, [this] { m_blinker->syncBlinkTimer(); });
    m_loaders->wire();
    ChipsetPages pages = makeChipsetPages(f, m_hintWindow.get(),
                                          [this](catalogue::LoaderId id) { m_loaders->run(id); });
    m_mediatek = std::move(pages.mediatek);
    m_qualcomm = std::move(pages.qualcomm);
    f.qualcommBrandPicked = [this](QObject* sender) { m_qualcomm->onBrandPicked(sender); };

    m_updates = std::make_unique<CatalogueUpdates>(
        *m_watch, f,
        CatalogueUpdates::Pages{m_mediatek.get(), m_qualcomm.get(), [this] {
                                    m_loaders->run(catalogue::LoaderId::MediatekPictureTable);
                                }});

    m_search = std::make_unique<pages::ModelSearch>(
        window, *m_mediatek, *m_qualcomm,
        pages::SearchControls{f.searchButtonItem, f.viewerSearchButtonItem, f.searchButtonPanel,
                              f.searchButton},
        [hint = m_hintWindow.get()] { return hint->hint(); });
    m_search->connect();
    m_finder = new FindController(f, *m_mediatek, *m_qualcomm);
    // Found models come from the tables on show: a new version is read anew.
    connect(m_watch.get(), &catalogue::CatalogueWatch::reopened, m_finder,
            &FindController::catalogueOpened);
    auto* shell = new ShellController(f); // a child of the form
    shell->connect();

    m_modelInfo = std::make_unique<tools::ModelInfo>(
        window,
        tools::HintWindow{m_hintWindow.get(),
                          [this](const QString& text) { m_hintWindow->setLabelText(text); }},
        f.mediatek, f.qualcomm, tools::VersionHistory{f.versionHistory, f.versionTitle},
        f.showModelChipsetItem);
    tools::connectModelInfo(*m_modelInfo, f.versionButton, f.qualcomm.aliasButton,
                            f.mediatek.aliasButton, f.qualcomm.logo, f.mediatek.logo,
                            f.showModelChipsetItem);

    m_magnifier = new MagnifierController(f.magnifierItem, f.viewerMagnifierItem,
                                          m_magnifierWindow.get(), this);
    for (ui::PictureViewer* viewer : {f.mediatek.viewer, f.qualcomm.viewer})
        connect(viewer, &ui::PictureViewer::clicked, this,
                ui::guarded(window, [this] { m_magnifier->onViewerClicked(); }));
    connect(f.savePictureItem, &QAction::triggered, this,
            ui::guarded(window, [window] { tools::savePicture(window); }));
    auto* pictureActions = new PictureActions(f); // a child of the form
    pictureActions->connect();
}

} // namespace korvane::app
