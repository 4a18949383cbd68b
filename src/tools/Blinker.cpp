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

Blinker::Blinker(Components components) : m_c(std::move(components)) {}

bool Blinker::mediatekCurrent() const {
    return m_c.pages.mediatekCurrent && m_c.pages.mediatekCurrent();
}

bool Blinker::qualcommCurrent() const {
    return m_c.pages.qualcommCurrent && m_c.pages.qualcommCurrent();
}

void Blinker::SyncBlinkTimer() {
    if (m_c.Animation1->isChecked())
        run(m_c.Timer2);
    else
        m_c.Timer2->stop();
}

void Blinker::Timer2Timer() {
    const auto act = m_c.Animation1->isChecked() ? flip : stop;
    if (qualcommCurrent())
        act(m_c.qpic);
    if (mediatekCurrent())
        act(m_c.mtpic);
}

void Blinker::Animation1Click() {
    // Qt has flipped the checkable item's tick before this runs.
    if (m_c.Animation1->isChecked())
        run(m_c.Timer2);
    else
        m_c.Timer2->stop();
    setTicked(m_c.animate, m_c.Animation1->isChecked());
}

void Blinker::animateClick() {
    setTicked(m_c.Animation1, m_c.animate->isChecked());
}

void Blinker::PopupMenu3Popup() {
    if (mediatekCurrent()) {
        m_c.Animation1->setText(mediatekCaption());
        m_c.Animation1->setVisible(m_c.mtpic->wallpaperIsGif());
    }
    if (qualcommCurrent()) {
        m_c.Animation1->setText(qualcommCaption());
        m_c.Animation1->setVisible(m_c.qpic->wallpaperIsGif());
    }
}

void Blinker::connectTimer() {
    m_c.Timer2->setInterval(kBlinkIntervalMs);
    QObject::connect(m_c.Timer2, &QTimer::timeout, &m_context, [this] { Timer2Timer(); });
}

} // namespace korvane::tools
