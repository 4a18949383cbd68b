#include "forms/FindController.h"

#include "catalogue/ModelIndex.h"
#include "forms/FindBox.h"
#include "forms/MainWindow.h"
#include "pages/ChipsetPage.h"
#include "pages/FindModel.h"
#include "ui/ClickPanel.h"
#include "ui/ErrorBoundary.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <algorithm>

namespace korvane::forms {

FindController::FindController(MainWindow& window, pages::ChipsetPage& mediatek,
                               pages::ChipsetPage& qualcomm)
    : QObject(&window), m_window(window), m_mediatek(mediatek), m_qualcomm(qualcomm) {
    m_findItem = new QAction(QStringLiteral("&Find Model..."), &window);
    m_findItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    m_findItem->setShortcutContext(Qt::WindowShortcut);
    m_findItem->setEnabled(false);
    window.addAction(m_findItem);
    window.OptionMenu->addAction(m_findItem);
    window.viewerMenu->insertAction(window.separatorBeforeTicker, m_findItem);

    m_box = new FindBox(&window);
    // Over the picture, clear of the brand box and the model list.
    m_box->setAnchor(window.mediatek.pictureArea);
    m_box->setIndexProvider([this] { return buildIndex(); });
    connect(m_findItem, &QAction::triggered, this, ui::guarded(&window, [this] { openBox(); }));
    connect(m_box, &FindBox::chosen, this,
            ui::guarded(&window, [this](std::size_t entry) { showEntry(entry); }));
}

FindController::~FindController() = default;

std::shared_ptr<const catalogue::ModelIndex> FindController::buildIndex() {
    auto index = std::make_shared<catalogue::ModelIndex>();
    // A catalogue that cannot be read finds nothing; the error is shown once.
    ui::guard(&m_window, [&] { *index = pages::buildFindIndex(*m_window.datasets); });
    return index;
}

void FindController::awaitIspPictures() {
    // A user's next click comes long after the deferred ISP picture of the
    // last one; its tick is 10 ms away.
    const QTimer* timers[] = {
        m_window.pictureTableIspTimer,   m_window.mediatekModelsIspTimer,
        m_window.condorIspTimer,         m_window.oppoIspTimer,
        m_window.mediatekHuaweiIspTimer, m_window.qualcommPictureTableIspTimer,
        m_window.qualcommModelsIspTimer};
    QElapsedTimer waited;
    waited.start();
    while (std::any_of(std::begin(timers), std::end(timers),
                       [](const QTimer* t) { return t->isActive(); }) &&
           waited.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void FindController::catalogueOpened() {
    m_open = true;
    m_findItem->setEnabled(true);
    m_box->forgetIndex();
    if (m_hasPending) {
        m_hasPending = false;
        showBestMatch(m_pending);
    }
}

void FindController::openBox() {
    if (!m_open)
        return;
    m_box->open(m_box->queryField()->text());
}

void FindController::showBestMatch(const QString& text) {
    if (!m_open) {
        m_pending = text;
        m_hasPending = true;
        return;
    }
    const auto index = m_box->index();
    const auto best = index ? index->find(text, 1) : std::vector<catalogue::FindMatch>{};
    if (best.empty() || !showEntry(best.front().entry))
        m_box->open(text);
}

bool FindController::showEntry(std::size_t entry) {
    const auto index = m_box->index();
    if (!index || entry >= index->size())
        return false;
    m_box->hide();
    const catalogue::FindableModel model = index->model(entry);
    const bool mediatek = model.page == catalogue::FindPage::Mediatek;
    ui::ClickPanel* tab = mediatek ? m_window.mediatekTab : m_window.qualcommTab;
    emit tab->clicked();
    return (mediatek ? m_mediatek : m_qualcomm).showFound(model, [this] { awaitIspPictures(); });
}

} // namespace korvane::forms
