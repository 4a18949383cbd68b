#include "tools/Blinker.h"

#include "ui/PictureViewer.h"

#include <QAction>
#include <QTimer>

namespace korvane::tools {

namespace {

// Starting a running timer would restart its wait.
void run(QTimer* timer) {
    if (!timer->isActive())
        timer->start();
}

void setTicked(QAction* item, bool on) {
    item->setCheckable(true);
    item->setChecked(on);
}

void flip(ui::PictureViewer* viewer) {
    const bool on = !viewer->playing();
    viewer->setPlaying(on);
    viewer->setPlayLoop(on);
}

void stop(ui::PictureViewer* viewer) {
    viewer->setPlaying(false);
    viewer->setPlayLoop(false);
}

} // namespace

const QString& Blinker::mediatekCaption() {
    static const QString caption = QStringLiteral("Blink Testpoint");
    return caption;
}

const QString& Blinker::qualcommCaption() {
    static const QString caption = QStringLiteral("Blink EDL Point(s)");
    return caption;
}

Blinker::Blinker(QAction& viewerBlinkItem, QAction& blinkItem, QTimer& blinkTimer,
                 ui::PictureViewer& mediatekViewer, ui::PictureViewer& qualcommViewer,
                 PageMarkers pages)
    : m_c{&viewerBlinkItem, &blinkItem,      &blinkTimer,
          &mediatekViewer,  &qualcommViewer, std::move(pages)} {}

bool Blinker::mediatekCurrent() const {
    return m_c.pages.mediatekCurrent && m_c.pages.mediatekCurrent();
}

bool Blinker::qualcommCurrent() const {
    return m_c.pages.qualcommCurrent && m_c.pages.qualcommCurrent();
}

void Blinker::syncBlinkTimer() {
    if (m_c.viewerBlinkItem->isChecked())
        run(m_c.blinkTimer);
    else
        m_c.blinkTimer->stop();
}

void Blinker::onBlinkTick() {
    const auto act = m_c.viewerBlinkItem->isChecked() ? flip : stop;
    if (qualcommCurrent())
        act(m_c.qualcommViewer);
    if (mediatekCurrent())
        act(m_c.mediatekViewer);
}

void Blinker::onViewerBlinkItemClicked() {
    // Qt has flipped the checkable item's tick before this runs.
    if (m_c.viewerBlinkItem->isChecked())
        run(m_c.blinkTimer);
    else
        m_c.blinkTimer->stop();
    setTicked(m_c.blinkItem, m_c.viewerBlinkItem->isChecked());
}

void Blinker::onBlinkItemClicked() {
    setTicked(m_c.viewerBlinkItem, m_c.blinkItem->isChecked());
}

void Blinker::onViewerMenuAboutToShow() {
    if (mediatekCurrent()) {
        m_c.viewerBlinkItem->setText(mediatekCaption());
        m_c.viewerBlinkItem->setVisible(m_c.mediatekViewer->wallpaperIsGif());
    }
    if (qualcommCurrent()) {
        m_c.viewerBlinkItem->setText(qualcommCaption());
        m_c.viewerBlinkItem->setVisible(m_c.qualcommViewer->wallpaperIsGif());
    }
}

void Blinker::connectTimer() {
    m_c.blinkTimer->setInterval(kBlinkIntervalMs);
    QObject::connect(m_c.blinkTimer, &QTimer::timeout, &m_context, [this] { onBlinkTick(); });
}

} // namespace korvane::tools
