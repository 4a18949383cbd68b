#include "app/CatalogueUpdates.h"

#include "catalogue/CatalogueWatch.h"
#include "forms/LayoutKit.h"
#include "forms/MainWindow.h"
#include "pages/ChipsetPage.h"
#include "pages/PagePlace.h"
#include "ui/ClickPanel.h"
#include "ui/Colours.h"
#include "ui/ErrorBoundary.h"
#include "ui/EventGuard.h"
#include "ui/LookupComboBox.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace korvane::app {

struct CatalogueUpdates::Noted {
    pages::PagePlace mediatek;
    pages::PagePlace qualcomm;
    QPointer<QWidget> focus;
};

CatalogueUpdates::CatalogueUpdates(catalogue::CatalogueWatch& watch, forms::MainWindow& window,
                                   Pages pages)
    : m_watch(watch), m_window(window), m_pages(std::move(pages)) {
    m_message = new QLabel(kCatalogueUpdatingText, window.bottomBar);
    m_message->setObjectName(QStringLiteral("catalogueUpdating"));
    m_message->setFont(forms::uiFont(forms::Face::Arial, 13));
    m_message->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette palette = window.bottomBar->palette();
    palette.setColor(QPalette::WindowText, ui::colours::modeTitle);
    m_message->setPalette(palette);
    m_message->setAutoFillBackground(true);
    m_message->hide();

    connect(&watch, &catalogue::CatalogueWatch::updatingChanged, this,
            [this](bool on) { showMessage(on); });
    connect(&watch, &catalogue::CatalogueWatch::aboutToReopen, this, [this] { notePlaces(); });
    connect(&watch, &catalogue::CatalogueWatch::reopened, this, [this] { restorePlaces(); });
    connect(&watch, &catalogue::CatalogueWatch::failed, this,
            [this](const QString& message) { ui::reportError(&m_window, message); });
    ui::setFileChangeHandler([this] { m_watch.noticeChange(); });
    qApp->installEventFilter(this);
}

CatalogueUpdates::~CatalogueUpdates() {
    ui::setFileChangeHandler({});
}

void CatalogueUpdates::showMessage(bool on) {
    if (on) {
        // Over the caption ticker, wherever a size preset has put it.
        m_message->setGeometry(m_window.captionTicker->geometry());
        m_message->raise();
    }
    m_message->setVisible(on);
}

bool CatalogueUpdates::onPages(QObject* watched) const {
    if (!watched->isWidgetType())
        return false;
    const forms::MainWindow& f = m_window;
    const QWidget* areas[] = {f.mediatek.page, f.qualcomm.page, f.mediatekTab, f.qualcommTab,
                              f.searchButtonPanel};
    // Up through popups too: a brand box's drop-down list is a window of its own.
    for (auto* w = static_cast<const QWidget*>(watched); w; w = w->parentWidget()) {
        for (const QWidget* area : areas) {
            if (w == area)
                return true;
        }
    }
    return false;
}

bool CatalogueUpdates::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Wheel:
    case QEvent::ContextMenu: {
        if (!onPages(watched))
            return false;
        // The files are looked at before the input reads anything.
        const bool hold = m_restoring || !m_watch.allowsReading();
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::Wheel &&
            event->type() != QEvent::ContextMenu)
            m_heldPress = hold;
        return hold;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        if (!m_heldPress || !onPages(watched))
            return false;
        if (event->type() == QEvent::MouseButtonRelease)
            m_heldPress = false;
        return true;
    default:
        return false;
    }
}

void CatalogueUpdates::notePlaces() {
    m_restoring = true;
    m_noted = std::make_unique<Noted>();
    m_noted->mediatek = pages::notePlace(m_window.mediatek);
    m_noted->qualcomm = pages::notePlace(m_window.qualcomm);
    m_noted->focus = QApplication::focusWidget();
    // No frame shows a page half put back.
    m_window.setUpdatesEnabled(false);
}

void CatalogueUpdates::restorePlaces() {
    if (!m_noted)
        return;
    ui::guard(&m_window, [this] {
        if (m_pages.qualcomm) {
            m_pages.qualcomm->onBrandBoxEntered(m_window.qualcomm.brandBox);
            pages::restorePlace(*m_pages.qualcomm, m_window.qualcomm, m_noted->qualcomm, {});
        }
        if (m_pages.mediatek) {
            m_pages.mediatek->onBrandBoxEntered(m_window.mediatek.brandBox);
            pages::restorePlace(*m_pages.mediatek, m_window.mediatek, m_noted->mediatek,
                                m_pages.mediatekStartPicture);
        }
    });
    if (m_noted->focus)
        m_noted->focus->setFocus();
    else if (QWidget* focus = QApplication::focusWidget(); focus && focus->window() == &m_window)
        focus->clearFocus();
    m_noted.reset();
    m_window.setUpdatesEnabled(true);
    m_restoring = false;
}

} // namespace korvane::app
