#include "ui/PictureViewer.h"

#include "ui/EventGuard.h"

#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QMenu>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>

namespace korvane::ui {

namespace {

// Frame times this short are what encoders write when they mean "as fast as
// the viewer likes"; common practice shows them for 100 ms.
constexpr int kShortestFrameMs = 20;
constexpr int kDefaultFrameMs = 100;

// Scaled frames kept for redraws; beyond this only the frame on show is kept.
constexpr qint64 kScaledCacheBytes = 64LL << 20;

qint64 monotonicMs() {
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

} // namespace

PictureViewer::PictureViewer(QWidget* parent) : QWidget(parent), m_clock(monotonicMs) {
    // The whole client area is painted on every redraw.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

PictureViewer::~PictureViewer() = default;

namespace {

// The same decoded frames again, as a cached picture shown twice gives them.
bool sameFrames(const Picture& a, const Picture& b) {
    if (a.frames.size() != b.frames.size() || a.frames.empty())
        return false;
    for (std::size_t i = 0; i < a.frames.size(); ++i) {
        if (a.frames[i].cacheKey() != b.frames[i].cacheKey())
            return false;
    }
    return true;
}

} // namespace

void PictureViewer::setWallpaper(Picture picture) {
    const bool keepScaled = sameFrames(m_picture, picture);
    m_picture = std::move(picture);
    m_frameEnds.clear();
    if (m_picture.frames.size() > 1) {
        qint64 end = 0;
        for (std::size_t i = 0; i < m_picture.frames.size(); ++i) {
            const int given = i < m_picture.delaysMs.size() ? m_picture.delaysMs[i] : 0;
            end += given < kShortestFrameMs ? kDefaultFrameMs : given;
            m_frameEnds.push_back(end);
        }
    }
    m_animationStart = m_clock();
    if (!keepScaled)
        dropScaled();
}

void PictureViewer::setBackground(const QColor& colour) {
    if (colour == m_background)
        return;
    m_background = colour;
    update();
}

void PictureViewer::setPlaying(bool on) {
    if (on == m_playing)
        return;
    m_playing = on;
    update();
}

void PictureViewer::updateDisplay() {
    repaint();
}

int PictureViewer::currentFrame() const {
    if (m_frameEnds.empty())
        return 0;
    // Animations loop for as long as they are shown: blinking is their purpose.
    const qint64 at = (m_clock() - m_animationStart) % m_frameEnds.back();
    const auto it = std::upper_bound(m_frameEnds.begin(), m_frameEnds.end(), at);
    return static_cast<int>(it - m_frameEnds.begin());
}

void PictureViewer::setClock(std::function<qint64()> clock) {
    m_clock = clock ? std::move(clock) : std::function<qint64()>(monotonicMs);
    m_animationStart = m_clock();
}

void PictureViewer::dropScaled() {
    m_scaled.clear();
    m_scaledSize = QSize();
}

const QImage* PictureViewer::scaledFrame(int index, const QSize& devicePixels) {
    if (devicePixels != m_scaledSize) {
        dropScaled();
        m_scaledSize = devicePixels;
    }
    m_scaled.resize(m_picture.frames.size());
    const QImage& slot = m_scaled[static_cast<std::size_t>(index)];
    return slot.isNull() ? nullptr : &slot;
}

void PictureViewer::refine() {
    m_refinePending = false;
    if (m_picture.isNull() || m_refineFrame >= int(m_picture.frames.size()))
        return;
    (void)scaledFrame(m_refineFrame, m_refineSize);
    const qint64 frameBytes = qint64(m_refineSize.width()) * m_refineSize.height() * 4;
    if (frameBytes * qint64(m_scaled.size()) > kScaledCacheBytes) {
        for (QImage& other : m_scaled)
            other = QImage();
    }
    QImage scaled = m_picture.frames[static_cast<std::size_t>(m_refineFrame)].scaled(
        m_refineSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (scaled.format() != QImage::Format_RGB32 &&
        scaled.format() != QImage::Format_ARGB32_Premultiplied)
        scaled.convertTo(scaled.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                  : QImage::Format_RGB32);
    m_scaled[static_cast<std::size_t>(m_refineFrame)] = std::move(scaled);
    update();
}

void PictureViewer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    if (m_picture.isNull() || width() <= 0 || height() <= 0)
        return;
    // Measured in the pixels of the device actually painted (a high-density
    // screen, or a capture at another density), so nothing is scaled twice.
    const QTransform device = painter.deviceTransform();
    qreal sx = devicePixelRatioF(), sy = sx;
    if (device.type() <= QTransform::TxScale) {
        sx = qAbs(device.m11());
        sy = qAbs(device.m22());
    }
    const QSize devicePixels(qMax(1, qRound(width() * sx)), qMax(1, qRound(height() * sy)));
    const int index = currentFrame();
    const QImage& frame = m_picture.frames[static_cast<std::size_t>(index)];
    const QRectF target(rect());
    if (const QImage* scaled = scaledFrame(index, devicePixels)) {
        painter.drawImage(target, *scaled);
    } else {
        // A new picture goes on screen at once, sampled; when it is reduced,
        // an area-averaged copy replaces it as soon as the event loop is free
        // and serves every later redraw. Enlarged pictures are filtered here.
        const bool reduced =
            frame.width() > devicePixels.width() || frame.height() > devicePixels.height();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, !reduced);
        painter.drawImage(target, frame);
        if (reduced) {
            m_refineFrame = index;
            m_refineSize = devicePixels;
            if (!m_refinePending) {
                m_refinePending = true;
                QTimer::singleShot(0, this, [this] { refine(); });
            }
        }
    }
    ++m_paintCount;
}

void PictureViewer::resizeEvent(QResizeEvent* event) {
    dropScaled();
    QWidget::resizeEvent(event);
}

void PictureViewer::mousePressEvent(QMouseEvent* event) {
    m_click.press(event);
    QWidget::mousePressEvent(event);
}

void PictureViewer::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = m_click.release(this, event);
    QWidget::mouseReleaseEvent(event);
    if (click)
        runEvent(this, [this] { emit clicked(); });
}

void PictureViewer::contextMenuEvent(QContextMenuEvent* event) {
    if (!m_menu) {
        QWidget::contextMenuEvent(event);
        return;
    }
    m_menu->popup(event->globalPos());
    event->accept();
}

bool PictureViewer::hasClickHandler() const {
    return isSignalConnected(QMetaMethod::fromSignal(&PictureViewer::clicked));
}

} // namespace korvane::ui
